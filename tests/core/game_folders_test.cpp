// Where the game finds its data and keeps the player's files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/game_folders.h"
#include "base/paths.h"
#include "support/temp_dir.h"

namespace {

// Puts portable mode back whatever a test chose.
struct FoldersGuard {
    // Restores a default GameFolders, which is portable mode, when the test ends, also when a
    // failed ASSERT returns early.
    ~FoldersGuard() { setGameFolders(GameFolders()); }
};

TEST(NativePathTest, PortableModeKeepsEveryPathRelativeAsWritten) {
    FoldersGuard guard;
    setGameFolders(GameFolders());
    // Backslashes become slashes, doubled slashes stay as written, and no folder is put in front
    // in portable mode.
    EXPECT_EQ(nativePath("data\\states\\play-1.hms"), "data/states/play-1.hms");
    EXPECT_EQ(nativePath("data//ogg//s1.ogg"), "data//ogg//s1.ogg");
    EXPECT_EQ(nativePath("data\\control-1.hmd"), "data/control-1.hmd");
    EXPECT_EQ(nativePath("settings.ini"), "settings.ini");
    EXPECT_EQ(nativePath("replays/run.rpl"), "replays/run.rpl");
    EXPECT_EQ(recordsFolderPath("replays\\best-1.gdr"), "replays/best-1.gdr");
}

TEST(NativePathTest, InstalledModePlacesDataAndEachPlayerFileInItsFolder) {
    FoldersGuard guard;
    GameFolders folders;
    folders.portable = false;
    folders.dataDir = "/usr/share/games/grand-descent";
    folders.configDir = "/home/p/.config/grand-descent/";   // a trailing slash is not doubled
    folders.recordsDir = "/home/p/.local/share/grand-descent";
    folders.stateDir = "/home/p/.local/state/grand-descent";
    setGameFolders(folders);
    // A leading data segment is replaced by dataDir, so "data\\states\\bin-2.hmb" becomes dataDir
    // + "/states/bin-2.hmb"; settings.ini and data\\control-1.hmd go to configDir, score.brd to
    // recordsDir and log.dat to stateDir.
    const struct {
        const char* written;
        const char* opened;
    } cases[] = {
        {"data\\bitmap-1.hmd", "/usr/share/games/grand-descent/bitmap-1.hmd"},
        {"data\\states\\bin-2.hmb", "/usr/share/games/grand-descent/states/bin-2.hmb"},
        {"data//ogg//s1.ogg", "/usr/share/games/grand-descent//ogg//s1.ogg"},
        {"data\\img\\rock.bmp", "/usr/share/games/grand-descent/img/rock.bmp"},
        {"settings.ini", "/home/p/.config/grand-descent/settings.ini"},
        {"data\\control-1.hmd", "/home/p/.config/grand-descent/control-1.hmd"},
        {"score.brd", "/home/p/.local/share/grand-descent/score.brd"},
        {"log.dat", "/home/p/.local/state/grand-descent/log.dat"},
        // Not one of the game's own names: stays with the working directory.
        {"rock.bmp", "rock.bmp"},
        {"database/x", "database/x"},
        {"/tmp/absolute", "/tmp/absolute"},
    };
    // "database/x" shows only a whole data segment is matched, not a name that merely begins with
    // data.
    for (const auto& c : cases) EXPECT_EQ(nativePath(c.written), c.opened) << c.written;
    // What the game keeps beside the records goes to the records folder, whatever its name.
    EXPECT_EQ(recordsFolderPath("replays/best-1.gdr"), "/home/p/.local/share/grand-descent/replays/best-1.gdr");
    // Even a path under data/ goes to the records folder here, not to dataDir.
    EXPECT_EQ(recordsFolderPath("data/x"), "/home/p/.local/share/grand-descent/data/x");
}

// A folder that holds game data as the game recognises it.
void makeData(const ScopedTempDir& tmp, const std::string& dir) {
    // Both definition files make the folder count as game data in the search below.
    tmp.writeFile(dir + "/bitmap-1.hmd", "[guidelines]\n");
    tmp.writeFile(dir + "/control-1.hmd", "[controlTypes]\nuseKeyboard = 1\nuseMouse = 1\n");
}

TEST(GameFoldersTest, DataAndPlayerFoldersFollowTheSearchOrder) {
    FoldersGuard guard;
    ScopedTempDir tmp;
    const std::string root = tmp.path();
    makeData(tmp, "flag/data");
    makeData(tmp, "env/data");
    makeData(tmp, "cwd/data");
    makeData(tmp, "build/data");
    makeData(tmp, "prefix/share/games/grand-descent");
    // plain/data exists but holds neither definition file, so the search must pass over it.
    tmp.writeFile("plain/data/readme.txt", "not the game's data\n");
    // prefix/games is a program folder with no data/ beside it, whose installed data lies at
    // ../share/games/grand-descent; empty is a working directory without data/.
    mkdir((root + "/prefix/games").c_str(), 0755);
    mkdir((root + "/empty").c_str(), 0755);

    struct Case {
        const char* what;
        std::string flagData, envData, cwd, programDir, userDir;
        bool portable;
        std::string dataDir, configDir, recordsDir, stateDir;
    };
    // With no XDG variables set, the player folders fall back under home: .config, .local/share
    // and .local/state, each with grand-descent appended.
    const std::string home = root + "/home";
    const std::string xdgConfig = home + "/.config/grand-descent";
    const std::string xdgData = home + "/.local/share/grand-descent";
    const std::string xdgState = home + "/.local/state/grand-descent";
    // Each case empties the sources above the one it tests; a portable result leaves all four
    // folder strings empty, and --userdir with data/ in the working directory keeps dataDir as the
    // relative "data" but turns portable off.
    const std::vector<Case> cases = {
        {"--datadir wins", root + "/flag/data", root + "/env/data", root + "/cwd", root + "/build", "",
         false, root + "/flag/data", xdgConfig, xdgData, xdgState},
        {"then the variable", "", root + "/env/data", root + "/cwd", root + "/build", "",
         false, root + "/env/data", xdgConfig, xdgData, xdgState},
        {"then data/ in the working directory: portable", "", "", root + "/cwd", root + "/build", "",
         true, "", "", "", ""},
        {"a data/ without definition files is not the game's", "", "", root + "/plain", root + "/build", "",
         false, root + "/build/data", xdgConfig, xdgData, xdgState},
        {"then data/ beside the program", "", "", root + "/empty", root + "/build", "",
         false, root + "/build/data", xdgConfig, xdgData, xdgState},
        {"then the installed folder", "", "", root + "/empty", root + "/prefix/games", "",
         false, root + "/prefix/share/games/grand-descent", xdgConfig, xdgData, xdgState},
        {"--userdir takes all the player's files, even when portable", "", "", root + "/cwd", root + "/build", root + "/mine",
         false, "data", root + "/mine", root + "/mine", root + "/mine"},
    };
    for (const Case& c : cases) {
        FolderRequest request{c.flagData, c.userDir};
        FolderEnvironment env;
        env.workingDir = c.cwd;
        env.programDir = c.programDir;
        env.dataVariable = c.envData;
        env.home = home;
        GameFolders out;
        // An empty message means success.
        ASSERT_EQ(chooseGameFolders(request, env, out), "") << c.what;
        EXPECT_EQ(out.portable, c.portable) << c.what;
        EXPECT_EQ(out.dataDir, c.dataDir) << c.what;
        EXPECT_EQ(out.configDir, c.configDir) << c.what;
        EXPECT_EQ(out.recordsDir, c.recordsDir) << c.what;
        EXPECT_EQ(out.stateDir, c.stateDir) << c.what;
    }
}

TEST(GameFoldersTest, XdgVariablesPlaceThePlayerFilesWhenAbsolute) {
    ScopedTempDir tmp;
    makeData(tmp, "prefix/share/games/grand-descent");
    FolderEnvironment env;
    env.workingDir = tmp.path();
    env.programDir = tmp.path() + "/prefix/games";
    env.home = "/home/p";
    env.xdgConfigHome = "/cfg";
    env.xdgDataHome = "relative/is/ignored";
    env.xdgStateHome = "/state/";
    GameFolders out;
    ASSERT_EQ(chooseGameFolders(FolderRequest(), env, out), "");
    // /cfg gets grand-descent appended, "/state/" does so without a doubled slash, and the
    // relative XDG_DATA_HOME is passed over for the home fallback.
    EXPECT_EQ(out.configDir, "/cfg/grand-descent");
    EXPECT_EQ(out.recordsDir, "/home/p/.local/share/grand-descent");
    EXPECT_EQ(out.stateDir, "/state/grand-descent");
}

TEST(GameFoldersTest, FailuresNameThePathThatFailed) {
    ScopedTempDir tmp;
    makeData(tmp, "prefix/share/games/grand-descent");
    tmp.writeFile("nodata/readme.txt", "x");
    const std::string root = tmp.path();
    struct Case {
        const char* what;
        std::string flagData, envData, programDir, home, mentions;
    };
    // For "nothing found" the program folder is root/nodata, so the installed location tried is
    // one level up, root, plus share/games/grand-descent.
    const std::vector<Case> cases = {
        {"--datadir without data", root + "/nodata", "", root + "/prefix/games", "/h", root + "/nodata (--datadir)"},
        {"variable without data", "", root + "/nodata", root + "/prefix/games", "/h", root + "/nodata (GRAND_DESCENT_DATA)"},
        {"nothing found", "", "", root + "/nodata", "/h", root + "/share/games/grand-descent"},
        {"no home", "", "", root + "/prefix/games", "", "HOME is not set"},
    };
    for (const Case& c : cases) {
        FolderEnvironment env;
        env.workingDir = root;
        env.programDir = c.programDir;
        env.dataVariable = c.envData;
        env.home = c.home;
        GameFolders out;
        const std::string failure = chooseGameFolders({c.flagData, ""}, env, out);
        // Every failure is one line that starts with "grand-descent: " and names the path tried,
        // with the source in parentheses when the path came from the flag or the variable.
        EXPECT_NE(failure.find(c.mentions), std::string::npos) << c.what << ": " << failure;
        EXPECT_EQ(failure.find('\n'), std::string::npos) << c.what;
        EXPECT_EQ(failure.rfind("grand-descent: ", 0), 0u) << c.what;
    }
}

// An installed layout under the temp root, with data in share and player folders under home, so
// every folder is absolute.
GameFolders installedFolders(const std::string& root) {
    GameFolders folders;
    folders.portable = false;
    folders.dataDir = root + "/share";
    folders.configDir = root + "/home/.config/grand-descent";
    folders.recordsDir = root + "/home/.local/share/grand-descent";
    folders.stateDir = root + "/home/.local/state/grand-descent";
    return folders;
}

TEST(PlayerFoldersTest, MadeAndGivenACopyOfTheShippedControlFileOnce) {
    ScopedTempDir tmp;
    makeData(tmp, "share");
    const GameFolders folders = installedFolders(tmp.path());
    // The first call makes the records and state folders and copies the shipped control-1.hmd byte
    // for byte into the config folder.
    ASSERT_EQ(preparePlayerFolders(folders), "");
    EXPECT_TRUE(tmp.exists("home/.local/share/grand-descent"));
    EXPECT_TRUE(tmp.exists("home/.local/state/grand-descent"));
    EXPECT_EQ(tmp.readFile("home/.config/grand-descent/control-1.hmd"), tmp.readFile("share/control-1.hmd"));

    // The player's own choice is never replaced by the shipped one again.
    tmp.writeFile("home/.config/grand-descent/control-1.hmd", "[controlTypes]\nuseKeyboard = 1\n");
    ASSERT_EQ(preparePlayerFolders(folders), "");
    EXPECT_EQ(tmp.readFile("home/.config/grand-descent/control-1.hmd"), "[controlTypes]\nuseKeyboard = 1\n");
    // No .new file is left beside it either.
    EXPECT_FALSE(tmp.exists("home/.config/grand-descent/control-1.hmd.new"));
}

TEST(PlayerFoldersTest, NoShippedControlFileLeavesThePlayerWithoutOne) {
    ScopedTempDir tmp;
    tmp.writeFile("share/bitmap-1.hmd", "[guidelines]\n");
    // Only bitmap-1.hmd is shipped; preparing still succeeds and copies nothing.
    ASSERT_EQ(preparePlayerFolders(installedFolders(tmp.path())), "");
    EXPECT_FALSE(tmp.exists("home/.config/grand-descent/control-1.hmd"));
}

TEST(PlayerFoldersTest, PortableModeTouchesNothing) {
    ScopedTempDir tmp;
    // A default GameFolders is portable, so nothing is made under the temp folder.
    EXPECT_EQ(preparePlayerFolders(GameFolders()), "");
    EXPECT_FALSE(tmp.exists("home"));
}

TEST(PlayerFoldersTest, AFolderThatCannotBeMadeOrWrittenIsNamed) {
    ScopedTempDir tmp;
    makeData(tmp, "share");
    tmp.writeFile("afile", "");
    struct Case {
        std::string configDir, stateDir, mentions;
        bool needsPlainUser;   // permissions do not stop root
    };
    const std::string root = tmp.path();
    const GameFolders base = installedFolders(root);
    // The message names the first folder that could not be made, not the full target: root/afile
    // is a plain file, so nothing can go under it, and for root/locked/sub/grand-descent it is
    // root/locked/sub that fails inside the unwritable locked; the last case's folder already
    // exists, so its failure is writing in it.
    const std::vector<Case> cases = {
        {root + "/afile/grand-descent", base.stateDir, "cannot make folder " + root + "/afile: ", false},
        {"/proc/gd-no-such/grand-descent", base.stateDir, "cannot make folder /proc/gd-no-such: ", false},
        {root + "/locked/sub/grand-descent", base.stateDir, "cannot make folder " + root + "/locked/sub: ", true},
        {base.configDir, root + "/readonly/grand-descent", "cannot write in " + root + "/readonly/grand-descent: ", true},
    };
    // The keep files make these folders exist before their modes are cut to 0500, read and enter
    // without write.
    tmp.writeFile("locked/keep", "");
    tmp.writeFile("readonly/grand-descent/keep", "");
    chmod((root + "/locked").c_str(), 0500);
    chmod((root + "/readonly/grand-descent").c_str(), 0500);
    for (const Case& c : cases) {
        // Root ignores these permission bits, so the two cases that rely on them are skipped when
        // running as root.
        if (c.needsPlainUser && geteuid() == 0) continue;
        GameFolders folders = base;
        folders.configDir = c.configDir;
        folders.stateDir = c.stateDir;
        const std::string failure = preparePlayerFolders(folders);
        EXPECT_EQ(failure.rfind("grand-descent: " + c.mentions, 0), 0u) << failure;
    }
    // Write permission is given back so the temporary folder can be removed.
    chmod((root + "/locked").c_str(), 0700);
    chmod((root + "/readonly/grand-descent").c_str(), 0700);
}

}  // namespace
