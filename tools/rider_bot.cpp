// rider_bot: rides a course headless, far faster than real time, with a built-in riding policy
// or recorded input. A ride is a pure function of the data, the seed and the input.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "datafiles/own_course_file.h"
#include "ridekit/number_argument.h"
#include "bot/ride_session.h"
#include "bot/rider_policy.h"

namespace {

void printHelp() {
    std::puts(
        "usage: rider_bot [options]\n"
        "Rides one course of the game without a display, timer or sound.\n"
        "\n"
        "  --course N        course 1..4 (default 1)\n"
        "  --seed S          random seed set just before the course is built (default 1)\n"
        "  --seeds A-B       ride every seed from A to B in turn, one summary line each\n"
        "                    (not with --trace or --export)\n"
        "  --mode M          lives (\"DoziVar mode\", default) or practice\n"
        "  --rider R         juno (default) or tali\n"
        "  --ticks N         stop after N ticks (default 12000, five minutes of play)\n"
        "  --data DIR        the game's data folder (default: data beside the build)\n"
        "  --input FILE      replay recorded input: one line per tick, \"dx left right\"\n"
        "                    (horizontal mouse movement, left button 0/1, right button 0/1)\n"
        "  --idle            ride without touching anything\n"
        "  --hand H          the device the rider's hand is on: mouse (default), keyboard\n"
        "                    (lean keys only full left, none or full right) or pad (the\n"
        "                    stick's resolution and dead zone); it goes through the game's\n"
        "                    own input, as that device would\n"
        "  --skill K         who rides: newcomer, casual, practised (human-like slips:\n"
        "                    a reaction delay, an unsteady lean, jumps early, late or\n"
        "                    missed, a careless tuck; see docs/courses.md) or expert\n"
        "                    (default: the bot's exact policy). Its dice follow the seed.\n"
        "  --export FILE     write the built course as a stored-course file and go on\n"
        "  --export-course FILE  write the built course as an own course file (.gdcourse)\n"
        "                    based on the course ridden, and go on\n"
        "  --own-course FILE ride the own course FILE (.gdcourse) under its base course's\n"
        "                    tuning instead of a drawn course (--course is then ignored)\n"
        "  --replay-out FILE write the ride as a replay file (see docs/replay-format.md;\n"
        "                    not with --seeds)\n"
        "  --ghost FILE      ride with the ghost of this replay along, worked out as the game\n"
        "                    works out a best run's ghost (a completed \"DoziVar mode\" run of\n"
        "                    the same course that verifies); the ghost never changes the ride\n"
        "  --trace           print the world record after every tick instead of a summary:\n"
        "                    tick clock skierX skierY skierSpeed bodyAngle boardAngle monsterX\n"
        "                    monsterY deathCountdown livesLeft checkpointsPassed restartPoint\n"
        "                    crashCount collisionCount caughtCount\n"
        "  --help            this text\n"
        "\n"
        "Without --trace one summary line is printed (with --seeds, led by seed=S):\n"
        "  completed=yes|no time=SECONDS lives=N crashes=N collisions=N caught=N ticks=N\n"
        "  first_caught=SECONDS (or never) headstart=SECONDS");
}

// readlink does not add a terminating NUL, so the returned length bounds the string, and one byte
// is kept spare. For an executable at /home/u/build/rider_bot the folder tried is /home/u/data. If
// readlink fails or the folder is missing, the bare "data" is used, relative to the working
// directory.
std::string defaultDataDir() {
    char self[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length > 0) {
        const std::filesystem::path exe(std::string(self, static_cast<size_t>(length)));
        const std::filesystem::path beside = exe.parent_path().parent_path() / "data";
        if (std::filesystem::is_directory(beside)) return beside.string();
    }
    return "data";
}

// "A-B" with A <= B, both seeds.
bool parseSeedRange(const std::string& text, unsigned& first, unsigned& last) {
    // Splits at the first dash, so a negative number cannot be written. "-3" leaves an empty first
    // half, which parseInt rejects. "4-4" is accepted as a single seed, and "5-3" is refused by
    // the a > b test.
    const size_t dash = text.find('-');
    if (dash == std::string::npos) return false;
    long a = 0, b = 0;
    if (!parseInt(text.substr(0, dash).c_str(), 0, UINT_MAX, a) || !parseInt(text.substr(dash + 1).c_str(), 0, UINT_MAX, b) ||
        a > b) {
        return false;
    }
    first = static_cast<unsigned>(a);
    last = static_cast<unsigned>(b);
    return true;
}

// All times in the summary are hundredths of a second and are printed as seconds; a time of 6123
// prints as 61.23. firstCaught keeps "never" unless a catch time was recorded.
void printSummary(const RideSummary& s, bool withSeed, unsigned seed) {
    char firstCaught[32] = "never";
    if (s.firstCaughtTime >= 0) std::snprintf(firstCaught, sizeof firstCaught, "%.2f", s.firstCaughtTime / 100.0);
    if (withSeed) std::printf("seed=%u ", seed);
    std::printf("completed=%s time=%.2f lives=%d crashes=%d collisions=%d caught=%d ticks=%d "
                "first_caught=%s headstart=%.2f\n",
                s.completed ? "yes" : "no", s.time / 100.0, s.livesLeft, s.crashes, s.collisions, s.caught, s.ticks,
                firstCaught, s.headStart / 100.0);
}

}  // namespace

