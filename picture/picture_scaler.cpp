/*
 * Scales a 16-bit picture of PICTURE_W × PICTURE_H into a viewport of a 32-bit target.
 * `configure()` chooses between two paths. Pixel replication is used when the viewport is the same
 * whole multiple in both axes and the filter is Sharp, or the size is unchanged. Otherwise it
 * builds bilinear tables for columns and rows. `present()` expands each source row through a
 * precomputed 65536-entry palette into a padded row buffer. It then either copies blocks, or
 * scales rows across into two cached rows and blends them vertically. The scalar, SSE2 and
 * run-time-chosen AVX2 code all use the same per-byte formula. `configure()` must run before
 * `present()` and again whenever the screen's channel layout changes.
 */
#include "picture/picture_scaler.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// 256-bit vectors are chosen at run time, so the build itself needs nothing beyond x86-64.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define GD_WIDE_VECTORS 1
#include <immintrin.h>
#endif

namespace {

// Blends two 32-bit pixels byte by byte: weight 0 gives a, 256 gives b.
inline uint32_t blend(uint32_t a, uint32_t b, uint32_t weight) {
    // Each 32-bit pixel is split into two masked halves, so every byte gets 8 spare bits. A byte
    // sum is at most 255 × 256 = 65280, which fits in 16 bits and cannot carry into the next byte.
    // Example: bytes 200 and 100 at weight 64 give (200 × 192 + 100 × 64) >> 8 = 44800 / 256 =
    // 175.
    const uint32_t keep = 256 - weight;
    const uint32_t evenBytes = (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight) >> 8) & 0x00FF00FFu;
    // The odd-byte sums already sit one byte up, so masking with 0xFF00FF00 keeps each quotient in
    // its own byte with no shift back.
    const uint32_t oddBytes = (((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * weight) & 0xFF00FF00u;
    return evenBytes | oddBytes;
}

#if defined(GD_WIDE_VECTORS)
int blendRowsWide(const uint32_t* a, const uint32_t* b, uint32_t* out, int count, uint32_t weight);
#endif

// Blends two rows of 32-bit pixels byte by byte into out (weight 0..255 of b), exactly as blend()
// does; four pixels at a time where the processor has SSE2.
void blendRows(const uint32_t* a, const uint32_t* b, uint32_t* out, int count, uint32_t weight, bool wide) {
    int i = 0;
#if defined(GD_WIDE_VECTORS)
    // The AVX2 path returns how many pixels it did, a multiple of 8. SSE2 and then the scalar loop
    // carry on from there.
    if (wide) i = blendRowsWide(a, b, out, count, weight);
#else
    (void)wide;
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i keepA = _mm_set1_epi16(static_cast<short>(256 - weight));
    const __m128i takeB = _mm_set1_epi16(static_cast<short>(weight));
    for (; i + 4 <= count; i += 4) {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        // Products stay below 65536 (255 * 256 at most), so 16-bit lanes hold them exactly.
        __m128i low = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(va, zero), keepA),
                                    _mm_mullo_epi16(_mm_unpacklo_epi8(vb, zero), takeB));
        __m128i high = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(va, zero), keepA),
                                     _mm_mullo_epi16(_mm_unpackhi_epi8(vb, zero), takeB));
        // Shifting right by 8 divides by 256. Each result is at most 255, so the saturating pack
        // only narrows the lanes back to bytes.
        low = _mm_srli_epi16(low, 8);
        high = _mm_srli_epi16(high, 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < count; ++i) out[i] = blend(a[i], b[i], weight);
}

#if defined(GD_WIDE_VECTORS)
// blendRows eight pixels at a time; returns how many pixels it did (a multiple of eight).
__attribute__((target("avx2"))) int blendRowsWide(const uint32_t* a, const uint32_t* b, uint32_t* out, int count,
                                                  uint32_t weight) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i keepA = _mm256_set1_epi16(static_cast<short>(256 - weight));
    const __m256i takeB = _mm256_set1_epi16(static_cast<short>(weight));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
        const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
        // The 256-bit unpacks work within each 128-bit lane. The pack below works within lanes
        // too, so the pixels come back in their original order.
        __m256i low = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(va, zero), keepA),
                                       _mm256_mullo_epi16(_mm256_unpacklo_epi8(vb, zero), takeB));
        __m256i high = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(va, zero), keepA),
                                        _mm256_mullo_epi16(_mm256_unpackhi_epi8(vb, zero), takeB));
        low = _mm256_srli_epi16(low, 8);
        high = _mm256_srli_epi16(high, 8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(low, high));
    }
    return i;
}

