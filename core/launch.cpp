#include "core/launch.h"

#include <iostream>

#include "core/command_line.h"
#include "core/engine.h"
#include "core/game_folders.h"
#include "core/paths.h"

int launchGame(int argc, char* argv[], const EngineServices& services, CState& firstState,
               const LaunchActions& actions) {
    const ParsedCommandLine parsed = parseCommandLine(argc, argv, std::cout, std::cerr);
    if (parsed.exitNow) return parsed.exitStatus;
    // A replay carries its course and tuning: checking it needs no folders, display or sound.
    if (!parsed.options.verifyFile.empty()) {
        return actions.verifyReplay ? actions.verifyReplay(parsed.options.verifyFile) : 2;
    }

    FolderRequest request;
    request.dataDir = parsed.options.dataDir;
    request.userDir = parsed.options.userDir;
    GameFolders folders;
    std::string failure = chooseGameFolders(request, FolderEnvironment::current(), folders);
    if (failure.empty()) failure = preparePlayerFolders(folders);
    // Without data or a place for the player's files the game could only show a dead screen.
    if (!failure.empty()) {
        std::cerr << failure << std::endl;
        return 1;
    }
    setGameFolders(folders);
    CState* first = &firstState;
    if (!parsed.options.replayFile.empty()) {
        first = actions.openReplay ? actions.openReplay(parsed.options.replayFile) : nullptr;
        if (!first) return 2;
    }
    return runGame(parsed.options, services, *first);
}
