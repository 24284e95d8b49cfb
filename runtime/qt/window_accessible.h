// What a screen reader is told a runtime window is: the first window a frame, one opened over
// another a dialog (Qt's default for a plain widget is a filler, which readers do not announce),
// one that asks a question an alert.
#pragma once

namespace rt::qt {

void InstallWindowAccessibility();  // once per process; later calls do nothing

}  // namespace rt::qt
