// Every selection of the game library's configuration file goes through here, for two reasons.
// The library's reader mishandles text that is not plain ASCII: some multi-byte UTF-8 characters
// overrun its line buffer on the heap, and some invalid sequences (a lead byte of 0xFC to 0xFF
// followed by continuation bytes) make it loop forever. Every key and value the game reads is
// ASCII, so files reach the library as ASCII only, cleaned on a copy in memory.
// And the library writes a changed file back by truncating it and writing it again, ignoring
// errors: a crash or a full disk in between loses the player's file. A file selected for writing
// is therefore handed to the library as an in-memory copy; what the library writes back lands
// there, and is then saved whole through the atomic writer (core/atomic_file.h).
#pragma once

#include <string>

// The text with every byte above 0x7F replaced by '?'.
std::string asciiConfigText(const std::string& text);

// Selects a configuration file only for reading: when it holds bytes above 0x7F, the library gets
// a cleaned copy in memory instead of the file (nothing is ever written back).
void selectConfigForReading(const std::string& path);

// How a file selected for writing starts out.
enum class ConfigStart { CurrentFile, Empty };

// Selects a configuration file the game changes. The library sees the file's content (cleaned of
// bytes above 0x7F); the changes reach the file when the next selection is made through this
// header, when the library writes the file back (a value was set).
void selectConfigForWriting(const std::string& path, ConfigStart start = ConfigStart::CurrentFile);

// Selects a placeholder name ("release", or "" after records and tuning files), which makes the
// library write back the file selected before. Returns false when that file could not be saved
// (the old one stays, and the failure has been reported).
bool releaseConfig(const char* placeholder);
