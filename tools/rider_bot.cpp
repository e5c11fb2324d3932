// rider_bot: rides a course headless, far faster than real time, with a built-in riding policy
// or recorded input. A ride is a pure function of the data, the seed and the input.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "ridekit/bot_policy.h"
#include "ridekit/ride_session.h"

namespace {

void printHelp() {
    std::puts(
        "usage: rider_bot [options]\n"
        "Rides one course of the game without a display, timer or sound.\n"
        "\n"
        "  --course N        course 1..4 (default 1)\n"
        "  --seed S          random seed set just before the course is built (default 1)\n"
        "  --mode M          lives (\"DoziVar mode\", default) or practice\n"
        "  --rider R         juno (default) or tali\n"
        "  --ticks N         stop after N ticks (default 12000, five minutes of play)\n"
        "  --data DIR        the game's data folder (default: data beside the build)\n"
        "  --input FILE      replay recorded input: one line per tick, \"dx left right\"\n"
        "                    (horizontal mouse movement, left button 0/1, right button 0/1)\n"
        "  --idle            ride without touching anything\n"
        "  --export FILE     write the built course as a stored-course file and go on\n"
        "  --trace           print the world record after every tick instead of a summary:\n"
        "                    tick clock skierX skierY skierSpeed bodyAngle boardAngle monsterX\n"
        "                    monsterY deathCountdown livesLeft checkpointsPassed restartPoint\n"
        "                    crashCount collisionCount caughtCount\n"
        "  --help            this text\n"
        "\n"
        "Without --trace one summary line is printed:\n"
        "  completed=yes|no time=SECONDS lives=N crashes=N collisions=N caught=N ticks=N\n"
        "  first_caught=SECONDS (or never) headstart=SECONDS");
}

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

bool parseInt(const char* text, long low, long high, long& out) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno || !end || *end || end == text || value < low || value > high) return false;
    out = value;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    RideOptions options;
    long tickLimit = 12000;
    bool trace = false, idle = false;
    std::string dataDir = defaultDataDir(), inputFile, exportFile;

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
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
            options.seed = static_cast<unsigned int>(number);
        } else if (arg == "--mode") {
            const std::string mode = value("--mode");
            if (mode != "lives" && mode != "practice") { std::fprintf(stderr, "rider_bot: --mode is lives or practice\n"); return 2; }
            options.practice = mode == "practice";
        } else if (arg == "--rider") {
            const std::string rider = value("--rider");
            if (rider != "juno" && rider != "tali") { std::fprintf(stderr, "rider_bot: --rider is juno or tali\n"); return 2; }
            options.juno = rider == "juno";
        } else if (arg == "--ticks") {
            if (!parseInt(value("--ticks"), 0, 100000000, tickLimit)) { std::fprintf(stderr, "rider_bot: bad --ticks\n"); return 2; }
        } else if (arg == "--data") {
            dataDir = value("--data");
        } else if (arg == "--input") {
            inputFile = value("--input");
        } else if (arg == "--export") {
            exportFile = value("--export");
        } else if (arg == "--trace") {
            trace = true;
        } else if (arg == "--idle") {
            idle = true;
        } else {
            std::fprintf(stderr, "rider_bot: unknown option %s (see --help)\n", arg.c_str());
            return 2;
        }
    }

    FILE* recorded = nullptr;
    if (!inputFile.empty()) {
        recorded = std::fopen(inputFile.c_str(), "r");
        if (!recorded) { std::fprintf(stderr, "rider_bot: cannot read %s\n", inputFile.c_str()); return 2; }
    }
    // The export path is taken before the ride moves into its scratch folder.
    if (!exportFile.empty()) exportFile = std::filesystem::absolute(exportFile).string();

    if (!startHeadlessLibrary()) { std::fprintf(stderr, "rider_bot: cannot start the library\n"); return 1; }
    RideWorkspace workspace(dataDir);
    if (!workspace.ok()) { std::fprintf(stderr, "rider_bot: no data folder at %s\n", dataDir.c_str()); return 2; }

    RideSession ride(options);
    ride.buildCourse();
    if (!exportFile.empty() && !ride.exportCourse(exportFile)) {
        std::fprintf(stderr, "rider_bot: cannot write %s\n", exportFile.c_str());
        return 1;
    }

    BotPolicy policy;
    while (ride.ticksRun() < tickLimit && !ride.finished()) {
        TickInput in;
        if (recorded) {
            int dx = 0, left = 0, right = 0;
            if (std::fscanf(recorded, "%d %d %d", &dx, &left, &right) == 3) {
                in.mouseDX = dx;
                in.left = left != 0;
                in.right = right != 0;
            }
        } else if (!idle) {
            in = policy.decide(ride.play());
        }
        ride.tick(in);
        if (trace) ride.printTrace(stdout);
    }
    if (recorded) std::fclose(recorded);

    if (!trace) {
        const RideSummary s = ride.summary();
        char firstCaught[32] = "never";
        if (s.firstCaughtTime >= 0) std::snprintf(firstCaught, sizeof firstCaught, "%.2f", s.firstCaughtTime / 100.0);
        std::printf("completed=%s time=%.2f lives=%d crashes=%d collisions=%d caught=%d ticks=%d "
                    "first_caught=%s headstart=%.2f\n",
                    s.completed ? "yes" : "no", s.time / 100.0, s.livesLeft, s.crashes, s.collisions, s.caught,
                    s.ticks, firstCaught, s.headStart / 100.0);
    }
    return 0;
}
