// Decodes an OGG Vorbis song handed over in blocks, with a fixed amount of memory whatever the
// song's length. No sound device is involved: playback lives in alogg.cpp.
#pragma once

#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <memory>

class OggBlockDecoder {
public:
    static constexpr int BLOCK_SIZE = 131072;
    // Blocks held at once: the one being read and two ahead, so that a Vorbis page (at most
    // 64 KiB) never straddles data that has not arrived yet.
    static constexpr int SLOTS = 3;

    // Null when the block does not begin a Vorbis stream whose headers it holds, or when the
    // length is not 1..BLOCK_SIZE. The block is copied.
    static std::unique_ptr<OggBlockDecoder> create(const void* firstBlock, int length, bool lastBlock);
    ~OggBlockDecoder();
    OggBlockDecoder(const OggBlockDecoder&) = delete;
    OggBlockDecoder& operator=(const OggBlockDecoder&) = delete;

    int channels() const { return outChannels; }   // 1 or 2
    long rate() const { return sampleRate; }

    // A BLOCK_SIZE buffer to fill when there is room for another block, else null. Asking again
    // before giving it back returns the same buffer.
    void* wantBuffer();
    // Takes the buffer back: -1 a full block, n >= 0 the last block of n bytes.
    void giveBuffer(int bytesInLastBlock);

    // Decodes up to maxFrames frames of unsigned 16-bit samples (interleaved when stereo).
    // 0 means either waiting for blocks or finished().
    int decode(uint16_t* out, int maxFrames);
    // Every frame has been decoded, or the data broke off; nothing more will come.
    bool finished() const { return ended; }
    bool hasLastBlock() const { return lastReceived; }

private:
    OggBlockDecoder() = default;
    static size_t readCallback(void* destination, size_t size, size_t count, void* source);
    size_t read(uint8_t* destination, size_t bytes);
    long bytesAvailable() const;

    OggVorbis_File file{};
    bool opened = false;
    std::unique_ptr<uint8_t[]> storage;  // SLOTS blocks
    int slotBytes[SLOTS] = {};
    int head = 0;          // slot being read
    int readOffset = 0;    // within the head slot
    int filled = 0;        // slots holding unread data, from head on
    bool handedOut = false;
    bool lastReceived = false;
    bool ended = false;
    int outChannels = 2;
    long sampleRate = 44100;
};
