"""The PostgreSQL server of the test's own that run_on_own_server.sh started (its state file named
in BRW_OWN_POSTGRES): its connection string, queries on it, and its pg_ctl to stop and start it."""

import os
import subprocess


def own_server():
    """(connection string, cluster folder) of the test's server."""
    with open(os.environ["BRW_OWN_POSTGRES"]) as f:
        conninfo, folder = f.read().splitlines()[:2]
    return conninfo, folder


def sql(conninfo, query):
    return subprocess.run(["psql", "-X", "-A", "-t", "-d", conninfo, "-c", query], check=True,
                          capture_output=True, text=True).stdout.strip()


def pg_ctl(folder, *args):
    """The server's pg_ctl on the test's cluster, as the user the cluster runs as."""
    bins = sorted(os.listdir("/usr/lib/postgresql"), key=lambda v: [int(x) for x in v.split(".")])
    command = [os.path.join("/usr/lib/postgresql", bins[-1], "bin", "pg_ctl"), "-D", os.path.join(folder, "data"),
               "-w"] + list(args)
    if os.getuid() == 0:
        command = ["runuser", "-u", "postgres", "--"] + command
    subprocess.run(command, check=True, capture_output=True)


def stop_at_once(folder):
    """The server gone as a crash or a pulled plug takes it: no shutdown said to its clients."""
    pg_ctl(folder, "stop", "-m", "immediate")


def start_again(folder):
    """The server started again on the same socket, as server.sh first started it."""
    pg_ctl(folder, "start", "-l", os.path.join(folder, "server.log"), "-o",
           "-c listen_addresses='' -c unix_socket_directories='%s'" % folder)
