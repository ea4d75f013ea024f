// A fixture that runs the input logic on a fake host, with its own temporary folder for the error log.
#pragma once

#include <gtest/gtest.h>

#include "fake_input_host.h"
#include "input/input_state.h"
#include "support/temp_folder.h"

class InputTest : public ::testing::Test {
  protected:
    static constexpr platform::WindowHandle kWindow = 7;

    void SetUp() override {
        UseInputHost(&host);
        ClearInput(state);
        input = &state;
    }
    void TearDown() override {
        ReleaseInput(state);
        input = nullptr;
        UseInputHost(nullptr);
    }
    void Start(bool pointerHidden) { InitInput(state, kWindow, nullptr, pointerHidden); }
    std::string Log() const { return temp.Read("ErrorLog.txt"); }

    ScopedTempFolder temp;
    FakeInputHost host;
    InputState state;
};
