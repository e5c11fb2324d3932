/*
 * Writes generated samples to disk in the two formats the game reads. writeWav emits a 44-byte
 * RIFF header and then mono 16-bit PCM, using put16/put32 so the bytes are little-endian on any
 * host. writeOgg feeds two channels through libvorbis analysis in chunks and packs the packets
 * into Ogg pages as they become ready. Both return false when the file cannot be opened, and they
 * check ferror and fclose once at the end rather than after each write.
 */
#include "audio_files.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace snd {

namespace {

void put16(std::FILE* f, uint16_t v) {
    // Low byte first: little-endian whatever the host's byte order.
    unsigned char b[2] = {static_cast<unsigned char>(v & 0xff), static_cast<unsigned char>(v >> 8)};
    std::fwrite(b, 1, 2, f);
}

void put32(std::FILE* f, uint32_t v) {
    put16(f, static_cast<uint16_t>(v & 0xffff));
    put16(f, static_cast<uint16_t>(v >> 16));
}

int16_t toPcm(float v) {
    if (v > 1.0f) v = 1.0f;
    if (v < -1.0f) v = -1.0f;
    return static_cast<int16_t>(std::lrint(v * 32767.0f));
}

// A page is its header followed by its body; true only if both were written in full.
bool writePage(std::FILE* f, const ogg_page& page) {
    return std::fwrite(page.header, 1, page.header_len, f) == static_cast<size_t>(page.header_len) &&
           std::fwrite(page.body, 1, page.body_len, f) == static_cast<size_t>(page.body_len);
}

}  // namespace

bool writeWav(const std::string& path, const std::vector<float>& samples, int sampleRate) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size counts everything after this field: 4 for "WAVE", 24 for the fmt chunk, 8 for
    // the data header, so 36 plus the samples.
    put32(f, 36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put32(f, 16);                                     // fmt chunk size
    put16(f, 1);                                      // PCM
    put16(f, 1);                                      // mono
    put32(f, static_cast<uint32_t>(sampleRate));
    put32(f, static_cast<uint32_t>(sampleRate) * 2);  // bytes per second
    put16(f, 2);                                      // block align
    put16(f, 16);                                     // bits per sample
    std::fwrite("data", 1, 4, f);
    put32(f, dataBytes);
    // The cast keeps the two's-complement bits of negative samples.
    for (float v : samples) put16(f, static_cast<uint16_t>(toPcm(v)));
    // Errors from any earlier fwrite stay set on the stream, so one check covers them all.
    bool ok = !std::ferror(f);
    return std::fclose(f) == 0 && ok;
}

bool writeOgg(const std::string& path, const std::vector<float>& left, const std::vector<float>& right,
              int sampleRate, float quality, int serial) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;

    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 2, sampleRate, quality) != 0) {
        vorbis_info_clear(&vi);
        std::fclose(f);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "grand-descent soundgen");

    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);

    bool ok = true;
    ogg_packet header, headerComments, headerCode;
    // The three header packets must enter the stream before any audio.
    vorbis_analysis_headerout(&vd, &vc, &header, &headerComments, &headerCode);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &headerComments);
    ogg_stream_packetin(&os, &headerCode);
    ogg_page page;
    // The headers get pages of their own so audio starts on a fresh page.
    while (ogg_stream_flush(&os, &page) != 0) ok = ok && writePage(f, page);

    // The length comes from left alone, so right must hold at least as many samples.
    const size_t total = left.size();
    const size_t chunk = 1024;
    size_t pos = 0;
    bool finished = false;
    while (!finished) {
        size_t n = total - pos < chunk ? total - pos : chunk;
        // On empty input the first pass already signals end of stream, giving a file with headers
        // and no audio.
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);  // marks the end of the stream
            finished = true;
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i) {
                buffer[0][i] = left[pos + i];
                buffer[1][i] = right[pos + i];
            }
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            pos += n;
        }
        // After each chunk, every block and packet the encoder has ready is drained; pageout emits
        // only full pages.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet) == 1) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) ok = ok && writePage(f, page);
            }
        }
    }
    while (ogg_stream_flush(&os, &page) != 0) ok = ok && writePage(f, page);

    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    ok = ok && !std::ferror(f);
    return std::fclose(f) == 0 && ok;
}

}  // namespace snd
