#include "audio/alogg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "fake_sound_backend.h"
#include "ogg_fixture.h"

namespace {
// Feeds the stream as the music player does, one block per frame, letting the voice play one
// fragment a frame, until the stream reports the end. Returns the frames polled.
int playToEnd(ALOGG_OGGSTREAM* stream, FakeSoundBackend& fake, const std::string& ogg, size_t& offset,
              int maxFrames = 5000) {
    int frame = 0;
    for (; frame < maxFrames && alogg_is_playing_oggstream(stream); ++frame) {
        if (void* buffer = alogg_get_oggstream_buffer(stream)) {
            size_t count = std::min(ogg.size() - offset, static_cast<size_t>(ALOGG_BLOCK_SIZE));
            std::memcpy(buffer, ogg.data() + offset, count);
            offset += count;
            alogg_free_oggstream_buffer(stream, count < ALOGG_BLOCK_SIZE ? static_cast<int>(count) : -1);
        }
        alogg_poll_oggstream(stream);
        fake.advance(1);
    }
    return frame;
}

ALOGG_OGGSTREAM* createFromStart(const std::string& ogg, size_t& offset) {
    offset = std::min(ogg.size(), static_cast<size_t>(ALOGG_BLOCK_SIZE));
    return alogg_create_oggstream(ogg.data(), static_cast<int>(offset), offset < ALOGG_BLOCK_SIZE ? -1 : 0);
}
}  // namespace

TEST(OggStream, PlaysEverySampleOnceInOrderThenReportsTheEnd) {
    static const TestSong mono = makeSong(0.5, 1, 22050);
    const TestSong* songs[] = {&shortSong(), &longSong(), &mono};
    for (const TestSong* song : songs) {
        SCOPED_TRACE(song->ogg.size());
        FakeSoundBackend fake;
        size_t offset = 0;
        ALOGG_OGGSTREAM* stream = createFromStart(song->ogg, offset);
        ASSERT_NE(stream, nullptr);
        ASSERT_EQ(alogg_play_oggstream(stream, 65536, 200, 100), 0);
        FakeSoundBackend::Stream& voice = *fake.lastStream();
        EXPECT_EQ(voice.channels, song->channels);
        EXPECT_EQ(voice.frames, 65536 / (2 * song->channels));  // the buffer length is in bytes
        EXPECT_EQ(voice.rate, song->rate);
        EXPECT_EQ(voice.volume, 200);
        EXPECT_EQ(voice.pan, 100);

        playToEnd(stream, fake, song->ogg, offset);
        EXPECT_EQ(alogg_is_playing_oggstream(stream), 0);
        EXPECT_EQ(offset, song->ogg.size()) << "every block was asked for";

        // By the time the end is reported the whole song has been heard, after the silence the
        // voice started with, and nothing but silence after it.
        std::vector<uint16_t> expected = referenceDecode(song->ogg);
        std::vector<uint16_t> heard = heardSong(voice);
        ASSERT_GE(heard.size(), expected.size());
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), heard.begin()));
        EXPECT_TRUE(std::all_of(heard.begin() + static_cast<long>(expected.size()), heard.end(),
                                [](uint16_t s) { return s == 0x8000; }));
        EXPECT_LT(heard.size(), expected.size() + 2u * voice.frames * voice.channels)
            << "the end is reported within one ring of the last sample";
        alogg_destroy_oggstream(stream);
        EXPECT_TRUE(voice.stopped);
    }
}

TEST(OggStream, KeepsPlayingUntilTheLastDecodedFragmentHasBeenHeard) {
    FakeSoundBackend fake;
    size_t offset = 0;
    ALOGG_OGGSTREAM* stream = createFromStart(shortSong().ogg, offset);
    ASSERT_EQ(alogg_play_oggstream(stream, 65536, 255, 128), 0);
    FakeSoundBackend::Stream& voice = *fake.lastStream();
    // The voice first hands out its whole silent ring, then one fragment for each it plays.
    alogg_poll_oggstream(stream);
    std::vector<uint16_t> expected = referenceDecode(shortSong().ogg);
    int dataFragments = static_cast<int>((expected.size() + voice.slots[0].size() - 1) / voice.slots[0].size());
    // So the ring holds the last data fragment after dataFragments - ring fragments played, and
    // the end comes once the voice has played its way through the ring past it: no sooner
    // (the tail of the song would be cut) and no later (silence before the loop restarts).
    int played = 0;
    while (alogg_is_playing_oggstream(stream) && played < 20) {
        fake.advance(1);
        ++played;
        alogg_poll_oggstream(stream);
    }
    EXPECT_EQ(played, dataFragments);
    std::vector<uint16_t> heard = heardSong(voice);
    ASSERT_GE(heard.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), heard.begin()));
    alogg_destroy_oggstream(stream);
}

