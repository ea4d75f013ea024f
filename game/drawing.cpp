/*
 * Draws the brick grid row by row, with the shared globals y and x as the row and column counters,
 * then prints the level and the frame rate; each statement reports its line before it runs.
 */
#include "drawing.h"

namespace zephyrine {

void DrawBricks(GameMainLocals& locals) {
    CountedLoop(locals, {257, 266}, y, 0, 19, [&] {
        CountedLoop(locals, {259, 265}, x, 0, 35, [&] {
            Line(locals, 263);
            DrawSprite(Cell(x, y).colour + 100, Cell(x, y).x, Cell(x, y).y);
        });
    });
}

void ShowNumbers(GameMainLocals& locals) {
    Line(locals, 359);
    fps = 1000 / GetFrameTime();
    Line(locals, 361);
    PrintNumber(level, 700, 350);
    Line(locals, 362);
    PrintNumber(fps, 700, 520);
}

}  // namespace zephyrine
