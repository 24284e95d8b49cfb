#!/bin/sh
# Runs a test program with BRW_COARSE_DIR set to a fresh ext4 file system with 128-byte inodes,
# which keeps whole-second timestamps. It is mounted in a mount namespace of its own, so the mount
# goes when the program ends, however it ends; the image goes with the folder that holds it.
set -eu
program=$1
work=$(mktemp -d /tmp/brw-coarse-XXXXXX)
trap 'rm -rf "$work"' EXIT
truncate -s 16M "$work/fs.img"
if ! mkfs.ext4 -q -F -I 128 "$work/fs.img" >"$work/mkfs.log" 2>&1; then
  echo "cannot make the coarse-timestamp file system: $(cat "$work/mkfs.log")" >&2
  exit 1
fi
mkdir "$work/mnt"
status=0
unshare --mount --propagation private sh -c '
  if ! mount -o loop "$1/fs.img" "$1/mnt"; then
    echo "mount -o loop of the coarse-timestamp file system was refused: this test needs root and a loop device" >&2
    exit 1
  fi
  chmod 0755 "$1/mnt"
  BRW_COARSE_DIR="$1/mnt" "$2"' sh "$work" "$program" || status=$?
exit $status
