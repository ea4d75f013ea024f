// Joysticks on SDL's virtual joysticks, attached by the test, so the runtime finds them the way it finds
// real pads.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/wait_commands.h"
#include "input/input_state.h"
#include "input/joystick.h"
#include "input/joystick_commands.h"
#include "support/temp_folder.h"

namespace {

using Rumble = std::pair<Uint16, Uint16>;

// SDL calls this with the descriptor's userdata as its first argument, so each rumble request is
// appended as a (low, high) pair to the pad's own vector; returning 0 tells SDL the rumble was
// accepted.
int SDLCALL RecordRumble(void* calls, Uint16 low, Uint16 high) {
    static_cast<std::vector<Rumble>*>(calls)->push_back({low, high});
    return 0;
}

// A virtual pad: six axes, four buttons, one hat; with rumble motors when asked.
struct VirtualPad {
    // Set to null once the pad is unplugged, which makes a second Unplug a no-op.
    SDL_Joystick* handle = nullptr;
    // Filled only through RecordRumble, so it stays empty for a pad built without rumble.
    std::vector<Rumble> rumbles;

    VirtualPad(const char* name, bool withRumble) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
        desc.naxes = 6;
        desc.nbuttons = 4;
        desc.nhats = 1;
        desc.name = name;
        // SDL is given the address of this object's vector, so the pad must not move after
        // construction: copying is deleted and the fixture holds each pad behind a unique_ptr.
        desc.userdata = &this->rumbles;
        // Left null, the descriptor has no rumble callback, and the force tests use such a pad as
        // one without force feedback.
        if (withRumble) desc.Rumble = RecordRumble;
        // Returns the new device index, or a negative number on failure; the index is then used to
        // open the device.
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        handle = SDL_JoystickOpen(index);
        EXPECT_NE(handle, nullptr) << SDL_GetError();
    }
    ~VirtualPad() { Unplug(); }
    // A copy would share the SDL device, and both destructors would try to unplug it.
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // SDL detaches a virtual joystick by device index, and indices shift as devices come and go.
    // The instance id is therefore saved before closing, and the current index is looked up by
    // that id.
    void Unplug() {
        if (!handle) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(handle);
        SDL_JoystickClose(handle);
        handle = nullptr;
        for (int index = 0; index < SDL_NumJoysticks(); ++index) {
            if (SDL_JoystickGetDeviceInstanceID(index) == id) SDL_JoystickDetachVirtual(index);
        }
    }
    // Each setter acts on the open handle, so it is meant for a pad that is still plugged in.
    void Axis(int axis, Sint16 value) { SDL_JoystickSetVirtualAxis(handle, axis, value); }
    // Only hat 0 is set, since the pad is described with one hat.
    void Hat(Uint8 value) { SDL_JoystickSetVirtualHat(handle, 0, value); }
    void Button(int button, bool down) { SDL_JoystickSetVirtualButton(handle, button, down ? 1 : 0); }
};

// The input object of a started runtime, on SDL's device layer (a display-less video driver).
class JoystickTest : public ::testing::Test {
  protected:
    // Points the global input at the fixture's state, which is how the joystick commands reach the
    // runtime's input object.
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        ClearInput(state);
        input = &state;
    }
    // Input is released while the virtual pads still exist. Clearing the pads detaches them before
    // the joystick subsystem is shut down.
    void TearDown() override {
        ReleaseInput(state);
        input = nullptr;
        pads.clear();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK);
    }

    // The name is kept on the heap for the whole test, so the pointer handed to SDL stays valid
    // however the names vector grows.
    VirtualPad& Plug(const std::string& name, bool withRumble = false) {
        names.push_back(std::make_unique<std::string>(name));
        pads.push_back(std::make_unique<VirtualPad>(names.back()->c_str(), withRumble));
        return *pads.back();
    }
    // Pads plugged before this call are the ones present at start-up; a null directInput would
    // mean the device layer was not found.
    void Start() {
        InitInput(state, 0, nullptr, false);
        ASSERT_NE(state.directInput, nullptr);
    }

    ScopedTempFolder temp;
    InputState state;
    std::vector<std::unique_ptr<std::string>> names;
    std::vector<std::unique_ptr<VirtualPad>> pads;
};

