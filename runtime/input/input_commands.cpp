/*
 * Game-code commands that read the keyboard and mouse through the global input state. Every
 * command returns zero or an empty string when there is no input state. Numbers from game code are
 * cut to integers with TruncateToInt.
 */
#include "input/input_commands.h"

#include <algorithm>

#include "gfx2d/renderer.h"
#include "input/input_state.h"
#include "input/keyboard.h"
#include "input/mouse.h"

RtNumber IsKeyDown(RtNumber code) {
    if (!input) return 0;
    // The keyboard is read on every call, so each test sees its current state.
    ReadKeyboard(*input);
    return KeyIsDown(*input, TruncateToInt(code)) ? 1 : 0;
}

RtString GetTypedCharacter() {
    RtString text;
    if (!input) return text;
    // A character value of zero means nothing was typed, and the result is then an empty string.
    if (const int character = ReadTypedChar(*input)) {
        const char typed[2] = {static_cast<char>(character), '\0'};
        text = typed;
    }
    return text;
}

RtNumber GetMouseAxis(RtNumber axis) {
    if (!input) return 0;
    MouseSample sample{};
    ReadMouse(*input, sample);
    // Axes 0 to 2 give movement and the wheel; axes 3 to 5 give the left, right and middle buttons
    // as 0 or 1. Any other axis gives 0.
    switch (TruncateToInt(axis)) {
        case 0:
            return sample.deltaX;
        case 1:
            return sample.deltaY;
        case 2:
            return sample.wheel;
        case 3:
            return sample.left ? 1 : 0;
        case 4:
            return sample.right ? 1 : 0;
        case 5:
            return sample.middle ? 1 : 0;
        default:
            return 0;
    }
}

void GetMouseState(RtNumber& x, RtNumber& y, RtNumber& left, RtNumber& right) {
    x = y = left = right = 0;
    if (!input) return;
    MouseSample sample{};
    ReadMouse(*input, sample);
    // The stored position itself is kept on the screen; the upper bound is applied first.
    if (renderer2d) {
        // Because the upper bound is applied first, an empty screen clamps the position to 0
        // rather than −1. With a width of 640, an x of 700 becomes 639 and an x of −5 becomes 0.
        input->mouseX = std::min(input->mouseX, renderer2d->width - 1);
        input->mouseX = std::max(input->mouseX, 0);
        input->mouseY = std::min(input->mouseY, renderer2d->height - 1);
        input->mouseY = std::max(input->mouseY, 0);
    }
    x = input->mouseX;
    y = input->mouseY;
    left = sample.left ? 1 : 0;
    right = sample.right ? 1 : 0;
}

void SetMousePosition(RtNumber x, RtNumber y) {
    if (!input) return;
    // The new position is not clamped here; the next GetMouseState clamps it to the screen.
    input->mouseX = TruncateToInt(x);
    input->mouseY = TruncateToInt(y);
}
