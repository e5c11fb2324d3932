// The command line: options, help, version and mistakes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

// One parse's result, together with everything the parser wrote to each stream, so tests can
// require that help goes to out and mistakes go to err.
struct Parsed {
    ParsedCommandLine parsed;
    std::string out, err;
};

Parsed parse(std::vector<std::string> args) {
    // The parser sees the program path as argv[0], as main would, so each test's own words start
    // at index 1.
    args.insert(args.begin(), "/usr/games/grand-descent");
    std::vector<char*> argv;
    // The pointers point into the strings of args, which must stay unchanged and alive until the
    // parse returns; the list ends with a null, as main's does.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::ostringstream out, err;
    Parsed run;
    run.parsed = parseCommandLine(static_cast<int>(args.size()), argv.data(), out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

TEST(CommandLineTest, OptionsReachTheLaunchOptions) {
    // Each row gives the words, then the expected full-screen override, frame cap, folders and
    // window scale. -1 and the empty string mean the option was not given, and windowScale
    // defaults to -1 for rows that leave it out.
    const struct {
        std::vector<std::string> args;
        int fullscreen, maxFps;
        const char* dataDir;
        const char* userDir;
        int windowScale = -1;
    } cases[] = {
        {{}, -1, -1, "", ""},
        {{"--windowed"}, 0, -1, "", ""},
        {{"--fullscreen"}, 1, -1, "", ""},
        {{"--fullscreen", "--windowed"}, 0, -1, "", ""},   // the last word counts
        {{"--max-fps", "60"}, -1, 60, "", ""},
        {{"--max-fps=0"}, -1, 0, "", ""},
        {{"--datadir", "/opt/gd data", "--userdir=/tmp/u"}, -1, -1, "/opt/gd data", "/tmp/u"},
        {{"--win"}, 0, -1, "", ""},   // an unambiguous prefix, as getopt_long allows
        {{"--scale", "2"}, 0, -1, "", "", 2},   // a window scale means a window
        {{"--scale=16"}, 0, -1, "", "", 16},
        {{"--fullscreen", "--scale", "3"}, 1, -1, "", "", 3},   // full screen wins, either order
        {{"--scale", "3", "--fullscreen"}, 1, -1, "", "", 3},
    };
    // Every row must parse without a mistake and reach the options exactly as listed.
    for (const auto& c : cases) {
        const Parsed run = parse(c.args);
        // The error text is printed beside a failure, so a rejected row shows what the parser
        // said.
        EXPECT_FALSE(run.parsed.exitNow) << run.err;
        EXPECT_EQ(run.parsed.options.fullscreenOverride, c.fullscreen);
        EXPECT_EQ(run.parsed.options.maxFps, c.maxFps);
        EXPECT_EQ(run.parsed.options.dataDir, c.dataDir);
        EXPECT_EQ(run.parsed.options.userDir, c.userDir);
        EXPECT_EQ(run.parsed.options.windowScale, c.windowScale);
        EXPECT_EQ(run.err, "");
    }
}

TEST(CommandLineTest, HelpAndVersionPrintToStdoutAndEndWithZero) {
    // The bogus word after --version is not reported as a mistake: the status is 0 and only the
    // version line goes to stdout.
    const Parsed version = parse({"--version", "--bogus"});
    EXPECT_TRUE(version.parsed.exitNow);
    EXPECT_EQ(version.parsed.exitStatus, 0);
    EXPECT_EQ(version.out, "grand-descent 1.0.0\n");

    // An option before -h does not keep the help from being printed, and nothing goes to stderr.
    const Parsed help = parse({"--windowed", "-h"});
    EXPECT_TRUE(help.parsed.exitNow);
    EXPECT_EQ(help.parsed.exitStatus, 0);
    EXPECT_EQ(help.err, "");
    // Each option must appear somewhere in the help text, with its value placeholder where it
    // takes one.
    for (const char* option : {"--windowed", "--fullscreen", "--max-fps N", "--scale N", "--datadir DIR", "--userdir DIR", "--help", "--version"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
}

TEST(CommandLineTest, MistakesNameThemselvesAndPrintTheUsageToStderrWithStatusTwo) {
    // Each row gives the exact first line of stderr; the usage text must follow it.
    const struct {
        std::vector<std::string> args;
        const char* firstLine;
    } cases[] = {
        {{"--bogus"}, "grand-descent: unknown option '--bogus'"},
        {{"-x"}, "grand-descent: unknown option '-x'"},
        {{"--datadir"}, "grand-descent: option '--datadir' needs a value"},
        {{"--userdir="}, "grand-descent: option '--userdir=' needs a folder"},
        {{"--max-fps", "sixty"}, "grand-descent: --max-fps needs a whole number of frames, not 'sixty'"},
        {{"--max-fps", "-5"}, "grand-descent: --max-fps needs a whole number of frames, not '-5'"},
        {{"--max-fps", "99999999999"}, "grand-descent: --max-fps needs a whole number of frames, not '99999999999'"},
        {{"--max-fps", "60x"}, "grand-descent: --max-fps needs a whole number of frames, not '60x'"},
        {{"--scale", "0"}, "grand-descent: --scale needs a whole number from 1 to 16, not '0'"},
        {{"--scale", "17"}, "grand-descent: --scale needs a whole number from 1 to 16, not '17'"},
        {{"--scale", "1.5"}, "grand-descent: --scale needs a whole number from 1 to 16, not '1.5'"},
        {{"--scale"}, "grand-descent: option '--scale' needs a value"},
        {{"level2"}, "grand-descent: unexpected argument 'level2'"},
    };
    for (const auto& c : cases) {
        const Parsed run = parse(c.args);
        EXPECT_TRUE(run.parsed.exitNow) << c.firstLine;
        EXPECT_EQ(run.parsed.exitStatus, 2) << c.firstLine;
        // A mistake writes nothing to stdout.
        EXPECT_EQ(run.out, "");
        // Only the first line is compared exactly; the rest only has to hold the usage line, which
        // is checked next.
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.firstLine);
        EXPECT_NE(run.err.find("Usage: grand-descent [OPTION]..."), std::string::npos);
    }
}

TEST(CommandLineTest, ReplayAndVerifyTakeOneFileEach) {
    // Both the file and a later option are read, and the other file option stays empty.
    const Parsed replay = parse({"--replay", "replays/best-2.gdr", "--windowed"});
    EXPECT_FALSE(replay.parsed.exitNow) << replay.err;
    EXPECT_EQ(replay.parsed.options.replayFile, "replays/best-2.gdr");
    EXPECT_EQ(replay.parsed.options.verifyFile, "");
    // The value may also follow an equals sign.
    const Parsed verify = parse({"--verify=last.gdr"});
    EXPECT_FALSE(verify.parsed.exitNow) << verify.err;
    EXPECT_EQ(verify.parsed.options.verifyFile, "last.gdr");

    // Giving both files, an empty value after the equals sign, or no value at all each ends with
    // status 2.
    const struct {
        std::vector<std::string> args;
        const char* firstLine;
    } mistakes[] = {
        {{"--replay", "a.gdr", "--verify", "b.gdr"}, "grand-descent: --replay and --verify do not go together"},
        {{"--verify="}, "grand-descent: option '--verify=' needs a file"},
        {{"--replay"}, "grand-descent: option '--replay' needs a value"},
    };
    for (const auto& c : mistakes) {
        const Parsed run = parse(c.args);
        EXPECT_TRUE(run.parsed.exitNow) << c.firstLine;
        EXPECT_EQ(run.parsed.exitStatus, 2) << c.firstLine;
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.firstLine);
    }
}

// --course goes with neither --replay nor --verify, whichever comes first, and both cases use the
// same message.
TEST(CommandLineTest, CourseTakesAFileAndGoesWithNoReplay) {
    const Parsed course = parse({"--course", "courses/mine.gdcourse", "--windowed"});
    EXPECT_FALSE(course.parsed.exitNow) << course.err;
    EXPECT_EQ(course.parsed.options.courseFile, "courses/mine.gdcourse");

    const struct {
        std::vector<std::string> args;
        const char* firstLine;
    } mistakes[] = {
        {{"--course", "a.gdcourse", "--verify", "b.gdr"}, "grand-descent: --course does not go with --replay or --verify"},
        {{"--replay", "b.gdr", "--course", "a.gdcourse"}, "grand-descent: --course does not go with --replay or --verify"},
        {{"--course="}, "grand-descent: option '--course=' needs a file"},
        {{"--course"}, "grand-descent: option '--course' needs a value"},
    };
    for (const auto& c : mistakes) {
        const Parsed run = parse(c.args);
        EXPECT_TRUE(run.parsed.exitNow) << c.firstLine;
        EXPECT_EQ(run.parsed.exitStatus, 2) << c.firstLine;
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.firstLine);
    }
}

// --edit may stand alone or take the next bare word as its file, even when another option comes
// between them, as the last row shows.
TEST(CommandLineTest, EditTakesAnOptionalFileAfterIt) {
    const struct {
        std::vector<std::string> args;
        std::string file;
    } good[] = {
        {{"--edit"}, ""},
        {{"--edit", "courses/hill.gdcourse"}, "courses/hill.gdcourse"},
        {{"--windowed", "--edit", "new.gdcourse"}, "new.gdcourse"},
        {{"--edit", "--windowed", "x.gdcourse"}, "x.gdcourse"},
    };
    for (const auto& c : good) {
        const Parsed run = parse(c.args);
        EXPECT_FALSE(run.parsed.exitNow) << run.err;
        EXPECT_TRUE(run.parsed.options.edit);
        EXPECT_EQ(run.parsed.options.editFile, c.file);
    }
    // A second bare word after --edit's file is unexpected, and the message names the first of the
    // two words; without --edit any bare word is unexpected.
    const struct {
        std::vector<std::string> args;
        const char* firstLine;
    } mistakes[] = {
        {{"--edit", "a.gdcourse", "b.gdcourse"}, "grand-descent: unexpected argument 'a.gdcourse'"},
        {{"stray.gdcourse"}, "grand-descent: unexpected argument 'stray.gdcourse'"},
        {{"--edit", "--course", "a.gdcourse"}, "grand-descent: --edit does not go with --course, --replay or --verify"},
        {{"--edit", "--verify", "a.gdr"}, "grand-descent: --edit does not go with --course, --replay or --verify"},
    };
    for (const auto& c : mistakes) {
        const Parsed run = parse(c.args);
        EXPECT_TRUE(run.parsed.exitNow) << c.firstLine;
        EXPECT_EQ(run.parsed.exitStatus, 2) << c.firstLine;
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.firstLine);
    }
}

TEST(CommandLineTest, EachParseStartsAfresh) {
    // getopt keeps its position in globals; a second parse must not carry on from the first.
    parse({"--datadir", "/a", "--windowed"});
    const Parsed second = parse({"--userdir", "/b"});
    EXPECT_FALSE(second.parsed.exitNow);
    EXPECT_EQ(second.parsed.options.userDir, "/b");
    // -1 also shows that the first parse's --windowed left nothing behind in the options.
    EXPECT_EQ(second.parsed.options.fullscreenOverride, -1);
}

}  // namespace
