/*
 * Runs the statements that create and animate brick-burst sparks, reporting each statement's line
 * through Line before it executes. BurstBrick builds a Particle in locals.pa fifty times, keeps it
 * registered under "pa" while it is filled in, then pushes it onto the particles array and
 * unregisters it. UpdateParticles walks that array each frame, moving and drawing live entries and
 * deleting expired ones.
 */
#include "particles.h"

namespace zephyrine {

void BurstBrick(GameMainLocals& locals, const BurstLines& lines) {
    CountedLoop(locals, lines.loop, p, 0, 49, [&] {
        Line(locals, lines.local);
        locals.pa = Particle{};
        locals.registry.Add("pa", kRegistryRecord, &locals.pa);

        // Brick slots 101..105 burst into particle slots 201..205.
        for (int32_t colour = 1; colour <= 5; ++colour) {
            Line(locals, lines.sprite[colour - 1]);
            // Only the first matching test sets the sprite. Every test up to the match reports its
            // line, and a value outside 101..105 keeps the default sprite.
            if (ex_colour == 100 + colour) {
                locals.pa.sprite = 200 + colour;
                break;
            }
        }
        Line(locals, lines.speed);
        locals.pa.speed = Random(4) + 8;
        Line(locals, lines.x);
        locals.pa.x = Cell(x, y).x;
        Line(locals, lines.y);
        locals.pa.y = Cell(x, y).y;
        Line(locals, lines.direction);
        ang_p = Random(360);
        Line(locals, lines.dx);
        locals.pa.dx = CosDeg(ang_p) * locals.pa.speed;
        Line(locals, lines.dy);
        locals.pa.dy = SinDeg(ang_p) * locals.pa.speed;
        Line(locals, lines.lifeEnd);
        // Each spark expires 200 after the current GetElapsedTime reading.
        locals.pa.life_end = GetElapsedTime() + 200;
        Line(locals, lines.push);
        ArrayPush(particles, locals.pa);
        // The record is unregistered once pushed, before the next iteration resets it.
        locals.registry.Remove(&locals.pa);
    });
}

void UpdateParticles(GameMainLocals& locals) {
    Line(locals, 271);
    // The extent is read anew on every pass: removals shorten the array under the loop.
    for (RtInt i = 0; i < ArrayBounds(particles, 0);) {
        Particle& element = ArrayElement(particles, i);
        // i is advanced before the test, so the removal branch can step it back to the index just
        // freed.
        i = i + 1;
        Line(locals, 273);
        if (GetElapsedTime() < element.life_end) {
            Line(locals, 274);
            element.x = element.x + element.dx;
            Line(locals, 275);
            element.y = element.y + element.dy;
            Line(locals, 276);
            DrawSprite(element.sprite, element.x, element.y);
        } else {
            Line(locals, 278);
            // The next spark moves into this index and is handled in the next pass.
            i = i - 1;
            ArrayDeleteAt(particles, i);
        }
        Line(locals, 280);
    }
}

}  // namespace zephyrine
