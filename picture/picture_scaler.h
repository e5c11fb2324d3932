// Copies the game's 16-bit picture onto a 32-bit screen of another size, scaled into the
// viewport's rectangle: the colour conversion and the scaling in one pass, written straight into
// the screen's lines (no second screen-sized copy).
#pragma once

#include <allegro.h>

#include <cstdint>
#include <vector>

#include "picture/viewport.h"

class PictureScaler {
public:
    // Prepares the column and row tables for a viewport. The picture must be PICTURE_W x
    // PICTURE_H; the target of present() the viewport's screen size. allowWide lets the bilinear
    // path use the processor's 256-bit vectors when it has them (tests turn it off to check the
    // narrower path on the same machine).
    void configure(const Viewport& viewport, ScaleFilter filter, bool allowWide = true);
    // Whether present() uses the 256-bit path.
    bool usesWideVectors() const { return wide; }
    const Viewport& viewport() const { return view; }
    ScaleFilter filter() const { return mode; }

    // Draws the 16-bit picture into the viewport's rectangle of a 32-bit target (a memory bitmap
    // or the screen); the margins are left as they are. A memory bitmap's lines are written
    // directly; so are the screen's when directLines says so (the caller then sends the
    // rectangle to the display itself), otherwise they go through the library's line switching.
    void present(BITMAP* picture, BITMAP* target, bool directLines);
    void present(BITMAP* picture, BITMAP* target) { present(picture, target, false); }
    // Paints the margins around the rectangle black.
    void clearMargins(BITMAP* target) const;
    // Fills the rectangle with a 16-bit colour (the margins stay black).
    void fill(BITMAP* target, int colour16) const;

    // A 16-bit colour as the 32-bit screen shows it: the library's own expansion of each channel.
    static uint32_t expand(uint32_t colour16);

private:
    Viewport view;
    ScaleFilter mode = ScaleFilter::Smooth;
    int factor = 0;                 // Sharp with a whole factor; 0 for the bilinear path
    std::vector<int> columnIndex;   // per target column: the left source pixel
    std::vector<int> columnWeight;  // 0..255: how much of the right one
    std::vector<uint16_t> columnWeights;  // per target column: the two weights, each four times
    std::vector<uint32_t> palette;  // every 16-bit colour expanded, filled by configure
    std::vector<int> rowIndex;      // per target row: the upper source row
    std::vector<int> rowWeight;     // 0..255: how much of the lower one
    // Eight target columns at a time for the 256-bit path: the source pixel they start from, the
    // offsets of their left neighbours from it (all within eight pixels) and their weights.
    struct WideGroup {
        int32_t offsets[8];
        uint16_t keepLow[16];   // columns 0, 1, 4, 5 of the group, each weight four times
        uint16_t keepHigh[16];  // columns 2, 3, 6, 7
        int32_t base;
    };
    std::vector<WideGroup> wideGroups;
    bool wide = false;
    std::vector<uint32_t> source;   // one source row expanded, then the last pixel repeated
    std::vector<uint32_t> upper, lower, line;
    int upperRow = -1, lowerRow = -1;

    void expandRow(BITMAP* picture, int row);
    void scaleRow(BITMAP* picture, int row, std::vector<uint32_t>& out);
};
