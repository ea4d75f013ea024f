// The rules that rest on pixel collisions: bricks broken by the ball and the ball sent back by the bat.
// Small pictures of the game's sizes stand in for its media: a round 16 × 16 ball, 96 × 16 bat frames and
// 48 × 16 bricks.
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "audio/sound_commands.h"
#include "audio/sound_slots.h"
#include "audio/wave_builder.h"
#include "ball.h"
#include "bat.h"
#include "game_test_support.h"
#include "gfx2d/gl_test_support.h"
#include "gfx2d/sprite_store.h"

namespace {

using namespace zephyrine;

constexpr int kBrickSoundSlot = 2;

ImageBuffer Picture(int32_t width, int32_t height, bool round) {
    ImageBuffer image;
    PrepareImage(image, width, height);
    for (int32_t py = 0; py < height; ++py) {
        for (int32_t px = 0; px < width; ++px) {
            const double dx = px - (width - 1) / 2.0, dy = py - (height - 1) / 2.0;
            const bool solid = !round || dx * dx + dy * dy <= width * width / 4.0;
            uint8_t* pixel = image.Pixel(px, py);
            pixel[0] = pixel[1] = pixel[2] = 200;
            pixel[3] = solid ? 255 : 0;
        }
    }
    return image;
}

class CollisionRules : public ::testing::Test {
  protected:
    void SetUp() override {
        renderer = MakeRenderer(800, 600);
        // SDL's disk driver: no sound card needed.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (folder.Folder().Path() + "/output.raw").c_str(), 1);
        soundDevice = CreateSoundDevice();
        soundSlots = CreateSoundSlotTable();
        ASSERT_EQ(InitSound(*soundDevice), 1);

        SeedRandom(1);
        game_test::StartGame(locals);
        for (int32_t slot : {0, 1, 2})
            ASSERT_TRUE(PutImageInSlot(*renderer, slot, Picture(96, 16, false), false));
        ASSERT_TRUE(PutImageInSlot(*renderer, 3, Picture(16, 16, true), false));
        for (int32_t slot = 101; slot <= 105; ++slot) {
            ASSERT_TRUE(PutImageInSlot(*renderer, slot, Picture(48, 16, false), false));
            ASSERT_TRUE(PutImageInSlot(*renderer, slot + 100, Picture(4, 4, false), false));
        }
        // Two seconds of tone: a shot is still playing when the test looks.
        std::ofstream("hit.wav", std::ios::binary) << BuildWave({}, SampleBytes(Tone(44100)));
        ASSERT_EQ(LoadSound("hit.wav", kBrickSoundSlot, 4), 1);
        GetSpriteSize(0, bx, by);
        ball_delay = GetElapsedTime() - 1;  // in play
    }
    void TearDown() override {
        ReleaseSoundSlotTable();
        ReleaseSoundDevice(soundDevice);
    }
    // How many of the brick sound's buffers are playing.
    static int BrickShots() {
        int playing = 0;
        for (int buffer = 0; buffer < 4; ++buffer)
            playing += IsSoundPlaying(256 * kBrickSoundSlot + buffer) != 0;
        return playing;
    }

