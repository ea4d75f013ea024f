// The bat, the walls and the lost ball, on the manual clock and a fake mouse.
#include <cmath>
#include <vector>

#include "ball.h"
#include "bat.h"
#include "game_main.h"
#include "game_test_support.h"
#include "input/fake_input_host.h"

namespace {

using game_test::GameTest;
using namespace zephyrine;

class BatTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        UseInputHost(&host);
        ClearInput(state);
        input = &state;
        InitInput(state, kWindow, nullptr, true);
    }
    void TearDown() override {
        ReleaseInput(state);
        input = nullptr;
        UseInputHost(nullptr);
    }
    // One frame's bat movement with the mouse moved by `dx` since the last frame.
    void MoveMouse(int32_t dx) {
        host.pendingMouse.lX = dx;
        state.mouseSampleDue = 1;
        MoveBat(locals);
    }

    static constexpr platform::WindowHandle kWindow = 7;
    FakeInputHost host;
    InputState state;
};

TEST_F(BatTest, FollowsTwiceTheMouseWithinTheWalls) {
    struct Case {
        const char* name;
        RtNumber start;
        std::vector<int32_t> moves;  // one a frame
        RtNumber bat_x;
    };
    const Case cases[] = {
        {"still", 320, {0}, 320},
        {"right", 320, {10}, 340},
        {"left", 320, {-7}, 306},
        {"far left", 320, {-1000}, 16},
        {"far right", 320, {1000}, 496},
        {"onto the left wall", 24, {-4}, 16},
        {"onto the right wall", 488, {4}, 496},
        {"one short of the left wall", 24, {-3}, 18},
        // The walls keep no overshoot: the way back starts at the wall.
        {"back from the left wall", 320, {-1000, 5}, 26},
        {"back from the right wall", 320, {1000, -5}, 486},
        {"frame after frame", 100, {3, 3, -1}, 110},
    };
    for (const Case& c : cases) {
        bat_x = c.start;
        for (int32_t dx : c.moves) MoveMouse(dx);
        EXPECT_EQ(bat_x, c.bat_x) << c.name;
    }
}

TEST_F(GameTest, BatPicturesStepEveryHalfSecondFromTheFirstFrame) {
    // Frames 10 ms apart, the first at 10 ms: a step happens in the first frame past the step time.
    clock.Advance(5);
    struct Expected {
        int elapsed;
        RtNumber count;
    };
    const Expected expected[] = {{10, 1},   {500, 1},  {510, 1},  {520, 2},  {1020, 2},
                                 {1030, 0}, {1530, 0}, {1540, 1}, {2040, 1}, {2050, 2}};
    size_t next = 0;
    for (int elapsed = 10; elapsed <= 2050; elapsed += 10) {
        ASSERT_EQ(GetElapsedTime(), elapsed);
        RunFramePass(locals);
        if (next < std::size(expected) && expected[next].elapsed == elapsed) {
            EXPECT_EQ(count, expected[next].count) << "at " << elapsed << " ms";
            ++next;
        }
        clock.Advance(10);
    }
    EXPECT_EQ(next, std::size(expected));
}

TEST_F(GameTest, WallsReverseTheBallWhileItIsBeyondTheirLines) {
    struct Case {
        const char* name;
        RtNumber x, y, speed_x, speed_y;
        RtNumber new_speed_x, new_speed_y;
        std::vector<int32_t> lines;
    };
    // 308, 313 and 317 are the right, left and top tests; the two lines after each test reverse and play.
    const Case cases[] = {
        {"inside", 300, 300, 4, -4, 4, -4, {308, 313, 317}},
        {"on the right line", 580, 300, 4, -4, 4, -4, {308, 313, 317}},
        {"on the left line", 16, 300, -4, -4, -4, -4, {308, 313, 317}},
        {"on the top line", 300, 16, 4, -4, 4, -4, {308, 313, 317}},
        {"past the right", 581, 300, 4, -4, -4, -4, {308, 309, 310, 313, 317}},
        {"past the left", 15, 300, -4, 4, 4, 4, {308, 313, 314, 315, 317}},
        {"past the top", 300, 15, 4, -4, 4, 4, {308, 313, 317, 318, 319}},
        // Whatever the direction: a ball already on its way back is turned again.
        {"past the right, going left", 590, 300, -4, -4, 4, -4, {308, 309, 310, 313, 317}},
        {"past the top, going down", 300, 10, 4, 4, 4, -4, {308, 313, 317, 318, 319}},
        {"top right corner", 600, 5, 3, -3, -3, 3, {308, 309, 310, 313, 317, 318, 319}},
        {"top left corner", 2, 5, -3, -3, 3, 3, {308, 313, 314, 315, 317, 318, 319}},
    };
    for (const Case& c : cases) {
        ball_x = c.x;
        ball_y = c.y;
        speed_x = c.speed_x;
        speed_y = c.speed_y;
        game_test::StatementWatch watch;
        BounceOffWalls(locals);
        EXPECT_EQ(speed_x, c.new_speed_x) << c.name;
        EXPECT_EQ(speed_y, c.new_speed_y) << c.name;
        EXPECT_EQ(watch.Lines(), c.lines) << c.name;
        EXPECT_EQ(ball_x, c.x) << c.name;
        EXPECT_EQ(ball_y, c.y) << c.name;
    }
}

TEST_F(GameTest, LostBallFreezesASecondAndRelaunchesThreeSecondsAfterTheLoss) {
    struct Case {
        RtNumber angle, speed;
    };
    const Case cases[] = {{45, 4}, {80, 7.5}, {100, 12}, {135, 9}};
    for (const Case& c : cases) {
        bat_x = 200;
        ball_x = 333;
        ball_y = 611;
        angle = c.angle;
        ball_speed = c.speed;
        speed_x = CosDeg(c.angle) * c.speed;
        speed_y = -SinDeg(c.angle + 180) * c.speed;  // on its way down
        const double lostAt = clock.Ms();
        const RtNumber lostElapsed = GetElapsedTime();
        CatchLostBall(locals);
        EXPECT_EQ(clock.Ms() - lostAt, 1000) << c.angle;
        EXPECT_EQ(ball_y, 540);
        EXPECT_EQ(ball_speed, 4);
        EXPECT_EQ(ball_delay, lostElapsed + 3000);
        // The relaunch keeps the angle, upwards, at the starting speed.
        EXPECT_NEAR(speed_x, CosDeg(c.angle) * 4, 1e-12) << c.angle;
        EXPECT_NEAR(speed_y, -SinDeg(c.angle) * 4, 1e-12) << c.angle;
        EXPECT_LT(speed_y, 0);

        // Resting until three seconds after the loss, the freeze included.
        clock.Advance(1999);
        MoveBall(locals);
        EXPECT_EQ(ball_x, 240);
        EXPECT_EQ(ball_y, 540);
        clock.Advance(1);
        MoveBall(locals);
        EXPECT_NEAR(ball_x, 240 + CosDeg(c.angle) * 4, 1e-9);
        EXPECT_NEAR(ball_y, 540 - SinDeg(c.angle) * 4, 1e-9);
    }
}

TEST_F(GameTest, BallOnTheLostLineIsStillInPlay) {
    ball_y = 610;
    speed_y = 4;
    ball_speed = 6;
    const double before = clock.Ms();
    CatchLostBall(locals);
    EXPECT_EQ(clock.Ms(), before);
    EXPECT_EQ(ball_y, 610);
    EXPECT_EQ(speed_y, 4);
    EXPECT_EQ(ball_speed, 6);
}

}  // namespace
