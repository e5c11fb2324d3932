// Fuzzes the tuning chain and everything its numbers feed at the start of a run: the input is up
// to three tuning files (play-1, a, b) separated by lines of "=====", loaded as course 1, then a
// course is generated, overlaid (no course file), and the ground is queried across the course.
// Building the course twice from the same seed must give the same course and tuning.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz_common.h"
#include "ride/ride.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startGame();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InWorkDir inWorkDir;
    static const char* const names[] = {"data/states/play-1.hms", "data/states/a.hms", "data/states/b.hms"};
    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    for (int f = 0; f < 3; ++f) {
        size_t end = f < 2 ? input.find("\n=====\n", start) : std::string::npos;
        if (end == std::string::npos) end = input.size();
        const std::string part = start <= input.size() ? input.substr(start, end - start) : std::string();
        fuzz::writeFile(names[f], reinterpret_cast<const uint8_t*>(part.data()), part.size());
        start = end + 7;
    }

    // Built twice from the same random seed, the course and the tuning come out the same: they
    // depend on the files and the seed only, never on what an earlier build left behind.
    auto build = [] {
        auto built = std::make_unique<Ride>();
        built->world.courseNumber = 1;
        std::srand(7);
        built->startNewRun();
        set_config_file("");
        return built;
    };
    auto play = build();
    {
        auto again = build();
        if (std::memcmp(&again->course, &play->course, sizeof play->course) != 0) std::abort();
        if (std::memcmp(&again->tuning, &play->tuning, sizeof play->tuning) != 0) std::abort();
    }

    const int32_t width = play->tuning.sectionWidth;
    for (int i = -2; i < COURSE_POINTS + 2; i += 7) {
        const int32_t x = static_cast<int32_t>(static_cast<uint32_t>(i) * static_cast<uint32_t>(width) + 3u);
        play->slopeAngleAt(x, play->groundHeightAt(x));
    }
    for (int32_t point : {1, 700, 2047}) {
        play->world.restartPoint = point;
        play->placeSkier();
    }

    // Ride a little on the course these numbers made: the rider's and the monster's ticks read
    // most of the tuning values as divisors, limits and shifts.
    play->world.restartPoint = 0;
    play->placeSkier();
    for (int tick = 0; tick < 120; ++tick) {
        play->skierStep();
        play->moveMonster();
    }
    set_config_file("");
    return 0;
}
