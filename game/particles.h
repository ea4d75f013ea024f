// Particle bursts: 50 sparks of a broken brick's colour that fly for 200 ms.
#pragma once

#include "globals.h"

namespace zephyrine {

// The lines of a burst's statements; the horizontal and the vertical ball scans each have their own.
struct BurstLines {
    LoopLines loop;
    int32_t local;
    int32_t sprite[5];  // one test per brick colour
    int32_t speed;
    int32_t x;
    int32_t y;
    int32_t direction;
    int32_t dx;
    int32_t dy;
    int32_t lifeEnd;
    int32_t push;
};

// The bursts of the horizontal and the vertical scan.
constexpr BurstLines kHorizontalBurst{
    {159, 193}, 161, {163, 164, 165, 166, 167}, 169, 171, 172, 174, 176, 177, 179, 181};
constexpr BurstLines kVerticalBurst{{213, 245}, 215, {217, 218, 219, 220, 221}, 223, 225, 226, 228, 230, 231,
                                    233,        235};

// Appends 50 sparks of the colour of `ex_colour`, starting at the top-left corner of the grid cell at the
// scan's column `x` and row `y`.
void BurstBrick(GameMainLocals& locals, const BurstLines& lines);

// Moves and draws every live spark and removes those whose time is over.
void UpdateParticles(GameMainLocals& locals);

}  // namespace zephyrine
