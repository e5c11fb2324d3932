// The game's command line: what the player asked for when starting it.
//
// Adding an option takes one row in the option table of command_line.cpp (its name, whether it
// takes a value, and its line of help) and one case in parseCommandLine that stores it here.
#pragma once

#include <ostream>
#include <string>

struct LaunchOptions {
    int fullscreenOverride = -1;   // -1: settings.ini decides; 0: a window, 1: full screen (this run only)
    std::string dataDir;           // "" = search as usual
    std::string userDir;           // "" = the player's usual folders
    int maxFps = -1;               // -1: settings.ini decides; 0: no cap
    int windowScale = -1;          // --scale N: a window N times 1024x768 (this run only); -1: settings.ini
    std::string replayFile;        // --replay: show this recorded run, then end
    std::string verifyFile;        // --verify: re-ride this recorded run headless and report
    std::string courseFile;        // --course: ride this own course (.gdcourse) at once
    bool edit = false;             // --edit [FILE]: open the course editor first
    std::string editFile;          // the course file it opens ("": the course of this session)
};

// What to do after reading the command line.
struct ParsedCommandLine {
    LaunchOptions options;
    bool exitNow = false;   // --help, --version or a mistake: end with exitStatus, start nothing
    int exitStatus = 0;     // 0 after --help/--version, 2 after a mistake
};

// Reads argv with getopt_long. Help and the version go to `out`; a mistake prints one line naming
// it and then the usage to `err`.
ParsedCommandLine parseCommandLine(int argc, char* argv[], std::ostream& out, std::ostream& err);

// The usage text printed by --help.
std::string usageText(const std::string& program);

// The game's version, "1.0.0".
const char* gameVersion();
