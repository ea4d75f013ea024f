/*
 * Checks the runtime array type through its free functions. DimArray sets extents and zeroes
 * storage, and RedimArray keeps overlapping elements at their indices. ArrayPush and ArrayDeleteAt
 * grow and shrink the first dimension, while ArrayAssign, DimArrayFromList and EmptyArray copy or
 * reset a whole array. The tests read size1 to size4, dimCount, capacity and data directly to pin
 * the storage rules: capacity counted in elements, an inline store for small arrays, storage
 * reused when already large enough, and the first index varying fastest. Death tests run misuse in
 * a child process and expect runtime errors 7, 8 or 9 through ExpectRuntimeError.
 */
#include "lang/rt_array.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "runtime_error_test_support.h"

namespace {

// The game's particle record: seven numbers.
struct Particle {
    RtNumber x, y, dx, dy, life, size, colour;
};
// Seven numbers of 8 bytes each, so no padding enters the record.
static_assert(sizeof(Particle) == 56);

// Checks a never-dimensioned array: null data, with every extent, the dimension count and the
// capacity at zero. OR-ing the six fields tests them all in one comparison.
void ExpectEmptyState(const RtArray<RtNumber>& a) {
    EXPECT_EQ(a.data, nullptr);
    EXPECT_EQ(a.size1 | a.size2 | a.size3 | a.size4 | a.dimCount | a.capacity, 0);
}

TEST(DimArray, NumberStorageRule) {
    RtArray<RtNumber> a;
    ExpectEmptyState(a);

    // For numbers the capacity is the next multiple of 8 above the element count: 3 gives 8, 15
    // gives 16 and 16 gives 24. Only the 24 leaves the inline store.
    DimArray(a, 3);
    EXPECT_EQ(a.dimCount, 1);
    EXPECT_EQ(a.size1, 3);
    EXPECT_EQ(a.capacity, 8);
    EXPECT_TRUE(a.UsesInlineStore());
    EXPECT_EQ(ArrayBounds(a, 0), 3);
    // Dimensions that were not given, dimension numbers past the fourth and negative dimension
    // numbers all read as bound 0 rather than raising an error.
    EXPECT_EQ(ArrayBounds(a, 1), 0);
    EXPECT_EQ(ArrayBounds(a, 7), 0);
    EXPECT_EQ(ArrayBounds(a, -1), 0);
    EXPECT_EQ(ArrayBounds(a, std::numeric_limits<double>::quiet_NaN()), 3);  // truncates to 0

    DimArray(a, 15);
    EXPECT_TRUE(a.UsesInlineStore());
    EXPECT_EQ(a.capacity, 16);

    DimArray(a, 16);
    EXPECT_FALSE(a.UsesInlineStore());
    EXPECT_EQ(a.capacity, 24);

    // Fractional extents are truncated, so 2.9 gives 2.
    DimArray(a, 2.9);
    EXPECT_EQ(a.size1, 2);
    EXPECT_EQ(a.capacity, 24);  // reused: storage only grows

    DimArray(a, 10, 5);
    EXPECT_EQ(a.dimCount, 2);
    // 10 × 5 = 50 elements, and the next multiple of 8 above 50 is 56.
    EXPECT_EQ(a.capacity, 56);
    // The first index varies fastest, so element (2, 3) of a 10 × 5 array sits at 2 + 3 × 10 = 32.
    EXPECT_EQ(&ArrayElement(a, 2, 3) - a.data, 32);
    DimArray(a, 2, 3, 4, 5);
    EXPECT_EQ(a.dimCount, 4);
    // The strides for 2 × 3 × 4 × 5 are 1, 2, 2 × 3 = 6 and 2 × 3 × 4 = 24.
    EXPECT_EQ(&ArrayElement(a, 1, 2, 3, 4) - a.data, 1 + 2 * 2 + 3 * 6 + 4 * 24);
}

TEST(DimArray, EveryElementBecomesZero) {
    RtArray<RtNumber> numbers;
    DimArray(numbers, 40);
    for (int i = 0; i < 40; ++i) ArrayElement(numbers, i) = i + 1;
    // Dimensioning again with the same extent zeroes the 40 values written above.
    DimArray(numbers, 40);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(ArrayElement(numbers, i), 0);

    RtArray<Particle> records;
    DimArray(records, 2);
    // Particle arrays get room in steps of 64 elements: 2 particles get 64, and 200 get 256
    // further down.
    EXPECT_EQ(records.capacity, 64);
    ArrayElement(records, 1).colour = 5;
    DimArray(records, 2);
    EXPECT_EQ(ArrayElement(records, 1).colour, 0);

    RtArray<uint8_t> bytes;
    DimArray(bytes, 100);
    EXPECT_EQ(bytes.capacity, 128);
    // All 128 bytes are checked, not only the 100 dimensioned, so room past the extent is zeroed
    // as well.
    for (int i = 0; i < bytes.capacity; ++i) EXPECT_EQ(bytes.data[i], 0);

    // Dimensioning a string array again with the same extents empties every string.
    RtArray<RtString> strings;
    DimArray(strings, 3);
    EXPECT_TRUE(ArrayElement(strings, 2).IsSharedEmpty());
    ArrayElement(strings, 2) = "full";
    const RtString* block = strings.data;
    DimArray(strings, 3);
    // The block is reused rather than reallocated, so the strings are emptied in place.
    EXPECT_EQ(strings.data, block);
    EXPECT_STREQ(ArrayElement(strings, 2).CStr(), "");
}

TEST(DimArray, ExtentBelowOneGivesFreshEmptyStorage) {
    RtArray<RtNumber> a;
    DimArray(a, 30);
    DimArray(a, 0.5);
    // An extent that truncates to 0 in the first position leaves no dimensions at all.
    EXPECT_EQ(a.size1, 0);
    EXPECT_EQ(a.dimCount, 0);
    EXPECT_EQ(a.capacity, 8);  // forced reallocation, even though 30 numbers of room were there
    EXPECT_TRUE(a.UsesInlineStore());

    RtArray<Particle> records;
    // A negative first extent becomes 0, but the array still counts two dimensions and keeps the
    // second extent.
    DimArray(records, -5, 2);
    EXPECT_EQ(records.size1, 0);
    EXPECT_EQ(records.size2, 2);
    EXPECT_EQ(records.dimCount, 2);
    EXPECT_EQ(records.capacity, 64);
    // Even minus infinity clamps to 0 in the first position, while in a later position it ends
    // with error 7.
    DimArray(records, -std::numeric_limits<double>::infinity());
    EXPECT_EQ(records.size1, 0);
}

TEST(RedimArray, KeepsTheOverlapAtTheSameIndices) {
    RtArray<RtNumber> a;
    // Builds a 4 × 1 array holding 1 to 4 in its only column.
    DimArray(a, 4, 1);
    for (int i = 0; i < 4; ++i) ArrayElement(a, i, 0) = i + 1;
    // Elements keep their (i, j) indices, not their linear offsets. Only (0, 0) and (1, 0)
    // survive, and everything new reads 0.
    RedimArray(a, 2, 3);
    EXPECT_EQ(a.size1, 2);
    EXPECT_EQ(a.size2, 3);
    const RtNumber expected[3][2] = {{1, 2}, {0, 0}, {0, 0}};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 2; ++i) EXPECT_EQ(ArrayElement(a, i, j), expected[j][i]) << i << "," << j;

