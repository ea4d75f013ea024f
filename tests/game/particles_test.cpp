// Bursts of a broken brick and the sparks' flight.
#include <cmath>
#include <string>

#include "game_test_support.h"
#include "particles.h"

namespace {

using game_test::GameTest;
using namespace zephyrine;

// Lines of their own, so a watch can tell the burst's statements apart.
constexpr BurstLines kBurstLines{{1, 2}, 3, {4, 5, 6, 7, 8}, 9, 10, 11, 12, 13, 14, 15, 16};

class ParticleTest : public GameTest {
  protected:
    // The burst of a brick of slot `slot` just broken at cell (3, 2), placed at (64, 48).
    void Burst(RtNumber slot) {
        game_test::PutBrick(3, 2, 64, 48, 0);
        x = 3;
        y = 2;
        ex_colour = slot;
        BurstBrick(locals, kBurstLines);
    }
    static Particle Spark(RtNumber x, RtNumber lifeEnd) { return {x, 10, 8, 1, -2, lifeEnd, 201}; }
};

TEST_F(ParticleTest, BurstAddsFiftySparksOfTheBricksColourAtItsCorner) {
    struct Case {
        RtNumber slot, sprite;
    };
    // A brick of no known colour bursts with slot 0.
    const Case cases[] = {{101, 201}, {102, 202}, {103, 203}, {104, 204}, {105, 205}, {100, 0}, {106, 0}};
    int32_t before = 0;
    for (const Case& c : cases) {
        Burst(c.slot);
        ASSERT_EQ(ArrayBounds(particles, 0), before + 50) << c.slot;
        for (int32_t i = before; i < before + 50; ++i) {
            const Particle& spark = ArrayElement(particles, i);
            EXPECT_EQ(spark.sprite, c.sprite) << c.slot;
            EXPECT_EQ(spark.x, 64);
            EXPECT_EQ(spark.y, 48);
            EXPECT_TRUE(spark.speed >= 8 && spark.speed <= 12 && spark.speed == std::floor(spark.speed))
                << spark.speed;
            EXPECT_NEAR(std::hypot(spark.dx, spark.dy), spark.speed, 1e-9);
            EXPECT_EQ(spark.life_end, GetElapsedTime() + 200);
        }
        before += 50;
    }
    // Earlier sparks stay as they were.
    EXPECT_EQ(ArrayElement(particles, 0).sprite, 201);
}

TEST_F(ParticleTest, SparksFlyUntilTheirTimeAndAreAllGoneInTheFirstFrameAfterIt) {
    Burst(104);
    std::vector<Particle> start(particles.data, particles.data + 50);
    clock.Advance(199);
    UpdateParticles(locals);
    ASSERT_EQ(ArrayBounds(particles, 0), 50);
    for (int32_t i = 0; i < 50; ++i) {
        EXPECT_EQ(ArrayElement(particles, i).x, start[i].x + start[i].dx);
        EXPECT_EQ(ArrayElement(particles, i).y, start[i].y + start[i].dy);
    }
    clock.Advance(1);
    UpdateParticles(locals);
    EXPECT_EQ(ArrayBounds(particles, 0), 0);
}

TEST_F(ParticleTest, EverySparkWhoseTimeIsOverGoesInTheSameFrame) {
    // L lives on, E expires now; neighbours that expire together are the case to watch.
    const char* patterns[] = {"LEEL", "EE", "EEL", "LEE", "ELELE", "EEEEL", "LLL"};
    for (const std::string pattern : patterns) {
        const RtNumber now = GetElapsedTime();
        for (size_t i = 0; i < pattern.size(); ++i) {
            ArrayPush(particles, Spark(100 + i, pattern[i] == 'L' ? now + 50 : now - i));
        }
        UpdateParticles(locals);
        std::string left;
        for (int32_t i = 0; i < ArrayBounds(particles, 0); ++i) {
            const Particle& spark = ArrayElement(particles, i);
            // Survivors keep their order and move once.
            EXPECT_EQ(pattern[static_cast<size_t>(spark.x - 101)], 'L') << pattern;
            EXPECT_EQ(spark.y, 8) << pattern;
            left += std::to_string(static_cast<int>(spark.x - 101)) + " ";
        }
        std::string expected;
        for (size_t i = 0; i < pattern.size(); ++i) {
            if (pattern[i] == 'L') expected += std::to_string(i) + " ";
        }
        EXPECT_EQ(left, expected) << pattern;
        while (ArrayBounds(particles, 0) > 0) ArrayDeleteAt(particles, 0);
    }
}

TEST_F(ParticleTest, SparkRecordIsListedAmongTheLocalsOnlyWhileItIsBuilt) {
    game_test::StatementWatch watch;
    Burst(102);
    // The statements after line 3 (where the record is cleared) up to the push build it; the loop's head
    // and Next lines and the clearing line itself are outside a pass's build.
    int listed = 0;
    for (const auto& stop : watch.stops) {
        const bool building = stop.line >= 4 && stop.line <= 16;
        ASSERT_EQ(stop.locals.size(), building ? 1u : 0u) << "line " << stop.line;
        if (!building) continue;
        ++listed;
        EXPECT_STREQ(stop.locals[0].name, "pa");
        EXPECT_EQ(stop.locals[0].kind, kRegistryRecord);
        EXPECT_EQ(stop.locals[0].storage, &locals.pa);
    }
    // Per spark: two sprite tests (blue, then green), speed, x, y, direction, dx, dy, life end and push.
    EXPECT_EQ(listed, 50 * 10);
    EXPECT_EQ(locals.registry.count, 0);
}

}  // namespace
