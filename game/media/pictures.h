// The game's pictures, each painted from scratch.
#pragma once

#include "canvas.h"

enum class BrickColour { kBlue, kGreen, kPurple, kRed, kYellow };

// The window layout the pictures are made for.
constexpr int32_t kScreenWidth = 800;
constexpr int32_t kScreenHeight = 600;
constexpr int32_t kWallThickness = 16;
constexpr int32_t kRightWallLeft = 596;  // the ball turns back once its x passes 580, and it is 16 wide
constexpr int32_t kFontCellWidth = 10;
constexpr int32_t kFontCellHeight = 16;

Canvas PaintFrame();
Canvas PaintBat(int frame);  // 0, 1 or 2; frame 2 leads back into frame 0
Canvas PaintBall();
Canvas PaintBrick(BrickColour colour);
Canvas PaintParticle(BrickColour colour);
// 16 × 8 cells of codes 0..127 on black, which the font loader keys out.
Canvas PaintFont();
Canvas PaintIcon();