    // A one-dimensional array fills the first column of a two-dimensional one; heap to heap.
    RtArray<RtNumber> line;
    DimArray(line, 20);
    for (int i = 0; i < 20; ++i) ArrayElement(line, i) = i;
    // 20 numbers hold 24 of heap room, while 25 × 2 = 50 needs 56, so the values must reach a
    // larger block.
    RedimArray(line, 25, 2);
    EXPECT_EQ(line.dimCount, 2);
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(ArrayElement(line, i, 0), i < 20 ? i : 0);
        EXPECT_EQ(ArrayElement(line, i, 1), 0);
    }
    // Through an inline store and back: the values survive the copy across.
    RtArray<RtNumber> small;
    DimArray(small, 5);
    for (int i = 0; i < 5; ++i) ArrayElement(small, i) = i + 1;
    // Six elements still fit in 8, and the first column receives old elements 0 to 2.
    RedimArray(small, 3, 2);
    EXPECT_EQ(small.capacity, 8);
    EXPECT_TRUE(small.UsesInlineStore());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ArrayElement(small, i, 0), i + 1);
    // 30 elements need heap room, and the three values of column 0 become indices 0 to 2.
    RedimArray(small, 30);
    EXPECT_FALSE(small.UsesInlineStore());
    for (int i = 0; i < 30; ++i) EXPECT_EQ(ArrayElement(small, i), i < 3 ? i + 1 : 0);
    // An array that already has room keeps its heap block: the inline store only receives fresh storage.
    RedimArray(line, 5);
    EXPECT_FALSE(line.UsesInlineStore());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ArrayElement(line, i), i);

    RtArray<RtString> strings;
    DimArray(strings, 2, 2);
    ArrayElement(strings, 1, 1) = "kept";
    ArrayElement(strings, 0, 1) = "kept too";
    // Going to three dimensions keeps the strings at (1, 1) and (0, 1), and the rest of the 210
    // elements read empty.
    RedimArray(strings, 70, 3, 1);
    EXPECT_STREQ(ArrayElement(strings, 1, 1).CStr(), "kept");
    EXPECT_STREQ(ArrayElement(strings, 0, 1).CStr(), "kept too");
    EXPECT_STREQ(ArrayElement(strings, 69, 2).CStr(), "");
}

