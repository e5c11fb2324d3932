#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "audio/audio.h"
#include "fake_sound_backend.h"
#include "ogg_fixture.h"
#include "support/temp_dir.h"

namespace {
class Music : public ::testing::Test {
protected:
    ScopedTempDir dir;
    FakeSoundBackend fake;
    CAudio a;

    void TearDown() override { a.music.closeMusic(); }
    void writeSong(const std::string& name, const std::string& data) { dir.writeFile("data/ogg/" + name, data); }
    size_t voices() const { return fake.streams.size(); }
    // One drawn frame: the music is serviced and the voice plays one fragment.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            a.music.serviceMusic();
            fake.advance(1);
        }
    }
    // Frames until a new voice starts (the song looped), at most a limit.
    int framesUntilNewVoice(int limit = 3000) {
        size_t before = voices();
        for (int i = 1; i <= limit; ++i) {
            frames(1);
            if (voices() != before) return i;
        }
        return -1;
    }
};
}  // namespace

TEST_F(Music, SelectSong) {
    for (const char* name : {"s1.ogg", "s2.ogg", "s5.ogg"}) writeSong(name, longSong().ogg);  // no loop within the test
    a.musicVolume = 127;
    a.masterVolume = 230;
    // Each step: the index selected, the volumes in force, then what must follow.
    struct Step {
        int index, musicVolume, masterVolume;
        int currentSong;
        size_t voicesOpened;
        int volume;
        const char* file;
    } steps[] = {
        {-1, 127, 230, -1, 0, 114, ""},                    // no song yet: the volume alone
        {4, 127, 230, 4, 1, 114, "data//ogg//s5.ogg"},      // opens s5, then sets the volume
        {4, 10, 10, 4, 1, 114, "data//ogg//s5.ogg"},        // the same index changes nothing
        {-1, 255, 255, 4, 1, 254, "data//ogg//s5.ogg"},     // re-applies the volume only
        {0, 127, 230, 0, 2, 114, "data//ogg//s1.ogg"},
        {-2, 127, 230, -2, 2, 114, "data//ogg//s1.ogg"},    // left without a course: s1 plays on
        {0, 127, 230, 0, 3, 114, "data//ogg//s1.ogg"},      // so s1 starts again
        {7, 127, 230, 7, 3, 114, "data//ogg//s1.ogg"},      // out of range: recorded only
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "select " << step.index);
        a.musicVolume = step.musicVolume;
        a.masterVolume = step.masterVolume;
        a.selectSong(step.index);
        EXPECT_EQ(a.currentSong, step.currentSong);
        EXPECT_EQ(voices(), step.voicesOpened);
        EXPECT_EQ(a.music.volume, step.volume);
        EXPECT_STREQ(a.music.currentFile, step.file);
        if (auto* voice = fake.lastStream()) {
            EXPECT_EQ(voice->volume, step.volume) << "applied to the playing song";
            EXPECT_FALSE(voice->stopped);
        }
        frames(3);
    }
}

TEST_F(Music, SelectingTheSameSongAgainTouchesNothing) {
    writeSong("s5.ogg", shortSong().ogg);
    a.selectSong(4);
    int adjustments = fake.adjustments;
    a.selectSong(4);
    EXPECT_EQ(fake.adjustments, adjustments);
    EXPECT_EQ(voices(), 1u);
}

TEST_F(Music, SongsLoopFromTheBeginning) {
    // One song small enough for a single block, one spread over many.
    const TestSong* songs[] = {&shortSong(), &longSong()};
    for (const TestSong* song : songs) {
        SCOPED_TRACE(song->ogg.size());
        writeSong("s3.ogg", song->ogg);
        a.currentSong = -1;
        a.selectSong(2);
        ASSERT_NE(a.music.stream, nullptr);
        FakeSoundBackend::Stream* first = fake.lastStream();
        ASSERT_GT(framesUntilNewVoice(), 0);
        FakeSoundBackend::Stream* second = fake.lastStream();

        // The first pass played the whole song; the second starts it again at the same volume.
        std::vector<uint16_t> expected = referenceDecode(song->ogg);
        std::vector<uint16_t> heard = heardSong(*first);
        ASSERT_GE(heard.size(), expected.size());
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), heard.begin()));
        EXPECT_TRUE(first->stopped);
        EXPECT_EQ(second->volume, 114);
        EXPECT_STREQ(a.music.currentFile, "data//ogg//s3.ogg");
        EXPECT_STREQ(a.music.previousFile, "data//ogg//s3.ogg");
        frames(2);
        std::vector<uint16_t> again = heardSong(*second);
        ASSERT_GT(again.size(), 1000u);
        EXPECT_TRUE(std::equal(again.begin(), again.begin() + 1000, expected.begin()));
        a.music.closeMusic();
    }
}

