/*
 * Hands configuration text to the game library as plain ASCII, either as a cleaned copy in memory
 * for reading or by rewriting the file itself. Both paths read the whole file in binary, replace
 * each byte above 0x7F with '?', and compare the result with the original; an unchanged file goes
 * to the library by path.
 */
#include "datafiles/config_text.h"

#include <allegro.h>

#include <climits>
#include <fstream>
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

}  // namespace

std::string asciiConfigText(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        if (static_cast<unsigned char>(c) > 0x7F) c = '?';
    }
    return out;
}

void selectConfigForReading(const std::string& path) {
    std::string bytes;
    // set_config_data takes an int length, so a file too large for that, or one that cannot be
    // read, is selected by path unchanged.
    if (!readWholeFile(path, bytes) || bytes.size() > static_cast<size_t>(INT_MAX)) {
        set_config_file(path.c_str());
        return;
    }
    const std::string clean = asciiConfigText(bytes);
    if (clean == bytes) {
        set_config_file(path.c_str());
    } else {
        set_config_data(clean.data(), static_cast<int>(clean.size()));
    }
}

bool cleanConfigFile(const std::string& path) {
    std::string bytes;
    if (!readWholeFile(path, bytes)) return false;
    const std::string clean = asciiConfigText(bytes);
    // Returning false here means nothing was written, either because the file could not be read or
    // because it was already ASCII.
    if (clean == bytes) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << clean;
    return true;
}
