#include "gfx3d/model_slots.h"

#include <array>
#include <cmath>

namespace {

std::array<std::unique_ptr<Model>, kModelSlotCount> slots;

// The slot's index, or -1 when `slot` names none (fractions are cut toward zero, as slot numbers are
// elsewhere).
int SlotIndex(RtNumber slot) {
    if (!(slot > -1 && slot < kModelSlotCount)) return -1;
    return static_cast<int>(std::trunc(slot));
}

}  // namespace

Model* ModelInSlot(RtNumber slot) {
    int index = SlotIndex(slot);
    return index < 0 ? nullptr : slots[index].get();
}

bool StoreModel(RtNumber slot, std::unique_ptr<Model> model) {
    int index = SlotIndex(slot);
    if (index < 0) return false;
    slots[index] = std::move(model);
    return true;
}

void FreeModelSlot(RtNumber slot) {
    int index = SlotIndex(slot);
    if (index >= 0) slots[index].reset();
}

void FreeAllModels() {
    for (auto& model : slots) model.reset();
}
