#!/usr/bin/env bash
# `cpack -G DEB` builds a package that holds the program and its desktop files, depends on the
# libraries it links, and whose program runs from an unpacked scratch root.
set -euo pipefail
build="$1" work="$2"
rm -rf "$work" && mkdir -p "$work"
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >/dev/null)
deb=$(ls "$work"/brindleworth_*.deb)
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/brindleworth ./usr/share/applications/org.brindleworth.brindleworth.desktop \
         ./usr/share/icons/hicolor/scalable/apps/org.brindleworth.brindleworth.svg \
         ./usr/share/metainfo/org.brindleworth.brindleworth.metainfo.xml ./usr/share/man/man1/brindleworth.1; do
  grep -q " $f\$" <<<"$contents" || { echo "not in the package: $f"; exit 1; }
done
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || { echo "no Qt dependency: $(dpkg-deb -f "$deb" Depends)"; exit 1; }
dpkg-deb -x "$deb" "$work/root"
version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/root/usr/bin/brindleworth" --version)
[[ "$version" =~ ^brindleworth\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || { echo "--version printed: $version"; exit 1; }
echo "package $(basename "$deb"): $version"
