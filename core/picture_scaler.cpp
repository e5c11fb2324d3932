/*
 * Converts the 16-bit picture to 32-bit and scales it into the viewport in one pass. configure
 * must run first: it picks either a whole-factor block copy or bilinear tables, and it sizes the
 * row buffers that present reuses on every frame. present expands each source row once, stretches
 * it across, and writes it straight into the target's lines. clearMargins and fill paint around
 * the same rectangle and inside it.
 */
#include "core/picture_scaler.h"

#include <algorithm>
#include <cstring>

namespace {

// Blends two 32-bit pixels byte by byte: weight 0 gives a, 256 gives b.
inline uint32_t blend(uint32_t a, uint32_t b, uint32_t weight) {
    // Red and blue (the even bytes) and the odd bytes are each weighted as two 16-bit lanes. keep
    // plus weight is always 256, so a lane's sum tops out at 0xFF00 and never carries into its
    // neighbour.
    const uint32_t keep = 256 - weight;
    const uint32_t evenBytes = (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight) >> 8) & 0x00FF00FFu;
    const uint32_t oddBytes = (((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * weight) & 0xFF00FF00u;
    return evenBytes | oddBytes;
}

// For every target pixel along one axis: the source pixel to its left (or above) and the weight of
// the next one, sampling at the target pixel's centre (8 bits of fraction).
void bilinearTable(int targetSize, int sourceSize, std::vector<int>& index, std::vector<int>& weight) {
    index.resize(targetSize);
    weight.resize(targetSize);
    for (int i = 0; i < targetSize; ++i) {
        // Maps the target pixel's centre to source units in 1/256ths, minus half a pixel. Doubling
        // 1024 to 2048: i=0 gives -64, which is clamped to index 0 with weight 0; i=1 gives 64
        // (index 0, weight 64); i=3 gives 320 (index 1, weight 64).
        const int64_t pos = (static_cast<int64_t>(2 * i + 1) * sourceSize * 256) / (2 * targetSize) - 128;
        // The upper clamp ends on the last pixel with weight 0. The blend still reads the pixel
        // after it, which is the duplicate kept at the end of source.
        const int64_t clamped = std::clamp<int64_t>(pos, 0, static_cast<int64_t>(sourceSize - 1) * 256);
        index[i] = static_cast<int>(clamped >> 8);
        weight[i] = static_cast<int>(clamped & 255);
    }
}

}  // namespace

uint32_t PictureScaler::expand(uint32_t colour16) {
    const uint32_t r = static_cast<uint32_t>(_rgb_scale_5[(colour16 >> _rgb_r_shift_16) & 31]);
    const uint32_t g = static_cast<uint32_t>(_rgb_scale_6[(colour16 >> _rgb_g_shift_16) & 63]);
    const uint32_t b = static_cast<uint32_t>(_rgb_scale_5[(colour16 >> _rgb_b_shift_16) & 31]);
    return (r << _rgb_r_shift_32) | (g << _rgb_g_shift_32) | (b << _rgb_b_shift_32);
}

void PictureScaler::configure(const Viewport& viewport, ScaleFilter filter) {
    view = viewport;
    mode = filter;
    factor = 0;
    // A whole factor is used only when both axes share one integer multiple and the filter is
    // Sharp or the multiple is 1. A Smooth 2048x1536 viewport therefore still goes bilinear.
    if (view.w % PICTURE_W == 0 && view.h % PICTURE_H == 0 && view.w / PICTURE_W == view.h / PICTURE_H &&
        (filter == ScaleFilter::Sharp || view.w == PICTURE_W)) {
        factor = view.w / PICTURE_W;
    }
    source.assign(PICTURE_W + 1, 0);
    line.assign(view.w, 0);
    upperRow = lowerRow = -1;
    if (factor) {
        columnIndex.clear();
        columnWeight.clear();
        rowIndex.clear();
        rowWeight.clear();
        upper.clear();
        lower.clear();
        return;
    }
    bilinearTable(view.w, PICTURE_W, columnIndex, columnWeight);
    bilinearTable(view.h, PICTURE_H, rowIndex, rowWeight);
    upper.assign(view.w, 0);
    lower.assign(view.w, 0);
}

void PictureScaler::expandRow(BITMAP* picture, int row) {
    const uint16_t* in = reinterpret_cast<const uint16_t*>(picture->line[row]);
    for (int i = 0; i < PICTURE_W; ++i) source[i] = expand(in[i]);
    // Lets the blend read index + 1 at the last column without a bounds check.
    source[PICTURE_W] = source[PICTURE_W - 1];
}

void PictureScaler::scaleRow(BITMAP* picture, int row, std::vector<uint32_t>& out) {
    expandRow(picture, row);
    const uint32_t* in = source.data();
    const int* index = columnIndex.data();
    const int* weight = columnWeight.data();
    uint32_t* o = out.data();
    for (int i = 0, n = view.w; i < n; ++i) {
        const int at = index[i];
        o[i] = blend(in[at], in[at + 1], static_cast<uint32_t>(weight[i]));
    }
}

void PictureScaler::present(BITMAP* picture, BITMAP* target) {
    // Draws nothing on a wrong colour depth or on a target too small for the viewport.
    if (!picture || !target || bitmap_color_depth(picture) != 16 || bitmap_color_depth(target) != 32 ||
        picture->w < PICTURE_W || picture->h < PICTURE_H || target->w < view.x + view.w ||
        target->h < view.y + view.h) {
        return;
    }
    const size_t bytes = static_cast<size_t>(view.w) * 4;
    // The byte offset of the viewport's left edge within each target line.
    const size_t offset = static_cast<size_t>(view.x) * 4;
    acquire_bitmap(target);
    if (factor) {
        // Whole factor: every source pixel becomes a factor x factor block.
        for (int row = 0; row < PICTURE_H; ++row) {
            expandRow(picture, row);
            uint32_t* o = line.data();
            for (int i = 0; i < PICTURE_W; ++i) {
                for (int k = 0; k < factor; ++k) *o++ = source[i];
            }
            for (int k = 0; k < factor; ++k) {
                const uintptr_t address = bmp_write_line(target, view.y + row * factor + k);
                std::memcpy(reinterpret_cast<void*>(address + offset), line.data(), bytes);
            }
        }
    } else {
        // Bilinear: each source row is scaled across once, into one of two cached rows, and the
        // target row blends the two.
        upperRow = lowerRow = -1;
        for (int j = 0; j < view.h; ++j) {
            const int top = rowIndex[j];
            const int bottom = std::min(top + 1, PICTURE_H - 1);
            // Rows go downward, so the new upper row is usually the previous lower one; swapping
            // the buffers avoids scaling that row again.
            if (upperRow != top) {
                if (lowerRow == top) {
                    upper.swap(lower);
                    std::swap(upperRow, lowerRow);
                } else {
                    scaleRow(picture, top, upper);
                    upperRow = top;
                }
            }
            const uint32_t weight = static_cast<uint32_t>(rowWeight[j]);
            const uintptr_t address = bmp_write_line(target, view.y + j);
            uint32_t* o = reinterpret_cast<uint32_t*>(address + offset);
            // A row that falls exactly on a source row needs only the upper buffer, so the lower
            // row is neither scaled nor blended.
            if (weight == 0) {
                std::memcpy(o, upper.data(), bytes);
                continue;
            }
            if (lowerRow != bottom) {
                scaleRow(picture, bottom, lower);
                lowerRow = bottom;
            }
            const uint32_t* a = upper.data();
            const uint32_t* b = lower.data();
            for (int i = 0, n = view.w; i < n; ++i) o[i] = blend(a[i], b[i], weight);
        }
    }
    bmp_unwrite_line(target);
    release_bitmap(target);
}

void PictureScaler::clearMargins(BITMAP* target) const {
    if (!target) return;
    // The top and bottom bands span the full width, and the side bands cover only the rows between
    // them, so no area is painted twice.
    const int right = view.x + view.w, bottom = view.y + view.h;
    if (view.y > 0) rectfill(target, 0, 0, view.screenW - 1, view.y - 1, 0);
    if (bottom < view.screenH) rectfill(target, 0, bottom, view.screenW - 1, view.screenH - 1, 0);
    if (view.x > 0) rectfill(target, 0, view.y, view.x - 1, bottom - 1, 0);
    if (right < view.screenW) rectfill(target, right, view.y, view.screenW - 1, bottom - 1, 0);
}

void PictureScaler::fill(BITMAP* target, int colour16) const {
    if (!target) return;
    rectfill(target, view.x, view.y, view.x + view.w - 1, view.y + view.h - 1,
             static_cast<int>(expand(static_cast<uint32_t>(colour16))));
}
