// Anti-aliased TrueType text over FreeType 2: fonts sized by line height, glyphs rendered once
// into 8-bit coverage and cached, then blended into Allegro bitmaps.
#include "assets/ttf.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "assets/ttf_internal.h"

namespace {

FT_Library library = nullptr;
int backgroundMode = -1;
// Every open font, so that shutting the layer down can close their faces before the library.
std::set<ALFONT_FONT*> liveFonts;

constexpr int TEXT_LIMIT = 512;        // formatted text, terminator included
constexpr size_t MAX_HIGH_GLYPHS = 1024; // the map of codes from 256 up is emptied past this
constexpr int CHARACTER_SPACING = 0;
// No screen shows a line taller than this; larger requests are refused rather than searched.
constexpr int MAX_HEIGHT = 4096;

int floorPixels(FT_Pos value) { return static_cast<int>(value >= 0 ? value / 64 : -((-value + 63) / 64)); }

// Line height at a FreeType pixel size, or -1 when FreeType refuses the size.
int lineHeightAt(FT_Face face, int pixelSize, int* ascender) {
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return -1;
    const int up = floorPixels(face->size->metrics.ascender);
    const int down = floorPixels(face->size->metrics.descender);
    *ascender = up;
    return std::abs(up) + std::abs(down);
}

void clearCache(ALFONT_FONT* font) {
    for (auto& glyph : font->low) glyph.reset();
    font->high.clear();
    font->cachedGlyphs = 0;
}

void renderGlyph(FT_Face face, int code, TtfGlyph& glyph) {
    const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(code));
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) return;
    const FT_GlyphSlot slot = face->glyph;
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    const FT_Bitmap& bitmap = slot->bitmap;
    if (!bitmap.buffer || bitmap.width == 0 || bitmap.rows == 0) return;
    const bool gray = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
    if (!gray && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.rows = static_cast<int>(bitmap.rows);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.coverage.assign(static_cast<size_t>(glyph.width) * static_cast<size_t>(glyph.rows), 0);
    const int maxGray = bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 255;
    for (int r = 0; r < glyph.rows; ++r) {
        // A negative pitch means the rows run bottom-up in the buffer.
        const unsigned char* row = bitmap.pitch >= 0 ? bitmap.buffer + r * bitmap.pitch
                                                     : bitmap.buffer + (glyph.rows - 1 - r) * -bitmap.pitch;
        uint8_t* out = &glyph.coverage[static_cast<size_t>(r) * static_cast<size_t>(glyph.width)];
        for (int c = 0; c < glyph.width; ++c) {
            if (gray) {
                out[c] = maxGray == 255 ? row[c] : static_cast<uint8_t>(row[c] * 255 / maxGray);
            } else {
                out[c] = (row[c >> 3] & (0x80 >> (c & 7))) ? 255 : 0;
            }
        }
    }
}

const TtfGlyph& glyphFor(ALFONT_FONT* font, int code) {
    if (code >= 0 && code < 256) {
        std::unique_ptr<TtfGlyph>& slot = font->low[code];
        if (!slot) {
            slot = std::make_unique<TtfGlyph>();
            renderGlyph(font->face, code, *slot);
            ++font->cachedGlyphs;
        }
        return *slot;
    }
    auto found = font->high.find(code);
    if (found != font->high.end()) return found->second;
    if (font->high.size() >= MAX_HIGH_GLYPHS) {
        font->cachedGlyphs -= static_cast<int>(font->high.size());
        font->high.clear();
    }
    TtfGlyph& glyph = font->high[code];
    renderGlyph(font->face, code, glyph);
    ++font->cachedGlyphs;
    return glyph;
}

bool usable(const ALFONT_FONT* font) { return font && font->face && font->height > 0; }

long long textWidth(ALFONT_FONT* font, const char* text) {
    if (!usable(font) || !text) return 0;
    long long width = 0;
    const char* p = text;
    for (int code = ugetxc(&p); code != 0; code = ugetxc(&p)) {
        const TtfGlyph& glyph = glyphFor(font, code);
        if (glyph.advance != 0) width += glyph.advance + CHARACTER_SPACING;
    }
    return width;
}

// The drawing rectangle: the clipping rectangle (when clipping is on) within the bitmap.
struct Clip {
    int left, top, right, bottom;  // right and bottom exclusive
};

Clip clipOf(const BITMAP* bmp) {
    Clip clip{0, 0, bmp->w, bmp->h};
    if (bmp->clip) {
        if (bmp->cl > clip.left) clip.left = bmp->cl;
        if (bmp->ct > clip.top) clip.top = bmp->ct;
        if (bmp->cr < clip.right) clip.right = bmp->cr;
        if (bmp->cb < clip.bottom) clip.bottom = bmp->cb;
    }
    return clip;
}

