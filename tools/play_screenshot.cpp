// play_screenshot: rides a course headless and saves the frame the game itself draws at a chosen
// moment (the play state's own draw, into a memory bitmap), to look at the art in place and to
// take the README's play pictures.
#include <allegro.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/display.h"
#include "core/play_clock.h"
#include "core/timer.h"
#include "bot/bot_policy.h"
#include "ridekit/number_argument.h"
#include "bot/ride_session.h"
#include "ride/ride.h"
#include "view/play_assets.h"

namespace {

void printHelp() {
    std::puts(
        "usage: play_screenshot [options] OUT\n"
        "Rides a course headless with the rider bot and saves the game's own frame as OUT\n"
        "(.bmp, .tga or .pcx).\n"
        "\n"
        "  --data DIR        the game's data folder (required)\n"
        "  --course N        course 1..4 (default 1)\n"
        "  --seed S          random seed set just before the course is built (default 1)\n"
        "  --rider R         juno (default) or tali\n"
        "  --mode M          lives (\"DoziVar mode\", default) or practice\n"
        "  --ticks N         ride N ticks, then take the frame (default 400)\n"
        "  --crash           ride without jumping until the first crash, then take the frame\n"
        "                    a few ticks later (--ticks is then the most ridden)\n"
        "  --pause           pause the run before the frame is taken, as P does\n"
        "  --help            this text");
}

// Returns exit status 2 so that main can return the call directly for any bad argument.
int usage(const char* message) {
    std::fprintf(stderr, "play_screenshot: %s (see --help)\n", message);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    RideOptions options;
    long ticks = 400;
    bool crash = false, pause = false;
    std::string dataDir, out;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but comes last falls through to the "bad option" branch.
        const bool hasValue = i + 1 < argc;
        long number = 0;
        if (arg == "--help" || arg == "-h") {
            printHelp();
            return 0;
        } else if (arg == "--data" && hasValue) {
            dataDir = argv[++i];
        } else if (arg == "--course" && hasValue && parseInt(argv[++i], 1, 4, number)) {
            options.course = static_cast<int>(number);
        } else if (arg == "--seed" && hasValue && parseInt(argv[++i], 0, UINT_MAX, number)) {
            options.seed = static_cast<unsigned int>(number);
        } else if (arg == "--rider" && hasValue) {
            const std::string rider = argv[++i];
            if (rider != "juno" && rider != "tali") return usage("--rider is juno or tali");
            options.juno = rider == "juno";
        } else if (arg == "--mode" && hasValue) {
            const std::string mode = argv[++i];
            if (mode != "lives" && mode != "practice") return usage("--mode is lives or practice");
            options.practice = mode == "practice";
        } else if (arg == "--ticks" && hasValue && parseInt(argv[++i], 0, 1000000, number)) {
            ticks = number;
        } else if (arg == "--crash") {
            crash = true;
        } else if (arg == "--pause") {
            pause = true;
        } else if (arg[0] != '-' && out.empty()) {
            out = arg;
        } else {
            return usage(("bad option " + arg).c_str());
        }
    }
    if (dataDir.empty() || out.empty()) return usage("--data and OUT are needed");
    // Resolved against the starting directory before the workspace is set up, so a relative OUT
    // keeps naming the place the user meant.
    out = std::filesystem::absolute(out).string();

    if (!startHeadlessLibrary()) {
        std::fprintf(stderr, "play_screenshot: cannot start the library\n");
        return 1;
    }
    RideWorkspace workspace(dataDir);
    if (!workspace.ok()) return usage(("no data folder at " + dataDir).c_str());

    RideSession ride(options);
    // As the selection screen leaves them: the play screens' assets, then the course's own images.
    loadPlayAssets();
    display().setCursorVisible(0);
    ride.buildCourse();

    BotPolicy policy;
    // afterCrash is -1 until the first crash is seen, then counts down from 6. The loop stops when
    // it reaches 0, so the frame comes six ticks after the tick that showed deathCountdown above
    // zero.
    int afterCrash = -1;
    while (ride.ticksRun() < ticks && !ride.finished() && afterCrash != 0) {
        TickInput in = policy.decide(ride.ride());
        // For a crash the bot leans as ever but never jumps: the first rock brings the rider down.
        if (crash) in.left = false;
        ride.tick(in);
        // The decrement comes before the check below, so the tick that sets 6 does not also count.
        if (afterCrash > 0) --afterCrash;
        if (crash && afterCrash < 0 && ride.ride().world.deathCountdown > 0) afterCrash = 6;
    }
    // With --crash, afterCrash is still nonzero only when the tick limit or the finish came before
    // a crash.
    if (crash && afterCrash != 0) {
        std::fprintf(stderr, "play_screenshot: no crash within %ld ticks\n", ticks);
        return 1;
    }
    PlayWorld& world = ride.ride().world;
    // A finished run has no play frame worth saving, so this is an error even without --crash.
    if (ride.finished()) {
        std::fprintf(stderr, "play_screenshot: the run ended before the frame\n");
        return 1;
    }
    // Marks the run as paused ten clock units before now, so the drawn frame is the paused one.
    if (pause) world.pauseStamp = PlayClock::now() - 10;

    // save_bitmap picks the format from OUT's extension. A null frame and a failed save give the
    // same error.
    BITMAP* frame = ride.drawFrame();
    if (!frame || save_bitmap(out.c_str(), frame, nullptr) != 0) {
        std::fprintf(stderr, "play_screenshot: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
