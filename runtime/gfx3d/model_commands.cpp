/*
 * Implements the model commands. LoadModel empties the slot, reads the file through the media
 * lookup and passes the bytes to ReadModelImage, which picks the reader. It then reports any
 * failure and stores the model in the numbered slot. The query commands read a slot's model and
 * return 0 for an empty slot.
 */
#include "gfx3d/model_commands.h"

#include <string>
#include <vector>

#include "base/error_log.h"
#include "base/error_state.h"
#include "gfx3d/model_media.h"
#include "gfx3d/model_reader.h"
#include "gfx3d/model_slots.h"

namespace {

// Maps each failed read to its report: an error-log line, a recorded argument error, or the binary
// reader's own report.
void Report(const ModelImageRead& read, const std::string& name) {
    switch (read.result) {
        case ModelImageResult::Loaded:
            break;
        case ModelImageResult::UnsupportedForm:
            AppendErrorLogLine("Model format not supported: " + name);
            break;
        case ModelImageResult::TooLarge:
            RecordError(kErrorArgument);
            break;
        case ModelImageResult::BinaryFailed:
            ReportBinaryModelFailure(read.binaryResult, name.c_str());
            break;
        case ModelImageResult::ReadFailed:
            AppendErrorLogLine("# read error");
            AppendErrorLogLine(name);
            break;
    }
}

}  // namespace

RtNumber LoadModel(RtNumber slot, const RtString& fileName) {
    // Emptied first, as a sprite slot is: a failed load leaves no model behind.
    if (!StoreModel(slot, nullptr)) return 0;
    const std::string name = fileName.CStr();
    std::vector<uint8_t> bytes;
    // A missing file returns 0 without a log line, while an oversized one records the argument
    // error.
    switch (ReadMediaBytes(name, bytes, kMaxModelFileSize)) {
        case MediaBytesResult::Read:
            break;
        case MediaBytesResult::Missing:
            return 0;
        case MediaBytesResult::TooLarge:
            RecordError(kErrorArgument);
            return 0;
    }
    ModelImageRead read = ReadModelImage(name, bytes, true);
    Report(read, name);
    if (read.result != ModelImageResult::Loaded) return 0;
    return StoreModel(slot, std::move(read.model)) ? 1 : 0;
}

void FreeModel(RtNumber slot) { FreeModelSlot(slot); }

RtNumber GetModelFrameCount(RtNumber slot) {
    const Model* model = ModelInSlot(slot);
    return model ? static_cast<RtNumber>(model->frames.size()) : 0;
}

RtNumber GetModelSize(RtNumber slot, RtNumber axis) {
    const Model* model = ModelInSlot(slot);
    // The negated range test also rejects NaN, because every comparison with NaN is false.
    if (!model || !(axis > -1 && axis < 3)) return 0;
    const int index = static_cast<int>(axis);
    return static_cast<RtNumber>(model->boundsMax[index]) - static_cast<RtNumber>(model->boundsMin[index]);
}