TEST(ArrayPush, GrowsByOneAndKeepsEveryElement) {
    RtArray<Particle> particles;
    std::vector<Particle> expected;
    for (int i = 0; i < 200; ++i) {  // crosses several 64-element blocks
        const Particle p{1.0 * i, 2.0 * i, 3, 4, 5, 6, 7.0 + i};
        ArrayPush(particles, p);
        expected.push_back(p);
    }
    EXPECT_EQ(particles.size1, 200);
    EXPECT_EQ(particles.dimCount, 1);
    // 200 particles round up to four steps of 64.
    EXPECT_EQ(particles.capacity, 256);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(ArrayElement(particles, i).x, expected[i].x);
        EXPECT_EQ(ArrayElement(particles, i).colour, expected[i].colour);
    }

    RtArray<RtNumber> numbers;
    ArrayPush(numbers, 4.5);
    EXPECT_EQ(numbers.size1, 1);
    EXPECT_EQ(numbers.dimCount, 1);
    for (int i = 0; i < 20; ++i) ArrayPush(numbers, ArrayElement(numbers, 0));  // the source moves under it
    // The last push still copies 4.5, so each pushed value is taken before growth can move element
    // 0.
    EXPECT_EQ(numbers.size1, 21);
    EXPECT_EQ(ArrayElement(numbers, 20), 4.5);

    RtArray<RtString> names;
    ArrayPush(names, RtString("first"));
    // Seventy pushes of the array's own first string: a string element must survive the array's
    // growth just as a number does.
    for (int i = 0; i < 70; ++i) ArrayPush(names, ArrayElement(names, 0));
    EXPECT_STREQ(ArrayElement(names, 70).CStr(), "first");

    // Emptied, the array grows again from nothing, as before its first use.
    EmptyArray(particles);
    // EmptyArray releases the storage, so data returns to null and no dimensions remain.
    EXPECT_EQ(particles.data, nullptr);
    EXPECT_EQ(ArrayBounds(particles, 0), 0);
    EXPECT_EQ(particles.dimCount, 0);
    ArrayPush(particles, expected[5]);
    EXPECT_EQ(particles.size1, 1);
    EXPECT_EQ(ArrayElement(particles, 0).colour, expected[5].colour);
}