// Eight target columns a group: the source's eight pixels from the group's base are loaded once
// and each column picks its two neighbours out of them.
template <typename Group>
__attribute__((target("avx2"))) void scaleRowWide(const uint32_t* in, const Group* groups, int count, uint32_t* out) {
    const __m256i zero = _mm256_setzero_si256();
    // `full` minus a keep weight gives the take weight of the right neighbour.
    const __m256i full = _mm256_set1_epi16(256);
    const __m256i next = _mm256_set1_epi32(1);
    for (int g = 0; g < count; ++g) {
        const Group& group = groups[g];
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + group.base));
        const __m256i offsets = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(group.offsets));
        const __m256i a = _mm256_permutevar8x32_epi32(pixels, offsets);
        const __m256i b = _mm256_permutevar8x32_epi32(pixels, _mm256_add_epi32(offsets, next));
        const __m256i keepLow = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(group.keepLow));
        const __m256i keepHigh = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(group.keepHigh));
        __m256i low = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(a, zero), keepLow),
                                       _mm256_mullo_epi16(_mm256_unpacklo_epi8(b, zero), _mm256_sub_epi16(full, keepLow)));
        __m256i high = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(a, zero), keepHigh),
                                        _mm256_mullo_epi16(_mm256_unpackhi_epi8(b, zero), _mm256_sub_epi16(full, keepHigh)));
        low = _mm256_srli_epi16(low, 8);
        high = _mm256_srli_epi16(high, 8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 8 * g), _mm256_packus_epi16(low, high));
    }
}

// The processor is checked at run time, so one binary uses AVX2 only where it exists.
bool processorHasWideVectors() { return __builtin_cpu_supports("avx2"); }
#else
bool processorHasWideVectors() { return false; }
#endif

// For every target pixel along one axis: the source pixel to its left (or above) and the weight of
// the next one, sampling at the target pixel's centre (8 bits of fraction).
void bilinearTable(int targetSize, int sourceSize, std::vector<int>& index, std::vector<int>& weight) {
    index.resize(targetSize);
    weight.resize(targetSize);
    for (int i = 0; i < targetSize; ++i) {
        // This maps the target pixel's centre into source coordinates in 1/256 units, minus half a
        // pixel, so that pixel centres line up. 64-bit arithmetic keeps the product from
        // overflowing int. Example: source 4, target 8. i = 1 gives 3 × 1024 / 16 - 128 = 64, so
        // index 0 and weight 64. i = 7 gives 832, clamped to 768, so index 3 and weight 0.
        const int64_t pos = (static_cast<int64_t>(2 * i + 1) * sourceSize * 256) / (2 * targetSize) - 128;
        // The clamp keeps the index within the source. At the last index the weight is 0, and the
        // neighbour read falls on padding.
        const int64_t clamped = std::clamp<int64_t>(pos, 0, static_cast<int64_t>(sourceSize - 1) * 256);
        index[i] = static_cast<int>(clamped >> 8);
        weight[i] = static_cast<int>(clamped & 255);
    }
}

}  // namespace

uint32_t PictureScaler::expand(uint32_t colour16) {
    // Allegro's scale tables widen the 5- and 6-bit channels to 8 bits. The shift variables follow
    // the current screen format.
    const uint32_t r = static_cast<uint32_t>(_rgb_scale_5[(colour16 >> _rgb_r_shift_16) & 31]);
    const uint32_t g = static_cast<uint32_t>(_rgb_scale_6[(colour16 >> _rgb_g_shift_16) & 63]);
    const uint32_t b = static_cast<uint32_t>(_rgb_scale_5[(colour16 >> _rgb_b_shift_16) & 31]);
    return (r << _rgb_r_shift_32) | (g << _rgb_g_shift_32) | (b << _rgb_b_shift_32);
}

