#include "lang/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

namespace {

// A second generator written straight from the algorithm's description, sharing no code with the
// runtime's: plain arrays, the mixing step as a table of shifts.
class ReferenceGenerator {
  public:
    void Seed(uint32_t seed) {
        a_ = b_ = c_ = 0;
        std::vector<uint32_t> m(8, 0x9E3779B9u);
        for (int group = 0; group < 32; ++group) {
            m[0] += seed;
            Mix(m);
            for (int k = 0; k < 8; ++k) mem_[group * 8 + k] = m[k];
        }
        for (int i = 0; i < 4; ++i) Mix(m);
        for (int group = 0; group < 32; ++group) {
            for (int k = 0; k < 8; ++k) m[k] += result_[group * 8 + k];
            Mix(m);
            for (int k = 0; k < 8; ++k) mem_[group * 8 + k] = m[k];
        }
        for (int group = 0; group < 32; ++group) {
            for (int k = 0; k < 8; ++k) m[k] += mem_[group * 8 + k];
            Mix(m);
            for (int k = 0; k < 8; ++k) mem_[group * 8 + k] = m[k];
        }
        Next();
    }

    uint32_t Next() {
        c_ = c_ + 1;
        b_ = b_ + c_;
        for (int i = 0; i < 256; ++i) {
            const uint32_t x = mem_[i];
            if (i % 4 == 0) a_ = a_ ^ (a_ << 13);
            if (i % 4 == 1) a_ = a_ ^ (a_ >> 6);
            if (i % 4 == 2) a_ = a_ ^ (a_ << 2);
            if (i % 4 == 3) a_ = a_ ^ (a_ >> 16);
            a_ = a_ + mem_[(i + 128) % 256];
            const uint32_t y = mem_[(x >> 2) % 256] + a_ + b_;
            mem_[i] = y;
            b_ = mem_[(y >> 10) % 256] + x;
            result_[i] = b_;
        }
        return result_[0];
    }

  private:
    // Step k: m[k] ^= m[k+1] shifted; m[k+3] += m[k]; m[k+1] += m[k+2] (indices mod 8).
    static void Mix(std::vector<uint32_t>& m) {
        const int shifts[8] = {11, -2, 8, -16, 10, -4, 8, -9};  // negative: right shift
        for (int k = 0; k < 8; ++k) {
            const uint32_t next = m[(k + 1) % 8];
            m[k] ^= shifts[k] > 0 ? next << shifts[k] : next >> -shifts[k];
            m[(k + 3) % 8] += m[k];
            m[(k + 1) % 8] += m[(k + 2) % 8];
        }
    }

    uint32_t mem_[256] = {};
    uint32_t result_[256] = {};
    uint32_t a_ = 0, b_ = 0, c_ = 0;
};

// The state of a program that has not seeded yet: seeding reads the result block it finds.
void ResetGenerator() { randomState = RandomState{}; }

TEST(Random, FirstWordsOfFixedSeeds) {
    // Worked out with a separate script implementation of the same description.
    ResetGenerator();
    SeedRandom(0);
    EXPECT_EQ(NextRandomWord(), 0x52F1B2DAu);
    EXPECT_EQ(NextRandomWord(), 0x2BDD209Eu);
    EXPECT_EQ(NextRandomWord(), 0x688C57F1u);
    EXPECT_EQ(NextRandomWord(), 0x80D29A96u);

    ResetGenerator();
    SeedRandom(12345);
    const RtNumber headings[] = {310, 349, 159, 359, 215, 288, 63, 261};
    for (RtNumber heading : headings) EXPECT_EQ(Random(359), heading);
}

TEST(Random, MatchesTheReferenceOverLongRunsAndReseeding) {
    ResetGenerator();
    ReferenceGenerator reference;
    for (uint32_t seed : {0u, 1u, 12345u, 0xFFFFFFFFu}) {
        // A second seeding starts from the result block the first one left.
        SeedRandom(seed);
        reference.Seed(seed);
        for (int i = 0; i < 1000; ++i) ASSERT_EQ(NextRandomWord(), reference.Next()) << seed << " word " << i;
    }
}

TEST(Random, StaysWithinZeroToN) {
    SeedRandom(99);
    std::set<RtNumber> seen;
    for (int i = 0; i < 2000; ++i) {
        const RtNumber value = Random(2.7);
        ASSERT_TRUE(value == 0 || value == 1 || value == 2) << value;
        seen.insert(value);
        const RtNumber heading = Random(359);
        ASSERT_TRUE(heading >= 0 && heading <= 359 && heading == std::trunc(heading)) << heading;
        ASSERT_EQ(Random(0), 0);
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST(Random, NegativeAndOutOfRangeN) {
    ResetGenerator();
    SeedRandom(5);
    for (RtNumber n : {-1.0, -2.0, -1e300, -std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(Random(n), 0) << n;
    }
    // From 2^32 on the divisor is the low 32 bits of trunc(n) plus one; only all-ones low bits, which wrap
    // it to 0, give the whole word.
    ReferenceGenerator reference;
    reference.Seed(5);
    for (int i = 0; i < 5; ++i) reference.Next();  // the five draws above
    struct Case {
        RtNumber n;
        uint64_t divisor;  // 2^32 stands for the whole word
    };
    const Case cases[] = {
        {4294967301.0, 6},
        {4294967301.9, 6},
        {4294967296.0, 1},
        {4294967295.0, 4294967296u},
        {8589934591.0, 4294967296u},
        {4294967294.0, 4294967295u},
        {4503599627370503.0, 8},        // 2^52 + 7
        {9223372036854781952.0, 6145},  // 2^63 + 6144, past the signed 64-bit range
        {1e300, 1},                     // a multiple of 2^32
        {std::numeric_limits<double>::infinity(), 4294967296u},
    };
    for (const Case& c : cases) EXPECT_EQ(Random(c.n), reference.Next() % c.divisor) << c.n;
}

}  // namespace
