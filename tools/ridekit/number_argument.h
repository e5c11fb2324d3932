// Whole-number command-line values for the tools: the whole text must be a decimal number
// within [low, high].
#pragma once

#include <cerrno>
#include <cstdlib>

inline bool parseInt(const char* text, long low, long high, long& out) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno || !end || *end || end == text || value < low || value > high) return false;
    out = value;
    return true;
}
