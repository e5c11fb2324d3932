// The text layer's font record, shared with its tests and the benchmark; game code uses ttf.h only.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// One rendered glyph: 8-bit coverage rows, its bearings and its advance, in pixels.
struct TtfGlyph {
    int width = 0, rows = 0;
    int left = 0;     // pen x to the first column
    int top = 0;      // baseline up to the first row
    int advance = 0;  // pen movement after the glyph
    std::vector<uint8_t> coverage;  // width * rows, row after row
};

struct ALFONT_FONT {
    FT_Face face = nullptr;  // null once the layer has been shut down under the font
    int height = 0;          // requested line height in pixels, 0 before the first sizing
    int pixelSize = 0;       // FreeType pixel size that gives that height
    int ascender = 0;        // whole pixels from the top of the line to the baseline
    // Glyph cache, emptied whenever the size changes. Codes below 256 (all the game prints)
    // sit in a flat table so a warm lookup is one index; anything else goes in a small map.
    std::unique_ptr<TtfGlyph> low[256];
    std::unordered_map<int, TtfGlyph> high;
    int cachedGlyphs = 0;
};
