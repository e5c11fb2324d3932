/*
 * Builds OGG Vorbis test songs from a known signal and checks decodes against it. makeSong
 * synthesises an interleaved chirp with optional pseudo-random hiss, and encode turns it into an
 * in-memory OGG stream through libvorbis. referenceDecode reads such a stream back through
 * vorbisfile, using a read callback over the string, and worstError measures how far a decode
 * strays from the signal. shortSong and longSong build their songs once, on first call, and share
 * them between tests.
 */
#include "ogg_fixture.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {
// An OGG page on disk is its header bytes followed directly by its body bytes.
void appendPage(std::string& out, const ogg_page& page) {
    out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

std::string encode(const std::vector<float>& signal, int channels, int rate, float quality) {
    vorbis_info info;
    vorbis_info_init(&info);
    // Throws when libvorbis rejects the channel, rate and quality combination.
    if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) throw std::runtime_error("encoder set-up");
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state os;
    ogg_stream_init(&os, 1234);

    std::string out;
    ogg_packet header, commentHeader, codeHeader;
    // The three Vorbis header packets must lead the stream, so they are flushed onto their own
    // pages before any audio.
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &commentHeader);
    ogg_stream_packetin(&os, &codeHeader);
    ogg_page page;
    while (ogg_stream_flush(&os, &page)) appendPage(out, page);

    const long frames = static_cast<long>(signal.size()) / channels;
    const long chunk = 1024;
    for (long start = 0;; start += chunk) {
        // Feeds 1024-frame chunks; for 2500 frames that is 1024, 1024, 452, then 0. The zero count
        // tells the encoder the signal ended, and the loop runs once more to drain the last blocks
        // before breaking.
        long count = std::max(0L, std::min(chunk, frames - start));
        if (count == 0) {
            vorbis_analysis_wrote(&dsp, 0);  // end of the signal
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (long i = 0; i < count; ++i)
                for (int c = 0; c < channels; ++c) buffer[c][i] = signal[(start + i) * channels + c];
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page)) appendPage(out, page);
            }
        }
        if (count == 0) break;
    }
    while (ogg_stream_flush(&os, &page)) appendPage(out, page);

    ogg_stream_clear(&os);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

struct MemorySource {
    const std::string* data;
    size_t offset;
};

size_t memoryRead(void* destination, size_t size, size_t count, void* source) {
    auto* memory = static_cast<MemorySource*>(source);
    // Clamps to the bytes left, so reads past the end return 0, which ends the stream. The null
    // seek and tell callbacks make the stream unseekable.
    size_t take = std::min(size * count, memory->data->size() - memory->offset);
    std::memcpy(destination, memory->data->data() + memory->offset, take);
    memory->offset += take;
    return take;
}
}  // namespace

TestSong makeSong(double seconds, int channels, int rate, float quality, double hissLevel) {
    TestSong song;
    song.channels = channels;
    song.rate = rate;
    // Truncates, so 1.5 s at 44100 Hz gives 66150 frames.
    const long frames = static_cast<long>(seconds * rate);
    song.signal.resize(static_cast<size_t>(frames) * channels);
    uint32_t noise = 12345;  // a little hiss so that the encoder has something to spend bits on
    for (long i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / rate;
        for (int c = 0; c < channels; ++c) {
            // Frequency rises linearly from f0 by 40 Hz a second.
            double f0 = c == 0 ? 300.0 : 450.0;
            // The derivative of 20 t² is 40 t, which gives the rising frequency.
            double phase = 2.0 * M_PI * (f0 * t + 20.0 * t * t);
            noise = noise * 1664525u + 1013904223u;
            // A linear congruential step; its top 24 bits scaled to [0, 1), then centred and
            // spread to ±hissLevel.
            double hiss = (static_cast<double>(noise >> 8) / 16777216.0 - 0.5) * 2.0 * hissLevel;
            song.signal[i * channels + c] = static_cast<float>(0.4 * std::sin(phase) + hiss);
        }
    }
    song.ogg = encode(song.signal, channels, rate, quality);
    return song;
}

std::vector<uint16_t> referenceDecode(const std::string& ogg) {
    MemorySource source{&ogg, 0};
    OggVorbis_File file;
    ov_callbacks callbacks{memoryRead, nullptr, nullptr, nullptr};
    if (ov_open_callbacks(&source, &file, nullptr, 0, callbacks) != 0) throw std::runtime_error("reference open");
    int channels = ov_info(&file, -1)->channels;
    std::vector<uint16_t> out;
    for (;;) {
        float** pcm;
        int section;
        long frames = ov_read_float(&file, &pcm, 4096, &section);
        // A hole in the data is skipped and reading goes on; zero (end) or another negative result
        // (error) stops.
        if (frames == OV_HOLE) continue;
        if (frames <= 0) break;
        for (long i = 0; i < frames; ++i)
            for (int c = 0; c < std::min(channels, 2); ++c) {
                float v = std::clamp(pcm[c][i], -1.0f, 1.0f);
                // -1.0 maps to 1, 0.0 to 32768, and 1.0 to 65535.
                long s = std::clamp(lrintf(v * 32767.0f), -32768L, 32767L);
                out.push_back(static_cast<uint16_t>(s + 32768));
            }
    }
    ov_clear(&file);
    return out;
}

double worstError(const std::vector<uint16_t>& decoded, const std::vector<float>& signal) {
    // A length mismatch returns a huge error, so any tolerance fails.
    if (decoded.size() != signal.size()) return 1e9;
    double worst = 0;
    for (size_t i = 0; i < decoded.size(); ++i) {
        // Undoes referenceDecode's mapping: 32768 becomes 0.0.
        double value = (static_cast<int>(decoded[i]) - 32768) / 32767.0;
        worst = std::max(worst, std::fabs(value - signal[i]));
    }
    return worst;
}

const TestSong& shortSong() {
    // Built on the first call only; later calls return the same song.
    static const TestSong song = makeSong(1.5);
    return song;
}

const TestSong& longSong() {
    // Hiss at high quality, so that a few seconds span several blocks.
    static const TestSong song = makeSong(8.0, 2, 44100, 1.0f, 0.2);
    return song;
}
