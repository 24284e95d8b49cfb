// The program: runs its procedures on the headless screen (no user plays it, so every window
// closes as soon as it waits for input).
#include "app/main_sequence.h"

int main() { app::EntryPoint(); }
