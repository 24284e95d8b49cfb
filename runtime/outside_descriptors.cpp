// Outside descriptors: what a window waits on beside the user's input, and the one wait in poll
// that the terminal and headless screens share.
#include <algorithm>
#include <vector>

#include "runtime/screen.h"
#include "runtime/window_state_p.h"

namespace rt {

namespace {

// The pointer leads into window.watched and holds only until an entry is added or erased there.
WatchedDescriptor* Find(Window& window, int fd) {
    const auto found = std::find_if(window.watched.begin(), window.watched.end(),
                                    [fd](const WatchedDescriptor& w) { return w.fd == fd; });
    return found == window.watched.end() ? nullptr : &*found;
}

bool OnItsThread(const Window* window) { return window && window->open && window->thread == THREAD(); }

}  // namespace

void WatchDescriptor(Window* window, int fd, int32_t code) {
    if (!OnItsThread(window) || fd < 0) return;
    // Watching a known descriptor again replaces its code and arms it, so a window holds one entry
    // per descriptor.
    if (WatchedDescriptor* known = Find(*window, fd)) {
        known->code = code;
        known->armed = true;
    } else {
        window->watched.push_back({fd, code, true});
    }
    CurrentScreen().DescriptorsChanged(*window);
}

void UnwatchDescriptor(Window* window, int fd) {
    if (!OnItsThread(window)) return;
    if (std::erase_if(window->watched, [fd](const WatchedDescriptor& w) { return w.fd == fd; }) != 0)
        CurrentScreen().DescriptorsChanged(*window);
}

namespace detail {
void Rearm(Window& window, const QueuedEvent& notify) {
    WatchedDescriptor* watched = Find(window, notify.notifyParameter);
    // A notify that carries an earlier code does not arm a descriptor that has since been watched
    // under another one.
    if (!watched || watched->armed || watched->code != notify.notifyCode) return;
    watched->armed = true;
    CurrentScreen().DescriptorsChanged(window);
}
}  // namespace detail

void input::DescriptorReady(Window& window, int fd) {
    WatchedDescriptor* watched = Find(window, fd);
    if (!window.open || !watched || !watched->armed) return;
    // Disarmed before the event is queued: while its data is unread the descriptor stays readable,
    // and each further poll would return at once and queue the same notify again. Rearm or a new
    // WatchDescriptor puts it back in the wait.
    watched->armed = false;
    CurrentScreen().DescriptorsChanged(window);
    QueuedEvent e{Event::EventNotify};
    e.notifyCode = watched->code;
    e.notifyThread = window.thread;
    e.notifyParameter = fd;
    detail::Queue(window, e);
}

int PollWithDescriptors(std::span<pollfd> own, int timeout) {
    // The caller's descriptors come first and the watched ones after them, so of[i] is the window
    // of fds[own.size() + i].
    std::vector<pollfd> fds(own.begin(), own.end());
    std::vector<Window*> of;
    for (Window* window : detail::ThisThread().open) {
        for (const WatchedDescriptor& w : window->watched) {
            if (!w.armed) continue;
            fds.push_back({w.fd, POLLIN, 0});
            of.push_back(window);
        }
    }
    const int ready = ::poll(fds.data(), fds.size(), timeout);
    for (std::size_t i = 0; i < own.size(); ++i) own[i].revents = fds[i].revents;
    if (ready <= 0) return ready;
    for (std::size_t i = 0; i < of.size(); ++i) {
        // Whatever poll reports counts, a hang-up or an error as well as input. DescriptorReady
        // looks the descriptor up again, so one no longer watched or armed by then is passed over.
        if (fds[own.size() + i].revents != 0) input::DescriptorReady(*of[i], fds[own.size() + i].fd);
    }
    return ready;
}

}  // namespace rt