TEST(ArrayDeleteAt, LaterSlicesMoveDown) {
    RtArray<Particle> particles;
    for (int i = 0; i < 3; ++i) ArrayPush(particles, Particle{1.0 * i, 0, 0, 0, 0, 0, 10.0 + i});
    // Deleting index 0 moves particles 1 and 2 down to 0 and 1.
    ArrayDeleteAt(particles, 0);
    EXPECT_EQ(particles.size1, 2);
    EXPECT_EQ(ArrayElement(particles, 0).x, 1);
    EXPECT_EQ(ArrayElement(particles, 1).colour, 12);
    // Growing again shows a zero element where the removed last slice was.
    RedimArray(particles, 3);
    EXPECT_EQ(ArrayElement(particles, 2).colour, 0);
    RedimArray(particles, 2);
    ArrayDeleteAt(particles, 1);
    ArrayDeleteAt(particles, 0);
    EXPECT_EQ(particles.size1, 0);
    // Deleting down to zero elements keeps the 64-element block rather than freeing it.
    EXPECT_EQ(particles.capacity, 64);
    EXPECT_NE(particles.data, nullptr);

    // Every index of the later dimensions moves with its slice.
    RtArray<RtNumber> grid;
    DimArray(grid, 3, 2);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) ArrayElement(grid, i, j) = 10 * i + j;
    // Row 1 goes and every column is compacted: (2, j) becomes (1, j), and column 1 now starts at
    // offset 2 instead of 3.
    ArrayDeleteAt(grid, 1);
    EXPECT_EQ(grid.size1, 2);
    EXPECT_EQ(grid.size2, 2);
    EXPECT_EQ(ArrayElement(grid, 1, 0), 20);
    EXPECT_EQ(ArrayElement(grid, 1, 1), 21);
    EXPECT_EQ(ArrayElement(grid, 0, 1), 1);

    RtArray<RtString> names;
    for (const char* name : {"a", "b", "c"}) ArrayPush(names, RtString(name));
    // String elements shift down too, each keeping its own text.
    ArrayDeleteAt(names, 0);
    EXPECT_STREQ(ArrayElement(names, 0).CStr(), "b");
    EXPECT_STREQ(ArrayElement(names, 1).CStr(), "c");
}

TEST(ArrayAssign, CopiesExtentsAndElements) {
    RtArray<RtNumber> source, target;
    const RtNumber list[] = {1.5, -2, 3};
    // DimArrayFromList sizes a one-dimensional array to the count and copies the list into it.
    DimArrayFromList(source, 3, list);
    EXPECT_EQ(source.size1, 3);
    EXPECT_EQ(ArrayElement(source, 2), 3);
    DimArray(target, 40);
    // A target with 40 elements of room takes the source's extent of 3 along with its elements.
    ArrayAssign(target, source);
    EXPECT_EQ(target.size1, 3);
    EXPECT_EQ(ArrayElement(target, 0), 1.5);
    EXPECT_EQ(ArrayElement(target, 1), -2);
    // Assigning an array to itself leaves its contents intact.
    ArrayAssign(target, target);
    EXPECT_EQ(ArrayElement(target, 0), 1.5);

    // A count below one gives an empty array, and the null list is accepted.
    DimArrayFromList(source, -4, nullptr);
    EXPECT_EQ(source.size1, 0);
}

TEST(ArrayDeathTest, IndexOutsideTheExtentsEndsWithError9) {
    RtArray<RtNumber> a;
    EXPECT_RUNTIME_ERROR(ArrayElement(a, 0), 9);  // never dimensioned
    DimArray(a, 3);
    EXPECT_RUNTIME_ERROR(ArrayElement(a, 3), 9);
    EXPECT_RUNTIME_ERROR(ArrayElement(a, -1), 9);
    EXPECT_RUNTIME_ERROR(ArrayElement(a, 0, 1), 9);  // a dimension of extent 0 takes only index 0
    DimArray(a, 4, 2);
    EXPECT_RUNTIME_ERROR(ArrayElement(a, 0, 2), 9);
    // The smallest 32-bit index in the last dimension is refused like any other negative index.
    EXPECT_RUNTIME_ERROR(ArrayElement(a, 0, 0, 0, std::numeric_limits<RtInt>::min()), 9);
    DimArray(a, 0);
    // An extent of 0 leaves no dimensions, so even index 0 is refused.
    EXPECT_RUNTIME_ERROR(ArrayElement(a, 0), 9);
}

