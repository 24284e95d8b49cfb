// The calls that dispatch makes for one field-selected event, made directly, for the event
// benchmark's baselines. Defined in a file of its own (baselines/event_calls.cpp) that sees no
// class behind the pointers, so that every call stays an indirect one; the build checks that.
#pragma once

#include <cstddef>

#include "framework/window/window_component.h"
#include "framework/window/window_controller.h"

// The window's OnSelected and OnFieldEvent, then each component's HandleEvent until one says stop,
// then each one's NeedsRefresh until one asks; true when a result said stop or asked for a refresh.
extern "C" bool brw_bench_same_calls(fw::WindowController* window, fw::WINDOWCOMPONENT* const* components,
                                     std::size_t count);
