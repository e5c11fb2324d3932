// The game library's configuration reader mishandles text that is not plain ASCII: some
// multi-byte UTF-8 characters overrun its line buffer on the heap, and some invalid sequences (a
// lead byte of 0xFC to 0xFF followed by continuation bytes) make it loop forever. Every key and
// value the game reads is ASCII, so files a player can edit reach the library as ASCII only.
#pragma once

#include <string>

// The text with every byte above 0x7F replaced by '?'.
std::string asciiConfigText(const std::string& text);

// Selects a configuration file only for reading: when it holds bytes above 0x7F, the library gets
// a cleaned copy in memory instead of the file (nothing is ever written back).
void selectConfigForReading(const std::string& path);

// Rewrites the file with its bytes above 0x7F replaced, when it has any, so that the library can
// then select it as usual (and write it back). Returns true when the file was changed.
bool cleanConfigFile(const std::string& path);
