/*
 * Defines every game variable and registers each one, with the debugger's global registry, by name
 * and kind through a static object built after them. That object zeroes the plain numbers and
 * empties the three arrays. At exit it unregisters the variables newest first and frees the
 * arrays. The kGlobals table drives both directions, so a new variable needs its definition, its
 * header declaration and one row here, placed where the debugger should list it.
 */
#include "globals.h"

namespace zephyrine {

RtNumber level;
RtNumber part_sp;
RtArray<RtNumber> flicker;
RtArray<Particle> particles;
RtArray<BrickCell> bricks;
RtNumber count;
RtNumber bat_x;
RtNumber ball_x;
RtNumber ball_y;
RtNumber ball_speed;
RtNumber angle;
RtNumber speed_x;
RtNumber speed_y;
RtNumber ball_delay;
RtNumber bx;
RtNumber by;
RtNumber bax;
RtNumber bay;
RtNumber brix;
RtNumber briy;
RtNumber load_level;
RtNumber counter;
// y and x are shared loop counters: both the brick drawing and the level loader step them, so they
// hold whatever the last loop left in them.
RtNumber y;
RtNumber x;
RtNumber dat;
RtNumber brx;
RtNumber bry;
RtNumber brc;
RtNumber brick_count;
RtNumber delay;
RtNumber ex_colour;
RtNumber p;
RtNumber ang_p;
RtNumber show_ball;
RtNumber fps;

namespace {

// One registry row: the name the debugger shows, how it reads the storage, and the variable's
// address.
struct Global {
    const char* name;
    RegistryKind kind;
    void* storage;
};

const Global kGlobals[] = {
    {"level", kRegistryNumber, &level},
    {"part_sp", kRegistryNumber, &part_sp},
    {"flicker", kRegistryNumberArray, &flicker},
    {"particles", kRegistryRecord, &particles},
    {"bricks", kRegistryRecord, &bricks},
    {"count", kRegistryNumber, &count},
    {"bat_x", kRegistryNumber, &bat_x},
    {"ball_x", kRegistryNumber, &ball_x},
    {"ball_y", kRegistryNumber, &ball_y},
    {"ball_speed", kRegistryNumber, &ball_speed},
    {"angle", kRegistryNumber, &angle},
    {"speed_x", kRegistryNumber, &speed_x},
    {"speed_y", kRegistryNumber, &speed_y},
    {"ball_delay", kRegistryNumber, &ball_delay},
    {"bx", kRegistryNumber, &bx},
    {"by", kRegistryNumber, &by},
    {"bax", kRegistryNumber, &bax},
    {"bay", kRegistryNumber, &bay},
    {"brix", kRegistryNumber, &brix},
    {"briy", kRegistryNumber, &briy},
    {"load_level", kRegistryNumber, &load_level},
    {"counter", kRegistryNumber, &counter},
    {"y", kRegistryNumber, &y},
    {"x", kRegistryNumber, &x},
    {"dat", kRegistryNumber, &dat},
    {"brx", kRegistryNumber, &brx},
    {"bry", kRegistryNumber, &bry},
    {"brc", kRegistryNumber, &brc},
    {"brick_count", kRegistryNumber, &brick_count},
    {"delay", kRegistryNumber, &delay},
    {"ex_colour", kRegistryNumber, &ex_colour},
    {"p", kRegistryNumber, &p},
    {"ang_p", kRegistryNumber, &ang_p},
    {"show_ball", kRegistryNumber, &show_ball},
    {"fps", kRegistryNumber, &fps},
};

// Every variable starts empty and is known to the debugger by name before the entry runs; at process
// exit the entries go again and the arrays' storage is freed.
struct Registration {
    Registration() {
        ++routineDepth;
        // Setting the count to 0 starts the registry empty, so the rows of kGlobals become its
        // entries in the same order.
        globalRegistry.count = 0;
        ResetTraceState();
        for (const Global& global : kGlobals) {
            // Only plain numbers are zeroed here; the number array and the two record arrays are
            // emptied after the loop.
            if (global.kind == kRegistryNumber) *static_cast<RtNumber*>(global.storage) = 0;
            globalRegistry.Add(global.name, global.kind, global.storage);
        }
        EmptyArray(flicker);
        EmptyArray(particles);
        EmptyArray(bricks);
    }
    ~Registration() {
        for (auto global = std::rbegin(kGlobals); global != std::rend(kGlobals); ++global) {
            globalRegistry.Remove(global->storage);
        }
        EmptyArray(bricks);
        EmptyArray(particles);
        EmptyArray(flicker);
        // Balances the increment made in the constructor.
        --routineDepth;
    }
};

// Defined after the variables, so it runs after they are constructed and before they are destroyed.
Registration registration;

}  // namespace

}  // namespace zephyrine
