#include "core/launch.h"

#include <iostream>

#include "core/command_line.h"
#include "core/engine.h"
#include "core/game_folders.h"
#include "core/paths.h"

int launchGame(int argc, char* argv[], const EngineServices& services, CState& firstState) {
    const ParsedCommandLine parsed = parseCommandLine(argc, argv, std::cout, std::cerr);
    if (parsed.exitNow) return parsed.exitStatus;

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
    return runGame(parsed.options, services, firstState);
}
