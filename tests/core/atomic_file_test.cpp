// The one file writer: whole content or nothing, and a failure that names the file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "base/atomic_file.h"
#include "support/temp_dir.h"

namespace {

TEST(AtomicFileTest, ReplacesTheFileWholeAndLeavesNoTemporary) {
    ScopedTempDir dir;
    dir.writeFile("settings.ini", "a long old content that is longer than the new one\n");
    // Mode 0600 on the old file lets the test see that the replacement keeps the old permissions.
    chmod("settings.ini", 0600);
    // A leftover temporary must not stop the write and must be gone afterwards.
    dir.writeFile("settings.ini.tmp", "left by a crash");
    ASSERT_TRUE(writeFileAtomically("settings.ini", "new\n").ok());
    EXPECT_EQ(dir.readFile("settings.ini"), "new\n");
    EXPECT_FALSE(dir.exists("settings.ini.tmp"));
    struct stat st;
    ASSERT_EQ(stat("settings.ini", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the player's permissions stay";

    // Empty content still creates the file.
    ASSERT_TRUE(writeFileAtomically("fresh.ini", "").ok());
    EXPECT_TRUE(dir.exists("fresh.ini"));
    EXPECT_EQ(dir.readFile("fresh.ini"), "");
}

TEST(AtomicFileTest, AFailedWriteKeepsTheOldFileAndIsReportedOnce) {
    struct Case {
        const char* what;
        const char* path;
        const char* step;
        int error;
    } cases[] = {
        {"folder missing", "gone/score.brd", "create", ENOENT},
        {"a folder in the file's place", "score.brd", "rename", EISDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedTempDir dir;
        // score.brd is made a folder, so writing to score.brd fails only at the final rename with
        // EISDIR, while gone/score.brd fails at create with ENOENT because gone does not exist.
        dir.writeFile("score.brd/keep", "old");
        dir.writeFile("log.dat", "earlier line\n");
        const FileWriteResult result = writeFileAtomically(c.path, "new");
        EXPECT_FALSE(result.ok());
        EXPECT_STREQ(result.step, c.step);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(dir.readFile("score.brd/keep"), "old");
        EXPECT_FALSE(dir.exists(std::string(c.path) + ".tmp"));

        // saveFile fails the same way and must print exactly one line, the text failedSaveMessage
        // builds from the earlier result, and append that same line to log.dat.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(saveFile(c.path, "new"));
        const std::string said = testing::internal::GetCapturedStderr();
        const std::string line = failedSaveMessage(c.path, result);
        EXPECT_EQ(said, line + "\n");
        EXPECT_NE(line.find(c.path), std::string::npos);
        EXPECT_NE(line.find(std::strerror(c.error)), std::string::npos);
        EXPECT_EQ(dir.readFile("log.dat"), "earlier line\n" + line + "\n") << "added to log.dat";
    }
}

TEST(AtomicFileTest, LogDatKeepsOnlyItsLatestLines) {
    ScopedTempDir dir;
    // A log of over 20000 bytes must shrink to at most 16 KiB on the next append, dropping the
    // oldest bytes so that what remains starts at the last old line, followed by the new message.
    dir.writeFile("log.dat", std::string(20000, 'x') + "\nlast old line\n");
    testing::internal::CaptureStderr();
    saveFile("gone/score.brd", "new");
    testing::internal::GetCapturedStderr();
    const std::string log = dir.readFile("log.dat");
    EXPECT_LE(log.size(), 16u * 1024);
    EXPECT_EQ(log.rfind("last old line\nCould not save gone/score.brd", 0), 0u) << log.substr(0, 80);
}

}  // namespace
