// RtArray: the array type of the game language. Up to four dimensions, the first index fastest, every
// element access checked. One design for numbers (with a 16-number inline store), strings, records of
// number fields (copied bytewise) and bytes.
#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "base/error_state.h"
#include "base/number.h"
#include "lang/rt_string.h"

template <class T>
concept RecordKind = std::is_class_v<T> && std::is_trivially_copyable_v<T> && std::is_standard_layout_v<T>;

template <class T>
concept ArrayElementKind =
    std::same_as<T, RtNumber> || std::same_as<T, RtString> || std::same_as<T, uint8_t> || RecordKind<T>;

// Arrays of other kinds carry no inline store.
struct NoInlineStore {};

template <ArrayElementKind T>
struct RtArray {
    static constexpr bool kNumbers = std::is_same_v<T, RtNumber>;
    // Storage grows in blocks of this many elements (a power of two).
    static constexpr int32_t kGranularity = kNumbers ? 8 : 64;
    static constexpr int32_t kInlineCount = 16;

    T* data = nullptr;  // null until dimensioned; number arrays may point at inlineStore
    [[no_unique_address]] std::conditional_t<kNumbers, std::array<RtNumber, kInlineCount>, NoInlineStore>
        inlineStore{};
    int32_t stride2 = 0;  // size1
    int32_t stride3 = 0;  // size1 * size2
    int32_t stride4 = 0;  // stride3 * size3
    int32_t size1 = 0;
    int32_t size2 = 0;  // 0 for unused dimensions
    int32_t size3 = 0;
    int32_t size4 = 0;
    int32_t dimCount = 0;
    int32_t capacity = 0;  // elements `data` has room for

    constexpr RtArray() = default;
    // data may point into the array itself: copies go through ArrayAssign.
    RtArray(const RtArray&) = delete;
    RtArray& operator=(const RtArray&) = delete;
    ~RtArray() { ReleaseStorage(); }

    bool UsesInlineStore() const {
        if constexpr (kNumbers) {
            return data == inlineStore.data();
        } else {
            return false;
        }
    }

    // Elements in use: size1 * max(size2, 1) * max(size3, 1) * max(size4, 1).
    int32_t ElementCount() const {
        return size1 * std::max(size2, 1) * std::max(size3, 1) * std::max(size4, 1);
    }

    void ReleaseStorage() {
        if (!UsesInlineStore()) delete[] data;  // string elements are destroyed last to first
        data = nullptr;
        capacity = 0;
    }
};

// A dimensioning request after validation: extents truncated, storage size and dimension count.
struct ArrayShape {
    int32_t size[4];
    int32_t need;      // storage to provide: above the element count, a whole number of blocks
    int32_t dimCount;  // counted from the extents as given
    bool forceNew;     // e1 below 1: fresh storage whatever the present capacity
};

// Validates extents and computes the shape; raises error 7 for extents that are not finite or past 32 bits,
// or storage past what 32 bits count or a 32-bit program could address.
ArrayShape ComputeArrayShape(RtNumber e1, RtNumber e2, RtNumber e3, RtNumber e4, int32_t granularity,
                             std::size_t elementSize);

// Fresh storage of `count` elements, each zero (empty for strings); error 7 when it cannot be had.
template <class T>
T* AllocateArrayBlock(int32_t count) {
    T* block = new (std::nothrow) T[static_cast<std::size_t>(count)]();
    if (block == nullptr) RaiseRuntimeError(kErrorArgument);
    return block;
}

// Back to the zero state: number 0, record of zeros, shared-empty string (releasing its block).
template <class T>
void ResetArrayElement(T& element) {
    std::destroy_at(&element);
    std::construct_at(&element);
}

template <class T>
T& ArrayElement(RtArray<T>& array, RtInt i1, RtInt i2 = 0, RtInt i3 = 0, RtInt i4 = 0) {
    // A dimension of extent 0 only takes index 0, so no index can reach outside the storage.
    if (array.data == nullptr || (i1 | i2 | i3 | i4) < 0 || i1 >= array.size1 ||
        (array.size2 != 0 ? i2 >= array.size2 : i2 != 0) ||
        (array.size3 != 0 ? i3 >= array.size3 : i3 != 0) ||
        (array.size4 != 0 ? i4 >= array.size4 : i4 != 0)) {
        RaiseRuntimeError(kErrorIndexRange);
    }
    return array.data[i1 + i2 * array.stride2 + i3 * array.stride3 + i4 * array.stride4];
}

