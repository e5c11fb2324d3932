// The build's pictures come out the same every time: drawing them again from the same sources
// gives the very bytes the build put in data/img.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(ReproducibleImages, ASecondRenderingMatchesTheBuildByteForByte) {
    const fs::path built = fs::path(builtDataDir()) / "img";
    ASSERT_TRUE(fs::is_directory(built)) << built;
    // The script writes to the relative folders again and work, so both they and the comparisons
    // below resolve against the current directory.
    ScopedTempDir dir;
    // FONTCONFIG_FILE applies only to this command and points font lookups at the build's
    // fonts.conf.
    const std::string command = std::string("FONTCONFIG_FILE='") + GD_BINARY_DIR + "/art/fonts.conf' python3 '" +
                                GD_SOURCE_DIR + "/art/draw/make_images.py' --out again --work work" +
                                " --rsvg rsvg-convert --fc-match fc-match --artconv '" + GD_BINARY_DIR +
                                "/art/tools/artconv'";
    // A zero status means the shell ran the script and it exited with code 0.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    int compared = 0;
    // This pass checks that each built image was made again with identical bytes.
    for (const auto& entry : fs::directory_iterator(built)) {
        const fs::path twin = fs::path("again") / entry.path().filename();
        ASSERT_TRUE(fs::exists(twin)) << twin << " was not made again";
        EXPECT_TRUE(bytesOf(entry.path()) == bytesOf(twin)) << entry.path().filename() << " differs";
        ++compared;
    }
    // This second pass catches images made again that the build does not have.
    for (const auto& entry : fs::directory_iterator("again"))
        EXPECT_TRUE(fs::exists(built / entry.path().filename())) << entry.path().filename() << " is not in the build";
    // Without this, an empty img folder would pass.
    EXPECT_GT(compared, 0);
}
