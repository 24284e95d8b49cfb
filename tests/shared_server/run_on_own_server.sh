#!/usr/bin/env bash
# Runs a test on a PostgreSQL server of its own (tests/postgres/server.sh), which the test may
# stop and start, and stops it whatever the outcome.
#   run_on_own_server.sh STATE COMMAND...
set -uo pipefail
# The state file is named by this run: a server's watch of an earlier run, still looking for a
# second, stops the server its state file names.
state="${1:?the state file}.$$"
shift
server="$(dirname "$0")/../postgres/server.sh"
"$server" start "$state" || exit 1
BRW_OWN_POSTGRES="$state" "$@"
rc=$?
"$server" stop "$state"
exit "$rc"
