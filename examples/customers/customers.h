// The customer list, for its launch on real windows (main.cpp) and for its test on the headless
// screen (customers_test.cpp).
#pragma once

#include "framework/program/program.h"

enum : int { List = 1, Insert, Change, Delete };  // the browse window's controls, by their order
enum : int { Name = 2, Town = 4 };                // the form's entries, after their prompts

const fw::ProgramDefinition& CustomersProgram();
