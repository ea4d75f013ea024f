/*
 * Runs the game: one setup, then an endless series of frame passes. Each pass reads the sprite
 * sizes, loads a level when one is due, then moves, collides, draws and presents in a fixed order.
 */
#include "game_main.h"

#include "ball.h"
#include "bat.h"
#include "drawing.h"
#include "level.h"
#include "particles.h"
#include "set_up.h"

namespace zephyrine {

void RunFramePass(GameMainLocals& locals) {
    Line(locals, 86);
    SetAlphaMode(-1);
    Line(locals, 88);
    GetSpriteSize(0, bx, by);
    Line(locals, 89);
    GetSpriteSize(3, bax, bay);
    Line(locals, 90);
    GetSpriteSize(101, brix, briy);

    Line(locals, 92);
    // LoadLevel leaves load_level at 1, or at -1 when nothing can be played, so each request to
    // load is carried out only once.
    if (load_level == 0) LoadLevel(locals);

    MoveBat(locals);
    AnimateBat(locals);
    MoveBall(locals);
    DrawBricks(locals);
    UpdateParticles(locals);
    BounceOffBat(locals);
    BounceOffWalls(locals);
    CatchLostBall(locals);
    DrawBat(locals);
    EndLevelWhenCleared(locals);
    ShowNumbers(locals);

    Line(locals, 364);
    PresentFrame();
    Line(locals, 366);
}

}  // namespace zephyrine

void GameMain() {
    ++routineDepth;
    zephyrine::GameMainLocals locals;
    zephyrine::SetUpGame(locals);
    zephyrine::Line(locals, 84);
    for (;;) zephyrine::RunFramePass(locals);
}
