// The numbered events a window's loop takes, with the system's numbers: programs read them
// (EVENT()), and logs and histories may show them.
#pragma once

namespace rt {

// Any number is an event: besides the runtime's own, named here, a program may post numbers of
// its own (EventOf), which the runtime passes on as they are and handles by default as nothing.
enum class Event : int {
    EventNone = 0,  // no event: the one a loop over at once gives, or EVENT() with no loop running
    EventAccepted = 1,
    EventNewSelection = 2,
    EventAlertKey = 15,
    EventRejected = 26,
    EventSelected = 257,
    EventCloseWindow = 513,
    EventCloseAll = 514,
    EventOpenWindow = 515,
    EventGainFocus = 517,
    Event518 = 518,  // sized, maximized or restored
    EventNotify = 522,
    EventCompleted = 549,
    Event561 = 561,    // after a size change, queued behind 518; each posts 1023
    Event562 = 562,    // registered by a window resizer; this runtime never sends it
    Event563 = 563,    // registered by a window resizer; this runtime never sends it
    Event1023 = 1023,  // posted by the dispatch on every 561, for a window resizer
};

// The event's number, as a program, a log or a history shows it.
constexpr int EventNumber(Event event) { return static_cast<int>(event); }
// The event of that number: a program's own one, or one of the runtime's named above.
constexpr Event EventOf(int number) { return static_cast<Event>(number); }

}  // namespace rt
