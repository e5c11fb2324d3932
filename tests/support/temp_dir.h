// A fresh working directory for one test; the previous one is restored afterwards.
#pragma once

#include <string>

class ScopedTempDir {
public:
    ScopedTempDir();    // creates the directory and changes into it
    ~ScopedTempDir();   // changes back and removes it
    const std::string& path() const { return dir; }
    // Writes a file (relative to the directory), creating folders on the way.
    void writeFile(const std::string& relativePath, const std::string& contents) const;
    std::string readFile(const std::string& relativePath) const;
    bool exists(const std::string& relativePath) const;

private:
    std::string dir;
    std::string previous;
};

// Directory of the data the build made (GD_DATA_DIR, else <build>/data).
std::string builtDataDir();
