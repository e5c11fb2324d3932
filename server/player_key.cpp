#include "server/player_key.h"

#include <sodium.h>

#include <stdexcept>

namespace {

// Argon2id at 2 passes over 19 MiB: tens of milliseconds for each guess, once for each player's
// first upload and once for each later one.
constexpr unsigned long long PASSES = 2;
constexpr size_t MEMORY = 19u << 20;

}  // namespace

bool startPlayerKeys() { return sodium_init() >= 0; }

std::string hashPlayerKey(const std::string& key) {
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, key.data(), key.size(), PASSES, MEMORY) != 0) {
        throw std::runtime_error("out of memory hashing a player's key");
    }
    return hash;
}

bool playerKeyMatches(const std::string& key, const std::string& hash) {
    return crypto_pwhash_str_verify(hash.c_str(), key.data(), key.size()) == 0;
}