// Each axis in turn gets the case value while the other five hold 1000, so a command that read the
// wrong axis would be caught. For example, 16384 reads as 16384 / 32767 ≈ 0.50002, while -32768 is
// clamped to -1.
TEST_F(JoystickTest, AxesAreScaledAndClampedEachToItsCommand) {
    VirtualPad& pad = Plug("Pad");
    Start();
    using Command = RtNumber (*)(RtNumber);
    const Command commands[6] = {GetJoystickX,  GetJoystickY,  GetJoystickZ,
                                 GetJoystickRX, GetJoystickRY, GetJoystickRZ};
    const struct {
        Sint16 value;
        RtNumber expected;
    } cases[] = {{-32768, -1}, {16384, 16384 / 32767.0}, {0, 0}, {32767, 1}, {-100, -100 / 32767.0}};
    for (int axis = 0; axis < 6; ++axis) {
        for (const auto& c : cases) {
            for (int other = 0; other < 6; ++other) pad.Axis(other, other == axis ? c.value : 1000);
            for (int read = 0; read < 6; ++read) {
                // The argument 0 selects the first pad in the table; each other axis must read
                // 1000 / 32767 ≈ 0.0305.
                EXPECT_DOUBLE_EQ(commands[read](0), read == axis ? c.expected : 1000 / 32767.0)
                    << "axis " << axis << " value " << c.value << " read " << read;
            }
        }
    }
}

// The raw record gives the hat angle in hundredths of a degree, clockwise from up (right is 9000),
// with 0xFFFFFFFF for centred. HatX and HatY give -1 or 1 only for the four straight directions,
// and 0 for diagonals.
TEST_F(JoystickTest, TheFirstHatGivesStraightDirectionsOnly) {
    VirtualPad& pad = Plug("Pad");
    Start();
    const struct {
        Uint8 hat;
        uint32_t recorded;
        RtNumber x, y;
    } cases[] = {
        {SDL_HAT_UP, 0, 0, -1},
        {SDL_HAT_RIGHT, 9000, 1, 0},
        {SDL_HAT_DOWN, 18000, 0, 1},
        {SDL_HAT_LEFT, 27000, -1, 0},
        {SDL_HAT_RIGHTUP, 4500, 0, 0},
        {SDL_HAT_LEFTDOWN, 22500, 0, 0},
        {SDL_HAT_CENTERED, 0xFFFFFFFF, 0, 0},
    };
    for (const auto& c : cases) {
        pad.Hat(c.hat);
        JoystickState record;
        // A valid pad number makes ReadJoystick return 1 and fill the record.
        ASSERT_EQ(ReadJoystick(state, 0, record), 1);
        EXPECT_EQ(record.pointOfView[0], c.recorded) << int(c.hat);
        // The pad has one hat; the others read centred.
        EXPECT_EQ(record.pointOfView[3], 0xFFFFFFFF);
        EXPECT_EQ(GetJoystickHatX(0), c.x) << int(c.hat);
        EXPECT_EQ(GetJoystickHatY(0), c.y) << int(c.hat);
    }
}

// GetJoystickState reduces each axis to -1, 0 or 1, with the step at ±30000: 29999 reads 0, while
// 30000 and 31000 read 1. Buttons come back as 128 or 0.
TEST_F(JoystickTest, StateOfJoystickZeroStepsAt30000AndGivesButtonBytes) {
    VirtualPad& pad = Plug("Pad");
    Start();
    const struct {
        Sint16 x, y;
        bool button0, button1;
        RtNumber expectedX, expectedY, expected0, expected1;
    } cases[] = {
        {31000, 29999, true, false, 1, 0, 128, 0},
        {-30000, 30000, false, true, -1, 1, 0, 128},
        {0, -32768, false, false, 0, -1, 0, 0},
    };
    for (const auto& c : cases) {
        pad.Axis(0, c.x);
        pad.Axis(1, c.y);
        pad.Button(0, c.button0);
        pad.Button(1, c.button1);
        // The outputs start at 9, so each expectation shows its output was written.
        RtNumber x = 9, y = 9, b0 = 9, b1 = 9;
        GetJoystickState(x, y, b0, b1);
        EXPECT_EQ(x, c.expectedX) << c.x;
        EXPECT_EQ(y, c.expectedY) << c.y;
        EXPECT_EQ(b0, c.expected0);
        EXPECT_EQ(b1, c.expected1);
    }
}

