// The game's commands for loading pictures into sprite slots.
#pragma once

#include "base/number.h"
#include "lang/rt_string.h"

// Empties the slot, then loads the media file `path` into it with the sprite colour key. 1 on success;
// 0, with the slot empty, for a missing or unreadable file. A slot outside 0..65535 does nothing (0).
RtNumber LoadSprite(const RtString& path, RtNumber slot);

// LoadSprite, then the slot's animation frame size, set even when the load failed. A frame size below 0
// counts as 0 (no animation) and one past 32767 as 32767: no picture is that large, so such frames draw
// nothing.
void LoadAnimSprite(const RtString& path, RtNumber slot, RtNumber frameWidth, RtNumber frameHeight);

// As LoadSprite, keying out (255, 0, 128) whatever the transparent colour is, and turning the picture
// into a normal map of the height field in its blue channel.
RtNumber LoadBumpSprite(const RtString& path, RtNumber slot);

// The colour (0x00BBGGRR) loads of sprites and fonts make transparent from now on.
void SetTransparentColour(RtNumber colour);

// The picture size of a slot; 0, 0 for an empty slot or one out of range.
void GetSpriteSize(RtNumber slot, RtNumber& width, RtNumber& height);
