/*
 * Game commands that load pictures into sprite slots and read or set their settings. Every load
 * goes through LoadIntoSlot, which empties the slot before resolving the path through the media
 * lookup. Each command passes its own colour key and normal-map choice. Without renderer2d, loads
 * return 0 and sizes read 0.
 */
#include "gfx2d/sprite_commands.h"

#include <algorithm>
#include <string>

#include "files/media_lookup.h"
#include "gfx2d/renderer.h"
#include "gfx2d/sprite_store.h"

namespace {

constexpr uint32_t kBumpColourKey = 0x8000FF;

bool LoadIntoSlot(const RtString& path, RtInt slot, uint32_t colourKey, bool normalMap) {
    if (!renderer2d || slot < 0 || slot >= kSpriteSlotCount) return false;
    // The slot is freed before the path is resolved, so a file that cannot be found still leaves
    // it empty.
    renderer2d->FreeSprite(slot);
    std::string resolved;
    if (!ResolveMediaFile(mediaLookup, path.CStr(), resolved)) return false;
    return LoadSpriteImage(*renderer2d, slot, resolved.c_str(), colourKey, normalMap);
}

int16_t FrameSide(RtNumber size) {
    // A frame width of -5 gives 0, and one of 40000.7 truncates to 40000 and clamps to 32767,
    // which fits int16_t.
    return static_cast<int16_t>(std::clamp<RtInt>(TruncateToInt(size), 0, INT16_MAX));
}

}  // namespace

RtNumber LoadSprite(const RtString& path, RtNumber slot) {
    if (!renderer2d) return 0;
    return LoadIntoSlot(path, TruncateToInt(slot), renderer2d->spriteColourKey, false) ? 1 : 0;
}

void LoadAnimSprite(const RtString& path, RtNumber slotNumber, RtNumber frameWidth, RtNumber frameHeight) {
    const RtInt slot = TruncateToInt(slotNumber);
    if (!renderer2d || slot < 0 || slot >= kSpriteSlotCount) return;
    // The frame size below is set whether or not this load succeeds.
    LoadSprite(path, slotNumber);
    renderer2d->sprites[slot].frameWidth = FrameSide(frameWidth);
    renderer2d->sprites[slot].frameHeight = FrameSide(frameHeight);
}

RtNumber LoadBumpSprite(const RtString& path, RtNumber slot) {
    // No renderer check is needed here, because LoadIntoSlot makes it.
    return LoadIntoSlot(path, TruncateToInt(slot), kBumpColourKey, true) ? 1 : 0;
}

void SetTransparentColour(RtNumber colour) {
    if (!renderer2d) return;
    // -1 and other values past 0xFFFFFF key out nothing, as no pixel matches them.
    const auto key = static_cast<uint32_t>(TruncateToInt(colour));
    renderer2d->spriteColourKey = key;
    renderer2d->fontColourKey = key;
}

void GetSpriteSize(RtNumber slotNumber, RtNumber& width, RtNumber& height) {
    const RtInt slot = TruncateToInt(slotNumber);
    const bool inTable = renderer2d && slot >= 0 && slot < kSpriteSlotCount;
    width = inTable ? renderer2d->sprites[slot].width : 0;
    height = inTable ? renderer2d->sprites[slot].height : 0;
}
