/*
 * A quit request is a flag plus a byte in a pipe: Request sets the one and writes the other, so
 * that a wait on the read end wakes and then finds the flag. The signal handler goes the same way,
 * first recording its signal, which Exit later raises again. Nothing here drains the pipe.
 */
#include "runtime/quit.h"

#include <fcntl.h>
#include <unistd.h>
#include <atomic>
#include <csignal>
#include <cstdio>

#include "runtime/process.h"

namespace rt::quit {
namespace {

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "set from a signal handler");
std::atomic<bool> requested{false};
std::atomic<int> quitSignal{0};
int wakePipe[2] = {-1, -1};
constexpr int QuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

void OpenPipe() {
    if (wakePipe[0] >= 0) return;
    // Non-blocking, so that a write from the handler cannot hang on a full pipe. On failure both
    // ends are -1 and Request sets the flag alone.
    if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe[0] = wakePipe[1] = -1;
}

void OnSignal(int sig) {
    int none = 0;
    // SIGTERM followed by SIGINT leaves SIGTERM: the exchange succeeds only while the value is 0.
    quitSignal.compare_exchange_strong(none, sig);  // the first one decides how the program ends
    Request();
}

}  // namespace

void InstallSignalHandlers() {
    static bool installed = false;  // the program's launch and its screen's run both ask for them
    if (installed) return;
    installed = true;
    OpenPipe();
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : QuitSignals) {
        struct sigaction before {};
        if (sigaction(sig, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(sig, &action, nullptr);
    }
}

void Request() {
    requested.store(true);
    if (wakePipe[1] >= 0) {
        char byte = 1;
        [[maybe_unused]] ssize_t n = write(wakePipe[1], &byte, 1);  // full pipe: already awake
    }
}

bool Requested() { return requested.load(); }

int Signal() { return quitSignal.load(); }

int WakeFd() {
    OpenPipe();
    return wakePipe[0];
}

void Exit(int code) {
    if (const int sig = Signal(); sig != 0) {
        std::fflush(nullptr);
        // With OnSignal still installed, raise would only request another quit; a blocked signal
        // would stay pending.
        std::signal(sig, SIG_DFL);
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, sig);
        sigprocmask(SIG_UNBLOCK, &only, nullptr);
        raise(sig);
        code = 128 + sig;  // not reached while the default action ends the process
    }
    rt::_exit(code);
}

}  // namespace rt::quit
