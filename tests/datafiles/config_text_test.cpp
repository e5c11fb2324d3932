// Bytes that are not UTF-8 never reach the library's configuration reader, which can loop
// forever on some of them (found by fuzzing the tuning files: 0xFF followed by seven 0x9D).
#include <allegro.h>
#include <gtest/gtest.h>

#include <string>

#include "datafiles/config_text.h"
#include "datafiles/records.h"
#include "datafiles/tuning_vars.h"
#include "support/temp_dir.h"

namespace {

const std::string hangBytes = "\xff\x9d\x9d\x9d\x9d\x9d\x9d\x9d";

struct Utf8Case {
    const char* what;
    std::string in;
    std::string out;
};

TEST(ValidUtf8Test, KeepsWellFormedTextAndMarksEveryStrayByte) {
    const Utf8Case cases[] = {
        {"ascii", "key = value\n", "key = value\n"},
        {"two, three and four byte forms", "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"the bytes that stall the library", hangBytes, "????????"},
        {"a lone continuation byte", "a\x80z", "a?z"},
        {"an overlong NUL", "\xc0\x80", "??"},
        {"an overlong three byte form", "\xe0\x80\x80", "???"},
        {"a surrogate", "\xed\xa0\x80", "???"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", "????"},
        {"cut short at the end", "x\xe2\x82", "x??"},
        {"cut short before ascii", "\xe2\x82x", "??x"},
        {"latin-1 text", "caf\xe9 = 1\n", "caf? = 1\n"},
        {"empty", "", ""},
    };
    for (const Utf8Case& c : cases) EXPECT_EQ(validUtf8(c.in), c.out) << c.what;
}

TEST(ConfigTextTest, ATuningFileWithStrayBytesStillLoads) {
    ScopedTempDir dir;
    dir.writeFile("data/states/play-1.hms", "[include]\nimageSet = noLoad\n# " + hangBytes +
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
