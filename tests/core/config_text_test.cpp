// Only ASCII reaches the library's configuration reader: it loops forever on some invalid byte
// sequences (found by fuzzing the tuning files: 0xFF followed by seven 0x9D) and writes past its
// line buffer on long lines of multi-byte characters (found by fuzzing, confirmed with valgrind).
#include <allegro.h>
#include <gtest/gtest.h>

#include <string>

#include "base/config_text.h"
#include "datafiles/records.h"
#include "datafiles/tuning_vars.h"
#include "support/temp_dir.h"

namespace {

const std::string hangBytes = "\xff\x9d\x9d\x9d\x9d\x9d\x9d\x9d";

struct AsciiCase {
    const char* what;
    std::string in;
    std::string out;
};

TEST(AsciiConfigTextTest, KeepsAsciiAndMarksEveryOtherByte) {
    const AsciiCase cases[] = {
        {"ascii", "[world]\nkey = value # note\n", "[world]\nkey = value # note\n"},
        {"control characters and NUL stay", std::string("a\0b\tc\r\n", 7), std::string("a\0b\tc\r\n", 7)},
        {"the bytes that stall the library", hangBytes, "????????"},
        {"utf-8 characters, byte by byte", "\xc3\xa9\xe2\x82\xac", "?????"},
        {"latin-1 text", "caf\xe9 = 1\n", "caf? = 1\n"},
        {"empty", "", ""},
    };
    for (const AsciiCase& c : cases) EXPECT_EQ(asciiConfigText(c.in), c.out) << c.what;
}

TEST(ConfigTextTest, ATuningFileWithStrayBytesStillLoads) {
    ScopedTempDir dir;
    std::string euros;
    for (int i = 0; i < 300; ++i) euros += "\xe2\x82\xac";
    dir.writeFile("data/states/play-1.hms", "[include]\nimageSet = noLoad\n# " + hangBytes + "\n# " + euros +
                                                "\n[world]\ncvar_mapLivesThisLevel = 4\ncvar_" + hangBytes + " = 9\n");
    TuningVars vars;
    EXPECT_EQ(loadTuningFile(vars, "play-1", ConfigAfterLoad::DESELECT), 0);
    EXPECT_EQ(vars.cvar_mapLivesThisLevel, 4);
    // The loader never writes a tuning file, cleaned or not.
    EXPECT_NE(dir.readFile("data/states/play-1.hms").find(hangBytes), std::string::npos);
}

TEST(ConfigTextTest, ARecordsFileWithStrayBytesKeepsItsRecords) {
    ScopedTempDir dir;
    dir.writeFile("score.brd", "# " + hangBytes + "\n[scores]\ndontcheat = 13535\n\n[p]\nbt = 4523\nmlae = 3\nftc = 0\nfb = 2\nfc = 1\n");
    RecordsTable t{};
    loadRecords(t);
    releaseConfig("");
    EXPECT_EQ(t.values[0][RECORD_BEST_TIME], 4523);
    // A load that changes nothing never rewrites the player's file just to clean it.
    EXPECT_NE(dir.readFile("score.brd").find(hangBytes), std::string::npos);

    dir.writeFile("score.brd", "[scores]\ndontcheat = 1\n" + hangBytes + "\n");
    saveRecords(t);
    RecordsTable back{};
    loadRecords(back);
    releaseConfig("");
    EXPECT_EQ(back.values[0][RECORD_BEST_TIME], 4523);
}

// The files the game writes hold exactly the bytes the library's own writer gave them when it
// wrote the file in place: only the way the bytes reach the disk changed.
TEST(ConfigWritingTest, WritesTheSameBytesAsTheLibraryWritingInPlace) {
    struct Fixture {
        const char* what;
        const char* bytes;   // nullptr: no file yet
    } fixtures[] = {
        {"no file", nullptr},
        {"empty file", ""},
        {"as the game writes it", "[game]\nfullscreen = 1\n\n[audio]\nlastUsed = DIGI_ALSA\n"},
        {"hand-edited, no section breaks, comments",
         "# mine\n[scores]\ndontcheat = 1\n[p]\nbt = 4\n; note\n[e]\nfc = 2\n  spaced   =  7  \n"},
        {"windows line ends and a duplicate key", "[audio]\r\nmaxvolumemusic = 3\r\nmaxvolumemusic = 9\r\n"},
        {"bytes above 0x7F", "# caf\xc3\xa9\n[game]\nfullscreen = 0\n\xff\x9d = x\n"},
        {"no line end at the end", "[controlTypes]\nuseMouse = 1"},
    };
    struct Edit {
        const char* what;
        void (*apply)();
    } edits[] = {
        {"nothing", [] {}},
        {"the display's setting", [] { set_config_int("game", "fullscreen", get_config_int("game", "fullscreen", 1) ? 1 : 0); }},
        {"the sound driver and volumes",
         [] {
             set_config_string("audio", "lastUsed", "DIGI_ALSA");
             set_config_int("audio", "maxvolumemaster", 230);
             set_config_int("audio", "maxvolumemusic", 127);
         }},
        {"the control keys",
         [] {
             for (const char* key : {"useKeyboard", "useMouse", "useJoysticks"}) {
                 set_config_int("controlTypes", key, get_config_int("controlTypes", key, 0));
             }
         }},
        {"records", [] {
             set_config_int("scores", "dontcheat", -26);
             for (const char* section : {"p", "h", "m", "e"}) set_config_int(section, "bt", -1);
         }},
    };
    for (const Fixture& f : fixtures) {
        for (const Edit& e : edits) {
            SCOPED_TRACE(std::string(f.what) + " / " + e.what);
            std::string inPlace, ours;
            bool inPlaceExists = false, oursExists = false;
            {
                // The library alone, on a file already made ASCII.
                ScopedTempDir dir;
                if (f.bytes) dir.writeFile("file.ini", asciiConfigText(f.bytes));
                set_config_file("file.ini");
                e.apply();
                set_config_file("release");
                inPlaceExists = dir.exists("file.ini");
                inPlace = dir.readFile("file.ini");
            }
            {
                ScopedTempDir dir;
                if (f.bytes) dir.writeFile("file.ini", f.bytes);
                selectConfigForWriting("file.ini");
                e.apply();
                EXPECT_TRUE(releaseConfig("release"));
                oursExists = dir.exists("file.ini");
                ours = dir.readFile("file.ini");
                EXPECT_FALSE(dir.exists("file.ini.tmp"));
                // A selection that changes nothing leaves the player's file as it was, even one
                // with bytes the library could not read.
                if (std::string(e.what) == "nothing" && f.bytes) {
                    EXPECT_EQ(ours, f.bytes);
                }
            }
            EXPECT_EQ(oursExists, inPlaceExists);
            if (std::string(e.what) != "nothing" || !f.bytes) {
                EXPECT_EQ(ours, inPlace);
            }
        }
    }
}

}  // namespace
