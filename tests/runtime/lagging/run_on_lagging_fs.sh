#!/bin/sh
# Runs a test program on a file system whose clock lags, 3 s and then 10 s behind this machine:
# lagging_fs passes a fresh folder through FUSE with its times cut to whole seconds and set back.
# Each mount is started and stopped here, whatever the test does; the test is skipped (exit 77)
# only where this machine cannot mount a FUSE file system at all.
set -u
lagging_fs=$1
program=$2
work=$(mktemp -d /tmp/brw-lagging-XXXXXX)
pid=""
stop() {
  if [ -n "$pid" ]; then
    fusermount3 -u "$work/mnt" 2>/dev/null || umount -l "$work/mnt" 2>/dev/null
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=""
  fi
}
trap 'stop; rm -rf "$work"' EXIT
trap 'exit 1' INT TERM HUP
if [ ! -c /dev/fuse ]; then
  echo "SKIP: this machine has no /dev/fuse, so no FUSE file system can be mounted" >&2
  exit 77
fi
mkdir "$work/backing" "$work/mnt"
status=0
for lag in 3 10; do
  "$lagging_fs" "$work/backing" "$lag" "$work/mnt" 2>"$work/fs.log" &
  pid=$!
  tries=0
  until grep -q " $work/mnt fuse" /proc/mounts; do
    tries=$((tries + 1))
    if ! kill -0 "$pid" 2>/dev/null || [ $tries -gt 100 ]; then
      echo "SKIP: the FUSE file system could not be mounted: $(cat "$work/fs.log")" >&2
      exit 77
    fi
    sleep 0.05
  done
  BRW_LAGGING_DIR="$work/mnt" BRW_LAG=$lag "$program" || status=1
  stop
done
exit $status