void PictureScaler::configure(const Viewport& viewport, ScaleFilter filter, bool allowWide) {
    view = viewport;
    mode = filter;
    factor = 0;
    // Example: a viewport of twice the picture in both axes with the Sharp filter gives factor 2.
    // The same size with another filter takes the bilinear path instead.
    if (view.w % PICTURE_W == 0 && view.h % PICTURE_H == 0 && view.w / PICTURE_W == view.h / PICTURE_H &&
        (filter == ScaleFilter::Sharp || view.w == PICTURE_W)) {
        factor = view.w / PICTURE_W;
    }
    // The screen's channel layout is known once the mode is set: expand every colour now.
    palette.resize(65536);
    for (uint32_t c = 0; c < 65536; ++c) palette[c] = expand(c);
    // Eight extra entries let the last columns read one pixel past the end with the 64-bit SSE2
    // load, and eight with the AVX2 load, while staying inside the buffer.
    source.assign(PICTURE_W + 8, 0);
    wide = false;
    wideGroups.clear();
    line.assign(view.w, 0);
    // -1 marks both cached rows as empty.
    upperRow = lowerRow = -1;
    if (factor) {
        columnIndex.clear();
        columnWeight.clear();
        columnWeights.clear();
        rowIndex.clear();
        rowWeight.clear();
        upper.clear();
        lower.clear();
        return;
    }
    bilinearTable(view.w, PICTURE_W, columnIndex, columnWeight);
    // Each column gets eight 16-bit weights: four keep values, then four take values. This matches
    // one SSE2 register holding a column's two unpacked neighbours.
    columnWeights.resize(static_cast<size_t>(view.w) * 8);
    for (int i = 0; i < view.w; ++i) {
        for (int k = 0; k < 4; ++k) {
            columnWeights[i * 8 + k] = static_cast<uint16_t>(256 - columnWeight[i]);
            columnWeights[i * 8 + 4 + k] = static_cast<uint16_t>(columnWeight[i]);
        }
    }
    // The 256-bit path needs every group of eight columns to reach no further than eight source
    // pixels: true when the picture is enlarged by about 1.17 or more.
    if (allowWide && processorHasWideVectors()) {
        wide = true;
        // Only whole groups of eight are made. The leftover columns go through the SSE2 or scalar
        // loop in `scaleRow`.
        wideGroups.resize(static_cast<size_t>(view.w / 8));
        for (size_t g = 0; g < wideGroups.size() && wide; ++g) {
            WideGroup& group = wideGroups[g];
            const int first = static_cast<int>(g) * 8;
            group.base = columnIndex[first];
            for (int k = 0; k < 8; ++k) {
                group.offsets[k] = columnIndex[first + k] - group.base;
                // One group spanning too far turns off the wide path for the whole scaler.
                if (group.offsets[k] + 1 > 7) wide = false;
                // After a 256-bit byte unpack, the low half holds pixels 0, 1, 4 and 5, and the
                // high half holds 2, 3, 6 and 7. So bit 2 of k picks the half, and bits 0 and 2
                // give the slot: k = 5 lands in the low half's slot 3.
                uint16_t* keep = (k & 2) ? group.keepHigh : group.keepLow;
                const int slot = (k & 1) + ((k & 4) ? 2 : 0);
                for (int c = 0; c < 4; ++c) keep[slot * 4 + c] = static_cast<uint16_t>(256 - columnWeight[first + k]);
            }
        }
        if (!wide) wideGroups.clear();
    }
    bilinearTable(view.h, PICTURE_H, rowIndex, rowWeight);
    upper.assign(view.w, 0);
    lower.assign(view.w, 0);
}

void PictureScaler::expandRow(BITMAP* picture, int row) {
    // The row is read as 16-bit pixels; `present()` checks the depth before any call.
    const uint16_t* in = reinterpret_cast<const uint16_t*>(picture->line[row]);
    const uint32_t* colours = palette.data();
    for (int i = 0; i < PICTURE_W; ++i) source[i] = colours[in[i]];
    // The padding repeats the last pixel, so a neighbour read past the edge blends with that same
    // colour.
    for (int i = PICTURE_W; i < PICTURE_W + 8; ++i) source[i] = source[PICTURE_W - 1];
}

void PictureScaler::scaleRow(BITMAP* picture, int row, std::vector<uint32_t>& out) {
    expandRow(picture, row);
    const uint32_t* in = source.data();
    const int* index = columnIndex.data();
    const int* weight = columnWeight.data();
    uint32_t* o = out.data();
    int i = 0;
#if defined(GD_WIDE_VECTORS)
    if (wide) {
        // The AVX2 groups fill the first 8 × group-count columns; the loops below start after
        // them.
        scaleRowWide(in, wideGroups.data(), static_cast<int>(wideGroups.size()), o);
        i = static_cast<int>(wideGroups.size()) * 8;
    }
#endif
#if defined(__SSE2__)
    // Two target pixels at a time: each loads its two neighbours in one go, multiplies them by
    // (keep, keep, keep, keep, take, take, take, take) and adds the halves, as blend() does.
    const __m128i* weights = reinterpret_cast<const __m128i*>(columnWeights.data());
    const __m128i zero = _mm_setzero_si128();
    for (; i + 2 <= view.w; i += 2) {
        const __m128i first = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + index[i])), zero);
        const __m128i second = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + index[i + 1])), zero);
        // `weights + i` steps 16 bytes, one column's eight weights, per target pixel.
        const __m128i a = _mm_mullo_epi16(first, _mm_loadu_si128(weights + i));
        const __m128i b = _mm_mullo_epi16(second, _mm_loadu_si128(weights + i + 1));
        const __m128i sum = _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b)), 8);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(o + i), _mm_packus_epi16(sum, sum));
    }
