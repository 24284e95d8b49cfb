// The ledger on real windows, on the desktop or in a terminal, launched as every program on the
// framework is (fw::LaunchProgram).
#include "framework/program/launch.h"
#include "ledger/ledger_program.h"

namespace {
using rt::WindowIconSize;
#include "window_icon_pixels.inc"  // WindowIconSizes: the program's icon, rendered at build time

constexpr const char* Summary = "A ledger of computed fees: list, search, add, change and delete them.";
const fw::ProgramOption Options[] = {
    {"database", "CONNINFO", "Keep the ledger on a PostgreSQL server (service=NAME, host=... dbname=...).",
     &ledger::ServerOption()},
};
}  // namespace

int main(int argc, char** argv) {
    fw::LaunchProgram(argc, argv, {Summary, BRW_VERSION, {BRW_PROGRAM_ID, BRW_PROGRAM_CLASS, WindowIconSizes}, Options},
                      ledger::Program());
}