// Both pads are pushed away from rest, so a bad number that reached either device would read as
// nonzero. The number 1.9 still selects pad 1, so fractions are dropped.
TEST_F(JoystickTest, NumbersOutsideTheTableReadAsAJoystickAtRest) {
    VirtualPad& first = Plug("First Pad");
    VirtualPad& second = Plug("Second Pad");
    Start();
    for (VirtualPad* pad : {&first, &second}) {
        pad->Axis(0, -32768);
        pad->Hat(SDL_HAT_UP);
        pad->Button(0, true);
    }
    EXPECT_EQ(GetJoystickCount(), 2);
    EXPECT_STREQ(GetJoystickName(0).CStr(), "First Pad, First Pad");
    EXPECT_STREQ(GetJoystickName(1.9).CStr(), "Second Pad, Second Pad");
    EXPECT_EQ(GetJoystickX(1), -1);
    // A wrong number never reads a device, here or in memory past the table.
    for (const RtNumber number : {-1.0, 2.0, 3.0, 9.0, 10.0, 1e300, -1e300}) {
        EXPECT_EQ(GetJoystickX(number), 0) << number;
        EXPECT_EQ(GetJoystickHatY(number), 0) << number;
        EXPECT_STREQ(GetJoystickName(number).CStr(), "") << number;
    }
    for (const int index : {-1, 2, 9, 10, INT32_MIN, INT32_MAX}) {
        JoystickState record;
        // The record is preloaded with 5, so the check below shows that a rejected index still
        // resets the record to rest.
        record.lX = 5;
        EXPECT_EQ(ReadJoystick(state, index, record), 0) << index;
        EXPECT_EQ(record.lX, 0);
        EXPECT_EQ(record.buttons[0], 0);
        EXPECT_EQ(record.pointOfView[0], 0xFFFFFFFF);
    }
}

// The table holds ten entries: the eleventh pad gets no number, and number 10 reads as empty.
TEST_F(JoystickTest, AnEleventhPadIsNotTaken) {
    for (int i = 0; i < 11; ++i) Plug("Pad " + std::to_string(i));
    Start();
    EXPECT_EQ(GetJoystickCount(), 10);
    for (int i = 0; i < 10; ++i) {
        const std::string name = "Pad " + std::to_string(i);
        EXPECT_STREQ(GetJoystickName(i).CStr(), (name + ", " + name).c_str());
    }
    EXPECT_STREQ(GetJoystickName(10).CStr(), "");
}

// These commands pick up pads plugged after Start.
TEST_F(JoystickTest, PadsPluggedInLaterTakeTheNextEntryAndUnpluggedOnesReadAtRest) {
    VirtualPad& first = Plug("First Pad");
    Start();
    ASSERT_EQ(GetJoystickCount(), 1);

    VirtualPad& second = Plug("Second Pad");
    second.Axis(0, 32767);
    EXPECT_EQ(GetJoystickCount(), 2);
    EXPECT_STREQ(GetJoystickName(1).CStr(), "Second Pad, Second Pad");
    EXPECT_EQ(GetJoystickX(1), 1);

    first.Axis(0, -32768);
    EXPECT_EQ(GetJoystickX(0), -1);
    // Unplugging leaves the entry in place: pad 0 reads at rest, the count stays 2, and pad 1
    // keeps its number.
    first.Unplug();
    EXPECT_EQ(GetJoystickX(0), 0);
    EXPECT_EQ(GetJoystickX(1), 1);
    EXPECT_EQ(GetJoystickCount(), 2);

    // The same pad plugged in again has its number back; another pad takes a new one.
    VirtualPad& again = Plug("First Pad");
    again.Axis(0, -32768);
    VirtualPad& third = Plug("Third Pad");
    third.Axis(0, 16384);
    EXPECT_EQ(GetJoystickX(0), -1);
    EXPECT_EQ(GetJoystickCount(), 3);
    EXPECT_STREQ(GetJoystickName(2).CStr(), "Third Pad, Third Pad");
    EXPECT_EQ(GetJoystickX(2), 16384 / 32767.0);
    EXPECT_EQ(GetJoystickX(1), 1);
}

