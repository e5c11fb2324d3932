#include "app/launch.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/game_services.h"
#include "engine/engine.h"
#include "base/game_folders.h"
#include "datafiles/own_course_file.h"
#include "datafiles/replay_file.h"
#include "replay/replay_run.h"
#include "screens/intro_state.h"
#include "screens/play_state.h"
#include "screens/replay_state.h"

namespace {

// The state that shows the recorded run, or null when the file is no usable replay (said on
// stderr). The replay lives as long as the program.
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

int launchGame(int argc, char* argv[]) {
    const ParsedCommandLine parsed = parseCommandLine(argc, argv, std::cout, std::cerr);
    if (parsed.exitNow) return parsed.exitStatus;
    const LaunchOptions& options = parsed.options;
    FolderRequest request;
    request.dataDir = options.dataDir;
    request.userDir = options.userDir;
    GameFolders folders;
    std::string failure = chooseGameFolders(request, FolderEnvironment::current(), folders);
    // A replay is held to the installed data; checking it needs no player's folders, display or
    // sound.
    if (!options.verifyFile.empty()) {
        if (!failure.empty()) {
            std::cerr << failure << std::endl;
            return 2;
        }
        setGameFolders(folders);
        return verifyReplayFile(options.verifyFile, stdout, stderr);
    }
    if (failure.empty()) failure = preparePlayerFolders(folders);
    // Without data or a place for the player's files the game could only show a dead screen.
    if (!failure.empty()) {
        std::cerr << failure << std::endl;
        return 1;
    }
    setGameFolders(folders);
    CState* first = &introState();
    if (!options.courseFile.empty()) {
        // Refused here, before any window opens, with one line.
        OwnCourse course;
        std::string detail;
        const OwnCourseStatus status = loadOwnCourse(options.courseFile, course, detail);
        if (status != OwnCourseStatus::OK) {
            std::fprintf(stderr, "grand-descent: %s %s (%s)\n", options.courseFile.c_str(),
                         ownCourseStatusText(status).c_str(), detail.c_str());
            return 2;
        }
        playState().ownCourseFirst = options.courseFile;
        first = &playState();
    }
    if (options.edit) {
        const std::string failure = playState().editFirst(options.editFile);
        if (!failure.empty()) {
            std::fprintf(stderr, "grand-descent: %s\n", failure.c_str());
            return 2;
        }
        first = &playState();
    }
    if (!options.replayFile.empty()) {
        first = openReplay(options.replayFile);
        if (!first) return 2;
    }
    EngineOptions engineOptions;
    engineOptions.fullscreenOverride = options.fullscreenOverride;
    engineOptions.maxFps = options.maxFps;
    engineOptions.windowScale = options.windowScale;
    return runGame(engineOptions, gameServices(), *first);
}
