/*
 * Reports go straight to stderr unless a hold is on; then they queue under the mutex, and the
 * release prints them in order.
 */
#include "runtime/stack.h"

#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <vector>

namespace rt {

namespace {
std::mutex guard;
bool held = false;
std::vector<std::string> heldReports;
}  // namespace

void STACKpop(const std::string& text) {
    {
        const std::lock_guard lock(guard);
        if (held) {
            heldReports.push_back(text);
            return;
        }
    }
    std::fprintf(stderr, "%s\n", text.c_str());
}

void HoldStackReports() {
    const std::lock_guard lock(guard);
    held = isatty(STDERR_FILENO) == 1;  // a file or a pipe takes them as they come
}

void ReleaseStackReports() {
    std::vector<std::string> reports;
    {
        const std::lock_guard lock(guard);
        held = false;
        // Taken out under the lock but printed after it, so that slow output does not stall
        // threads calling STACKpop.
        reports.swap(heldReports);
    }
    for (const std::string& text : reports) std::fprintf(stderr, "%s\n", text.c_str());
}

}  // namespace rt
