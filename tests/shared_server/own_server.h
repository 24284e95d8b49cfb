// The throwaway PostgreSQL server a test runs on (started for it by run_on_own_server.sh, which
// names its state file in BRW_OWN_POSTGRES), and the outage a test makes of it: stopped at once,
// as a crash or a power cut would, and started again on the same folder.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

struct OwnServer {
    std::string conninfo, folder;

    OwnServer() {
        const char* state = std::getenv("BRW_OWN_POSTGRES");
        std::ifstream in(state != nullptr ? state : "");
        std::getline(in, conninfo);
        std::getline(in, folder);
    }
    bool Stop() const { return Control("stop -m immediate"); }
    // Started on its Unix socket alone, or with `options` (a TCP address and port) besides.
    bool Start(const std::string& options = "-c listen_addresses=''") const {
        return Control("start -l '" + folder + "/server.log' -o \"" + options + " -c unix_socket_directories='" +
                       folder + "'\"");
    }

private:
    bool Control(const std::string& what) const {
        const std::string bin = "\"$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)\"/pg_ctl";
        const std::string as = getuid() == 0 ? "runuser -u postgres -- " : "";
        return std::system((as + bin + " -D '" + folder + "/data' -w " + what + " >/dev/null").c_str()) == 0;
    }
};
