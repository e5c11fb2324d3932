#include "audio/ogg_block_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "ogg_fixture.h"

namespace {
// Feeds a file block by block whenever the decoder asks, and decodes everything.
std::vector<uint16_t> decodeInBlocks(const std::string& ogg, int framesPerCall = 4096, int* blocksHeldMax = nullptr) {
    const int block = OggBlockDecoder::BLOCK_SIZE;
    size_t first = std::min(ogg.size(), static_cast<size_t>(block));
    auto decoder = OggBlockDecoder::create(ogg.data(), static_cast<int>(first), first < static_cast<size_t>(block));
    if (!decoder) return {};
    size_t offset = first;
    std::vector<uint16_t> out;
    std::vector<uint16_t> chunk(static_cast<size_t>(framesPerCall) * 2);
    int outstanding = 0;
    for (int guard = 0; guard < 100000 && !decoder->finished(); ++guard) {
        if (void* buffer = decoder->wantBuffer()) {
            size_t count = std::min(ogg.size() - offset, static_cast<size_t>(block));
            std::memcpy(buffer, ogg.data() + offset, count);
            offset += count;
            decoder->giveBuffer(count < static_cast<size_t>(block) ? static_cast<int>(count) : -1);
            ++outstanding;
        }
        int frames = decoder->decode(chunk.data(), framesPerCall);
        out.insert(out.end(), chunk.begin(), chunk.begin() + frames * decoder->channels());
        if (blocksHeldMax) *blocksHeldMax = std::max(*blocksHeldMax, outstanding);
    }
    return out;
}
}  // namespace

TEST(OggBlockDecoder, DecodesEverySampleOnceAndInOrderWhateverTheBlocking) {
    struct Case {
        const char* name;
        const TestSong* song;
        int framesPerCall;
    };
    static const TestSong mono = makeSong(0.7, 1, 22050);
    const Case cases[] = {
        {"one block", &shortSong(), 4096},
        {"many blocks", &longSong(), 4096},
        {"many blocks, odd decode sizes", &longSong(), 333},
        {"mono", &mono, 1000},
    };
    ASSERT_LT(shortSong().ogg.size(), static_cast<size_t>(OggBlockDecoder::BLOCK_SIZE));
    ASSERT_GT(longSong().ogg.size(), 3u * OggBlockDecoder::BLOCK_SIZE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint16_t> decoded = decodeInBlocks(c.song->ogg, c.framesPerCall);
        // Block boundaries change nothing: the same samples as decoding the whole file at once,
        // and the samples that were encoded, every frame exactly once.
        EXPECT_EQ(decoded, referenceDecode(c.song->ogg));
        ASSERT_EQ(decoded.size(), c.song->signal.size());
        EXPECT_LT(worstError(decoded, c.song->signal), 0.05);
    }
}

TEST(OggBlockDecoder, HoldsAtMostAFixedNumberOfBlocks) {
    const std::string& ogg = longSong().ogg;
    auto decoder = OggBlockDecoder::create(ogg.data(), OggBlockDecoder::BLOCK_SIZE, false);
    ASSERT_TRUE(decoder);
    // Without decoding, it takes blocks until its slots are full, then asks for no more.
    int taken = 0;
    while (void* buffer = decoder->wantBuffer()) {
        EXPECT_EQ(decoder->wantBuffer(), buffer) << "asking twice lends the same buffer";
        std::memcpy(buffer, ogg.data() + static_cast<size_t>(taken + 1) * OggBlockDecoder::BLOCK_SIZE,
                    OggBlockDecoder::BLOCK_SIZE);
        decoder->giveBuffer(-1);
        ASSERT_LT(++taken, 10);
    }
    EXPECT_EQ(taken, OggBlockDecoder::SLOTS - 1);
    // Decoding spends the first block, which makes room for one more.
    std::vector<uint16_t> pcm(2 * 8192);
    for (int i = 0; i < 200 && !decoder->wantBuffer(); ++i) ASSERT_GT(decoder->decode(pcm.data(), 8192), 0);
    EXPECT_NE(decoder->wantBuffer(), nullptr);
}