#endif
    for (int n = view.w; i < n; ++i) {
        const int at = index[i];
        o[i] = blend(in[at], in[at + 1], static_cast<uint32_t>(weight[i]));
    }
}

// On the wrong depth, a missing bitmap or a target too small for the viewport, nothing is drawn.
void PictureScaler::present(BITMAP* picture, BITMAP* target, bool directLines) {
    if (!picture || !target || bitmap_color_depth(picture) != 16 || bitmap_color_depth(target) != 32 ||
        picture->w < PICTURE_W || picture->h < PICTURE_H || target->w < view.x + view.w ||
        target->h < view.y + view.h) {
        return;
    }
    const size_t bytes = static_cast<size_t>(view.w) * 4;
    const size_t offset = static_cast<size_t>(view.x) * 4;
    // Memory bitmaps, or callers passing `directLines`, are written through their line pointers.
    // Other bitmaps get each line's address from `bmp_write_line`, which is closed with
    // `bmp_unwrite_line` at the end.
    const bool direct = directLines || is_memory_bitmap(target);
    auto lineAt = [&](int y) -> uintptr_t {
        return direct ? reinterpret_cast<uintptr_t>(target->line[y]) : bmp_write_line(target, y);
    };
    acquire_bitmap(target);
    if (factor) {
        // Whole factor: every source pixel becomes a factor x factor block.
        for (int row = 0; row < PICTURE_H; ++row) {
            expandRow(picture, row);
            uint32_t* o = line.data();
            for (int i = 0; i < PICTURE_W; ++i) {
                for (int k = 0; k < factor; ++k) *o++ = source[i];
            }
            // Each expanded row is written `factor` times, once per target line of its block.
            for (int k = 0; k < factor; ++k) {
                const uintptr_t address = lineAt(view.y + row * factor + k);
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
            if (upperRow != top) {
                // When the new top row is the old bottom row, the two buffers are swapped rather
                // than scaled again. So while enlarging, each source row is scaled across only
                // once per frame.
                if (lowerRow == top) {
                    upper.swap(lower);
                    std::swap(upperRow, lowerRow);
                } else {
                    scaleRow(picture, top, upper);
                    upperRow = top;
                }
            }
            const uint32_t weight = static_cast<uint32_t>(rowWeight[j]);
            const uintptr_t address = lineAt(view.y + j);
            uint32_t* o = reinterpret_cast<uint32_t*>(address + offset);
            // A zero weight needs only the upper row. This also covers the clamped last rows,
            // whose bottom row would repeat the top.
            if (weight == 0) {
                std::memcpy(o, upper.data(), bytes);
                continue;
            }
            // The lower row is scaled only when a blend needs it.
            if (lowerRow != bottom) {
                scaleRow(picture, bottom, lower);
                lowerRow = bottom;
            }
            blendRows(upper.data(), lower.data(), o, view.w, weight, wide);
        }
    }
    if (!direct) bmp_unwrite_line(target);
    release_bitmap(target);
}

void PictureScaler::clearMargins(BITMAP* target) const {
    if (!target) return;
    const int right = view.x + view.w, bottom = view.y + view.h;
    // The top and bottom bands span the full width. The side bands span only the viewport's
    // height, so no area is filled twice.
    if (view.y > 0) rectfill(target, 0, 0, view.screenW - 1, view.y - 1, 0);
    if (bottom < view.screenH) rectfill(target, 0, bottom, view.screenW - 1, view.screenH - 1, 0);
    if (view.x > 0) rectfill(target, 0, view.y, view.x - 1, bottom - 1, 0);
    if (right < view.screenW) rectfill(target, right, view.y, view.screenW - 1, bottom - 1, 0);
}

void PictureScaler::fill(BITMAP* target, int colour16) const {
    if (!target) return;
    // The 16-bit colour goes through the same expansion as the picture, so the fill matches the
    // scaled pixels' format.
    rectfill(target, view.x, view.y, view.x + view.w - 1, view.y + view.h - 1,
             static_cast<int>(expand(static_cast<uint32_t>(colour16))));
}
