/*
 * Holds the records options in one static instance and moves them to and from the [records]
 * section of the settings file. Loading repairs what it finds: an overlong server is dropped, the
 * name is cleaned with the login name as fallback, and a bad key is replaced with a fresh random
 * one. All three are then written back before the file is released.
 */
#include "options/records_options.h"

#include <allegro.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "base/config_text.h"
#include "base/paths.h"

namespace {

constexpr size_t MAX_NAME = 24;
constexpr size_t MAX_SERVER = 200;

void write(const RecordsOptions& options) {
    set_config_string("records", "server", options.server.c_str());
    set_config_string("records", "player", options.player.c_str());
    set_config_string("records", "key", options.key.c_str());
}

bool validKey(const std::string& key) {
    // A valid key is 8 to 128 characters, with no space, control character or byte from 0x7f up.
    if (key.size() < 8 || key.size() > 128) return false;
    for (char c : key)
        if (c <= 0x20 || c >= 0x7f) return false;
    return true;
}

}  // namespace

RecordsOptions& recordsOptions() {
    static RecordsOptions options;
    return options;
}

std::string makePlayerKey() {
    unsigned char bytes[16];
    FILE* random = std::fopen("/dev/urandom", "rb");
    if (!random) return "";
    const size_t got = std::fread(bytes, 1, sizeof bytes, random);
    std::fclose(random);
    if (got != sizeof bytes) return "";
    std::string key;
    char digits[3];
    for (unsigned char b : bytes) {
        // Each byte becomes two lowercase hex digits, so 16 bytes give a 32-character key. The
        // 3-character buffer holds the two digits and the terminator.
        std::snprintf(digits, sizeof digits, "%02x", b);
        key += digits;
    }
    return key;
}

std::string cleanPlayerName(const std::string& name) {
    std::string out;
    for (char c : name) {
        // Characters outside printable ASCII are dropped rather than replaced, and the cap of 24
        // counts only kept characters, so the trim below can leave fewer. For example, "  bob  "
        // keeps all 7 characters and then trims to "bob".
        if (c >= 0x20 && c < 0x7f && out.size() < MAX_NAME) out += c;
    }
    const size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    const size_t last = out.find_last_not_of(' ');
    return out.substr(first, last - first + 1);
}

std::string defaultPlayerName() {
    const char* login = getlogin();
    if (!login || !*login) login = std::getenv("USER");
    const std::string name = cleanPlayerName(login ? login : "");
    return name.empty() ? "Player" : name;
}

void loadRecordsOptions(RecordsOptions& options) {
    selectConfigForWriting(nativePath(SETTINGS_FILE_NAME));
    options.server = get_config_string("records", "server", "");
    // A server text longer than 200 characters is cleared, which leaves the records off the
    // network.
    if (options.server.size() > MAX_SERVER) options.server.clear();
    options.player = cleanPlayerName(get_config_string("records", "player", ""));
    if (options.player.empty()) options.player = defaultPlayerName();
    options.key = get_config_string("records", "key", "");
    // Made once: the server ties the name to this key, so a new one would lose the name.
    if (!validKey(options.key)) options.key = makePlayerKey();
    write(options);
    releaseConfig("release");
}

void saveRecordsOptions(const RecordsOptions& options) {
    selectConfigForWriting(nativePath(SETTINGS_FILE_NAME));
    write(options);
    releaseConfig("release");
}
