#!/bin/sh
# make manual: the pictures of the user manual, taken from the program itself and put into the
# manual (which needs no file beside it). Every dialog as the program lays it out, a
# recording view drawn by the graph's own code from a short recording of the emulated humidity
# and temperature sensor, and the web page of such a recording in a headless browser.
# Usage: tools/manual/pictures.sh BUILD_BIN_DIR PICTURE_DIR MANUAL.html
set -eu
bin="$1"
pictures="$2"
manual="$3"
mkdir -p "$pictures"
# The list of dialogs (number and title) goes to the terminal.
QT_QPA_PLATFORM=offscreen "$bin/manual-pictures" "$pictures"

work=$(mktemp -d)
emulator_pid=""
cleanup() {
    [ -n "$emulator_pid" ] && kill "$emulator_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
# A minute of recording at one second: the sensor drifts around 21.5 °C and 48 %.
"$bin/sylmo-emulator" --device 13 --values 21.5,48 --drift --link "$work/tty" > "$work/emulator.log" &
emulator_pid=$!
while [ ! -e "$work/tty" ]; do sleep 0.1; done
"$bin/sylmo-cli" record --device 13 --port "$work/tty" --interval 1 --seconds 60 --data "$work/data"
QT_QPA_PLATFORM=offscreen "$bin/sylmo-cli" plot "$work/data" --channels 0,1,3 --size 800x450 \
    --out "$pictures/recording-view.png"
# The web page during a recording, as a phone-sized headless Chromium shows it: the screenshot
# the page's test in a real browser takes.
if ! "$bin/remote_e2e_tests" --gtest_filter='PageInBrowser.*' > "$work/page-test.log" 2>&1; then
    cat "$work/page-test.log" >&2
    exit 1
fi
cp "$bin/../screenshots/remote-page.png" "$pictures/web-page.png"
"$(dirname "$0")/embed-pictures.py" "$manual" "$pictures"
echo "Pictures written to $pictures and put into $manual"
