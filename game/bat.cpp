/*
 * Moves the bat with the mouse, keeping bat_x between 16 and 496. It cycles `count` through 0, 1
 * and 2 every half second to pick a flicker picture, and both the collision test and the drawing
 * use that same picture. A hit reverses speed_y, speeds the ball up, and re-aims it by which side
 * of bat_x + bx · 0.5 it struck.
 */
#include "bat.h"

#include "ball.h"

namespace zephyrine {

void MoveBat(GameMainLocals& locals) {
    Line(locals, 133);
    // The mouse movement is doubled, so an axis value of 5 moves the bat 10 pixels.
    bat_x = GetMouseAxis(0) * 2 + bat_x;
    Line(locals, 135);
    if (bat_x < 16) bat_x = 16;
    Line(locals, 136);
    if (bat_x > 496) bat_x = 496;
}

void AnimateBat(GameMainLocals& locals) {
    Line(locals, 139);
    if (GetElapsedTime() > delay) {
        Line(locals, 140);
        delay = GetElapsedTime() + 500;
        Line(locals, 141);
        count = count + 1;
        Line(locals, 142);
        if (count == 3) {
            Line(locals, 143);
            count = 0;
        }
    }
}

void BounceOffBat(GameMainLocals& locals) {
    Line(locals, 285);
    if (TestSpriteCollision(3, ball_x, ball_y, ArrayElement(flicker, TruncateToInt(count)), bat_x, 560) !=
        0) {
        Line(locals, 286);
        PlaySound(0, 0, 1);
        Line(locals, 288);
        // Starting from 4, sixteen hits reach 12, and the speed stays there. The new speed takes
        // effect only through AimBall.
        if (ball_speed < 12) ball_speed = ball_speed + 0.5;
        Line(locals, 290);
        speed_y = -speed_y;
        // A ball exactly at the centre keeps its direction.
        Line(locals, 292);
        if (ball_x < bx * 0.5 + bat_x) {
            Line(locals, 293);
            // The angle is at least 100, past 90, where the cosine is negative and the ball heads
            // left.
            angle = Random(35) + 100;
            AimBall(locals, 294);
        }
        Line(locals, 298);
        if (ball_x > bx * 0.5 + bat_x) {
            Line(locals, 299);
            angle = Random(35) + 45;
            AimBall(locals, 300);
        }
    }
}

void DrawBat(GameMainLocals& locals) {
    Line(locals, 338);
    DrawSprite(ArrayElement(flicker, TruncateToInt(count)), bat_x, 560);
}

}  // namespace zephyrine
