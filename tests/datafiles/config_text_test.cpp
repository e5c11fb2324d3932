// Only ASCII reaches the library's configuration reader: it loops forever on some invalid byte
// sequences (found by fuzzing the tuning files: 0xFF followed by seven 0x9D) and writes past its
// line buffer on long lines of multi-byte characters (found by fuzzing, confirmed with valgrind).
#include <allegro.h>
#include <gtest/gtest.h>

#include <string>

#include "datafiles/config_text.h"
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
    EXPECT_EQ(loadTuningFile(vars, "play-1", 0), 0);
    EXPECT_EQ(vars.cvar_mapLivesThisLevel, 4);
    // The loader never writes a tuning file, cleaned or not.
    EXPECT_NE(dir.readFile("data/states/play-1.hms").find(hangBytes), std::string::npos);
}

TEST(ConfigTextTest, ARecordsFileWithStrayBytesKeepsItsRecords) {
    ScopedTempDir dir;
    dir.writeFile("score.brd", "# " + hangBytes + "\n[scores]\ndontcheat = 13535\n\n[p]\nbt = 4523\nmlae = 3\nftc = 0\nfb = 2\nfc = 1\n");
    RecordsTable t{};
    loadRecords(t);
    set_config_file("");
    EXPECT_EQ(t.values[0][RECORD_BEST_TIME], 4523);
    EXPECT_EQ(dir.readFile("score.brd").find(hangBytes), std::string::npos);

    dir.writeFile("score.brd", "[scores]\ndontcheat = 1\n" + hangBytes + "\n");
    saveRecords(t);
    RecordsTable back{};
    loadRecords(back);
    set_config_file("");
    EXPECT_EQ(back.values[0][RECORD_BEST_TIME], 4523);
}

}  // namespace