TEST(OggStream, AdjustStopAndReplay) {
    FakeSoundBackend fake;
    size_t offset = 0;
    ALOGG_OGGSTREAM* stream = createFromStart(longSong().ogg, offset);
    ASSERT_EQ(alogg_play_oggstream(stream, 65536, 255, 128), 0);
    FakeSoundBackend::Stream* voice = fake.lastStream();

    struct Case {
        int volume, pan, speed, rate;
    } cases[] = {{114, 128, 1000, 44100}, {0, 0, 500, 22050}, {255, 255, 2000, 88200}, {10, 128, 0, 1}};
    for (const Case& c : cases) {
        alogg_adjust_oggstream(stream, c.volume, c.pan, c.speed);
        EXPECT_EQ(voice->volume, c.volume);
        EXPECT_EQ(voice->pan, c.pan);
        EXPECT_EQ(voice->rate, c.rate) << "speed " << c.speed;
    }
    alogg_adjust_oggstream(stream, 255, 128, 1000);

    // Stopping is a pause, not an end: nothing more is played, the song is not over.
    playToEnd(stream, fake, longSong().ogg, offset, 3);
    alogg_stop_oggstream(stream);
    EXPECT_TRUE(voice->stopped);
    size_t heardBefore = voice->heard.size();
    for (int i = 0; i < 5; ++i) alogg_poll_oggstream(stream);
    EXPECT_EQ(voice->heard.size(), heardBefore);
    EXPECT_EQ(alogg_is_playing_oggstream(stream), 1);

    // Playing again carries on where it was, on a new voice, to the end of the song.
    ASSERT_EQ(alogg_play_oggstream(stream, 65536, 255, 128), 0);
    ASSERT_NE(fake.lastStream(), voice);
    playToEnd(stream, fake, longSong().ogg, offset);
    EXPECT_EQ(alogg_is_playing_oggstream(stream), 0);
    std::vector<uint16_t> expected = referenceDecode(longSong().ogg);
    std::vector<uint16_t> first = heardSong(*voice);
    std::vector<uint16_t> second = heardSong(*fake.lastStream());
    // The first voice played the start of the song; the second plays its end and then silence.
    // (What the first voice had been given but not yet played goes with it.)
    ASSERT_GT(first.size(), 0u);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), expected.begin()));
    auto tail = expected.end() - 1000;
    auto found = std::search(second.begin(), second.end(), tail, expected.end());
    ASSERT_NE(found, second.end());
    EXPECT_TRUE(std::all_of(found + 1000, second.end(), [](uint16_t v) { return v == 0x8000; }));
    alogg_destroy_oggstream(stream);
}

TEST(OggStream, WithoutAVoiceNothingBreaks) {
    FakeSoundBackend fake;
    fake.refuseStreams = true;
    size_t offset = 0;
    ALOGG_OGGSTREAM* stream = createFromStart(shortSong().ogg, offset);
    ASSERT_NE(stream, nullptr);
    EXPECT_NE(alogg_play_oggstream(stream, 65536, 255, 128), 0);
    alogg_poll_oggstream(stream);
    alogg_adjust_oggstream(stream, 1, 2, 3);
    alogg_stop_oggstream(stream);
    EXPECT_EQ(alogg_is_playing_oggstream(stream), 1);
    alogg_destroy_oggstream(stream);

    // Null streams are ignored.
    EXPECT_EQ(alogg_create_oggstream(nullptr, 10, -1), nullptr);
    EXPECT_NE(alogg_play_oggstream(nullptr, 65536, 255, 128), 0);
    EXPECT_EQ(alogg_get_oggstream_buffer(nullptr), nullptr);
    EXPECT_EQ(alogg_is_playing_oggstream(nullptr), 0);
    alogg_free_oggstream_buffer(nullptr, -1);
    alogg_poll_oggstream(nullptr);
    alogg_destroy_oggstream(nullptr);
}
