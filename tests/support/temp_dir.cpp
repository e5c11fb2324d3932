/*
 * Gives each ScopedTempDir a unique folder under the system temp directory and makes it the
 * working directory until destruction. The file helpers resolve paths against the stored absolute
 * folder, not the current directory.
 */
#include "support/temp_dir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

ScopedTempDir::ScopedTempDir() {
    previous = fs::current_path().string();
    std::string pattern = (fs::temp_directory_path() / "gdtest-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, so pattern then names the created folder. On failure
    // it throws before the working directory is changed.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir = pattern;
    fs::current_path(dir);
}

ScopedTempDir::~ScopedTempDir() {
    // Errors are ignored because a destructor that threw would end the program. A folder that
    // cannot be removed is simply left behind.
    std::error_code ignored;
    fs::current_path(previous, ignored);
    fs::remove_all(dir, ignored);
}

void ScopedTempDir::writeFile(const std::string& relativePath, const std::string& contents) const {
    fs::path target = fs::path(dir) / relativePath;
    fs::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary);
    out << contents;
}

std::string ScopedTempDir::readFile(const std::string& relativePath) const {
    std::ifstream in(fs::path(dir) / relativePath, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

bool ScopedTempDir::exists(const std::string& relativePath) const { return fs::exists(fs::path(dir) / relativePath); }

std::string builtDataDir() {
    // A set, non-null GD_DATA_DIR wins over the build directory compiled in. Without either, the
    // data folder is taken relative to the current directory.
    if (const char* env = std::getenv("GD_DATA_DIR")) return env;
#ifdef GD_BINARY_DIR
    return std::string(GD_BINARY_DIR) + "/data";
#else
    return "data";
#endif
}
