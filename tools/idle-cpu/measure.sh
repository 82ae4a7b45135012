#!/bin/bash
# How much processor time the program takes while it records every second and nothing changes
# on the screen: it reads sylmo-emulator (type 13, constant values) in a virtual X display, a
# recording at 1 s is started through the menu, then the program's CPU time is sampled from
# /proc for SECONDS (default 120). Needs Xvfb and xdotool (installed by `make deps`).
# Usage: tools/idle-cpu/measure.sh [SECONDS]   (after `make build`)
set -euo pipefail
seconds=${1:-120}
bin=$(cd "$(dirname "$0")/../../build/bin" && pwd)
work=$(mktemp -d)
trap 'kill $program $emulator $server 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/config/Sylmo" "$work/run" "$work/cwd"
chmod 700 "$work/run"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
server=$!
"$bin/sylmo-emulator" --device 13 --link "$work/tty" >/dev/null 2>&1 &
emulator=$!
sleep 1
export DISPLAY=":$(cat "$work/display")"
printf '[Hardware]\nSerPort=1\nSerDevice=%s\n' "$work/tty" >"$work/config/Sylmo/Sylmo_13_0.INI"
(cd "$work/cwd" && XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" \
    QT_QPA_PLATFORM=xcb exec "$bin/Sylmo" -device 13 >/dev/null 2>&1) &
program=$!
sleep 6
window=$(xdotool search --onlyvisible --name '^Tessaro' | head -1)
xdotool windowfocus --sync "$window" key --delay 100 alt+m s
sleep 1.5
dialog=$(xdotool search --onlyvisible --name '^Start Recording' | head -1)
xdotool windowfocus --sync "$dialog" key --delay 100 ctrl+a 1 Return
sleep 10

ticks() { awk '{print $14 + $15}' "/proc/$program/stat"; }
t0=$(ticks)
sleep "$seconds"
t1=$(ticks)
hz=$(getconf CLK_TCK)
echo "CPU time: $(((t1 - t0) * 1000 / hz)) ms in $seconds s," \
    "$(awk -v t=$((t1 - t0)) -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.3f", 100 * t / hz / s }') % of one core"
grep VmRSS "/proc/$program/status"
"$bin/sylmo-cli" info "$work"/cwd/Data_13_0/*.fwa | grep -E '^(interval|samples):'
