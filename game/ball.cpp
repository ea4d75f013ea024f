/*
 * Runs the ball through each frame. MoveBall keeps it resting on the bat until ball_delay, then
 * moves it horizontally and then vertically, each half-step scanning the brick grid and breaking
 * what it overlaps. The state it works on, such as ball_x, speed_x, angle and ball_speed, is also
 * changed by the bat code. CatchLostBall sets ball_delay and ball_speed, which MoveBall and
 * AimBall then use. Every statement is preceded by Line(locals, n) with a fixed number, and the
 * tables below give those numbers for each half-step.
 */
#include "ball.h"

#include "particles.h"

namespace zephyrine {

namespace {

// The lines of one half-step: the move, the scan over the grid, the brick break and its burst.
struct HalfStepLines {
    int32_t move;
    LoopLines rows;
    LoopLines columns;
    int32_t test;
    int32_t exColour;
    int32_t clear;
    int32_t count;
    int32_t sound;
    int32_t bounce;
    BurstLines burst;
};

// Numbers for the half-step that moves ball_x by speed_x.
constexpr HalfStepLines kHorizontal{
    148, {149, 197}, {150, 196}, 152, 153, 154, 155, 156, 157, kHorizontalBurst,
};

constexpr HalfStepLines kVertical{
    201, {203, 248}, {204, 247}, 206, 207, 208, 209, 210, 211, kVerticalBurst,
};

// Moves the ball by `step` along `position`, then breaks every brick it overlaps; each break reverses
// `step`, so two bricks hit together leave the direction as it was.
void HalfStep(GameMainLocals& locals, const HalfStepLines& lines, RtNumber& position, RtNumber& step) {
    Line(locals, lines.move);
    // The brick test runs at the new position, and a hit reverses `step` without moving the ball
    // back, so the next frame carries it out again.
    position = position + step;
    CountedLoop(locals, lines.rows, y, 0, 19, [&] {
        CountedLoop(locals, lines.columns, x, 0, 35, [&] {
            Line(locals, lines.test);
            // An empty cell asks about slot 100, which holds no picture and so touches nothing.
            if (TestSpriteCollision(3, ball_x, ball_y, Cell(x, y).colour + 100, Cell(x, y).x, Cell(x, y).y) ==
                0) {
                return;
            }
            Line(locals, lines.exColour);
            // Saved before the next statement clears the cell to 0, which would otherwise lose the
            // slot of the brick just broken.
            ex_colour = Cell(x, y).colour + 100;
            Line(locals, lines.clear);
            Cell(x, y).colour = 0;
            Line(locals, lines.count);
            // Goes down once per brick broken, so a half-step that breaks two bricks takes two
            // off.
            brick_count = brick_count - 1;
            Line(locals, lines.sound);
            PlaySound(2, 0, 1);
            Line(locals, lines.bounce);
            step = -step;
            BurstBrick(locals, lines.burst);
        });
    });
}

}  // namespace

// Gives speed_x = cos(angle) · ball_speed and speed_y = sin(angle + 180) · ball_speed =
// −sin(angle) · ball_speed. For example, angle 90 with ball_speed 4 gives (0, −4), straight up.
void AimBall(GameMainLocals& locals, int32_t line) {
    Line(locals, line);
    speed_x = CosDeg(angle) * ball_speed;
    Line(locals, line + 1);
    speed_y = SinDeg(angle + 180) * ball_speed;
}

void MoveBall(GameMainLocals& locals) {
    Line(locals, 144);
    if (GetElapsedTime() < ball_delay) {
        Line(locals, 145);
        DrawSprite(3, bat_x + 40, ball_y);
        Line(locals, 146);
        // ball_y is left alone while resting; only the horizontal place follows the bat.
        ball_x = 40 + bat_x;
        return;
    }
    Line(locals, 147);
    // Horizontal first, so a brick met by the x move reverses only speed_x and one met by the y
    // move reverses only speed_y.
    HalfStep(locals, kHorizontal, ball_x, speed_x);
    HalfStep(locals, kVertical, ball_y, speed_y);
    Line(locals, 250);
    // Any other value hides the ball, but it has still moved and broken bricks this frame.
    if (show_ball == 0) {
        Line(locals, 251);
        DrawSprite(3, ball_x, ball_y);
    }
}

// There is no bottom wall: a ball going down meets the bat or is caught by CatchLostBall.
void BounceOffWalls(GameMainLocals& locals) {
    Line(locals, 308);
    if (ball_x > 580) {
        Line(locals, 309);
        speed_x = -speed_x;
        Line(locals, 310);
        PlaySound(1, 0, 1);
    }
    Line(locals, 313);
    if (ball_x < 16) {
        Line(locals, 314);
        speed_x = -speed_x;
        Line(locals, 315);
        PlaySound(1, 0, 1);
    }
    Line(locals, 317);
    if (ball_y < 16) {
        Line(locals, 318);
        speed_y = -speed_y;
        Line(locals, 319);
        PlaySound(1, 0, 1);
    }
}

void CatchLostBall(GameMainLocals& locals) {
    Line(locals, 327);
    if (ball_y > 610) {
        Line(locals, 328);
        ball_delay = GetElapsedTime() + 3000;
        Line(locals, 329);
        ball_y = 540;
        Line(locals, 330);
        ball_speed = 4;
        Line(locals, 331);
        // Together with the negation two lines on, this gives the same pair as AimBall. ball_x is
        // not reset here, because MoveBall puts it at bat_x + 40 while the ball rests.
        speed_x = CosDeg(angle) * ball_speed;
        Line(locals, 332);
        speed_y = SinDeg(angle) * ball_speed;
        Line(locals, 333);
        speed_y = -speed_y;
        Line(locals, 335);
        SleepMilliseconds(1000);
    }
}

}  // namespace zephyrine
