/*
 * Reads the variable registries that the program exposes and turns their values into answer text.
 * A registry entry is copied from the tracee together with its name, kind and storage address.
 * DescribeValue then handles each kind: a plain double, a number array read through its RtArray
 * header, or a record or record array whose field count comes from the command. Array headers must
 * pass the stride and size invariants before their elements are read. Output stops at
 * kMaxShownNumbers numbers, followed by ", ...".
 */
#include "values.h"

#include <charconv>
#include <cstddef>

#include "core/registry.h"
#include "lang/rt_array.h"

namespace {

// Any record kind: record arrays share one header layout whatever their record.
struct AnyRecord {
    // Exists only to give RtArray a record type; the header layout does not depend on it.
    RtNumber field;
};

// Registries hold at most this many entries; a larger count was not written by the program.
constexpr int32_t kMaxRegistryCount = 4096;
// Names longer than this many bytes are cut short.
constexpr int32_t kMaxNameLength = 256;
// Longer arrays are cut in the answer line.
constexpr int64_t kMaxShownNumbers = 4096;
// The range allowed for the FIELDS count of print.
constexpr int kMaxFields = 64;

// Mirrors the data pointer, then nine int32 fields copied in one block, from stride2 through
// capacity.
struct ArrayHeader {
    uint64_t data = 0;
    int32_t stride2, stride3, stride4, size1, size2, size3, size4, dimCount, capacity;

    int64_t ElementCount() const {
        // Unused dimensions count as 1: sizes 3, 4, 0, 0 give 3*4*1*1 = 12 elements, and size1 0
        // gives 0.
        auto atLeastOne = [](int32_t size) { return static_cast<int64_t>(size > 1 ? size : 1); };
        return static_cast<int64_t>(size1) * atLeastOne(size2) * atLeastOne(size3) * atLeastOne(size4);
    }
    // The program keeps these invariants; a record that is not an array hardly ever does.
    bool Consistent() const {
        if (dimCount < 0 || dimCount > 4 || size1 < 0 || size2 < 0 || size3 < 0 || size4 < 0) return false;
        // Each stride is the product of the lower sizes: sizes 3, 4, 5 need stride2 3, stride3 12
        // and stride4 60. The products are taken in 64 bits.
        if (stride2 != size1 || static_cast<int64_t>(stride3) != static_cast<int64_t>(size1) * size2)
            return false;
        if (static_cast<int64_t>(stride4) != static_cast<int64_t>(stride3) * size3) return false;
        return capacity >= ElementCount();
    }
    // Zero sizes are skipped, so sizes 3, 4, 0, 0 give "3x4".
    std::string Extents() const {
        std::string text = std::to_string(size1);
        for (int32_t size : {size2, size3, size4}) {
            if (size == 0) continue;
            text += 'x';
            text += std::to_string(size);
        }
        return text;
    }
};

template <class Array>
bool ReadArrayHeader(Tracee& tracee, uint64_t storage, ArrayHeader& header) {
    // These checks fix the layout that the raw read depends on: data at offset 0, then nine
    // adjacent int32 fields ending at capacity.
    static_assert(offsetof(Array, data) == 0);
    constexpr size_t kFields = offsetof(Array, stride2);
    static_assert(offsetof(Array, capacity) == kFields + 8 * sizeof(int32_t));
    return tracee.ReadValue(storage, header.data) &&
           tracee.Read(storage + kFields, &header.stride2, 9 * sizeof(int32_t));
}

std::optional<std::string> ReadNumbers(Tracee& tracee, uint64_t address, int64_t count, std::string& error) {
    // A count of 5000 reads 4096 doubles and ends the text with ", ...".
    const int64_t shown = count < kMaxShownNumbers ? count : kMaxShownNumbers;
    std::vector<double> numbers(static_cast<size_t>(shown));
    // A count of 0 reads nothing and gives empty text.
    if (shown > 0 && !tracee.Read(address, numbers.data(), numbers.size() * sizeof(double))) {
        error = "cannot read the program's memory";
        return std::nullopt;
    }
    std::string text;
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) text += ", ";
        text += FormatNumber(numbers[i]);
    }
    if (shown < count) text += ", ...";
    return text;
}

std::optional<std::string> DescribeNumberArray(Tracee& tracee, uint64_t storage, std::string& error) {
    ArrayHeader header;
    if (!ReadArrayHeader<RtArray<RtNumber>>(tracee, storage, header) || !header.Consistent()) {
        error = "not a number array";
        return std::nullopt;
    }
    // With no data pointer or no dimensions, the array shows as "[]" whatever its sizes.
    if (header.data == 0 || header.dimCount == 0) return std::string("[]");
    auto elements = ReadNumbers(tracee, header.data, header.ElementCount(), error);
    if (!elements) return std::nullopt;
    return "[" + *elements + "]";
}

