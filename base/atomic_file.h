// The one way the game writes a file of its own: the new bytes go whole to a temporary file in
// the same folder, are synced, and the temporary is renamed over the old file; then the folder is
// synced. A crash or a full disk at any instant leaves either the old file or the new one, never
// an empty or half-written one.
#pragma once

#include <string>

struct FileWriteResult {
    int error = 0;             // errno of the step that failed; 0 when the file was written
    const char* step = "";     // that step, for the message ("create", "write", "sync", "rename")
    bool ok() const { return error == 0; }
};

// The whole content of `path`; false when it cannot be opened or read.
bool readWholeFile(const std::string& path, std::string& out);

// Writes `bytes` as the whole content of `path`. On failure the old file is untouched and the
// temporary is removed.
FileWriteResult writeFileAtomically(const std::string& path, const std::string& bytes);

// The temporary that writeFileAtomically uses for `path` (a crash may leave it behind; the next
// write of the same file replaces it).
std::string temporaryPathFor(const std::string& path);

// writeFileAtomically, and when it fails one line on stderr naming the file and the reason, the
// same line added to log.dat where that can be written. The game plays on either way.
bool saveFile(const std::string& path, const std::string& bytes);

// The line saveFile reports for a failed write of `path`.
std::string failedSaveMessage(const std::string& path, const FileWriteResult& result);