TEST_F(JoystickTest, AForceRumblesAPadWithItsStrength) {
    VirtualPad& rumbling = Plug("Rumbling Pad", true);
    Start();
    const struct {
        RtNumber x, y;
        Uint16 strength;
    } cases[] = {
        {1, 0, 32767},      // half of 1² + 0²
        {0.5, 0.5, 16383},  // half of 0.5² + 0.5²
        {2, -3, 65535},     // clamped to 1, -1
        {0, -1, 32767},
    };
    for (const auto& c : cases) {
        PlayJoystickForce(0, 1000, c.x, c.y);
        ASSERT_FALSE(rumbling.rumbles.empty());
        EXPECT_EQ(rumbling.rumbles.back(), Rumble(c.strength, c.strength)) << c.x << ", " << c.y;
    }

    // A force of no duration only stops the one playing.
    PlayJoystickForce(0, 0, 1, 1);
    EXPECT_EQ(rumbling.rumbles.back(), Rumble(0, 0));

    // The rumble ends when the duration is over.
    PlayJoystickForce(0, 30, 1, 1);
    EXPECT_EQ(rumbling.rumbles.back(), Rumble(65535, 65535));
    // The delay outlasts the 30 ms force. A joystick command then runs, giving the runtime a call
    // in which to stop the finished rumble.
    SDL_Delay(80);
    GetJoystickX(0);
    EXPECT_EQ(rumbling.rumbles.back(), Rumble(0, 0));
}

// The plain pad is entry 1 and has no rumble callback. The snapshot is taken after a real force on
// pad 0, so it is not empty, and none of the later numbers may add to it.
TEST_F(JoystickTest, AForceForAPadWithoutForceFeedbackOrANumberOutsideTheTableDoesNothing) {
    VirtualPad& rumbling = Plug("Rumbling Pad", true);
    Plug("Plain Pad");
    Start();
    PlayJoystickForce(0, 1000, 1, 0);
    const std::vector<Rumble> before = rumbling.rumbles;
    for (const RtNumber number : {1.0, 2.0, -1.0, 10.0, 1e10}) PlayJoystickForce(number, 1000, 1, 1);
    EXPECT_EQ(rumbling.rumbles, before);
}

TEST_F(JoystickTest, AWaitForInputSeesButtonsStraightHatsAndStickAxesPushedPastATenth) {
    VirtualPad& first = Plug("First Pad");
    Plug("Second Pad");
    Start();
    const struct {
        const char* what;
        int axis;  // -1: none
        Sint16 value;
        Uint8 hat;
        bool button;
        bool seen;
    } cases[] = {
        {"nothing", -1, 0, SDL_HAT_CENTERED, false, false},
        {"button", -1, 0, SDL_HAT_CENTERED, true, true},
        {"x past a tenth", 0, 3277, SDL_HAT_CENTERED, false, true},
        {"x within a tenth", 0, -3276, SDL_HAT_CENTERED, false, false},
        {"y", 1, -3277, SDL_HAT_CENTERED, false, true},
        {"z", 2, 32767, SDL_HAT_CENTERED, false, true},
        {"rx is not looked at", 3, 32767, SDL_HAT_CENTERED, false, false},
        {"hat down", -1, 0, SDL_HAT_DOWN, false, true},
        {"hat diagonal", -1, 0, SDL_HAT_LEFTUP, false, false},
    };
    // The first call takes the mouse state as it is, so the results below come from the pad alone.
    InputArrived(state);  // the mouse as it is
    for (const auto& c : cases) {
        // All six axes are reset each round, so an axis pushed in an earlier case does not carry
        // over. The threshold is a tenth of 32767: 3277 reads as about 0.10001, which counts,
        // while -3276 reads as about 0.09998, which does not.
        for (int axis = 0; axis < 6; ++axis) first.Axis(axis, axis == c.axis ? c.value : 0);
        first.Hat(c.hat);
        first.Button(3, c.button);
        EXPECT_EQ(InputArrived(state), c.seen) << c.what;
    }
}

// Outside the fixture the global input is null, so every command must return its empty value.
TEST(JoystickWithoutDevices, CommandsWithoutAnInputObjectGiveNothing) {
    ASSERT_EQ(input, nullptr);
    // The outputs start at 5, so a sum of 0 shows they were overwritten.
    RtNumber x = 5, y = 5, b0 = 5, b1 = 5;
    GetJoystickState(x, y, b0, b1);
    EXPECT_EQ(x + y + b0 + b1, 0);
    EXPECT_EQ(GetJoystickCount(), 0);
    EXPECT_EQ(GetJoystickX(0), 0);
    EXPECT_EQ(GetJoystickHatY(0), 0);
    EXPECT_STREQ(GetJoystickName(0).CStr(), "");
    PlayJoystickForce(0, 100, 1, 1);
}

}  // namespace