std::optional<std::string> DescribeRecords(Tracee& tracee, const Variable& variable,
                                           std::optional<int> fields, std::string& error) {
    if (fields && (*fields < 1 || *fields > kMaxFields)) {
        error = "a record has 1 to " + std::to_string(kMaxFields) + " fields";
        return std::nullopt;
    }
    // A record array has storage; an empty one and a record of zeros look alike and show as the record.
    ArrayHeader header;
    // Storage counts as a record array only with a nonzero data pointer, at least one dimension
    // and a consistent header; anything else is read as a single record.
    if (ReadArrayHeader<RtArray<AnyRecord>>(tracee, variable.storage, header) && header.data != 0 &&
        header.dimCount > 0 && header.Consistent()) {
        if (!fields) return "records " + header.Extents();
        const int64_t count = header.ElementCount();
        std::string text = "records " + header.Extents() + " [";
        // Record i starts at data + i*fields*8. With 7 fields and 1000 records, the loop stops at
        // i = 586, because 586*7 = 4102 reaches the cap, so 586 records are shown.
        for (int64_t i = 0; i < count && i * *fields < kMaxShownNumbers; ++i) {
            auto record = ReadNumbers(
                tracee, header.data + static_cast<uint64_t>(i * *fields) * sizeof(double), *fields, error);
            if (!record) return std::nullopt;
            text += (i > 0 ? ", {" : "{") + *record + "}";
        }
        if (count * *fields > kMaxShownNumbers) text += ", ...";
        return text + "]";
    }
    // A single record cannot be shown without knowing how many fields it has.
    if (!fields) {
        error =
            variable.name + " is a record: give its number of fields, as in: print " + variable.name + " 7";
        return std::nullopt;
    }
    auto record = ReadNumbers(tracee, variable.storage, *fields, error);
    if (!record) return std::nullopt;
    return "{" + *record + "}";
}

}  // namespace

std::string FormatNumber(double value) {
    char text[64];
    // to_chars without a format gives the shortest round-trip text, which fits well within 64
    // characters.
    const auto result = std::to_chars(text, text + sizeof(text), value);
    return std::string(text, result.ptr);
}

bool ReadRegistry(Tracee& tracee, uint64_t entries, int32_t count, std::vector<Variable>& variables) {
    variables.clear();
    // A zero or negative count gives an empty list and succeeds.
    if (count <= 0) return true;
    // Counts above 4096, or a null entries pointer, fail without reading.
    if (count > kMaxRegistryCount || entries == 0) return false;
    std::vector<RegistryEntry> raw(static_cast<size_t>(count));
    if (!tracee.Read(entries, raw.data(), raw.size() * sizeof(RegistryEntry))) return false;
    for (const RegistryEntry& entry : raw) {
        char name[kMaxNameLength + 1] = {};
        // A name near the end of a mapping is read byte by byte.
        const auto nameAddress = reinterpret_cast<uint64_t>(entry.name);
        // First tries to read the whole 256 bytes at once. If that read fails, the name is read
        // one byte at a time until a zero byte, a failed read or 256 bytes. The buffer's extra
        // last byte stays zero, so the name always ends.
        if (!tracee.Read(nameAddress, name, kMaxNameLength)) {
            for (int i = 0; i < kMaxNameLength && tracee.Read(nameAddress + i, &name[i], 1) && name[i]; ++i) {
            }
        }
        // The name is taken up to its first zero byte.
        variables.push_back(Variable{name, entry.kind, reinterpret_cast<uint64_t>(entry.storage)});
    }
    return true;
}

std::string KindName(int32_t kind) {
    switch (kind) {
        case kRegistryNumber:
            return "number";
        case kRegistryNumberArray:
            return "array";
        case kRegistryRecord:
            return "record";
        default:
            // Unknown kinds show as "kind" plus the code, for example "kind9".
            return "kind" + std::to_string(kind);
    }
}

std::optional<std::string> DescribeValue(Tracee& tracee, const Variable& variable, std::optional<int> fields,
                                         std::string& error) {
    switch (variable.kind) {
        case kRegistryNumber: {
            double value = 0;
            if (!tracee.ReadValue(variable.storage, value)) {
                error = "cannot read the program's memory";
                return std::nullopt;
            }
            return FormatNumber(value);
        }
        case kRegistryNumberArray:
            return DescribeNumberArray(tracee, variable.storage, error);
        case kRegistryRecord:
            return DescribeRecords(tracee, variable, fields, error);
        default:
            error = variable.name + " has an unknown kind " + std::to_string(variable.kind);
            return std::nullopt;
    }
}
