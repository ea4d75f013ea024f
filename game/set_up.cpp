/*
 * Loads the game's pictures and sounds into numbered slots, then sets the starting values of the
 * globals, reporting each statement's source line through Line before it runs. The bat frames take
 * sprite slots 0–2 and the ball slot 3. The bricks take 101–105 and their sparks 201–205, the
 * pairing that BurstBrick's colour tests rely on.
 */
#include "set_up.h"

#include "ball.h"

namespace zephyrine {

void SetUpGame(GameMainLocals& locals) {
    Line(locals, 5);
    LoadBackground("frame.png");
    Line(locals, 7);
    LoadSprite("bat1.png", 0);
    Line(locals, 8);
    LoadSprite("bat2.png", 1);
    Line(locals, 9);
    LoadSprite("bat3.png", 2);
    Line(locals, 11);
    LoadSprite("ball.png", 3);

    Line(locals, 14);
    LoadSprite("blue48.png", 101);
    Line(locals, 15);
    LoadSprite("green48.png", 102);
    Line(locals, 16);
    LoadSprite("purple48.png", 103);
    Line(locals, 17);
    LoadSprite("red48.png", 104);
    Line(locals, 18);
    LoadSprite("yellow48.png", 105);

    Line(locals, 22);
    LoadSprite("blue_part.png", 201);
    Line(locals, 23);
    LoadSprite("green_part.png", 202);
    Line(locals, 24);
    LoadSprite("purple_part.png", 203);
    Line(locals, 25);
    LoadSprite("red_part.png", 204);
    Line(locals, 26);
    LoadSprite("yellow_part.png", 205);

    Line(locals, 32);
    LoadSound("beep3.wav", 0, 1);
    Line(locals, 33);
    LoadSound("beep4.wav", 1, 1);
    Line(locals, 35);
    // The brick sound is given 4 in the last argument, where the other two sounds are given 1.
    LoadSound("Hit bottle.wav", 2, 4);

    Line(locals, 38);
    level = 1;
    Line(locals, 39);
    part_sp = 8;
    Line(locals, 41);
    DimArray(flicker, 3);
    Line(locals, 43);
    ArrayElement(flicker, 0) = 0;
    Line(locals, 44);
    ArrayElement(flicker, 1) = 1;
    Line(locals, 45);
    ArrayElement(flicker, 2) = 2;

    // The record declarations: nothing happens at run time.
    Line(locals, 66);
    // These declaration lines are only reported, and nothing executes for them.
    Line(locals, 68);
    Line(locals, 70);
    DimArray(bricks, 36, 20);

    Line(locals, 73);
    count = 0;
    Line(locals, 74);
    bat_x = 320;
    Line(locals, 75);
    ball_x = 320;
    Line(locals, 76);
    ball_y = 540;
    Line(locals, 77);
    ball_speed = 4;
    Line(locals, 78);
    angle = 45;
    // The ball is aimed only after its position, speed and angle are set.
    AimBall(locals, 79);
    Line(locals, 82);
    ball_delay = GetElapsedTime() + 2000;
}

}  // namespace zephyrine
