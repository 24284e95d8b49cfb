#!/usr/bin/env bash
# The framework installed into a scratch prefix builds programs outside the tree through its
# CMake package alone: one runs headless and saves a note through a record form; one shows its
# window on the installed screens' modules, in a terminal (tmux) and on a display (Xvfb).
set -euo pipefail
build="$1" work="$2" sample="$(cd "$(dirname "$0")/sample" && pwd)"
rm -rf "$work" && mkdir -p "$work"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
[ -f "$work/prefix/lib/cmake/Brindleworth/BrindleworthConfig.cmake" ] || { echo "no package config"; exit 1; }
# Nothing of the source or build tree is seen: only the prefix.
cmake -S "$sample" -B "$work/sample" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/sample" >/dev/null
source_root="$(cd "$(dirname "$0")/../.." && pwd)"
if grep -qs -e "$(cd "$build" && pwd)/include/" -e "$source_root/framework/" -e "$source_root/runtime/" \
     "$work/sample/build.ninja"; then
  echo "the sample reached into the source or build tree"; exit 1
fi
db="$work/notes.sqlite3"
out=$("$work/sample/note-keeper" "$db" "first note")
[ "$out" = "response 1, notes: first note" ] || { echo "first run printed: $out"; exit 1; }
out=$("$work/sample/note-keeper" "$db" "second note")
[ "$out" = "response 1, notes: first note;second note" ] || { echo "second run printed: $out"; exit 1; }
echo "$out"

# On real windows: the window shows and its close ends the program with 0, its placement kept in
# its own settings file.
export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" XDG_DATA_HOME="$work/data"
socket="brw-package-$$"
display_pid=""
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  if [ -n "$display_pid" ]; then kill "$display_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT
Xvfb -displayfd 4 -screen 0 800x600x24 -nolisten tcp 4>"$work/display" 2>/dev/null &
display_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
number="$(cat "$work/display")"
# on_display PROGRAM TITLE: the program's window shows on the display and Escape ends it with 0.
on_display() {
  local window="" code=0 program
  DISPLAY=":$number" "$1" --screen=qt 2>"$work/qt.err" &
  program=$!
  for _ in $(seq 100); do
    window=$(DISPLAY=":$number" xdotool search --onlyvisible --name "^$2\$" 2>/dev/null | head -1) && [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "$1: no window on the display:"; cat "$work/qt.err"; kill "$program"; exit 1; }
  DISPLAY=":$number" xdotool windowfocus --sync "$window" key Escape
  wait "$program" || code=$?
  [ "$code" = 0 ] || { echo "$1 on a display: exit $code"; cat "$work/qt.err"; exit 1; }
}
tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 24 -s main \
  "sh -c '\"$work/sample/note-window\" --screen=terminal 2>\"$work/terminal.err\"; echo \$? >\"$work/terminal.code\"; sleep 30'"
for _ in $(seq 100); do
  tmux -L "$socket" capture-pane -p -t main | grep -q "Note window" && break
  sleep 0.1
done
tmux -L "$socket" capture-pane -p -t main | grep -q "Note window" || {
  echo "no window in the terminal:"; cat "$work/terminal.err"; exit 1; }
tmux -L "$socket" send-keys -t main Escape
for _ in $(seq 100); do [ -s "$work/terminal.code" ] && break; sleep 0.1; done
[ "$(cat "$work/terminal.code" 2>/dev/null)" = 0 ] || { echo "terminal: exit $(cat "$work/terminal.code" 2>/dev/null)"; exit 1; }
grep -q '^\[Note\]' "$work/config/note-window/note-window.ini" || { echo "no placement in note-window.ini"; exit 1; }

on_display "$work/sample/note-window" "Note window"
echo "note-window ran in a terminal and on a display"

# The guide's example, as installed: built from the prefix alone; headless, then in a terminal, a
# customer is inserted, changed and deleted; on a display its browse window shows and closes.
examples="$work/prefix/share/doc/brindleworth/examples"
cmake -S "$examples/customers" -B "$work/customers" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/customers" >/dev/null
out=$(XDG_DATA_HOME="$work/headless" "$work/customers/customers-test") || { echo "customers headless: $out"; exit 1; }
expected=$'list: Ann Baker|Leeds\nlist: Ann Baker|York\nlist: '
[ "$out" = "$expected" ] || { echo "customers headless printed: $out"; exit 1; }
[ -f "$work/headless/customers/customers.sqlite3" ] || { echo "no headless customers.sqlite3"; exit 1; }
pane() { tmux -L "$socket" capture-pane -p -t customers; }
await() {  # await TEXT [gone]: the pane shows TEXT (or no longer does)
  for _ in $(seq 100); do
    if pane | grep -q "$1"; then [ -z "${2:-}" ] && return 0; elif [ -n "${2:-}" ]; then return 0; fi
    sleep 0.1
  done
  echo "customers in a terminal: waited for ${2:+no }'$1' in:"; pane; cat "$work/customers.err"; exit 1
}
keys() { tmux -L "$socket" send-keys -t customers "$@"; }
tmux -L "$socket" new-session -d -x 100 -y 30 -s customers \
  "sh -c '\"$work/customers/customers\" --screen=terminal 2>\"$work/customers.err\"; echo \$? >\"$work/customers.code\"; sleep 30'"
await "Customers"
keys M-i && await "Town:" && keys "Ann Baker" Tab Leeds Enter && await "Ann Baker *Leeds"
keys M-c && await "Town: *\[Leeds" && keys Tab C-u York Enter && await "Ann Baker *York"
keys M-d && await "Confirm Delete" && keys Enter && await "Ann Baker" gone
keys Escape
for _ in $(seq 100); do [ -s "$work/customers.code" ] && break; sleep 0.1; done
[ "$(cat "$work/customers.code" 2>/dev/null)" = 0 ] || { echo "customers: exit $(cat "$work/customers.code")"; exit 1; }
[ -f "$work/data/customers/customers.sqlite3" ] || { echo "no customers.sqlite3 in its own folder"; exit 1; }

on_display "$work/customers/customers" "Customers"
echo "customers ran in a terminal and on a display"
