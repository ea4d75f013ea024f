// Loading models into the numbered model slots, and what a game asks of a loaded one.
#pragma once

#include "base/number.h"
#include "lang/rt_string.h"

// Loads the model file into `slot` (0..1023): the runtime's binary model form, glTF 2.0 (.gltf, .glb),
// Wavefront OBJ with its material list, or DirectX .x in text form, found as media files are. The slot is
// emptied first, so a failed load leaves it empty. 1 when loaded; 0 for a slot out of range, a missing
// file, a form not read (noted in the error log) or a damaged file (noted in the error log); a model past
// 4,000,000 vertices or 4096 frames (or a file past 256 MiB) also records error 7.
RtNumber LoadModel(RtNumber slot, const RtString& fileName);
// Empties the slot, freeing its model; an empty slot or one out of range is left alone.
void FreeModel(RtNumber slot);
// The slot's model's number of key frames; 0 for an empty slot.
RtNumber GetModelFrameCount(RtNumber slot);
// The extent of the box around the slot's model along `axis` (0 x, 1 y, 2 z); 0 for an empty slot or an
// axis out of range.
RtNumber GetModelSize(RtNumber slot, RtNumber axis);
