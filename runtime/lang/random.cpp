#include "lang/random.h"

#include <cmath>
#include <cstdint>

RandomState randomState;

namespace {

constexpr uint32_t kGoldenRatio = 0x9E3779B9u;

void Mix(uint32_t (&m)[8]) {
    m[0] ^= m[1] << 11, m[3] += m[0], m[1] += m[2];
    m[1] ^= m[2] >> 2, m[4] += m[1], m[2] += m[3];
    m[2] ^= m[3] << 8, m[5] += m[2], m[3] += m[4];
    m[3] ^= m[4] >> 16, m[6] += m[3], m[4] += m[5];
    m[4] ^= m[5] << 10, m[7] += m[4], m[5] += m[6];
    m[5] ^= m[6] >> 4, m[0] += m[5], m[6] += m[7];
    m[6] ^= m[7] << 8, m[1] += m[6], m[7] += m[0];
    m[7] ^= m[0] >> 9, m[2] += m[7], m[0] += m[1];
}

void AddGroup(uint32_t (&m)[8], const uint32_t* group) {
    for (int k = 0; k < 8; ++k) m[k] += group[k];
}

void StoreGroup(const uint32_t (&m)[8], uint32_t* group) {
    for (int k = 0; k < 8; ++k) group[k] = m[k];
}

}  // namespace

void SeedRandom(uint32_t seed) {
    RandomState& s = randomState;
    s.a = s.b = s.c = 0;
    uint32_t m[8];
    for (uint32_t& word : m) word = kGoldenRatio;
    // The seed goes into every group before the scrambling, so neighbouring seeds part at once.
    for (int i = 0; i < 256; i += 8) {
        m[0] += seed;
        Mix(m);
        StoreGroup(m, s.mem + i);
    }
    for (int round = 0; round < 4; ++round) Mix(m);
    // The result block keeps what it held: zeros at the first seeding.
    for (int i = 0; i < 256; i += 8) {
        AddGroup(m, s.result + i);
        Mix(m);
        StoreGroup(m, s.mem + i);
    }
    for (int i = 0; i < 256; i += 8) {
        AddGroup(m, s.mem + i);
        Mix(m);
        StoreGroup(m, s.mem + i);
    }
    NextRandomWord();
}

uint32_t NextRandomWord() {
    RandomState& s = randomState;
    s.b += ++s.c;
    uint32_t a = s.a;
    uint32_t b = s.b;
    for (int i = 0; i < 256; ++i) {
        const uint32_t x = s.mem[i];
        switch (i & 3) {
            case 0:
                a ^= a << 13;
                break;
            case 1:
                a ^= a >> 6;
                break;
            case 2:
                a ^= a << 2;
                break;
            default:
                a ^= a >> 16;
                break;
        }
        a += s.mem[(i + 128) & 255];
        const uint32_t y = s.mem[(x >> 2) & 255] + a + b;
        s.mem[i] = y;
        b = s.mem[(y >> 10) & 255] + x;
        s.result[i] = b;
    }
    s.a = a;
    s.b = b;
    return s.result[0];
}

RtNumber Random(RtNumber n) {
    const uint32_t word = NextRandomWord();
    if (!(n >= 0)) return 0;
    if (std::isinf(n)) return word;  // no low bits to take: every word is within 0..n
    // The divisor is the low 32 bits of trunc(n), plus one: 2^32 + 5 draws from 0..5. Doubles from 2^53 on
    // are whole, and fmod is exact, so this holds past the 64-bit range too.
    const uint32_t divisor = static_cast<uint32_t>(std::fmod(std::trunc(n), 4294967296.0)) + 1u;
    // Low bits of all ones wrap the divisor to 0: the whole word is the result then.
    return divisor != 0 ? word % divisor : word;
}
