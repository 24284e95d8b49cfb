// The event baselines' calls, kept out of line and blind to the classes they reach.
#include "bench/event_calls.h"

extern "C" __attribute__((noinline)) bool brw_bench_same_calls(fw::WindowController* window,
                                                               fw::WINDOWCOMPONENT* const* components,
                                                               std::size_t count) {
    bool stop = window->OnSelected() != fw::HandlerResult::ResultGoOn;
    stop |= window->OnFieldEvent() != fw::HandlerResult::ResultGoOn;
    for (std::size_t i = 0; i < count; ++i) {
        if (components[i]->HandleEvent() != fw::HandlerResult::ResultGoOn) {
            stop = true;
            break;
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (components[i]->NeedsRefresh() != 0) return true;
    }
    return stop;
}
