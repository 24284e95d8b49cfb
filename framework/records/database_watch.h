// Tells a window when another copy of the program may have changed its database, without any
// wake-up while nothing changes: a thread sleeps on an inotify watch of the database's folder, and
// after a change there notifies the window once the folder has been quiet for a moment (so that
// the other copy's commit is whole). On the window's thread, Changed() then tells by the
// connection's data version whether another connection committed since it last asked: the
// window's own writes, and other files of the folder, cost one look each and nothing more.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "framework/records/sqlite_database.h"
#include "runtime/window.h"

namespace fw {

class DatabaseWatch {
public:
    // Watches the open database for the window, which is sent Event::EventNotify with `code`; the
    // watch must go before the window does.
    DatabaseWatch(SqliteDatabase& database, rt::Window* window, int32_t code);
    ~DatabaseWatch();
    DatabaseWatch(const DatabaseWatch&) = delete;
    DatabaseWatch& operator=(const DatabaseWatch&) = delete;

    bool Watching() const { return thread_.joinable(); }  // false: no watch could be had
    // Whether another connection committed since the last call (or the watch began); the next
    // change in the folder notifies the window again.
    bool Changed();

private:
    void Run();
    int64_t DataVersion();

    SqliteDatabase& database_;
    rt::Window* window_;
    int32_t code_;
    int64_t version_ = 0;
    int inotify_ = -1;
    int stop_ = -1;  // an eventfd that ends the thread
    std::atomic<bool> told_{false};
    std::thread thread_;
};

}  // namespace fw
