// Juno and Tali's Grand Descent: the program's entry point. It hands the engine the game's
// services and the title screen as the first state, and the launch the replay actions, which
// belong to the game's states.
#include <allegro.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/game_services.h"
#include "core/launch.h"
#include "datafiles/replay_file.h"
#include "states/intro_state.h"
#include "states/replay_run.h"
#include "states/replay_state.h"

namespace {

int verifyReplay(const std::string& path) { return verifyReplayFile(path, stdout, stderr); }

CState* openReplay(const std::string& path) {
    static std::unique_ptr<Replay> replay;
    replay = std::make_unique<Replay>();
    std::string detail;
    const ReplayStatus status = loadReplay(path, *replay, detail);
    if (status != ReplayStatus::OK) {
        std::fprintf(stderr, "grand-descent: %s %s (%s)\n", path.c_str(), replayStatusText(status).c_str(), detail.c_str());
        return nullptr;
    }
    replayState().watch(replay.get());
    return &replayState();
}

}  // namespace

int main(int argc, char* argv[]) {
    LaunchActions actions;
    actions.verifyReplay = verifyReplay;
    actions.openReplay = openReplay;
    return launchGame(argc, argv, gameServices(), introState(), actions);
}
END_OF_MAIN()
