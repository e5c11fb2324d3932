// Players' keys: only a slow salted hash of each is stored (Argon2id through libsodium), so a copy
// of the database does not hand out the names.
#pragma once

#include <string>

// False when libsodium cannot start.
bool startPlayerKeys();
std::string hashPlayerKey(const std::string& key);
bool playerKeyMatches(const std::string& key, const std::string& hash);
