#include "framework/records/database_watch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>

namespace fw {

namespace {
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A commit writes its pages, then marks them committed: quiet this long, it is whole.
constexpr milliseconds Quiet{40};
// A folder never quiet (another copy writing without pause) is told at least this often.
constexpr milliseconds Longest{250};
constexpr uint32_t Changes = IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM | IN_CLOSE_WRITE;
}  // namespace

DatabaseWatch::DatabaseWatch(SqliteDatabase& database, rt::Window* window, int32_t code)
    : database_(database), window_(window), code_(code) {
    if (!database_.IsOpen() || window_ == nullptr) return;
    version_ = DataVersion();
    const std::filesystem::path folder = std::filesystem::path(database_.Path()).parent_path();
    inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    stop_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (inotify_ < 0 || stop_ < 0 ||
        ::inotify_add_watch(inotify_, (folder.empty() ? std::filesystem::path(".") : folder).c_str(), Changes) < 0)
        return;
    thread_ = std::thread([this] { Run(); });
}

DatabaseWatch::~DatabaseWatch() {
    if (thread_.joinable()) {
        const uint64_t one = 1;
        while (::write(stop_, &one, sizeof one) < 0 && errno == EINTR) {
        }
        thread_.join();
    }
    if (inotify_ >= 0) ::close(inotify_);
    if (stop_ >= 0) ::close(stop_);
}

int64_t DatabaseWatch::DataVersion() {
    if (!database_.IsOpen()) return 0;
    Statement read(database_.Handle(), "PRAGMA data_version");
    return read.Step() == SQLITE_ROW ? read.Integer(0) : 0;
}

bool DatabaseWatch::Changed() {
    told_ = false;  // before the look: a change after it notifies again
    const int64_t now = DataVersion();
    const bool changed = now != version_;
    version_ = now;
    return changed;
}

void DatabaseWatch::Run() {
    bool pending = false;  // the folder changed and the window is not told yet
    Clock::time_point first{}, last{};
    for (;;) {
        int timeout = -1;  // nothing pending: sleep until the folder changes
        if (pending) {
            const Clock::time_point due = std::min(last + Quiet, first + Longest);
            timeout = static_cast<int>(
                std::max<int64_t>(0, std::chrono::ceil<milliseconds>(due - Clock::now()).count()));
        }
        pollfd fds[] = {{inotify_, POLLIN, 0}, {stop_, POLLIN, 0}};
        const int ready = ::poll(fds, 2, timeout);
        if (ready < 0 && errno != EINTR) return;
        if (fds[1].revents != 0) return;
        const Clock::time_point now = Clock::now();
        if (ready > 0 && (fds[0].revents & POLLIN) != 0) {
            alignas(inotify_event) char events[4096];
            while (::read(inotify_, events, sizeof events) > 0) {
            }
            if (!pending) first = now;
            pending = true;
            last = now;
        }
        if (pending && (now >= last + Quiet || now >= first + Longest)) {
            pending = false;
            if (!told_.exchange(true)) rt::NOTIFY(window_, code_, 0);
        }
    }
}

}  // namespace fw
