// A set-up error manager on the headless screen, with one thread context.
#pragma once

#include <gtest/gtest.h>

#include "framework/errors/error_manager.h"
#include "runtime/headless/headless_screen.h"

class ErrorManagerTest : public ::testing::Test {
protected:
    void SetUp() override { manager.Setup(&context); }

    const fw::ErrorContext::Group& V() { return context.V; }

    rt::HeadlessScreen screen;
    fw::ErrorContext context;
    fw::ErrorManager manager;
};