// Coverage blending for the 5-6-5 layout: each channel moves c/255 of the way to the text colour,
// rounded. The three channels sit 16 bits apart in one 64-bit word so they blend together.
inline uint64_t spread565(unsigned colour) {
    return (static_cast<uint64_t>((colour >> 11) & 31) << 32) | (static_cast<uint64_t>((colour >> 5) & 63) << 16) |
           (colour & 31);
}
inline uint16_t blend565(uint64_t fg, unsigned bg, unsigned c) {
    constexpr uint64_t LOW_BYTES = 0x000000FF00FF00FFull;
    constexpr uint64_t HALF = 0x0000008000800080ull;
    const uint64_t v = fg * c + spread565(bg) * (255 - c) + HALF;  // each field below 2^14
    const uint64_t q = (v + ((v >> 8) & LOW_BYTES)) >> 8;          // v / 255, rounded, per field
    return static_cast<uint16_t>(((q >> 21) & 0xF800) | ((q >> 11) & 0x07E0) | (q & 0x1F));
}

int blendAnyDepth(int depth, int fg, int bg, int c) {
    const int inv = 255 - c;
    const int r = (getr_depth(depth, fg) * c + getr_depth(depth, bg) * inv + 127) / 255;
    const int g = (getg_depth(depth, fg) * c + getg_depth(depth, bg) * inv + 127) / 255;
    const int b = (getb_depth(depth, fg) * c + getb_depth(depth, bg) * inv + 127) / 255;
    return makecol_depth(depth, r, g, b);
}

struct Pen {
    BITMAP* bmp;
    Clip clip;
    int colour;
    uint64_t spreadColour;  // the text colour in blend565's layout
    const int* ramp;  // colours by coverage over a filled box, or null when transparent
    bool fast16;      // 16-bit memory bitmap: write its rows directly
};

void drawGlyph(const Pen& pen, const TtfGlyph& glyph, long long gx, long long gy) {
    if (glyph.coverage.empty()) return;
    const Clip& clip = pen.clip;
    const long long firstRow = gy < clip.top ? clip.top - gy : 0;
    const long long endRow = gy + glyph.rows > clip.bottom ? clip.bottom - gy : glyph.rows;
    const long long firstCol = gx < clip.left ? clip.left - gx : 0;
    const long long endCol = gx + glyph.width > clip.right ? clip.right - gx : glyph.width;
    if (firstRow >= endRow || firstCol >= endCol) return;
    const int depth = bitmap_color_depth(pen.bmp);
    for (long long r = firstRow; r < endRow; ++r) {
        const uint8_t* cov = &glyph.coverage[static_cast<size_t>(r * glyph.width)];
        const int y = static_cast<int>(gy + r);
        if (pen.fast16) {
            uint16_t* line = reinterpret_cast<uint16_t*>(pen.bmp->line[y]);
            for (long long c = firstCol; c < endCol; ++c) {
                const unsigned a = cov[c];
                if (a == 0) continue;
                uint16_t& pixel = line[gx + c];
                if (pen.ramp) {
                    pixel = static_cast<uint16_t>(pen.ramp[a]);
                } else {
                    pixel = a == 255 ? static_cast<uint16_t>(pen.colour)
                                     : blend565(pen.spreadColour, pixel, a);
                }
            }
        } else {
            for (long long c = firstCol; c < endCol; ++c) {
                const int a = cov[c];
                if (a == 0) continue;
                const int x = static_cast<int>(gx + c);
                int out;
                if (pen.ramp) {
                    out = pen.ramp[a];
                } else {
                    out = a == 255 ? pen.colour : blendAnyDepth(depth, pen.colour, getpixel(pen.bmp, x, y), a);
                }
                putpixel(pen.bmp, x, y, out);
            }
        }
    }
}

void drawText(BITMAP* bmp, ALFONT_FONT* font, long long x, long long y, int colour, const char* text) {
    if (!bmp || !usable(font)) return;
    const Clip clip = clipOf(bmp);
    if (clip.left >= clip.right || clip.top >= clip.bottom) return;
    if (y >= clip.bottom || y + font->height <= clip.top || x >= clip.right) return;

    int ramp[256];
    Pen pen{bmp, clip, colour, spread565(static_cast<unsigned>(colour) & 0xFFFF), nullptr,
            bitmap_color_depth(bmp) == 16 && is_memory_bitmap(bmp)};
    if (backgroundMode != -1) {
        const int depth = bitmap_color_depth(bmp);
        for (int c = 0; c < 256; ++c) ramp[c] = blendAnyDepth(depth, colour, backgroundMode, c);
        ramp[255] = colour;
        pen.ramp = ramp;
        const long long width = textWidth(font, text);
        // Clamp the box to the drawing rectangle before it reaches rectfill's int arguments.
        const long long x1 = x < clip.left ? clip.left : x;
        const long long y1 = y < clip.top ? clip.top : y;
        const long long x2 = x + width - 1 >= clip.right ? clip.right - 1 : x + width - 1;
        const long long y2 = y + font->height - 1 >= clip.bottom ? clip.bottom - 1 : y + font->height - 1;
        if (x1 <= x2 && y1 <= y2) {
            rectfill(bmp, static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2),
                     backgroundMode);
        }
    }

    acquire_bitmap(bmp);
    const long long baseline = y + font->ascender;
    long long penX = x;
    const char* p = text;
    for (int code = ugetxc(&p); code != 0; code = ugetxc(&p)) {
        if (penX >= clip.right) break;  // the rest of the line is cut, not wrapped
        const TtfGlyph& glyph = glyphFor(font, code);
        drawGlyph(pen, glyph, penX + glyph.left, baseline - glyph.top);
        penX += glyph.advance + CHARACTER_SPACING;
    }
    release_bitmap(bmp);
}

