#!/usr/bin/env bash
# `cmake --install` into a scratch prefix puts every file where a desktop looks for it, and each
# passes its validator; the installed program answers --version and --help without a display.
set -euo pipefail
build="$1" prefix="$2"
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
id=org.brindleworth.Brindleworth
for f in bin/brindleworth share/applications/$id.desktop share/icons/hicolor/scalable/apps/$id.svg \
         share/metainfo/$id.metainfo.xml share/man/man1/brindleworth.1; do
  [ -f "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
desktop-file-validate "$prefix/share/applications/$id.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/$id.svg"
grep -q '^\.TH BRINDLEWORTH 1' "$prefix/share/man/man1/brindleworth.1"
version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/brindleworth" --version)
[[ "$version" =~ ^brindleworth\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || { echo "--version printed: $version"; exit 1; }
grep -q "version=\"${version#brindleworth }\"" "$prefix/share/metainfo/$id.metainfo.xml"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/brindleworth" --help | grep -q -- '--version'
# An unknown option: one line of usage on stderr, exit code 2, no window.
set +e
usage=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/brindleworth" --no-such-option 2>&1)
code=$?
set -e
[ "$code" -eq 2 ] && [ "$(wc -l <<<"$usage")" -eq 1 ] && grep -q 'usage:' <<<"$usage" || { echo "unknown option gave $code: $usage"; exit 1; }
echo "installed and valid: $prefix"
