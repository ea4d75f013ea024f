/*
 * Start-up, pointer switching and shutdown of the input object, run against a FakeInputHost that
 * records cooperative levels, acquisitions, cursor moves and cursor sets. InitInput builds the
 * keyboard and mouse devices according to the host's flags and writes any trouble to ErrorLog.txt
 * in the temporary folder. SetPointerShown switches the mouse between the hidden and shown levels,
 * and ReleaseInput shows the pointer again and frees the devices. A last case checks that the
 * commands return nothing while no input object is set.
 */
#include <functional>
#include <vector>

#include "input/input_commands.h"
#include "input_fixture.h"

namespace {

TEST_F(InputTest, WithoutTheDeviceLayerInputRunsOnTheFallbacks) {
    host.hasDeviceLayer = false;
    // A host cursor at 1250, 640 becomes a mouse position of 250, 140. That is an offset of 1000,
    // 500, the same offset the release test adds back.
    host.cursor = {1250, 640};
    Start(true);
    EXPECT_EQ(Log(), "No DX_Input\r\n");
    EXPECT_EQ(state.directInput, nullptr);
    EXPECT_EQ(state.keyboardDevice, nullptr);
    EXPECT_EQ(state.mouseDevice, nullptr);
    // With no keyboard device, code 16 maps to virtual key 81.
    EXPECT_EQ(state.keyMap[16], 81);
    EXPECT_EQ(state.pointerShown, 0);
    EXPECT_EQ(state.mouseX, 250);
    EXPECT_EQ(state.mouseY, 140);
}

// Refused levels and missing devices leave the log empty; only a failed acquisition writes a line.
TEST(InputStart, DeviceTroubleIsLoggedOnlyWhenAcquiringFails) {
    const struct {
        const char* name;
        std::function<void(FakeInputHost&)> arrange;
        const char* log;
        bool keyboardKept;
    } cases[] = {
        {"all well", [](FakeInputHost&) {}, "", true},
        {"keyboard not acquired", [](FakeInputHost& h) { h.keyboard.acquireSucceeds = false; },
         "No DX_KB\r\n", true},
        {"mouse not acquired", [](FakeInputHost& h) { h.mouse.acquireSucceeds = false; }, "No DX_Mouse\r\n",
         true},
        {"keyboard level refused", [](FakeInputHost& h) { h.keyboard.acceptLevel = false; }, "", true},
        {"mouse level refused", [](FakeInputHost& h) { h.mouse.acceptLevel = false; }, "", true},
        {"no keyboard", [](FakeInputHost& h) { h.hasKeyboard = false; }, "", false},
        {"no mouse", [](FakeInputHost& h) { h.hasMouse = false; }, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own folder and host. The host is reset to null at the end of each
        // round, so no later code uses a host that has gone out of scope.
        ScopedTempFolder temp;
        FakeInputHost host;
        c.arrange(host);
        UseInputHost(&host);
        InputState state;
        ClearInput(state);
        // The last argument asks for a hidden pointer, as Start(true) does.
        InitInput(state, 7, nullptr, true);
        EXPECT_EQ(temp.Read("ErrorLog.txt"), c.log);
        EXPECT_EQ(state.keyboardDevice != nullptr, c.keyboardKept);
        // A keyboard device, even one not yet acquired, is read through the identity map.
        EXPECT_EQ(state.keyMap[16], c.keyboardKept ? 16 : 81);
        ReleaseInput(state);
        UseInputHost(nullptr);
    }
}

TEST_F(InputTest, AHiddenStartTakesTheMouseExclusively) {
    Start(true);
    EXPECT_EQ(host.keyboard.levels, std::vector<int32_t>{platform::kCooperativeForeground});
    EXPECT_TRUE(host.keyboard.acquired);
    EXPECT_EQ(host.mouse.levels, std::vector<int32_t>{kMouseLevelHidden});
    EXPECT_EQ(state.mouseCooperativeLevel, kMouseLevelHidden);
    EXPECT_TRUE(host.mouse.acquired);
    EXPECT_EQ(state.pointerShown, 0);
}

TEST_F(InputTest, AShownStartCreatesNoMouseDevice) {
    Start(false);
    EXPECT_FALSE(host.mouse.created);
    EXPECT_EQ(state.mouseDevice, nullptr);
    EXPECT_EQ(state.pointerShown, 1);
}

// The second call adds no level, which shows it switched nothing. The cursor goes to the mouse
// position 30, 40 plus the window offset, giving 1030, 540.
TEST_F(InputTest, ShowingThePointerSwitchesTheMouseOnce) {
    Start(true);
    state.mouseX = 30;
    state.mouseY = 40;
    SetPointerShown(state, true);
    SetPointerShown(state, true);
    EXPECT_EQ(state.pointerShown, 1);
    EXPECT_EQ(host.mouse.levels, (std::vector<int32_t>{kMouseLevelHidden, kMouseLevelShown}));
    EXPECT_EQ(state.mouseCooperativeLevel, kMouseLevelShown);
    EXPECT_TRUE(host.mouse.acquired);
    EXPECT_EQ(host.cursorMoves, (std::vector<platform::CursorPoint>{{1030, 540}}));
    EXPECT_EQ(host.arrowCursorSets, 1);

    // Hiding the pointer again sets the hidden level but does not move the cursor.
    SetPointerShown(state, false);
    EXPECT_EQ(state.pointerShown, 0);
    EXPECT_EQ(host.mouse.levels.back(), kMouseLevelHidden);
    EXPECT_EQ(host.cursorMoves.size(), 1u);
}

TEST_F(InputTest, WithoutAMouseDeviceShowingThePointerOnlyChangesTheMode) {
    host.hasMouse = false;
    Start(true);
    SetPointerShown(state, true);
    EXPECT_EQ(state.pointerShown, 1);
    EXPECT_TRUE(host.cursorMoves.empty());
}

// Release shows the pointer at the last mouse position, 5, 6 becoming 1005, 506, then frees every
// device.
TEST_F(InputTest, ReleaseGivesThePointerBackAndFreesTheDevices) {
    Start(true);
    state.mouseX = 5;
    state.mouseY = 6;
    ReleaseInput(state);
    EXPECT_EQ(state.pointerShown, 1);
    EXPECT_EQ(host.mouse.levels.back(), kMouseLevelShown);
    EXPECT_EQ(host.cursorMoves, (std::vector<platform::CursorPoint>{{1005, 506}}));
    EXPECT_FALSE(host.mouse.alive);
    EXPECT_FALSE(host.keyboard.alive);
    EXPECT_EQ(state.mouseDevice, nullptr);
    EXPECT_EQ(state.keyboardDevice, nullptr);
    EXPECT_EQ(state.directInput, nullptr);
}

// The commands are safe before start-up and after shutdown.
TEST(InputCommands, DoNothingWithoutAnInputObject) {
    // No fixture runs here, so the global input is null.
    ASSERT_EQ(input, nullptr);
    EXPECT_EQ(IsKeyDown(1), 0);
    EXPECT_EQ(GetMouseAxis(0), 0);
    EXPECT_STREQ(GetTypedCharacter().CStr(), "");
    RtNumber x = 1, y = 1, left = 1, right = 1;
    GetMouseState(x, y, left, right);
    EXPECT_EQ(x + y + left + right, 0);
    SetMousePosition(3, 4);
}

}  // namespace
