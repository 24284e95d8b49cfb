#!/usr/bin/env bash
# `cmake --install` into a scratch prefix puts every file where a desktop looks for it, and each
# passes its validator; the installed programs answer --version and --help without a display.
set -euo pipefail
build="$1" prefix="$2"
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
# Each program: its launcher, icon, metainfo and man page, each valid, naming each other by the
# program's one id; --version and --help without a display.
for program in org.brindleworth.brindleworth:brindleworth org.brindleworth.ledger:brindleworth-ledger; do
  id=${program%%:*} binary=${program#*:}
  for f in bin/$binary share/applications/$id.desktop share/icons/hicolor/scalable/apps/$id.svg \
           share/metainfo/$id.metainfo.xml share/man/man1/$binary.1.gz; do
    [ -f "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
  done
  desktop-file-validate "$prefix/share/applications/$id.desktop"
  # Pedantic, and clean: the validator passes notes and pedantic hints with exit code 0.
  hints=$(appstreamcli validate --pedantic --no-net "$prefix/share/metainfo/$id.metainfo.xml" | grep -E '^[EWIP]: ' || true)
  [ -z "$hints" ] || { echo "$id metainfo: $hints"; exit 1; }
  grep -qx "Icon=$id" "$prefix/share/applications/$id.desktop"
  grep -qx "Exec=$binary" "$prefix/share/applications/$id.desktop"
  grep -qx "StartupWMClass=$binary" "$prefix/share/applications/$id.desktop"
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$prefix/share/metainfo/$id.metainfo.xml"
  grep -q "<binary>$binary</binary>" "$prefix/share/metainfo/$id.metainfo.xml"
  grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/$id.svg"
  man_page="$prefix/share/man/man1/$binary.1.gz"
  lexgrog "$man_page" | grep -q "$binary - "  # a NAME section that whatis and apropos can read
  warnings=$(MANWIDTH=80 man --warnings -l "$man_page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "$binary man page: $warnings"; exit 1; }
  version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/$binary" --version)
  [[ "$version" =~ ^$binary\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || { echo "$binary --version printed: $version"; exit 1; }
  grep -q "version=\"${version#$binary }\"" "$prefix/share/metainfo/$id.metainfo.xml"
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/$binary" --help | grep -q -- '--version'
done
# The two launchers are two programs to a dock: no name of one is the other's.
[ "$(grep -h '^Name=' "$prefix"/share/applications/*.desktop | sort -u | wc -l)" -eq 2 ]
# An unknown option: one line of usage on stderr, exit code 2, no window.
set +e
usage=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/brindleworth" --no-such-option 2>&1)
code=$?
set -e
[ "$code" -eq 2 ] && [ "$(wc -l <<<"$usage")" -eq 1 ] && grep -q 'usage:' <<<"$usage" || { echo "unknown option gave $code: $usage"; exit 1; }
# The terminal screen comes from the installed module folder: without a terminal it says so.
set +e
refusal=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/brindleworth" --screen=terminal </dev/null 2>&1)
code=$?
set -e
[ "$code" -eq 2 ] && grep -q 'no terminal' <<<"$refusal" || { echo "terminal screen gave $code: $refusal"; exit 1; }
# --version opens no display, even where one is named that nobody serves.
DISPLAY=:97 QT_QPA_PLATFORM=xcb "$prefix/bin/brindleworth" --version >/dev/null
# Qt's own -platform option still reaches Qt; SIGTERM then ends the program as closing its
# windows would (the main window's placement saved), and then by that signal: 128 + 15.
config="$prefix/config" && mkdir -p "$config"
XDG_CONFIG_HOME="$config" "$prefix/bin/brindleworth" -platform offscreen &
pid=$!
sleep 1
kill -TERM "$pid"
set +e
wait "$pid"
code=$?
set -e
[ "$code" -eq 143 ] || { echo "SIGTERM: exit code $code"; exit 1; }
python3 -c 'import configparser, sys; c = configparser.ConfigParser(); c.read(sys.argv[1]); assert c["Main"]["Maximize"] == "No"' \
  "$config/brindleworth/brindleworth.ini"
echo "installed and valid: $prefix"
