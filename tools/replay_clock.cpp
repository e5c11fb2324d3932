// How far each replay's clock ran behind and ahead of its ticks, and what the verifier says of
// it: the figures behind the verifier's clock limits. Run in a folder that holds the data the
// replays were ridden on (portable mode).
//   replay_clock FILE...
#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "datafiles/replay_file.h"
#include "replay/replay_run.h"

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: replay_clock FILE...\n");
        return 2;
    }
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 2;
    set_color_depth(16);
    int refused = 0;
    std::printf("%-40s %7s %7s %7s  %s\n", "replay", "ticks", "behind", "ahead", "verdict");
    for (int i = 1; i < argc; ++i) {
        auto replay = std::make_unique<Replay>();
        std::string detail;
        if (loadReplay(argv[i], *replay, detail) != ReplayStatus::OK) {
            std::printf("%-40s not a usable replay (%s)\n", argv[i], detail.c_str());
            ++refused;
            continue;
        }
        const ReplayVerdict verdict = verifyReplay(*replay);
        std::printf("%-40s %7zu %7lld %7lld  %s\n", argv[i], replay->ticks.size(),
                    static_cast<long long>(verdict.clockBehind), static_cast<long long>(verdict.clockAhead),
                    verdict.verified ? "verified" : verdict.reason.c_str());
        if (!verdict.verified) ++refused;
    }
    return refused ? 1 : 0;
}