    game_test::GameFolder folder;
    RendererPtr renderer;
    GameMainLocals locals;
};

TEST_F(CollisionRules, EveryBrickTheBallTouchesInAHalfStepBreaksAndEachHitTurnsTheBall) {
    struct Placed {
        int32_t column, row;
        RtNumber x, y, colour;
    };
    struct Case {
        const char* name;
        RtNumber ball_x, ball_y, speed_x, speed_y;
        std::vector<Placed> hit;
        RtNumber new_speed_x, new_speed_y;
    };
    // Bricks side by side at (100, 100) and (148, 100); the ball moves into both, or into one.
    const Placed left{5, 5, 100, 100, 1}, right{8, 5, 148, 100, 4};
    const Case cases[] = {
        {"side by side, going right", 130, 100, 4, 0, {left, right}, 4, 0},
        {"side by side, going left", 138, 100, -4, 0, {left, right}, -4, 0},
        {"side by side, from below", 140, 120, 0, -8, {left, right}, 0, -8},
        {"one brick, going right", 130, 100, 4, 0, {left}, -4, 0},
        {"one brick, from below", 92, 120, 0, -8, {left}, 0, 8},
    };
    for (const Case& c : cases) {
        // The set-up would empty the picture slots: only the grid and the sparks start again.
        DimArray(bricks, 36, 20);
        game_test::ClearParticles();
        StopAllSounds();
        ball_delay = GetElapsedTime() - 1;
        for (const Placed& brick : c.hit)
            game_test::PutBrick(brick.column, brick.row, brick.x, brick.y, brick.colour);
        // Far from the ball: it stays.
        game_test::PutBrick(20, 15, 400, 300, 2);
        brick_count = static_cast<RtNumber>(c.hit.size()) + 1;
        ball_x = c.ball_x;
        ball_y = c.ball_y;
        speed_x = c.speed_x;
        speed_y = c.speed_y;

        MoveBall(locals);

        EXPECT_EQ(brick_count, 1) << c.name;
        for (const Placed& brick : c.hit) {
            const BrickCell& cell = ArrayElement(bricks, brick.column, brick.row);
            EXPECT_EQ(cell.colour, 0) << c.name;
            EXPECT_EQ(cell.x, brick.x) << c.name;  // the place is kept
            EXPECT_EQ(cell.y, brick.y) << c.name;
        }
        EXPECT_EQ(ArrayElement(bricks, 20, 15).colour, 2) << c.name;
        EXPECT_EQ(speed_x, c.new_speed_x) << c.name;
        EXPECT_EQ(speed_y, c.new_speed_y) << c.name;
        EXPECT_EQ(ex_colour, c.hit.back().colour + 100) << c.name;
        EXPECT_EQ(ArrayBounds(particles, 0), 50 * static_cast<RtNumber>(c.hit.size())) << c.name;
        EXPECT_EQ(BrickShots(), static_cast<int>(c.hit.size())) << c.name;
    }
}

TEST_F(CollisionRules, BatSendsTheBallUpLeftOrRightOfItsCentre) {
    // The bat spans 200..296, its centre at 248; the ball's lower rows reach into it.
    bat_x = 200;
    struct Side {
        RtNumber ball_x;
        RtNumber lowest, highest;
    };
    const Side sides[] = {{190, 100, 135}, {247.5, 100, 135}, {248.5, 45, 80}, {290, 45, 80}};
    for (const Side& side : sides) {
        RtNumber lowest = 360, highest = -360;
        for (uint32_t seed = 1; seed <= 300; ++seed) {
            SeedRandom(seed);
            ball_x = side.ball_x;
            ball_y = 550;
            ball_speed = 6;
            angle = 270;
            speed_x = 0;
            speed_y = 6;
            BounceOffBat(locals);
            ASSERT_TRUE(angle >= side.lowest && angle <= side.highest) << side.ball_x << ": " << angle;
            EXPECT_EQ(angle, std::floor(angle));
            lowest = std::min(lowest, angle);
            highest = std::max(highest, angle);
            EXPECT_EQ(ball_speed, 6.5);
            EXPECT_NEAR(speed_x, CosDeg(angle) * 6.5, 1e-12);
            EXPECT_NEAR(speed_y, -SinDeg(angle) * 6.5, 1e-12);
            EXPECT_LT(speed_y, 0);
        }
        // Every angle of the range turns up, its ends included.
        EXPECT_EQ(lowest, side.lowest) << side.ball_x;
        EXPECT_EQ(highest, side.highest) << side.ball_x;
    }
}

TEST_F(CollisionRules, BatHitAddsHalfAPixelUpToTwelveAndTheCentreOnlyTurnsTheBall) {
    bat_x = 200;
    struct Case {
        const char* name;
        RtNumber ball_x, ball_y, speed;
        RtNumber new_speed;
        bool hit;
    };
    const Case cases[] = {
        {"at the centre", 248, 550, 4, 4.5, true},
        {"at the centre, 11.5", 248, 550, 11.5, 12, true},
        {"at the centre, 12", 248, 550, 12, 12, true},
        {"above the bat", 248, 544, 7, 7, false},
        // The boxes overlap at the bat's corner, the round ball's pixels do not.
        {"box corner only", 186, 546, 7, 7, false},
    };
    for (const Case& c : cases) {
        ball_x = c.ball_x;
        ball_y = c.ball_y;
        ball_speed = c.speed;
        angle = 300;
        speed_x = 1.5;
        speed_y = 2.5;
        BounceOffBat(locals);
        EXPECT_EQ(ball_speed, c.new_speed) << c.name;
        // Only the vertical speed turns; the speeds keep their size and the angle stays.
        EXPECT_EQ(angle, 300) << c.name;
        EXPECT_EQ(speed_x, 1.5) << c.name;
        EXPECT_EQ(speed_y, c.hit ? -2.5 : 2.5) << c.name;
    }
    // The cap holds over a run of hits.
    ball_x = 230;
    ball_y = 550;
    ball_speed = 4;
    for (int hit = 0; hit < 30; ++hit) BounceOffBat(locals);
    EXPECT_EQ(ball_speed, 12);
}

}  // namespace
