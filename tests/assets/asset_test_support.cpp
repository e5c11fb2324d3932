/*
 * Builds real fixture files for the asset tests. saveImage creates a bitmap of the given depth,
 * lets the caller paint it, then saves it as JPEG or BMP by the path's extension; saveSolidImage
 * fills it with one colour; wavBytes assembles a whole RIFF/WAVE file in memory.
 */
#include "asset_test_support.h"

#include <jpgalleg.h>

bool saveImage(const std::string& path, int w, int h, int depth, const std::function<void(BITMAP*)>& paint) {
    std::filesystem::path target(path);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path());
    BITMAP* bmp = create_bitmap_ex(depth, w, h);
    if (!bmp) return false;
    paint(bmp);
    PALETTE palette;
    get_palette(palette);
    const std::string ext = target.extension().string();
    // Only the exact extensions .jpg and .JPG go to the JPEG writer. Any other, .Jpg included,
    // goes to save_bitmap, which chooses its format from the extension. Both writers return 0 on
    // success.
    const int result = (ext == ".jpg" || ext == ".JPG") ? save_jpg(path.c_str(), bmp, palette)
                                                        : save_bitmap(path.c_str(), bmp, palette);
    destroy_bitmap(bmp);
    return result == 0;
}

bool saveSolidImage(const std::string& path, int w, int h, int depth, int r, int g, int b) {
    return saveImage(path, w, h, depth, [&](BITMAP* bmp) { clear_to_color(bmp, makecol_depth(depth, r, g, b)); });
}

std::string wavBytes(int samples) {
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // 0x80 is the midpoint of unsigned 8-bit PCM, so every sample is silence.
    std::string data(static_cast<size_t>(samples), '\x80');
    std::string fmt = u16(1) + u16(1) + u32(11025) + u32(11025) + u16(1) + u16(8);
    std::string body = "WAVE" + std::string("fmt ") + u32(16) + fmt + "data" + u32(static_cast<uint32_t>(samples)) + data;
    // The RIFF size counts everything after its own field: "WAVE", both chunk headers and the
    // samples.
    return "RIFF" + u32(static_cast<uint32_t>(body.size())) + body;
}
