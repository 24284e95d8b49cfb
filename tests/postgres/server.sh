#!/usr/bin/env bash
# A throwaway PostgreSQL server for the tests.
#   server.sh start STATE   makes a cluster in a new temporary folder, starts it on a Unix socket
#                           in that folder (no TCP), and writes to STATE the connection string the
#                           tests use (first line) and the folder (second line)
#   server.sh stop STATE    stops that server at once and removes its folder and STATE
#   server.sh stop-folder STATE FOLDER   what the watch runs: stops the server in FOLDER
# A start first stops the cluster a killed run left behind in STATE. The server also stops by
# itself once the process that started it (ctest) is gone, so a killed run leaves none running.
# Run as root (as CI runs), the cluster runs as the user postgres, since the server refuses root.
set -euo pipefail
action="${1:?start or stop}" state="${2:?the state file}"
bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
[ -x "$bin/initdb" ] || { echo "no PostgreSQL server installed (scripts/bootstrap installs it)" >&2; exit 1; }

as_server() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

stop() {
  [ -f "$state" ] || return 0
  local folder
  folder="$(sed -n 2p "$state")"
  rm -f "$state"
  stop_folder "$folder"
}

# Stops the server in the folder and removes the folder.
stop_folder() {
  local folder="$1"
  case "$folder" in /tmp/brw-postgres-*) ;; *) return 0 ;; esac  # only a folder this script made
  if [ -f "$folder/data/postmaster.pid" ]; then
    as_server "$bin/pg_ctl" -D "$folder/data" stop -m immediate -w >/dev/null 2>&1 || true
  fi
  rm -rf "$folder"
}

start() {
  stop
  local folder
  folder="$(mktemp -d /tmp/brw-postgres-XXXXXX)"
  mkdir -p "$(dirname "$state")"
  printf 'host=%s user=postgres dbname=postgres\n%s\n' "$folder" "$folder" >"$state"
  trap 'stop; exit 1' ERR INT TERM
  if [ "$(id -u)" -eq 0 ]; then chown postgres: "$folder"; fi
  as_server "$bin/initdb" -D "$folder/data" -U postgres --auth=trust -E UTF8 --locale=C >"$folder/initdb.log" 2>&1 ||
    { cat "$folder/initdb.log" >&2; false; }
  as_server "$bin/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -t 60 \
    -o "-c listen_addresses='' -c unix_socket_directories='$folder' -c fsync=off -c max_connections=200" \
    start >/dev/null || { cat "$folder/server.log" >&2; false; }
  trap - ERR INT TERM
  # The watch: stops this server once the starter is gone. It holds none of ctest's pipes, and
  # it stops its own folder's server only, never one a later run has named in the same STATE.
  local starter="$PPID"
  setsid bash -c "while kill -0 $starter 2>/dev/null && [ -d '$folder' ]; do sleep 1; done; '$0' stop-folder '$state' '$folder'" \
    </dev/null >/dev/null 2>&1 &
}

# After the watch: the state is removed only while it still names this folder.
stop_watched() {
  local folder="$1"
  if [ -f "$state" ] && [ "$(sed -n 2p "$state")" = "$folder" ]; then rm -f "$state"; fi
  stop_folder "$folder"
}

case "$action" in
  start | stop) "$action" ;;
  stop-folder) stop_watched "${3:?the folder}" ;;
  *) echo "unknown action: $action" >&2; exit 2 ;;
esac
