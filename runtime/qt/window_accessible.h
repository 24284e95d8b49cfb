// What a screen reader is told a runtime window is: the first window a frame, one opened over
// another a dialog (Qt's default for a plain widget is a filler, which readers do not announce);
// a refused entry's note a notification.
#pragma once

namespace rt::qt {

void InstallWindowAccessibility();  // once per process; later calls do nothing

// The name of a refused entry's note begins so; it is exposed as a notification, which a screen
// reader speaks when it appears.
inline constexpr const char* RefusalNotePrefix = "refusal-note-";

}  // namespace rt::qt