template <class T>
const T& ArrayElement(const RtArray<T>& array, RtInt i1, RtInt i2 = 0, RtInt i3 = 0, RtInt i4 = 0) {
    return ArrayElement(const_cast<RtArray<T>&>(array), i1, i2, i3, i4);
}

template <class T>
void SetArrayShape(RtArray<T>& array, const ArrayShape& shape) {
    array.dimCount = shape.dimCount;
    array.size1 = shape.size[0];
    array.size2 = shape.size[1];
    array.size3 = shape.size[2];
    array.size4 = shape.size[3];
    array.stride2 = array.size1;
    // With a negative extent these products may not fit and wrap; no access uses them then, since every
    // index fails the check against that extent.
    array.stride3 = static_cast<int32_t>(int64_t{array.size1} * array.size2);
    array.stride4 = static_cast<int32_t>(int64_t{array.stride3} * array.size3);
}

// Gives the array the extents (0 for unused dimensions); every element becomes zero or empty.
template <class T>
void DimArray(RtArray<T>& array, RtNumber e1, RtNumber e2 = 0, RtNumber e3 = 0, RtNumber e4 = 0) {
    const ArrayShape shape = ComputeArrayShape(e1, e2, e3, e4, RtArray<T>::kGranularity, sizeof(T));
    const int32_t need = shape.need;
    if (array.capacity < need || shape.forceNew) {
        array.ReleaseStorage();
        if constexpr (RtArray<T>::kNumbers) {
            array.data =
                need <= RtArray<T>::kInlineCount ? array.inlineStore.data() : AllocateArrayBlock<T>(need);
            std::fill_n(array.data, need, 0.0);
        } else {
            array.data = AllocateArrayBlock<T>(need);
        }
        array.capacity = need;
    } else if constexpr (RtArray<T>::kNumbers) {
        std::fill_n(array.data, array.capacity, 0.0);
    } else if constexpr (std::is_same_v<T, RtString>) {
        for (int32_t i = 0; i < need; ++i) array.data[i].Assign("");
    } else {
        std::fill_n(array.data, need, T{});
    }
    if (array.data == nullptr) RaiseRuntimeError(kErrorArgument);
    SetArrayShape(array, shape);
}

// Overlap copy of RedimArray: i1 always varies; each later dimension varies only while the ones before
// it have a non-zero overlap. A negative overlap (a negative extent) leaves nothing to copy.
template <class T>
void CopyOverlap(RtArray<T>& from, RtArray<T>& to, const int32_t (&overlap)[4]) {
    int32_t counts[4] = {overlap[0], 1, 1, 1};
    for (int d = 1; d < 4 && overlap[d] != 0; ++d) counts[d] = std::max(overlap[d], 0);
    for (int32_t i4 = 0; i4 < counts[3]; ++i4)
        for (int32_t i3 = 0; i3 < counts[2]; ++i3)
            for (int32_t i2 = 0; i2 < counts[1]; ++i2)
                for (int32_t i1 = 0; i1 < counts[0]; ++i1)
                    ArrayElement(to, i1, i2, i3, i4) = ArrayElement(from, i1, i2, i3, i4);
}

// A one-dimensional heap array whose block size stays the same is resized in place: the result is the
// one a fresh block would give (kept overlap, zeros after it) without the copy per push.
template <class T>
bool ResizeInPlace(RtArray<T>& array, int32_t newCount, int32_t need) {
    if (array.data == nullptr || array.UsesInlineStore() || need != array.capacity || newCount < 1 ||
        array.dimCount > 1 || array.size2 != 0 || array.size3 != 0 || array.size4 != 0) {
        return false;
    }
    const int32_t oldCount = array.size1;
    for (int32_t i = std::min(oldCount, newCount); i < std::max(oldCount, newCount); ++i) {
        ResetArrayElement(array.data[i]);
    }
    array.dimCount = 1;
    array.size1 = array.stride2 = newCount;
    array.stride3 = array.stride4 = 0;
    return true;
}

