#!/bin/sh
# Checks a built Debian package: it holds what an installation needs, its dependencies were
# found in the binaries (the Qt libraries among them), and lintian finds no error in it.
set -eu
deb="$1"
contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for path in ./usr/bin/sylmo ./usr/bin/sylmo-cli ./usr/bin/sylmo-emulator \
    ./usr/lib/sylmo/Sylmo ./usr/lib/sylmo/sylmo-cli ./usr/lib/sylmo/SylmoRes_0409.so \
    ./usr/lib/sylmo/GMH3x32.so ./usr/lib/sylmo/Sylmo_0409.html \
    ./usr/share/applications/org.sylmo.Sylmo.desktop \
    ./usr/share/metainfo/org.sylmo.Sylmo.metainfo.xml ./usr/share/mime/packages/sylmo.xml \
    ./usr/share/icons/hicolor/48x48/apps/org.sylmo.Sylmo.png \
    ./usr/share/icons/hicolor/scalable/apps/org.sylmo.Sylmo.svg \
    ./usr/share/man/man1/sylmo.1.gz ./usr/share/man/man1/sylmo-cli.1.gz ./usr/share/man/man1/sylmo-emulator.1.gz \
    ./usr/lib/systemd/user/sylmo-record@.service ./usr/share/doc/sylmo/copyright \
    ./usr/share/doc/sylmo/changelog.Debian.gz; do
    echo "$contents" | grep -qx "$path" || { echo "$deb: $path is missing" >&2; exit 1; }
done
depends=$(dpkg-deb --field "$deb" Depends)
echo "$depends" | grep -q libqt6widgets6 ||
    { echo "$deb: the dependencies lack the Qt libraries: $depends" >&2; exit 1; }
echo "$deb: $(du -k "$deb" | cut -f1) kB, depends on: $depends"
lintian --fail-on error --info "$deb"
