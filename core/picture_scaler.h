// Copies the game's 16-bit picture onto a 32-bit screen of another size, scaled into the
// viewport's rectangle: the colour conversion and the scaling in one pass, written straight into
// the screen's lines (no second screen-sized copy).
#pragma once

#include <allegro.h>

#include <cstdint>
#include <vector>

#include "core/viewport.h"

class PictureScaler {
public:
    // Prepares the column and row tables for a viewport. The picture must be PICTURE_W x
    // PICTURE_H; the target of present() the viewport's screen size.
    void configure(const Viewport& viewport, ScaleFilter filter);
    const Viewport& viewport() const { return view; }
    ScaleFilter filter() const { return mode; }

    // Draws the 16-bit picture into the viewport's rectangle of a 32-bit target (a memory bitmap
    // or the screen); the margins are left as they are.
    void present(BITMAP* picture, BITMAP* target);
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
    std::vector<int> columnWeight;  // 0..256: how much of the right one
    std::vector<int> rowIndex;      // per target row: the upper source row
    std::vector<int> rowWeight;     // 0..256: how much of the lower one
    std::vector<uint32_t> source;   // one source row expanded, plus the last pixel again
    std::vector<uint32_t> upper, lower, line;
    int upperRow = -1, lowerRow = -1;

    void expandRow(BITMAP* picture, int row);
    void scaleRow(BITMAP* picture, int row, std::vector<uint32_t>& out);
};