// Like DimArray, but elements within both the old and the new extents keep their values.
template <class T>
void RedimArray(RtArray<T>& array, RtNumber e1, RtNumber e2 = 0, RtNumber e3 = 0, RtNumber e4 = 0) {
    const ArrayShape shape = ComputeArrayShape(e1, e2, e3, e4, RtArray<T>::kGranularity, sizeof(T));
    if (!shape.forceNew && shape.dimCount == 1 && ResizeInPlace(array, shape.size[0], shape.need)) return;
    RtArray<T> fresh;
    DimArray(fresh, e1, e2, e3, e4);
    if (array.dimCount > 0) {
        const int32_t overlap[4] = {std::min(fresh.size1, array.size1), std::min(fresh.size2, array.size2),
                                    std::min(fresh.size3, array.size3), std::min(fresh.size4, array.size4)};
        CopyOverlap(array, fresh, overlap);
    }
    if (array.UsesInlineStore() || fresh.UsesInlineStore()) {
        // An inline store cannot change hands: dimension again and copy the elements across.
        DimArray(array, fresh.size1, fresh.size2, fresh.size3, fresh.size4);
        array.dimCount = fresh.dimCount;
        std::copy_n(fresh.data, fresh.ElementCount(), array.data);
        return;
    }
    array.ReleaseStorage();
    array.data = std::exchange(fresh.data, nullptr);
    array.capacity = std::exchange(fresh.capacity, 0);
    array.dimCount = fresh.dimCount;
    array.size1 = fresh.size1;
    array.size2 = fresh.size2;
    array.size3 = fresh.size3;
    array.size4 = fresh.size4;
    array.stride2 = fresh.stride2;
    array.stride3 = fresh.stride3;
    array.stride4 = fresh.stride4;
}

// Back to the state before the first dimensioning: no storage, every extent 0.
template <class T>
void EmptyArray(RtArray<T>& array) {
    array.ReleaseStorage();
    array.size1 = array.size2 = array.size3 = array.size4 = 0;
    array.stride2 = array.stride3 = array.stride4 = 0;
    array.dimCount = 0;
}

// Extent of dimension d (0..3); 0 for any other d.
template <class T>
RtNumber ArrayBounds(const RtArray<T>& array, RtNumber d) {
    switch (TruncateToInt(d)) {
        case 0:
            return array.size1;
        case 1:
            return array.size2;
        case 2:
            return array.size3;
        case 3:
            return array.size4;
        default:
            return 0;
    }
}

// Copies first-index slice `from` onto slice `to`, across every index of dimensions 2 to 4.
template <class T>
void CopySlice(RtArray<T>& array, RtInt to, RtInt from) {
    for (int32_t l = 0; l < std::max(array.size4, 1); ++l)
        for (int32_t k = 0; k < std::max(array.size3, 1); ++k)
            for (int32_t j = 0; j < std::max(array.size2, 1); ++j)
                ArrayElement(array, to, j, k, l) = ArrayElement(array, from, j, k, l);
}

// Removes first-index slice i; later slices move down. Error 8 outside 0..size1 - 1.
template <class T>
void ArrayDeleteAt(RtArray<T>& array, RtInt i) {
    if (i < 0 || i >= array.size1) RaiseRuntimeError(kErrorArrayMisuse);
    for (RtInt s = i; s < array.size1 - 1; ++s) CopySlice(array, s, s + 1);
    RedimArray(array, array.size1 - 1, array.size2, array.size3, array.size4);
}

// Appends at first index size1 of a one-dimensional array. Error 8 when there is a second dimension.
template <class T>
void ArrayPush(RtArray<T>& array, const T& element) {
    if (array.size2 != 0) RaiseRuntimeError(kErrorArrayMisuse);
    T copy(element);  // the element may live in the storage that the resize replaces
    // size1 stays below 2^31 - 64, so the count cannot overflow.
    const int32_t count = array.size1 + 1;
    const int32_t need = (count & -RtArray<T>::kGranularity) + RtArray<T>::kGranularity;
    if (!ResizeInPlace(array, count, need)) RedimArray(array, count);
    ArrayElement(array, count - 1) = copy;
}

// Dimensions the target to the source's extents and copies every element.
template <class T>
void ArrayAssign(RtArray<T>& target, const RtArray<T>& source) {
    if (&target == &source) return;
    DimArray(target, source.size1, source.size2, source.size3, source.size4);
    std::copy_n(source.data, source.ElementCount(), target.data);
}

// A one-dimensional number array of n elements taken from list.
void DimArrayFromList(RtArray<RtNumber>& array, RtInt n, const RtNumber* list);

static_assert(offsetof(RtArray<RtNumber>, inlineStore) == sizeof(void*) &&
              offsetof(RtArray<RtNumber>, stride2) == sizeof(void*) + 128 &&
              offsetof(RtArray<RtNumber>, capacity) == sizeof(void*) + 128 + 32);
static_assert(offsetof(RtArray<uint8_t>, stride2) == sizeof(void*) &&
              offsetof(RtArray<uint8_t>, capacity) == sizeof(void*) + 32 &&
              sizeof(RtArray<uint8_t>) == sizeof(void*) + 40);
