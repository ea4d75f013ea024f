// The joysticks found, and the axes, hat and buttons of the first one.
//
// Joysticks are found when the program starts, and one plugged in later is added to the table. Without
// any the example says so and runs on: every joystick command also answers for a joystick that is not there,
// as one at rest.
#include <korvane/korvane.h>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Colours are written 0x00BBGGRR.
constexpr int kBackground = 0x282838;
constexpr int kTrack = 0x505050;
constexpr int kGreen = 0x00C000;

// An axis, -1..1, as a bar that grows from the middle of its track.
void DrawAxis(const char* name, RtNumber value, int y) {
    PrintText(name, 40, y + 2);
    DrawRect(80, y, 200, 12, kTrack);
    DrawRect(180, y, value * 100, 12, kGreen);  // a negative width reaches to the left
}

// A square that is green while `on`.
void DrawLight(bool on, int x, int y) { DrawRect(x, y, 16, 16, on ? kGreen : kTrack); }

}  // namespace

[[noreturn]] void GameMain() {
    for (;;) {
        // Asked every frame: a joystick plugged in while the example runs joins the count.
        const RtNumber count = GetJoystickCount();
        // Nothing clears the window between frames: paint the background first.
        DrawRect(0, 0, kWidth, kHeight, kBackground);
        PrintText("Escape ends.", 8, 8);
        PrintText("Joysticks found:", 8, 24);
        PrintNumber(count, 144, 24);
        if (count == 0) {
            PrintText("No joystick found. Plug one in: it shows up here.", 8, 48);
        } else {
            for (int n = 0; n < count; ++n) PrintText(GetJoystickName(n), 8, 48 + 12 * n);

            // The first joystick, number 0.
            const int top = 200;
            DrawAxis("X", GetJoystickX(0), top);
            DrawAxis("Y", GetJoystickY(0), top + 20);
            DrawAxis("Z", GetJoystickZ(0), top + 40);
            DrawAxis("RX", GetJoystickRX(0), top + 60);
            DrawAxis("RY", GetJoystickRY(0), top + 80);
            DrawAxis("RZ", GetJoystickRZ(0), top + 100);

            // The hat: -1, 0 or 1 each way, lit in a 3 × 3 grid.
            PrintText("Hat", 340, top + 2);
            for (int row = -1; row <= 1; ++row) {
                for (int column = -1; column <= 1; ++column) {
                    const bool on = GetJoystickHatX(0) == column && GetJoystickHatY(0) == row;
                    DrawLight(on, 400 + 20 * column, top + 20 + 20 * row);
                }
            }

            // Its buttons 0 and 1, and the stick as -1, 0 or 1 each way once pushed most of its way.
            RtNumber stickX, stickY, button0, button1;
            GetJoystickState(stickX, stickY, button0, button1);
            PrintText("Buttons", 340, top + 82);
            DrawLight(button0 != 0, 400, top + 80);
            DrawLight(button1 != 0, 420, top + 80);
            PrintText(RtString("Stick: ") + stickX + ", " + stickY, 340, top + 104);
        }
        PresentFrame();
    }
}

int main(int argc, char** argv) {
    ProjectSettings settings;
    settings.screenWidth = kWidth;
    settings.screenHeight = kHeight;
    ProgramMain(argc, argv, settings, "Example: Joystick", GameMain);
}
