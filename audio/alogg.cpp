// Playback half of the OGG stream: decoded frames go into the fragments of a streaming voice.
#include "audio/alogg.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "audio/ogg_block_decoder.h"
#include "audio/sound_backend.h"

struct ALOGG_OGGSTREAM {
    std::unique_ptr<OggBlockDecoder> decoder;
    void* voice = nullptr;
    int fragmentFrames = 0;
    std::vector<uint16_t> staging;  // one fragment being assembled
    int stagedFrames = 0;
    int silentAfterEnd = 0;         // fragments asked for since the last decoded one went out
    bool ended = false;
    int volume = 255;
    int pan = 128;
    int speed = 1000;
};

namespace {
constexpr uint16_t SILENCE = 0x8000;

int playbackRate(const ALOGG_OGGSTREAM* stream) {
    long long rate = static_cast<long long>(stream->decoder->rate()) * stream->speed / 1000;
    return static_cast<int>(std::clamp(rate, 1LL, 1000000LL));
}
}  // namespace

ALOGG_OGGSTREAM* alogg_create_oggstream(const void* firstBlock, int length, int lastBlock) {
    std::unique_ptr<OggBlockDecoder> decoder = OggBlockDecoder::create(firstBlock, length, lastBlock != 0);
    if (!decoder) return nullptr;
    ALOGG_OGGSTREAM* stream = new ALOGG_OGGSTREAM();
    stream->decoder = std::move(decoder);
    return stream;
}

void alogg_destroy_oggstream(ALOGG_OGGSTREAM* stream) {
    if (!stream) return;
    alogg_stop_oggstream(stream);
    delete stream;
}

int alogg_play_oggstream(ALOGG_OGGSTREAM* stream, int bufferLength, int volume, int pan) {
    if (!stream) return -1;
    alogg_stop_oggstream(stream);
    int channels = stream->decoder->channels();
    // The buffer length is in bytes of 16-bit frames; keep fragments a sensible size.
    int frames = std::clamp(bufferLength, 1024, 1 << 20) / (2 * channels);
    if (frames != stream->fragmentFrames) {
        stream->fragmentFrames = frames;
        stream->staging.assign(static_cast<size_t>(frames) * channels, SILENCE);
        stream->stagedFrames = 0;
    }
    stream->volume = volume;
    stream->pan = pan;
    stream->voice = soundBackend().playStream(frames, channels == 2, playbackRate(stream), volume, pan);
    return stream->voice ? 0 : -1;
}

void alogg_stop_oggstream(ALOGG_OGGSTREAM* stream) {
    if (!stream || !stream->voice) return;
    soundBackend().stopStream(stream->voice);
    stream->voice = nullptr;
}

void alogg_adjust_oggstream(ALOGG_OGGSTREAM* stream, int volume, int pan, int speed) {
    if (!stream) return;
    stream->volume = volume;
    stream->pan = pan;
    stream->speed = speed;
    if (stream->voice) soundBackend().adjustStream(stream->voice, volume, pan, playbackRate(stream));
}

int alogg_poll_oggstream(ALOGG_OGGSTREAM* stream) {
    if (!stream || !stream->voice || stream->ended) return 0;
    SoundBackend& backend = soundBackend();
    OggBlockDecoder& decoder = *stream->decoder;
    int channels = decoder.channels();
    for (;;) {
        while (stream->stagedFrames < stream->fragmentFrames && !decoder.finished()) {
            int got = decoder.decode(stream->staging.data() + static_cast<size_t>(stream->stagedFrames) * channels,
                                     stream->fragmentFrames - stream->stagedFrames);
            if (got == 0) break;
            stream->stagedFrames += got;
        }
        bool full = stream->stagedFrames == stream->fragmentFrames;
        if (!full && !decoder.finished()) break;  // waiting for the next block

        auto* fragment = static_cast<uint16_t*>(backend.streamBuffer(stream->voice));
        if (!fragment) break;  // the voice is still busy with what it has
        size_t samples = static_cast<size_t>(stream->fragmentFrames) * channels;
        if (stream->stagedFrames > 0) {
            size_t staged = static_cast<size_t>(stream->stagedFrames) * channels;
            std::memcpy(fragment, stream->staging.data(), staged * sizeof(uint16_t));
            std::fill(fragment + staged, fragment + samples, SILENCE);
            stream->stagedFrames = 0;
        } else {
            std::fill(fragment, fragment + samples, SILENCE);
            ++stream->silentAfterEnd;
        }
        backend.releaseStreamBuffer(stream->voice);
        // Once the voice has asked for every fragment of its ring after the last decoded one,
        // that one has been heard to the end.
        if (decoder.finished() && stream->stagedFrames == 0 &&
            stream->silentAfterEnd >= backend.streamFragments(stream->voice)) {
            stream->ended = true;
            break;
        }
    }
    return 0;
}

void* alogg_get_oggstream_buffer(ALOGG_OGGSTREAM* stream) {
    return stream ? stream->decoder->wantBuffer() : nullptr;
}

void alogg_free_oggstream_buffer(ALOGG_OGGSTREAM* stream, int bytesInLastBlock) {
    if (stream) stream->decoder->giveBuffer(bytesInLastBlock);
}

int alogg_is_playing_oggstream(ALOGG_OGGSTREAM* stream) {
    // A stopped stream has not ended: only the end of its last block counts.
    return stream && !stream->ended ? 1 : 0;
}
