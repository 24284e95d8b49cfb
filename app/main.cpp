// The program: its procedures on real windows, on the desktop or in a terminal, launched as every
// program on the framework is (fw::LaunchProgram).
#include "app/modules.h"
#include "framework/program/launch.h"

namespace {
using rt::WindowIconSize;
#include "window_icon_pixels.inc"  // WindowIconSizes: the program's icon, rendered at build time

constexpr const char* Summary = "A fee calculator: pick a method, type a quantity, read the fee.";
}  // namespace

int main(int argc, char** argv) {
    fw::LaunchProgram(argc, argv, {Summary, BRW_VERSION, {BRW_PROGRAM_ID, BRW_PROGRAM_CLASS, WindowIconSizes}},
                      app::Program());
}
