#include "runtime/quit.h"

#include <fcntl.h>
#include <unistd.h>
#include <atomic>
#include <csignal>

namespace rt::quit {
namespace {

std::atomic<bool> requested{false};
int wakePipe[2] = {-1, -1};

void OpenPipe() {
    if (wakePipe[0] >= 0) return;
    if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe[0] = wakePipe[1] = -1;
}

void OnSignal(int) { Request(); }

}  // namespace

void InstallSignalHandlers() {
    OpenPipe();
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

void Request() {
    requested.store(true);
    if (wakePipe[1] >= 0) {
        char byte = 1;
        [[maybe_unused]] ssize_t n = write(wakePipe[1], &byte, 1);  // full pipe: already awake
    }
}

bool Requested() { return requested.load(); }

int WakeFd() {
    OpenPipe();
    return wakePipe[0];
}

}  // namespace rt::quit
