/*
 * Checks how the mouse commands turn host input into per-frame axis values and a stored pointer
 * position. With a device layer, motion, wheel and buttons come from one device sample per frame,
 * and PresentFrame makes a new sample due. Without a device layer, motion comes from the system
 * cursor and buttons from virtual-key queries. Each test calls Start first, then sets the
 * fixture's host fields and reads the results through GetMouseAxis, ReadMouse, GetMouseState and
 * AnyMouseButtonDown.
 */
#include <vector>

#include "core/frame.h"
#include "gfx2d/renderer.h"
#include "input/input_commands.h"
#include "input/mouse.h"
#include "input_fixture.h"

namespace {

TEST_F(InputTest, DeviceMotionIsSampledOncePerFrame) {
    Start(true);
    state.mouseX = state.mouseY = 100;
    host.pendingMouse.lX = 5;
    host.pendingMouse.lY = -3;
    // The first read of the frame takes the sample and adds its motion to the stored position: 100
    // + 5 gives 105 and 100 - 3 gives 97.
    EXPECT_EQ(GetMouseAxis(0), 5);
    host.pendingMouse.lX = 7;
    // lX has changed to 7 since the sample was taken, yet the same sample answers until the next
    // frame.
    EXPECT_EQ(GetMouseAxis(0), 5);
    EXPECT_EQ(GetMouseAxis(1), -3);
    EXPECT_EQ(state.mouseX, 105);
    EXPECT_EQ(state.mouseY, 97);

    PresentFrame();
    host.pendingMouse = {};
    host.pendingMouse.lX = 2;
    host.pendingMouse.lZ = -240;
    EXPECT_EQ(GetMouseAxis(0), 2);
    // The wheel axis keeps only the direction: -240 gives -1 here, and 120 gives 1 in the next
    // test.
    EXPECT_EQ(GetMouseAxis(2), -1);
    EXPECT_EQ(GetMouseAxis(1), 0);
    // The stored position keeps adding up across frames: 105 + 2 is 107.
    EXPECT_EQ(state.mouseX, 107);
}

TEST_F(InputTest, MouseAxesGiveButtonsAsOneOrZeroAndNothingOutsideTheRange) {
    Start(true);
    host.pendingMouse.lX = 9;
    host.pendingMouse.lZ = 120;
    host.pendingMouse.buttons[0] = 0x80;
    host.pendingMouse.buttons[2] = 0x80;
    const struct {
        RtNumber axis;
        RtNumber value;
    } cases[] = {{0, 9}, {2, 1}, {3, 1}, {4, 0}, {5, 1}, {5.7, 1}, {6, 0}, {-1, 0}, {1e300, 0}};
    for (const auto& c : cases) EXPECT_EQ(GetMouseAxis(c.axis), c.value) << "axis " << c.axis;
    EXPECT_EQ(AnyMouseButtonDown(state), 1);
    host.pendingMouse.buttons[0] = host.pendingMouse.buttons[2] = 0;
    // Buttons cleared within the same frame already read as 0 here.
    EXPECT_EQ(AnyMouseButtonDown(state), 0);
}

TEST_F(InputTest, ALostMouseGivesAnEmptySampleAndKeepsTheSampleDue) {
    Start(true);
    host.mouse.acquired = false;
    host.mouse.acquireSucceeds = false;
    host.pendingMouse.lX = 5;
    host.pendingMouse.buttons[0] = 0x80;
    state.lastDeltaX = 11;
    state.mouseSampleDue = 0;
    MouseSample sample{1, 1, 1, 1, 1, 1};
    // When the device cannot be acquired, the call returns 0, clears the sample (deltaX and left
    // drop from 1 to 0) and sets the hidden mouse level.
    EXPECT_EQ(ReadMouse(state, sample), 0);
    EXPECT_EQ(sample.deltaX, 0);
    EXPECT_EQ(sample.left, 0);
    EXPECT_EQ(host.mouse.levels.back(), kMouseLevelHidden);

    PresentFrame();
    EXPECT_EQ(ReadMouse(state, sample), 0);
    // A failed read leaves the sample due, so a later call in the same frame tries again and
    // succeeds once acquiring works.
    EXPECT_EQ(state.mouseSampleDue, 1);

    host.mouse.acquireSucceeds = true;
    EXPECT_EQ(ReadMouse(state, sample), 1);
    EXPECT_EQ(sample.deltaX, 5);
    EXPECT_NE(sample.left, 0);

    // A state that cannot be read delivers nothing and leaves the sample due.
    PresentFrame();
    host.mouseStateReadFails = true;
    EXPECT_EQ(ReadMouse(state, sample), 0);
    EXPECT_EQ(sample.deltaX, 0);
    EXPECT_EQ(state.mouseSampleDue, 1);
}

TEST_F(InputTest, WithThePointerShownTheDeviceMouseFollowsThePointer) {
    Start(true);
    SetPointerShown(state, true);
    state.mouseX = 10;
    state.mouseY = 25;
    PresentFrame();
    host.pendingMouse.lX = 50;            // the device's own motion is not used
    // The host cursor is in screen coordinates, and 1000, 500 comes off as the client origin.
    host.cursor = {1000 + 30, 500 + 20};  // client (30, 20)
    // Each axis is the difference from the stored position: 30 - 10 = 20 and 20 - 25 = -5. The
    // stored position then becomes the client point.
    EXPECT_EQ(GetMouseAxis(0), 20);
    EXPECT_EQ(GetMouseAxis(1), -5);
    EXPECT_EQ(state.mouseX, 30);
    EXPECT_EQ(state.mouseY, 20);
}

TEST_F(InputTest, WithoutADeviceTheHiddenPointerIsHeldAt200By200) {
    host.hasDeviceLayer = false;
    Start(true);
    state.mouseX = state.mouseY = 100;
    host.cursor = {260, 170};
    host.cursorMoves.clear();
    // Motion is the cursor's offset from 200, 200: 260 - 200 = 60 and 170 - 200 = -30. These are
    // added to the stored 100, 100.
    EXPECT_EQ(GetMouseAxis(0), 60);
    EXPECT_EQ(GetMouseAxis(1), -30);
    EXPECT_EQ(GetMouseAxis(2), 0);
    EXPECT_EQ(state.mouseX, 160);
    EXPECT_EQ(state.mouseY, 70);
    // The cursor is put back at 200, 200 once, ready for the next frame's offset.
    EXPECT_EQ(host.cursorMoves, (std::vector<platform::CursorPoint>{{200, 200}}));

    // Within the frame the cursor is neither read nor moved again.
    host.cursor = {300, 300};
    EXPECT_EQ(GetMouseAxis(0), 60);
    EXPECT_EQ(host.cursorMoves.size(), 1u);
}

TEST_F(InputTest, WithoutADeviceTheShownPointerGivesClientPositions) {
    host.hasDeviceLayer = false;
    host.cursor = {1100, 550};
    Start(false);
    EXPECT_EQ(state.pointerShown, 1);
    // Starting with the pointer shown stores the cursor's client position: 1100 - 1000 and 550 -
    // 500.
    EXPECT_EQ(state.mouseX, 100);
    EXPECT_EQ(state.mouseY, 50);

    host.cursor = {1090, 560};
    EXPECT_EQ(GetMouseAxis(0), -10);
    EXPECT_EQ(GetMouseAxis(1), 10);
    EXPECT_EQ(state.mouseX, 90);
    // With the pointer shown, the cursor is never moved.
    EXPECT_TRUE(host.cursorMoves.empty());
}

TEST_F(InputTest, WithoutADeviceButtonsAreReadOnEveryCall) {
    host.hasDeviceLayer = false;
    Start(true);
    host.virtualKeyDown[platform::kVirtualKeyLeftButton] = true;
    EXPECT_EQ(GetMouseAxis(3), 1);
    host.virtualKeyDown[platform::kVirtualKeyLeftButton] = false;
    EXPECT_EQ(GetMouseAxis(3), 0);
    // A press seen only by the since-last-query flag counts once, and the second query finds it
    // cleared.
    host.virtualKeyPressedSinceQuery[platform::kVirtualKeyMiddleButton] = true;  // a click between two reads
    EXPECT_EQ(AnyMouseButtonDown(state), 1);
    EXPECT_EQ(AnyMouseButtonDown(state), 0);
}

TEST_F(InputTest, GetMouseStateKeepsTheStoredPositionOnTheScreen) {
    VavaDARazuruvo renderer;
    // renderer2d is a global pointer. It is reset at the end because this renderer lives on the
    // test's stack.
    renderer2d = &renderer;
    Start(true);
    const struct {
        int32_t width, height, x, y, clampedX, clampedY;
    } cases[] = {
        {800, 600, 900, -5, 799, 0},
        {800, 600, -3, 700, 0, 599},
        {800, 600, 400, 300, 400, 300},
        {0, 0, 50, 50, 0, 0},  // the upper bound goes first, so an empty screen gives 0
    };
    // Each case stores a position that may be off screen. GetMouseState clamps it to 0..width-1
    // and 0..height-1 and writes the clamped value back into the state.
    for (const auto& c : cases) {
        renderer.width = c.width;
        renderer.height = c.height;
        state.mouseX = c.x;
        state.mouseY = c.y;
        // buttons[1] reports as the right button.
        host.pendingMouse.buttons[1] = 0x80;
        RtNumber x = -1, y = -1, left = -1, right = -1;
        GetMouseState(x, y, left, right);
        EXPECT_EQ(x, c.clampedX);
        EXPECT_EQ(y, c.clampedY);
        EXPECT_EQ(state.mouseX, c.clampedX);
        EXPECT_EQ(state.mouseY, c.clampedY);
        EXPECT_EQ(left, 0);
        EXPECT_EQ(right, 1);
    }
    renderer2d = nullptr;
}

TEST_F(InputTest, SetMousePositionTruncatesAndLeavesTheCursorAlone) {
    Start(true);
    host.cursorMoves.clear();
    // Values truncate toward zero, so -3.7 becomes -3, and only the stored position changes.
    SetMousePosition(12.9, -3.7);
    EXPECT_EQ(state.mouseX, 12);
    EXPECT_EQ(state.mouseY, -3);
    EXPECT_TRUE(host.cursorMoves.empty());
}

}  // namespace
