// For start-up benchmarks only: an application event filter that ends the process at once,
// without teardown, when a first window is exposed, so that a run's time and peak memory are
// those of start-up alone. Header-only, so that the separately built bare Qt baseline uses the
// same one without linking anything of the program.
#pragma once

#include <unistd.h>
#include <QEvent>
#include <QObject>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

namespace rt::qt {

class ExitWhenShown : public QObject {
public:
    // Whether BRW_EXIT_WHEN_SHOWN asks for it.
    static bool Asked() {
        const char* v = std::getenv("BRW_EXIT_WHEN_SHOWN");
        return v && *v;
    }
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Expose) {
            auto* window = qobject_cast<QWindow*>(object);
            if (window && window->isExposed()) {
                std::fflush(stdout);
                _exit(0);
            }
        }
        return false;
    }
};

}  // namespace rt::qt
