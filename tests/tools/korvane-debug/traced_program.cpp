// A program written the way translated game code is: its globals registered by static initialisation, the
// line hook before every statement, and a routine with a registered local record.
//
// Arguments: "index-error" makes an element access past the end; "frames=N" ends after N passes of the loop;
// without them it loops until it is ended.
#include <cstdlib>
#include <string>

#include "entry/entry.h"
#include "korvane.h"
#include "lang/rt_array.h"
#include "traced_program_lines.h"

struct Particle {
    RtNumber x, y, speed, dx, dy, life_end, sprite;
};
static_assert(sizeof(Particle) == kParticleFields * sizeof(RtNumber));

RtNumber score;
RtNumber total;
RtNumber never_runs;
RtArray<RtNumber> flicker;
RtArray<Particle> particles;

namespace {

struct Globals {
    Globals() {
        ++routineDepth;
        globalRegistry.count = 0;
        ResetTraceState();
        score = 0;
        globalRegistry.Add("score", kRegistryNumber, &score);
        total = 0;
        globalRegistry.Add("total", kRegistryNumber, &total);
        never_runs = 0;
        globalRegistry.Add("never_runs", kRegistryNumber, &never_runs);
        globalRegistry.Add("flicker", kRegistryNumberArray, &flicker);
        globalRegistry.Add("particles", kRegistryRecord, &particles);
    }
    ~Globals() {
        globalRegistry.Remove(&particles);
        globalRegistry.Remove(&flicker);
        globalRegistry.Remove(&never_runs);
        globalRegistry.Remove(&total);
        globalRegistry.Remove(&score);
        particles.ReleaseStorage();
        flicker.ReleaseStorage();
        --routineDepth;
    }
} globals;

RtNumber FramesToRun() {
    const std::string_view line = commandLine.CStr();
    const size_t at = line.find("frames=");
    return at == std::string_view::npos ? 0 : std::atof(line.data() + at + 7);
}

void Spawn() {
    LocalRegistry locals;
    ++routineDepth;
    Particle pa{};
    locals.Add("pa", kRegistryRecord, &pa);
    TraceLine(0, kLineSpawnClear, &locals);
    pa = Particle{};
    TraceLine(0, kLineSpawnX, &locals);
    pa.x = score;
    TraceLine(0, kLineSpawnSpeed, &locals);
    pa.speed = 8;
    TraceLine(0, kLineSpawnPush, &locals);
    // The list stays short: the oldest particle goes when a fourth arrives.
    ArrayPush(particles, pa);
    if (particles.size1 > 3) ArrayDeleteAt(particles, 0);
    locals.Remove(&pa);
    --routineDepth;
}

}  // namespace

[[noreturn]] void GameMain() {
    LocalRegistry locals;
    ++routineDepth;
    const RtNumber frames = FramesToRun();
    const bool indexError =
        std::string_view(commandLine.CStr()).find("index-error") != std::string_view::npos;

    TraceLine(0, kLineFirst, &locals);
    DimArray(flicker, 3);
    TraceLine(0, kLineFillFlicker, &locals);
    for (RtInt i = 0; i < 3; ++i) ArrayElement(flicker, i) = i;
    if (indexError) {
        TraceLine(0, kLineIndexError, &locals);
        ArrayElement(flicker, 3) = 1;
    }
    for (;;) {
        TraceLine(0, kLineAddScore, &locals);
        score = score + 1;
        TraceLine(0, kLineTestNever, &locals);
        if (score < 0) {
            TraceLine(0, kLineNeverRuns, &locals);
            never_runs = 1;
        }
        TraceLine(0, kLineCallSpawn, &locals);
        Spawn();
        TraceLine(0, kLineAddTotal, &locals);
        total = total + score;
        TraceLine(0, kLineTestEnd, &locals);
        if (frames > 0 && score >= frames) EndProgram();
        TraceLine(0, kLinePresent, &locals);
        PresentFrame();
    }
}

int main(int argc, char** argv) { ProgramMain(argc, argv, ProjectSettings{}, "Zephyrine", GameMain); }
