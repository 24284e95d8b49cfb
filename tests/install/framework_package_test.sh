#!/usr/bin/env bash
# The framework installed into a scratch prefix builds a program outside the tree through its
# CMake package alone, and that program runs headless: it saves a note through a record form.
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
