#include "datafiles/config_text.h"

#include <allegro.h>

#include <climits>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

bool readWholeFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    out = buffer.str();
    return !in.bad();
}

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the well-formed UTF-8 sequence at text[i] (RFC 3629: no overlong forms, no
// surrogates, nothing above U+10FFFF), or 0 when the byte does not start one.
size_t sequenceLength(const std::string& text, size_t i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) return 1;
    size_t n;
    unsigned char low = 0x80, high = 0xBF;   // bounds of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) low = 0xA0;
        if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (i + n > text.size()) return 0;
    const unsigned char second = static_cast<unsigned char>(text[i + 1]);
    if (second < low || second > high) return 0;
    for (size_t k = 2; k < n; ++k) {
        if (!isContinuation(static_cast<unsigned char>(text[i + k]))) return 0;
    }
    return n;
}

}  // namespace

std::string validUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t n = sequenceLength(text, i);
        if (n == 0) {
            out.push_back('?');
            ++i;
        } else {
            out.append(text, i, n);
            i += n;
        }
    }
    return out;
}

void selectConfigForReading(const std::string& path) {
    std::string bytes;
    if (!readWholeFile(path, bytes) || bytes.size() > static_cast<size_t>(INT_MAX)) {
        set_config_file(path.c_str());
        return;
    }
    const std::string clean = validUtf8(bytes);
    if (clean == bytes) {
        set_config_file(path.c_str());
    } else {
        set_config_data(clean.data(), static_cast<int>(clean.size()));
    }
}

bool cleanConfigFile(const std::string& path) {
    std::string bytes;
    if (!readWholeFile(path, bytes)) return false;
    const std::string clean = validUtf8(bytes);
    if (clean == bytes) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << clean;
    return true;
}
