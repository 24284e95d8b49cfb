#!/usr/bin/env bash
# Runs a command in a network namespace of its own, its loopback up and nothing else in it, and
# removes the namespace whatever the outcome. Skips (77), saying why, where no namespace can be
# made (not root, or namespaces not allowed here) or nftables is not installed.
#   run_in_namespace.sh COMMAND...
set -uo pipefail
command -v nft >/dev/null || { echo "skipped: nftables is not installed (scripts/bootstrap installs it)"; exit 77; }
command -v ip >/dev/null || { echo "skipped: iproute2 is not installed (scripts/bootstrap installs it)"; exit 77; }
name="brw-cut-$$"
if ! ip netns add "$name" 2>/dev/null; then
  echo "skipped: no network namespace can be made here (needs root and namespaces allowed)"
  exit 77
fi
trap 'ip netns del "$name" 2>/dev/null' EXIT
ip netns exec "$name" ip link set lo up || exit 1
ip netns exec "$name" "$@"