TEST(OggBlockDecoder, WaitsForBlocksUntilTheLastHasCome) {
    const std::string& ogg = longSong().ogg;
    auto decoder = OggBlockDecoder::create(ogg.data(), OggBlockDecoder::BLOCK_SIZE, false);
    ASSERT_TRUE(decoder);
    std::vector<uint16_t> pcm(2 * 4096);
    // With no more than the first block in hand it holds back rather than take the end of the
    // data for the end of the song.
    EXPECT_EQ(decoder->decode(pcm.data(), 4096), 0);
    EXPECT_FALSE(decoder->finished());

    // Giving the rest of the song as a last block of 5 bytes stops the requests.
    void* buffer = decoder->wantBuffer();
    ASSERT_NE(buffer, nullptr);
    std::memcpy(buffer, ogg.data() + OggBlockDecoder::BLOCK_SIZE, 5);
    decoder->giveBuffer(5);
    EXPECT_TRUE(decoder->hasLastBlock());
    EXPECT_EQ(decoder->wantBuffer(), nullptr);
    // Then it decodes what it has and finishes: the song was cut short.
    long frames = 0;
    for (int i = 0; i < 10000 && !decoder->finished(); ++i) frames += decoder->decode(pcm.data(), 4096);
    EXPECT_TRUE(decoder->finished());
    EXPECT_GT(frames, 0);
    EXPECT_LT(frames, longSong().frames());
}

TEST(OggBlockDecoder, RefusesWhatIsNotAVorbisStart) {
    std::string junk(5000, '\x5a');
    std::string headerOnly = shortSong().ogg.substr(0, 40);
    std::string tooBig(OggBlockDecoder::BLOCK_SIZE + 1, '\0');
    struct Case {
        const char* name;
        const void* data;
        int length;
    } cases[] = {
        {"null", nullptr, 100},
        {"empty", junk.data(), 0},
        {"junk", junk.data(), static_cast<int>(junk.size())},
        {"headers cut short", headerOnly.data(), static_cast<int>(headerOnly.size())},
        {"longer than a block", tooBig.data(), static_cast<int>(tooBig.size())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OggBlockDecoder::create(c.data, c.length, true), nullptr);
    }
}

TEST(OggBlockDecoder, DamagedSongsEndQuietly) {
    const std::string& ogg = longSong().ogg;
    std::vector<uint16_t> whole = referenceDecode(ogg);
    std::string truncated = ogg.substr(0, ogg.size() * 6 / 10);
    std::string garbled = ogg;
    for (size_t i = garbled.size() / 2; i < garbled.size() / 2 + 20000; ++i) garbled[i] = static_cast<char>(i * 7919);
    std::string zeroedTail = ogg;
    std::fill(zeroedTail.begin() + static_cast<long>(ogg.size() / 3), zeroedTail.end(), '\0');

    struct Case {
        const char* name;
        const std::string* data;
    } cases[] = {{"truncated", &truncated}, {"garbled middle", &garbled}, {"zeroed tail", &zeroedTail}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint16_t> decoded = decodeInBlocks(*c.data);
        // Decoding stops short of the whole song, and what came before the damage is intact.
        ASSERT_GT(decoded.size(), 0u);
        size_t checked = std::min(decoded.size(), whole.size()) / 4;
        EXPECT_TRUE(std::equal(decoded.begin(), decoded.begin() + static_cast<long>(checked), whole.begin()));
        EXPECT_LE(decoded.size(), whole.size() + 44100 * 2);
    }
}

TEST(OggBlockDecoder, RandomDamageNeverBreaksDecoding) {
    const std::string& ogg = longSong().ogg;
    const size_t whole = referenceDecode(ogg).size();
    uint32_t seed = 99;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int round = 0; round < 12; ++round) {
        std::string damaged = ogg;
        // A burst of random bytes somewhere past the headers, sometimes the file cut short too.
        size_t at = 8000 + next() % (damaged.size() - 9000);
        size_t length = 1 + next() % 3000;
        for (size_t i = at; i < std::min(damaged.size(), at + length); ++i) damaged[i] = static_cast<char>(next() >> 24);
        if (round % 3 == 0) damaged.resize(at + length / 2);
        std::vector<uint16_t> decoded = decodeInBlocks(damaged, 1000 + round * 77);
        SCOPED_TRACE(round);
        EXPECT_GT(decoded.size(), 0u);
        EXPECT_LE(decoded.size(), whole + 44100 * 2);
    }
}
