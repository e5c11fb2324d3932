// Numbers that come from files a player can edit pass through these before a conversion or an
// operation that C++ leaves undefined (float to int out of range or NaN, shifts out of range,
// signed overflow). Each is defined for every input.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Truncates toward zero; NaN gives 0, values beyond the int32 range saturate.
inline int32_t truncToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// Two's-complement wrapping arithmetic on 32 bits.
inline int32_t wrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t wrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t wrapMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// Shift amounts are kept in 0..31; right shifts of signed values are arithmetic.
inline int32_t clampShift(int32_t shift) { return shift < 0 ? 0 : (shift > 31 ? 31 : shift); }
inline int32_t shiftLeft(int32_t value, int32_t shift) {
    return static_cast<int32_t>(static_cast<uint32_t>(value) << clampShift(shift));
}
inline int32_t shiftRight(int32_t value, int32_t shift) { return value >> clampShift(shift); }

// A whole number as 16.16 fixed point (the library's itofix) without the undefined left shift of
// a negative or too large value: wraps as the machine would.
inline int32_t toFixed(int32_t value) { return shiftLeft(value, 16); }

// Index clamped into [0, size - 1].
inline int32_t clampIndex(int32_t index, int32_t size) {
    return index < 0 ? 0 : (index >= size ? size - 1 : index);
}

// A fixed-point angle (the library's 16.16, 256 a turn) reduced to one turn, so that the
// library's table lookups in fixcos and fixsin never overflow.
inline int32_t oneTurn(int32_t angle) { return angle & 0xFFFFFF; }

// Screen positions handed to the library's drawing: pinned to a range where its fixed-point
// rotation and line clipping cannot overflow; anything that far out is off the screen either way.
constexpr int64_t SCREEN_COORD_LIMIT = 30000;
inline int screenCoord(int64_t v) {
    return static_cast<int>(v < -SCREEN_COORD_LIMIT ? -SCREEN_COORD_LIMIT : (v > SCREEN_COORD_LIMIT ? SCREEN_COORD_LIMIT : v));
}
