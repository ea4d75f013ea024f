// Tables of TestSpriteCollision calls and the answers they must give.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "gfx2d/sprite_collision.h"

struct CollisionCase {
    const char* name;
    double first, x1, y1, second, x2, y2;
    double result;
};

// Each call, and the same with the two sprites swapped: the answer must not depend on the order.
inline void ExpectCollisions(const std::vector<CollisionCase>& cases) {
    for (const CollisionCase& c : cases) {
        EXPECT_EQ(TestSpriteCollision(c.first, c.x1, c.y1, c.second, c.x2, c.y2), c.result) << c.name;
        EXPECT_EQ(TestSpriteCollision(c.second, c.x2, c.y2, c.first, c.x1, c.y1), c.result)
            << c.name << ", swapped";
    }
}