TEST_F(Music, ASongOfExactlyOneBlockEndsOnAnEmptyLastBlock) {
    // Trailing zeros after the last page are skipped by the decoder; the file is then exactly one
    // block, so the stream is created as "more to come" and gets an empty last block.
    std::string song = shortSong().ogg;
    ASSERT_LT(song.size(), static_cast<size_t>(ALOGG_BLOCK_SIZE));
    song.resize(ALOGG_BLOCK_SIZE, '\0');
    writeSong("s4.ogg", song);
    a.selectSong(3);
    FakeSoundBackend::Stream* first = fake.lastStream();
    ASSERT_NE(first, nullptr);
    ASSERT_GT(framesUntilNewVoice(), 0);
    std::vector<uint16_t> expected = referenceDecode(shortSong().ogg);
    std::vector<uint16_t> heard = heardSong(*first);
    ASSERT_GE(heard.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), heard.begin()));
}

TEST_F(Music, PrepareOpensThePreludeAndLeavesItStopped) {
    writeSong("r32.ogg", shortSong().ogg);
    EXPECT_EQ(a.prepareMusic(), 0);
    ASSERT_NE(a.music.stream, nullptr);
    EXPECT_STREQ(a.music.currentFile, "data//ogg//r32.ogg");
    ASSERT_EQ(voices(), 1u);
    EXPECT_TRUE(fake.lastStream()->stopped);
    // A stopped song has not ended, so servicing does not start it again.
    frames(50);
    EXPECT_EQ(voices(), 1u);

    CAudio withoutPrelude;
    std::remove("data/ogg/r32.ogg");
    EXPECT_EQ(withoutPrelude.prepareMusic(), 0);
    EXPECT_EQ(withoutPrelude.music.stream, nullptr);
}

TEST_F(Music, MissingOrBrokenSongsLeaveSilence) {
    std::string truncated = longSong().ogg.substr(0, longSong().ogg.size() / 2);
    writeSong("s2.ogg", std::string(50000, 'x'));
    writeSong("s3.ogg", truncated);
    writeSong("s4.ogg", "");

    struct Case {
        int index;
        bool plays;
    } cases[] = {{0, false} /* missing */, {1, false} /* not OGG */, {3, false} /* empty */, {2, true} /* cut short */};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        a.currentSong = -1;
        a.selectSong(c.index);
        EXPECT_EQ(a.music.stream != nullptr, c.plays);
        EXPECT_EQ(a.music.file != nullptr, c.plays);
        EXPECT_EQ(a.music.volume, 114);
        frames(5);
    }
    // The song cut short plays what it has and loops.
    EXPECT_GT(framesUntilNewVoice(), 0);
    EXPECT_STREQ(a.music.currentFile, "data//ogg//s3.ogg");
    EXPECT_EQ(a.music.openMusic("data//ogg//nothing.ogg"), -1);
    EXPECT_EQ(a.music.stream, nullptr);
    a.music.setMusicVolume(9);
    a.music.serviceMusic();
    EXPECT_EQ(a.music.volume, 9);
}

TEST_F(Music, ASongThatCannotBeReopenedStops) {
    writeSong("s1.ogg", shortSong().ogg);
    a.selectSong(0);
    ASSERT_NE(a.music.stream, nullptr);
    std::remove("data/ogg/s1.ogg");
    for (int i = 0; i < 400 && a.music.stream; ++i) frames(1);
    EXPECT_EQ(a.music.stream, nullptr);
    EXPECT_EQ(voices(), 1u);
    EXPECT_EQ(a.music.file, nullptr);
}

TEST_F(Music, OpenMusicNamesAndReturningToThePreviousSong) {
    writeSong("s1.ogg", shortSong().ogg);
    writeSong("s2.ogg", shortSong().ogg);
    EXPECT_EQ(a.music.openMusic("data//ogg//s1.ogg"), 0);
    EXPECT_EQ(a.music.openMusic("data\\ogg\\s2.ogg"), 0) << "backslashes are turned into slashes";
    EXPECT_STREQ(a.music.previousFile, "data//ogg//s1.ogg");
    // No name: back to the previous file.
    EXPECT_EQ(a.music.openMusic(nullptr), 0);
    EXPECT_STREQ(a.music.currentFile, "data//ogg//s1.ogg");
    EXPECT_EQ(voices(), 3u);
    EXPECT_TRUE(fake.streams[1]->stopped) << "the song that was playing is closed";

    // A name longer than the 51 characters the fields hold is refused; the song plays on.
    ALOGG_OGGSTREAM* playing = a.music.stream;
    std::string longName = "data//ogg//" + std::string(41, 'a');  // 52 characters
    EXPECT_EQ(a.music.openMusic(longName.c_str()), -1);
    EXPECT_EQ(a.music.stream, playing);
    EXPECT_STREQ(a.music.currentFile, "data//ogg//s1.ogg");
    std::string fitting = "data//ogg//" + std::string(36, 'b') + ".ogg";  // 51 characters
    dir.writeFile("data/ogg/" + std::string(36, 'b') + ".ogg", shortSong().ogg);
    EXPECT_EQ(a.music.openMusic(fitting.c_str()), 0);
    EXPECT_STREQ(a.music.currentFile, fitting.c_str());
}
