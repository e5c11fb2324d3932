/*
 * Turns argv into LaunchOptions with getopt_long. The one OPTIONS table feeds both the long-option
 * array that getopt_long reads and the help text, so every option in the help is parsed and every
 * parsed option is in the help. parseCommandLine reads all options first, then takes the leftover
 * course file for --edit, and only then checks for extra arguments and for options that exclude
 * each other. Each error goes through mistake, which sets exitNow with status 2; --help and
 * --version stop at once with status 0.
 */
#include "app/command_line.h"

#include <getopt.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>
#include <vector>

#ifndef GD_VERSION
#error "GD_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace {

// Long-only options start at 256 so their ids never clash with a short option character such as
// 'h' or 'V', or with the ':' that getopt_long returns for a missing value.
enum OptionId {
    OPT_HELP = 'h',
    OPT_VERSION = 'V',
    OPT_WINDOWED = 256,
    OPT_FULLSCREEN,
    OPT_DATADIR,
    OPT_USERDIR,
    OPT_MAX_FPS,
    OPT_REPLAY,
    OPT_VERIFY,
    OPT_SCALE,
    OPT_COURSE,
    OPT_EDIT,
};

// One row per option; valueName decides both whether getopt_long demands a value and the "--name
// VALUE" shown in the help.
struct OptionRow {
    const char* name;
    const char* valueName;   // nullptr: the option takes no value
    int id;
    const char* help;
};

// Row order is the order of the help lines; continuation lines of help are indented 18 spaces to
// sit under the help column (2 spaces plus the 16-wide name column).
const OptionRow OPTIONS[] = {
    {"windowed", nullptr, OPT_WINDOWED, "play in a window this time (settings.ini keeps its choice)"},
    {"fullscreen", nullptr, OPT_FULLSCREEN, "play full screen this time (settings.ini keeps its choice)"},
    {"scale", "N", OPT_SCALE, "play in a window N times 1024x768 this time (1 to 16; with --fullscreen\n"
                              "                  the full screen wins)"},
    {"max-fps", "N", OPT_MAX_FPS, "draw at most N frames a second (0: as fast as possible)"},
    {"datadir", "DIR", OPT_DATADIR, "read the game's data from DIR"},
    {"userdir", "DIR", OPT_USERDIR, "keep settings, controls, records and log in DIR"},
    {"replay", "FILE", OPT_REPLAY, "watch the recorded run FILE (P pauses, Esc leaves), then exit"},
    {"verify", "FILE", OPT_VERIFY, "hold the recorded run FILE to the installed courses and ride it again\n"
                                   "                  without display or sound; exit 0 verified, 1 refused or it\n"
                                   "                  differs, 2 not a usable replay"},
    {"course", "FILE", OPT_COURSE, "ride your own course FILE (.gdcourse) at once, as Juno in DoziVar mode"},
    {"edit", nullptr, OPT_EDIT, "open the course editor; with a FILE after it, on that course (a new\n"
                                "                  course is saved there)"},
    {"help", nullptr, OPT_HELP, "show this help and exit"},
    {"version", nullptr, OPT_VERSION, "show the version and exit"},
};

std::string programName(int argc, char* argv[]) {
    // Falls back to a fixed name when argv[0] is absent; otherwise only what follows the last '/'
    // is kept, e.g. "/usr/games/grand-descent" gives "grand-descent".
    if (argc < 1 || !argv[0]) return "grand-descent";
    std::string name = argv[0];
    const std::string::size_type slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// A whole non-negative decimal number that fits an int, or -1.
int frameCapValue(const char* text) {
    // Demanding a digit first rejects "", "-5", "+5" and " 5", which strtol would otherwise
    // accept.
    if (!text || *text < '0' || *text > '9') return -1;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // errno catches overflow of long, *end rejects trailing text ("60fps" gives -1), and the
    // INT_MAX test covers platforms where long is wider than int.
    if (errno != 0 || *end != '\0' || value > INT_MAX) return -1;
    return static_cast<int>(value);
}

ParsedCommandLine mistake(const std::string& program, const std::string& what, std::ostream& err) {
    err << program << ": " << what << "\n" << usageText(program);
    ParsedCommandLine parsed;
    parsed.exitNow = true;
    parsed.exitStatus = 2;
    return parsed;
}

}  // namespace

// GD_VERSION must be defined at build time; the #error above stops the build otherwise.
const char* gameVersion() { return GD_VERSION; }

std::string usageText(const std::string& program) {
    std::ostringstream text;
    text << "Usage: " << program << " [OPTION]...\n"
         << "Juno and Tali's Grand Descent, a downhill ride with a monster behind you.\n\n";
    for (const OptionRow& row : OPTIONS) {
        std::string left = std::string("--") + row.name;
        if (row.valueName) left += std::string(" ") + row.valueName;
        // Pads the name column to 16 characters, e.g. "--max-fps N" (11) gets 5 spaces; a name of
        // 16 or more still gets one space.
        text << "  " << left << std::string(left.size() < 16 ? 16 - left.size() : 1, ' ') << row.help << "\n";
    }
    return text.str();
}