int main(int argc, char** argv) {
    RideOptions options;
    long tickLimit = 12000;
    bool trace = false, idle = false, manySeeds = false;
    unsigned firstSeed = 1, lastSeed = 1;
    std::string dataDir = defaultDataDir(), inputFile, exportFile, replayFile, skill = "expert";
    std::string ownExportFile, ownCourseFile;

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the option's value and moves the index past it. A missing value ends the program
        // with status 2 at once.
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "rider_bot: %s needs a value\n", name);
                std::exit(2);
            }
            return argv[++i];
        };
        long number = 0;
        if (arg == "--help" || arg == "-h") {
            printHelp();
            return 0;
        } else if (arg == "--course") {
            if (!parseInt(value("--course"), 1, 4, number)) { std::fprintf(stderr, "rider_bot: --course takes 1..4\n"); return 2; }
            options.course = static_cast<int>(number);
        } else if (arg == "--seed") {
            if (!parseInt(value("--seed"), 0, UINT_MAX, number)) { std::fprintf(stderr, "rider_bot: bad --seed\n"); return 2; }
            // --seed also clears manySeeds, so whichever of --seed and --seeds comes last decides
            // the seeds ridden.
            firstSeed = lastSeed = static_cast<unsigned int>(number);
            manySeeds = false;
        } else if (arg == "--seeds") {
            if (!parseSeedRange(value("--seeds"), firstSeed, lastSeed)) {
                std::fprintf(stderr, "rider_bot: --seeds takes A-B with A <= B\n");
                return 2;
            }
            manySeeds = true;
        } else if (arg == "--mode") {
            const std::string mode = value("--mode");
            if (mode != "lives" && mode != "practice") { std::fprintf(stderr, "rider_bot: --mode is lives or practice\n"); return 2; }
            options.practice = mode == "practice";
        } else if (arg == "--rider") {
            const std::string rider = value("--rider");
            if (rider != "juno" && rider != "tali") { std::fprintf(stderr, "rider_bot: --rider is juno or tali\n"); return 2; }
            options.juno = rider == "juno";
        } else if (arg == "--ticks") {
            // tickLimit is written only when the value parses within 0..100000000, so a bad value
            // leaves the default in place.
            if (!parseInt(value("--ticks"), 0, 100000000, tickLimit)) { std::fprintf(stderr, "rider_bot: bad --ticks\n"); return 2; }
        } else if (arg == "--data") {
            dataDir = value("--data");
        } else if (arg == "--input") {
            inputFile = value("--input");
        } else if (arg == "--export") {
            exportFile = value("--export");
        } else if (arg == "--export-course") {
            ownExportFile = value("--export-course");
        } else if (arg == "--own-course") {
            ownCourseFile = value("--own-course");
        } else if (arg == "--ghost") {
            options.ghostReplay = value("--ghost");
        } else if (arg == "--replay-out") {
            replayFile = value("--replay-out");
        } else if (arg == "--trace") {
            trace = true;
        } else if (arg == "--idle") {
            idle = true;
        } else if (arg == "--hand") {
            const std::string hand = value("--hand");
            if (!parseHand(hand, options.hand)) {
                std::fprintf(stderr, "rider_bot: --hand is mouse, keyboard or pad\n");
                return 2;
            }
        } else if (arg == "--skill") {
            skill = value("--skill");
            // Building a throwaway policy here only checks the name: a null result means an
            // unknown skill. The policy actually ridden is made per seed in the loop.
            if (!makeRiderPolicy(skill, 0)) {
                std::fprintf(stderr, "rider_bot: --skill is newcomer, casual, practised or expert\n");
                return 2;
            }
        } else {
            std::fprintf(stderr, "rider_bot: unknown option %s (see --help)\n", arg.c_str());
            return 2;
        }
    }
    // Checked only after every option is read, so the order of --seeds and the single-ride options
    // makes no difference.
    if (manySeeds && (trace || !exportFile.empty() || !replayFile.empty() || !ownExportFile.empty())) {
        std::fprintf(stderr, "rider_bot: --seeds rides many courses: it takes neither --trace, --export nor --replay-out\n");
        return 2;
    }

    FILE* recorded = nullptr;
    if (!inputFile.empty()) {
        recorded = std::fopen(inputFile.c_str(), "r");
        if (!recorded) { std::fprintf(stderr, "rider_bot: cannot read %s\n", inputFile.c_str()); return 2; }
    }
    // The export path is taken before the ride moves into its scratch folder.
    if (!exportFile.empty()) exportFile = std::filesystem::absolute(exportFile).string();
    if (!replayFile.empty()) replayFile = std::filesystem::absolute(replayFile).string();
    if (!ownExportFile.empty()) ownExportFile = std::filesystem::absolute(ownExportFile).string();
    // Allocated whether or not a file is given, and kept alive for the whole of main because
    // options holds only a raw pointer to it.
    auto ownCourse = std::make_unique<OwnCourse>();
    if (!ownCourseFile.empty()) {
        std::string detail;
        const OwnCourseStatus status = loadOwnCourse(ownCourseFile, *ownCourse, detail);
        if (status != OwnCourseStatus::OK) {
            std::fprintf(stderr, "rider_bot: %s %s (%s)\n", ownCourseFile.c_str(), ownCourseStatusText(status).c_str(), detail.c_str());
            return 2;
        }
        options.ownCourse = ownCourse.get();
        // Only the file name, without its folder, goes into the ride's options.
        options.ownCourseFileName = std::filesystem::path(ownCourseFile).filename().string();
    }
    // Made absolute for the same reason as the export paths above.
    if (!options.ghostReplay.empty()) options.ghostReplay = std::filesystem::absolute(options.ghostReplay).string();

    if (!startHeadlessLibrary()) { std::fprintf(stderr, "rider_bot: cannot start the library\n"); return 1; }
    RideWorkspace workspace(dataDir);
    if (!workspace.ok()) { std::fprintf(stderr, "rider_bot: no data folder at %s\n", dataDir.c_str()); return 2; }

    // The loop has no condition and breaks after lastSeed is ridden. This way a range ending at
    // UINT_MAX still ends, where a test of seed <= lastSeed would wrap around and never fail.
    for (unsigned seed = firstSeed;; ++seed) {
        options.seed = seed;
        RideSession ride(options);
        ride.buildCourse();
        // A ghost replay that cannot be used ends the run before any tick, with status 1.
        if (!ride.ghostProblem().empty()) {
            std::fprintf(stderr, "rider_bot: %s\n", ride.ghostProblem().c_str());
            return 1;
        }
        std::string exportError;
        if (!exportFile.empty() && !ride.exportCourse(exportFile, exportError)) {
            std::fprintf(stderr, "rider_bot: %s\n", exportError.c_str());
            return 1;
        }
        // For example, course 2 and seed 7 give the name "Course 2 seed 7".
        const std::string ownName = "Course " + std::to_string(options.course) + " seed " + std::to_string(seed);
        if (!ownExportFile.empty() && !ride.exportOwnCourse(ownExportFile, ownName, exportError)) {
            std::fprintf(stderr, "rider_bot: %s\n", exportError.c_str());
            return 1;
        }

        // Recording must start before the first tick so the replay holds the whole ride.
        if (!replayFile.empty()) ride.startRecording();

        // Recorded input is replayed from its start on every course.
        if (recorded) std::rewind(recorded);
        // A new policy per seed, made from the skill and that seed, so each ride starts with fresh
        // state and its own dice.
        const std::unique_ptr<RiderPolicy> policy = makeRiderPolicy(skill, seed);
        while (ride.ticksRun() < tickLimit && !ride.finished()) {
            TickInput in;
            if (recorded) {
                int dx = 0, left = 0, right = 0;
                // Once the file runs out or a line does not parse, the TickInput stays empty. The
                // ride then goes on without input until the tick limit or the finish.
                if (std::fscanf(recorded, "%d %d %d", &dx, &left, &right) == 3) {
                    in.mouseDX = dx;
                    in.left = left != 0;
                    in.right = right != 0;
                }
            } else if (!idle) {
                in = policy->decide(ride.ride());
            }
            ride.tick(in);
            // The trace line for each tick is printed after that tick has run.
            if (trace) ride.printTrace(stdout);
        }
        // Saved once the loop ends, by tick limit or finish. A failed save ends the program with
        // status 1.
        if (!replayFile.empty()) {
            std::string error;
            if (!ride.saveRecording(replayFile, error)) {
                std::fprintf(stderr, "rider_bot: %s\n", error.c_str());
                return 1;
            }
        }
        // With --trace the per-tick lines take the place of the summary.
        if (!trace) printSummary(ride.summary(), manySeeds, seed);
        if (seed == lastSeed) break;
    }
    if (recorded) std::fclose(recorded);
    return 0;
}
