// What a screen reader is told a runtime window is: the first window a frame, one opened over
// another a dialog (Qt's default for a plain widget is a filler, which readers do not announce),
// one that asks a question an alert; a refused entry's note a notification; an entry shown as
// read-only (the fee) read-only text.
#pragma once

namespace rt::qt {

void InstallWindowAccessibility();  // once per process; later calls do nothing

// The name of a refused entry's note begins so; it is exposed as a notification, which a screen
// reader speaks when it appears.
inline constexpr const char* RefusalNotePrefix = "refusal-note-";
// A window's label, drawn as nothing, through which it tells a reader of a change it would not
// otherwise hear; a notification too.
inline constexpr const char* AnnouncementName = "announcement";
// Set on an entry shown as one the user does not type into, before a reader first asks for it.
inline constexpr const char* PresentsReadOnlyProperty = "brwPresentsReadOnly";

}  // namespace rt::qt