// The dimensioning runs in the child as well: a refusal there must fail the expectation, not end this
// process through the end path.
TEST(ArrayDeathTest, NegativeLaterExtentDimensionsButEveryAccessEndsWithError9) {
    struct Extents {
        RtNumber e[4];
        int32_t capacity;  // negative extents count as 1
    };
    // Capacities count each negative extent as 1 and round up to the next multiple of 8. So 3 × 1
    // gives 8, 4 × 2 × 1 = 8 gives 16, 2 gives 8, and 100 × 1 gives 104.
    const Extents rows[] = {
        {{3, -2, 0, 0}, 8},
        {{4, 2, -1, 0}, 16},
        {{2, 0, 0, -5.5}, 8},
        {{100, -2147483648.0, 0, 0}, 104},  // strides past 32 bits
    };
    // Only an array of the expected shape goes on to the access that must end with error 9.
    const auto dimensionThenAccess = [](const Extents& row, RtInt index) {
        RtArray<RtNumber> a;
        DimArray(a, row.e[0], row.e[1], row.e[2], row.e[3]);
        // The shape is checked rather than asserted: on a different shape the lambda returns
        // normally, and the death expectation fails because the child did not end.
        bool shaped = a.size1 == static_cast<int32_t>(row.e[0]) && a.capacity == row.capacity;
        // Later extents are stored as given, negative ones included, so each bound equals the
        // truncated value.
        for (int d = 1; d < 4; ++d) shaped = shaped && ArrayBounds(a, d) == std::trunc(row.e[d]);
        // Both index 0 and index 1 must fail, because a negative extent admits no index, not even
        // 0.
        if (shaped) ArrayElement(a, index, index, index, index);
    };
    for (const Extents& row : rows) {
        // The trace names each row by the sum of its later extents, which is −2, 1, −5.5 and
        // −2147483648, so no two rows share it.
        SCOPED_TRACE(row.e[1] + row.e[2] + row.e[3]);
        EXPECT_RUNTIME_ERROR(dimensionThenAccess(row, 0), 9);
        EXPECT_RUNTIME_ERROR(dimensionThenAccess(row, 1), 9);
    }
    RtArray<Particle> records;
    // Particles meet the same refusal through a third extent of −1.
    EXPECT_RUNTIME_ERROR((DimArray(records, 2, 0, -1), ArrayElement(records, 1)), 9);

    // Redimensioning into and out of such an array copies nothing and raises nothing; the child signals
    // the expected contents with error 8.
    const auto redimensionAcross = [] {
        RtArray<RtString> names;
        DimArray(names, 3, 2);
        ArrayElement(names, 1, 1) = "lost";
        // Moving to a negative later extent drops the contents. The check below returns early,
        // failing the expectation, if the extent was not stored as −2.
        RedimArray(names, 3, -2);
        if (names.dimCount != 2 || names.size2 != -2) return;
        RedimArray(names, 3, 2);
        // Only if the old text is gone does the child delete at index 3, one past the 3 rows,
        // which ends with error 8. Kept text returns normally and fails.
        if (ArrayElement(names, 1, 1).Length() == 0) ArrayDeleteAt(names, 3);
    };
    EXPECT_RUNTIME_ERROR(redimensionAcross(), 8);
}

TEST(ArrayDeathTest, PushAndDeleteMisuseEndsWithError8) {
    RtArray<Particle> particles;
    ArrayPush(particles, Particle{});
    // With one particle, both −1 and 1 lie outside the only index 0.
    EXPECT_RUNTIME_ERROR(ArrayDeleteAt(particles, -1), 8);
    EXPECT_RUNTIME_ERROR(ArrayDeleteAt(particles, 1), 8);
    RtArray<RtNumber> grid;
    DimArray(grid, 2, 2);
    // Pushing onto a two-dimensional array is refused.
    EXPECT_RUNTIME_ERROR(ArrayPush(grid, 1.0), 8);
    RtArray<RtNumber> never;
    // An array that was never dimensioned has nothing to delete.
    EXPECT_RUNTIME_ERROR(ArrayDeleteAt(never, 0), 8);
}

TEST(ArrayDeathTest, ExtentsThatCannotBeStoredEndWithError7) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    RtArray<RtNumber> a;
    // NaN and infinite extents end with error 7 in any position.
    EXPECT_RUNTIME_ERROR(DimArray(a, nan), 7);
    EXPECT_RUNTIME_ERROR(DimArray(a, inf), 7);
    EXPECT_RUNTIME_ERROR(DimArray(a, 3, nan), 7);
    EXPECT_RUNTIME_ERROR(DimArray(a, 3, 0, 0, -inf), 7);
    EXPECT_RUNTIME_ERROR(DimArray(a, 3, -3e9), 7);       // an extent past 32 bits
    EXPECT_RUNTIME_ERROR(DimArray(a, 65536, 65536), 7);  // 2^32 elements
    EXPECT_RUNTIME_ERROR(DimArray(a, 0, 1e12), 7);       // an extent past 32 bits
    EXPECT_RUNTIME_ERROR(DimArray(a, 300000000), 7);     // more than a 32-bit program could address
    // RedimArray applies the same extent limits as DimArray.
    EXPECT_RUNTIME_ERROR(RedimArray(a, 1e300), 7);
}

}  // namespace
