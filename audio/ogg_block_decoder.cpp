#include "audio/ogg_block_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace {

// lrintf without the library call: the same rounding (the current mode, to nearest by default).
inline int roundToInt(float value) {
#if defined(__SSE__)
    return _mm_cvtss_si32(_mm_set_ss(value));
#else
    return static_cast<int>(lrintf(value));
#endif
}

}  // namespace

std::unique_ptr<OggBlockDecoder> OggBlockDecoder::create(const void* firstBlock, int length, bool lastBlock) {
    if (!firstBlock || length <= 0 || length > BLOCK_SIZE) return nullptr;
    std::unique_ptr<OggBlockDecoder> decoder(new OggBlockDecoder());
    decoder->storage.reset(new uint8_t[static_cast<size_t>(BLOCK_SIZE) * SLOTS]);
    std::memcpy(decoder->storage.get(), firstBlock, static_cast<size_t>(length));
    decoder->slotBytes[0] = length;
    decoder->filled = 1;
    decoder->lastReceived = lastBlock;

    // No seeking: the song is only ever read forwards.
    ov_callbacks callbacks{&OggBlockDecoder::readCallback, nullptr, nullptr, nullptr};
    if (ov_open_callbacks(decoder.get(), &decoder->file, nullptr, 0, callbacks) != 0) return nullptr;
    decoder->opened = true;
    vorbis_info* info = ov_info(&decoder->file, -1);
    if (!info || info->channels < 1 || info->rate < 1) return nullptr;
    decoder->outChannels = info->channels == 1 ? 1 : 2;
    decoder->sampleRate = info->rate;
    return decoder;
}

OggBlockDecoder::~OggBlockDecoder() {
    if (opened) ov_clear(&file);
}

size_t OggBlockDecoder::readCallback(void* destination, size_t size, size_t count, void* source) {
    return static_cast<OggBlockDecoder*>(source)->read(static_cast<uint8_t*>(destination), size * count);
}

size_t OggBlockDecoder::read(uint8_t* destination, size_t bytes) {
    size_t done = 0;
    while (done < bytes && filled > 0) {
        int left = slotBytes[head] - readOffset;
        if (left <= 0) {
            // The slot is spent: free it for the next block.
            head = (head + 1) % SLOTS;
            readOffset = 0;
            --filled;
            continue;
        }
        size_t take = std::min(bytes - done, static_cast<size_t>(left));
        std::memcpy(destination + done, storage.get() + static_cast<size_t>(head) * BLOCK_SIZE + readOffset, take);
        readOffset += static_cast<int>(take);
        done += take;
    }
    return done;
}

long OggBlockDecoder::bytesAvailable() const {
    long total = 0;
    for (int i = 0; i < filled; ++i) total += slotBytes[(head + i) % SLOTS];
    return total - readOffset;
}

void* OggBlockDecoder::wantBuffer() {
    if (lastReceived || ended) return nullptr;
    // A spent head slot counts as free.
    if (filled > 0 && readOffset >= slotBytes[head] && !handedOut) {
        head = (head + 1) % SLOTS;
        readOffset = 0;
        --filled;
    }
    if (!handedOut && filled >= SLOTS) return nullptr;
    handedOut = true;
    int tail = (head + filled) % SLOTS;
    return storage.get() + static_cast<size_t>(tail) * BLOCK_SIZE;
}

void OggBlockDecoder::giveBuffer(int bytesInLastBlock) {
    if (!handedOut) return;
    handedOut = false;
    int tail = (head + filled) % SLOTS;
    if (bytesInLastBlock < 0) {
        slotBytes[tail] = BLOCK_SIZE;
    } else {
        slotBytes[tail] = std::min(bytesInLastBlock, BLOCK_SIZE);
        lastReceived = true;
    }
    if (filled == 0) readOffset = 0;
    ++filled;
}

int OggBlockDecoder::decode(uint16_t* out, int maxFrames) {
    int produced = 0;
    while (!ended && produced < maxFrames) {
        // Until the last block is in, keep a whole block in hand so that a page is never cut
        // short: vorbisfile takes a short read for the end of the song.
        if (!lastReceived && bytesAvailable() < BLOCK_SIZE) break;
        float** pcm = nullptr;
        int section = 0;
        long frames = ov_read_float(&file, &pcm, maxFrames - produced, &section);
        if (frames == OV_HOLE) continue;  // a gap in the data: decoding carries on after it
        if (frames <= 0) {
            // The end of the song, or data that cannot be decoded: either way the song is over.
            ended = true;
            break;
        }
        vorbis_info* info = ov_info(&file, -1);
        int sourceChannels = info ? info->channels : 1;
        // One channel at a time, so the loop over the samples has nothing else to look up.
        for (int c = 0; c < outChannels; ++c) {
            const float* source = pcm[std::min(c, sourceChannels - 1)];
            uint16_t* target = out + static_cast<size_t>(produced) * outChannels + c;
            for (long i = 0; i < frames; ++i) {
                const float value = source[i];
                // NaN fails both tests and is silence; everything else is held to -1..1, so the
                // rounded sample always lies within -32767..32767.
                const float held = value > -1.0f ? (value < 1.0f ? value : 1.0f) : (value <= -1.0f ? -1.0f : 0.0f);
                target[i * outChannels] = static_cast<uint16_t>(roundToInt(held * 32767.0f) + 32768);
            }
        }
        produced += static_cast<int>(frames);
    }
    return produced;
}
