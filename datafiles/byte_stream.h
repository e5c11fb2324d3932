// Little-endian numbers in and out of the game's binary files (replays, own courses). The reader
// never reads past its end: every read says whether the bytes were there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ByteWriter {
public:
    std::vector<uint8_t> bytes;
    void u8(uint8_t v) { bytes.push_back(v); }
    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
};

class ByteReader {
public:
    ByteReader(const uint8_t* d, size_t n) : data(d), size(n) {}
    size_t left() const { return size - at; }
    bool u8(uint8_t& v) {
        if (left() < 1) return false;
        v = data[at++];
        return true;
    }
    bool u32(uint32_t& v) {
        if (left() < 4) return false;
        v = uint32_t{data[at]} | uint32_t{data[at + 1]} << 8 | uint32_t{data[at + 2]} << 16 |
            uint32_t{data[at + 3]} << 24;
        at += 4;
        return true;
    }
    bool i32(int32_t& v) {
        uint32_t u;
        if (!u32(u)) return false;
        v = static_cast<int32_t>(u);
        return true;
    }
    bool text(size_t length, std::string& out) {
        if (left() < length) return false;
        out.assign(reinterpret_cast<const char*>(data + at), length);
        at += length;
        return true;
    }

private:
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};
