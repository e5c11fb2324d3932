// Where the world records are kept and who uploads to them, from settings.ini's [records]
// section: `server` (host:port or http://host:port; empty, the default, keeps the game off the
// network), `player` (the name uploads go under; the login name at first) and `key` (the
// player's secret, made once from /dev/urandom; the server ties the name to it).
#pragma once

#include <string>

struct RecordsOptions {
    std::string server;
    std::string player;
    std::string key;
    bool enabled() const { return !server.empty(); }
};

RecordsOptions& recordsOptions();

// Reads them from settings.ini, making the key and the name when missing, and writes back what it
// read (so the file shows every key).
void loadRecordsOptions(RecordsOptions& options);
void saveRecordsOptions(const RecordsOptions& options);

// 32 hex digits from /dev/urandom; "" when it cannot be read.
std::string makePlayerKey();
// A name the server takes: printable ASCII, no space at either end, 1 to 24 characters; what
// cannot be is cut or left out. "" when nothing is left.
std::string cleanPlayerName(const std::string& name);
// The login name, cleaned; "Player" when there is none.
std::string defaultPlayerName();
