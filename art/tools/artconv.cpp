// artconv: turns a rendered RGBA PNG into a file the game loads.
//
//   artconv sprite in.png out.tga          magenta-keyed sprite, run-length TGA
//   artconv opaque in.png out.tga|out.jpg  full picture, no transparent pixel (JPEGs dithered)
//
// Sprites: a pixel at least half covered keeps its own colour, anything less becomes the mask
// colour (255, 0, 255). Blending edges with magenta would leave pink fringes that miss the mask
// once the game converts to 16 bits, so the cut is hard. Any opaque pixel that would land on the
// 16-bit mask (r >= 248, g < 4, b >= 248) is nudged off it, in both modes: the title is drawn as
// a sprite and must not get holes.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <jpeglib.h>  // needs size_t and FILE declared first
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;  // 3 bytes a pixel, top row first
};

bool fail(const std::string& message) {
    std::fprintf(stderr, "artconv: %s\n", message.c_str());
    return false;
}

bool readPng(const char* path, std::vector<uint8_t>& rgba, int& w, int& h) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) return fail(std::string(path) + ": " + image.message);
    image.format = PNG_FORMAT_RGBA;
    rgba.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        return fail(std::string(path) + ": " + image.message);
    }
    w = static_cast<int>(image.width);
    h = static_cast<int>(image.height);
    return true;
}

bool onMask16(int r, int g, int b) { return r >= 248 && g < 4 && b >= 248; }

Image flatten(const std::vector<uint8_t>& rgba, int w, int h, bool sprite) {
    Image out;
    out.w = w;
    out.h = h;
    out.rgb.resize(static_cast<size_t>(w) * h * 3);
    for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
        int r = rgba[i * 4], g = rgba[i * 4 + 1], b = rgba[i * 4 + 2], a = rgba[i * 4 + 3];
        if (sprite && a < 128) {
            r = 255, g = 0, b = 255;
        } else {
            if (!sprite) {  // pictures should be opaque already; whatever shows through is black
                r = r * a / 255, g = g * a / 255, b = b * a / 255;
            }
            if (onMask16(r, g, b)) g = 8;
        }
        out.rgb[i * 3] = static_cast<uint8_t>(r);
        out.rgb[i * 3 + 1] = static_cast<uint8_t>(g);
        out.rgb[i * 3 + 2] = static_cast<uint8_t>(b);
    }
    return out;
}

// Type 10 (run-length true colour), 24 bits, rows bottom first: the plainest form every
// reader handles. Runs never cross a row.
bool writeTga(const Image& img, const char* path) {
    std::vector<uint8_t> data;
    const uint8_t header[18] = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                static_cast<uint8_t>(img.w & 255), static_cast<uint8_t>(img.w >> 8),
                                static_cast<uint8_t>(img.h & 255), static_cast<uint8_t>(img.h >> 8), 24, 0};
    data.insert(data.end(), header, header + 18);
    auto pixel = [&](int x, int y) { return &img.rgb[(static_cast<size_t>(y) * img.w + x) * 3]; };
    auto same = [&](int x1, int x2, int y) { return std::memcmp(pixel(x1, y), pixel(x2, y), 3) == 0; };
    auto put = [&](const uint8_t* p) {  // TGA stores blue, green, red
        data.push_back(p[2]);
        data.push_back(p[1]);
        data.push_back(p[0]);
    };
    for (int y = img.h - 1; y >= 0; --y) {
        int x = 0;
        while (x < img.w) {
            int run = 1;
            while (x + run < img.w && run < 128 && same(x, x + run, y)) ++run;
            if (run > 1) {
                data.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
                put(pixel(x, y));
                x += run;
                continue;
            }
            int raw = 1;  // gather pixels until a run of two begins
            while (x + raw < img.w && raw < 128 && !(x + raw + 1 < img.w && same(x + raw, x + raw + 1, y))) ++raw;
            data.push_back(static_cast<uint8_t>(raw - 1));
            for (int i = 0; i < raw; ++i) put(pixel(x + i, y));
            x += raw;
        }
    }
    FILE* f = std::fopen(path, "wb");
    if (!f) return fail(std::string("cannot write ") + path);
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    ok = (std::fclose(f) == 0) && ok;
    return ok ? true : fail(std::string("cannot write ") + path);
}

// Baseline JPEG without chroma subsampling, so coloured lettering stays crisp.
bool writeJpeg(const Image& img, const char* path, int quality) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return fail(std::string("cannot write ") + path);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = static_cast<JDIMENSION>(img.w);
    cinfo.image_height = static_cast<JDIMENSION>(img.h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    for (int c = 0; c < 3; ++c) cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(&img.rgb[static_cast<size_t>(cinfo.next_scanline) * img.w * 3]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(f) == 0 ? true : fail(std::string("cannot write ") + path);
}

// The game shows everything in 16 bits (5-6-5), and the conversion simply drops the low bits, so
// a smooth sky turns into stripes. An ordered dither spread over one 16-bit step, added before
// the low bits are dropped, turns the stripes into an even grain; it is tied to the pixel
// position, so identical areas of two pictures stay identical.
void dither565(Image& img) {
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    for (int y = 0; y < img.h; ++y) {
        for (int x = 0; x < img.w; ++x) {
            uint8_t* p = &img.rgb[(static_cast<size_t>(y) * img.w + x) * 3];
            const int t = bayer[y & 3][x & 3];
            const int steps[3] = {8, 4, 8};
            for (int c = 0; c < 3; ++c) {
                const int v = p[c] + (2 * t + 1) * steps[c] / 32;
                p[c] = static_cast<uint8_t>(v > 255 ? 255 : v);
            }
            if (onMask16(p[0], p[1], p[2])) p[1] = 8;
        }
    }
}

// JPEG moves colours by a few levels, more next to sharp edges, so an almost-magenta pixel can
// come back as the mask colour. Before encoding, push anything near magenta well clear of it.
void guardMaskForJpeg(Image& img) {
    for (size_t i = 0; i < img.rgb.size(); i += 3) {
        uint8_t* p = &img.rgb[i];
        if (p[0] >= 224 && p[1] < 32 && p[2] >= 224) p[1] = 32;
    }
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 || (std::strcmp(argv[1], "sprite") != 0 && std::strcmp(argv[1], "opaque") != 0)) {
        std::fprintf(stderr, "usage: artconv sprite|opaque in.png out.tga|out.jpg\n");
        return 2;
    }
    const bool sprite = std::strcmp(argv[1], "sprite") == 0;
    const std::string out = argv[3];
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!readPng(argv[2], rgba, w, h)) return 1;
    Image img = flatten(rgba, w, h, sprite);
    if (endsWith(out, ".tga")) return writeTga(img, out.c_str()) ? 0 : 1;
    if (endsWith(out, ".jpg") && !sprite) {
        dither565(img);
        guardMaskForJpeg(img);
        return writeJpeg(img, out.c_str(), 92) ? 0 : 1;
    }
    fail("the output must be .tga, or .jpg for an opaque picture");
    return 2;
}