ParsedCommandLine parseCommandLine(int argc, char* argv[], std::ostream& out, std::ostream& err) {
    const std::string program = programName(argc, argv);
    std::vector<option> longOptions;
    for (const OptionRow& row : OPTIONS) {
        // With a null flag pointer, getopt_long returns the row's id, which the switch below
        // tests.
        longOptions.push_back({row.name, row.valueName ? required_argument : no_argument, nullptr, row.id});
    }
    // getopt_long finds the end of the array by this all-zero row.
    longOptions.push_back({nullptr, 0, nullptr, 0});

    ParsedCommandLine parsed;
    LaunchOptions& options = parsed.options;
    // getopt keeps its place in globals: start afresh and report mistakes ourselves.
    optind = 0;
    opterr = 0;
    for (;;) {
        // Index of the word about to be read, so messages quote the option as typed; optind is
        // still 0 on the first pass, which means argv[1].
        const int before = optind ? optind : 1;
        // '+' stops at the first non-option word, leaving the --edit file for after the loop; the
        // leading ':' makes a missing value return ':' instead of '?'.
        const int id = getopt_long(argc, argv, "+:hV", longOptions.data(), nullptr);
        if (id == -1) break;
        switch (id) {
            case OPT_HELP:
                out << usageText(program);
                parsed.exitNow = true;
                return parsed;
            case OPT_VERSION:
                out << program << " " << gameVersion() << "\n";
                parsed.exitNow = true;
                return parsed;
            // The later of --windowed and --fullscreen wins.
            case OPT_WINDOWED: options.fullscreenOverride = 0; break;
            case OPT_EDIT: options.edit = true; break;
            case OPT_FULLSCREEN: options.fullscreenOverride = 1; break;
            case OPT_DATADIR:
            case OPT_USERDIR:
                // Rejects an empty value such as "--datadir="; a repeated option keeps its last
                // value.
                if (*optarg == '\0') return mistake(program, std::string("option '") + argv[before] + "' needs a folder", err);
                (id == OPT_DATADIR ? options.dataDir : options.userDir) = optarg;
                break;
            case OPT_MAX_FPS:
                // 0 passes and means no cap.
                options.maxFps = frameCapValue(optarg);
                if (options.maxFps < 0) return mistake(program, std::string("--max-fps needs a whole number of frames, not '") + optarg + "'", err);
                break;
            case OPT_SCALE:
                // The same parser serves here; a non-number gives -1 and fails the range test, as
                // do 0 and 17.
                options.windowScale = frameCapValue(optarg);
                if (options.windowScale < 1 || options.windowScale > 16) {
                    return mistake(program, std::string("--scale needs a whole number from 1 to 16, not '") + optarg + "'", err);
                }
                // --scale asks for a window only when nothing chose yet, so --fullscreen wins
                // whether it comes before or after --scale.
                if (options.fullscreenOverride < 0) options.fullscreenOverride = 0;
                break;
            case OPT_REPLAY:
            case OPT_VERIFY:
            case OPT_COURSE:
                if (*optarg == '\0') return mistake(program, std::string("option '") + argv[before] + "' needs a file", err);
                (id == OPT_REPLAY ? options.replayFile : id == OPT_VERIFY ? options.verifyFile : options.courseFile) = optarg;
                break;
            case ':':
            default: {
                // Guards argv against an index past the end.
                const std::string given = before < argc ? argv[before] : "?";
                if (id == ':') return mistake(program, "option '" + given + "' needs a value", err);
                return mistake(program, "unknown option '" + given + "'", err);
            }
        }
    }
    // --edit takes the one argument left over as its course file.
    if (options.edit && optind + 1 == argc && *argv[optind] != '\0') options.editFile = argv[optind++];
    // Scanning stopped at the first non-option, so "--edit a.gdcourse --windowed" leaves two words
    // and fails here, as does any word without --edit.
    if (optind < argc) return mistake(program, std::string("unexpected argument '") + argv[optind] + "'", err);
    // These checks run after all options are read, so the order on the command line does not
    // matter.
    if (!options.replayFile.empty() && !options.verifyFile.empty()) {
        return mistake(program, "--replay and --verify do not go together", err);
    }
    if (!options.courseFile.empty() && (!options.replayFile.empty() || !options.verifyFile.empty())) {
        return mistake(program, "--course does not go with --replay or --verify", err);
    }
    if (options.edit && (!options.courseFile.empty() || !options.replayFile.empty() || !options.verifyFile.empty())) {
        return mistake(program, "--edit does not go with --course, --replay or --verify", err);
    }
    // Reached with exitNow false and exitStatus 0.
    return parsed;
}