enum class Align { Left, Centre, Right };

void drawFormatted(BITMAP* bmp, ALFONT_FONT* font, int x, int y, int colour, Align align, const char* format,
                   va_list args) {
    if (!bmp || !usable(font) || !format) return;
    char text[TEXT_LIMIT];
    std::vsnprintf(text, sizeof text, format, args);
    long long left = x;
    if (align != Align::Left) {
        const long long width = textWidth(font, text);
        left = align == Align::Centre ? x - width / 2 : x - width;
    }
    drawText(bmp, font, left, y, colour, text);
}

}  // namespace

int ttf_init() {
    if (library) return 0;
    return FT_Init_FreeType(&library) == 0 ? 0 : (library = nullptr, -1);
}

void ttf_exit() {
    if (!library) return;
    // Fonts may outlive the layer (the registries release nothing at program end): their faces
    // are closed here, and destroying such a font later frees only its record.
    for (ALFONT_FONT* font : liveFonts) {
        if (font->face) FT_Done_Face(font->face);
        font->face = nullptr;
        clearCache(font);
    }
    FT_Done_FreeType(library);
    library = nullptr;
}

int ttf_text_mode(int mode) {
    const int previous = backgroundMode;
    backgroundMode = mode;
    return previous;
}

ALFONT_FONT* ttf_load_font(const char* path) {
    if (!library || !path) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path, 0, &face) != 0) return nullptr;
    if (!(face->face_flags & FT_FACE_FLAG_SCALABLE) && face->num_fixed_sizes == 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    // Text arrives as Unicode code points; a face without a Unicode map keeps its default one.
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    ALFONT_FONT* font = new ALFONT_FONT;
    font->face = face;
    liveFonts.insert(font);
    return font;
}

int ttf_set_font_size(ALFONT_FONT* font, int height) {
    if (!font) return -1;
    if (height == font->height) return 0;
    if (height <= 0 || height > MAX_HEIGHT || !font->face) return -1;
    FT_Face face = font->face;
    // Heights grow about one pixel per size; far past the wanted height nothing will fit.
    const long long largest = 4LL * height + 64;
    int ascender = 0;
    int n = height;
    int chosen = 0;
    int lineHeight = lineHeightAt(face, n, &ascender);
    if (lineHeight == height) {
        chosen = n;
    } else if (lineHeight > height) {
        while (lineHeight > height) {
            if (--n <= 0) break;
            lineHeight = lineHeightAt(face, n, &ascender);
            if (lineHeight < 0) break;
        }
        if (n > 0 && lineHeight >= 0) chosen = n;
    } else if (lineHeight >= 0) {
        while (lineHeight >= 0 && lineHeight < height && n < largest) {
            lineHeight = lineHeightAt(face, ++n, &ascender);
        }
        if (lineHeight == height) {
            chosen = n;
        } else if (lineHeight > height) {
            chosen = n - 1;  // the largest size still below the wanted height
            lineHeight = lineHeightAt(face, chosen, &ascender);
            if (lineHeight < 0) chosen = 0;
        }
    }
    if (chosen <= 0) {
        if (font->pixelSize > 0) FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(font->pixelSize));
        return -1;
    }
    clearCache(font);
    font->height = height;
    font->pixelSize = chosen;
    font->ascender = ascender;
    return 0;
}

void ttf_destroy_font(ALFONT_FONT* font) {
    if (!font) return;
    liveFonts.erase(font);
    if (font->face) FT_Done_Face(font->face);
    delete font;
}

int ttf_text_length(ALFONT_FONT* font, const char* text) {
    const long long width = textWidth(font, text);
    return width > 0x7fffffff ? 0x7fffffff : static_cast<int>(width);
}

int ttf_text_height(ALFONT_FONT* font) { return font ? font->height : 0; }

void ttf_textprintf_aa(BITMAP* bmp, ALFONT_FONT* font, int x, int y, int colour, const char* format, ...) {
    va_list args;
    va_start(args, format);
    drawFormatted(bmp, font, x, y, colour, Align::Left, format, args);
    va_end(args);
}

void ttf_textprintf_centre_aa(BITMAP* bmp, ALFONT_FONT* font, int x, int y, int colour, const char* format, ...) {
    va_list args;
    va_start(args, format);
    drawFormatted(bmp, font, x, y, colour, Align::Centre, format, args);
    va_end(args);
}

void ttf_textprintf_right_aa(BITMAP* bmp, ALFONT_FONT* font, int x, int y, int colour, const char* format, ...) {
    va_list args;
    va_start(args, format);
    drawFormatted(bmp, font, x, y, colour, Align::Right, format, args);
    va_end(args);
}
