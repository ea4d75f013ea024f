// The numbered model slots game code loads models into and draws them from.
#pragma once

#include <memory>

#include "base/number.h"
#include "gfx3d/model.h"

constexpr int kModelSlotCount = 1024;

// The model in `slot`; null for an empty slot or one outside 0..1023.
Model* ModelInSlot(RtNumber slot);
// Puts `model` into `slot`, freeing the model that was there. False, and `model` freed, for a slot out of
// range.
bool StoreModel(RtNumber slot, std::unique_ptr<Model> model);
// Empties `slot`; a slot out of range or already empty is left alone.
void FreeModelSlot(RtNumber slot);
// Empties every slot (shutdown, before the GL context goes).
void FreeAllModels();
