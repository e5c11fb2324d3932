// The game library's configuration reader can loop forever on some byte sequences that are not
// UTF-8 (a lead byte of 0xFC to 0xFF followed by continuation bytes). Files a player can edit
// pass through here before the library sees them.
#pragma once

#include <string>

// The text with every byte that is not part of a well-formed UTF-8 sequence replaced by '?'.
std::string validUtf8(const std::string& text);

// Selects a configuration file only for reading: when its bytes are not all valid UTF-8, the
// library gets a cleaned copy in memory instead of the file (nothing is ever written back).
void selectConfigForReading(const std::string& path);

// Rewrites the file with its invalid bytes replaced, when it has any, so that the library can
// then select it as usual (and write it back). Returns true when the file was changed.
bool cleanConfigFile(const std::string& path);
