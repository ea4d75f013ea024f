#include "lang/rt_array.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The most storage one array may take: what a 32-bit program could ever have addressed.
constexpr double kMaxStorageBytes = 2147483647.0;

}  // namespace

ArrayShape ComputeArrayShape(RtNumber e1, RtNumber e2, RtNumber e3, RtNumber e4, int32_t granularity,
                             std::size_t elementSize) {
    // Each extent must truncate to a 32-bit value; infinities and NaN are refused, except that any e1 below
    // 1 (-infinity too) just means no elements. A negative later extent is kept: it counts as 1 here, and
    // every access to the array then fails its check.
    const auto valid = [](RtNumber e) { return e > -2147483649.0 && e < 2147483648.0; };
    if (!(valid(e1) || e1 < 1) || !valid(e2) || !valid(e3) || !valid(e4)) RaiseRuntimeError(kErrorArgument);
    ArrayShape shape{};
    shape.forceNew = e1 < 1;  // also -infinity
    if (shape.forceNew) e1 = 0;
    // Unused trailing extents count as 1; the product is taken in floating point, as given, and truncated.
    const double product = e1 * std::max(e2, 1.0) * std::max(e3, 1.0) * std::max(e4, 1.0);
    if (!(product < 2147483648.0)) RaiseRuntimeError(kErrorArgument);
    const auto count = static_cast<int64_t>(product);
    // need = count rounded down to a whole block, plus one block: always above count. Granularities are
    // powers of two.
    const int64_t need = (count & -int64_t{granularity}) + granularity;
    if (need > INT32_MAX || static_cast<double>(need) * static_cast<double>(elementSize) > kMaxStorageBytes) {
        RaiseRuntimeError(kErrorArgument);
    }
    shape.need = static_cast<int32_t>(need);
    shape.dimCount = e4 != 0 ? 4 : e3 != 0 ? 3 : e2 != 0 ? 2 : e1 != 0 ? 1 : 0;
    shape.size[0] = static_cast<int32_t>(e1);
    shape.size[1] = static_cast<int32_t>(e2);
    shape.size[2] = static_cast<int32_t>(e3);
    shape.size[3] = static_cast<int32_t>(e4);
    return shape;
}

void DimArrayFromList(RtArray<RtNumber>& array, RtInt n, const RtNumber* list) {
    DimArray(array, n);
    for (RtInt i = 0; i < n; ++i) ArrayElement(array, i) = list[i];
}
