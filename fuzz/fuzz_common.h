// Shared set-up of the fuzz targets: the game library without a display, a headless system
// driver, and a private working directory the inputs are written into.
#pragma once

#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "core/headless_system_driver.h"

namespace fuzz {

inline std::string& workDir() {
    static std::string dir;
    return dir;
}

inline void startGame() {
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) std::abort();
    set_color_depth(16);
    // Never destroyed: its screen bitmap must not be released after the library has shut down.
    setSystemDriver(new HeadlessSystemDriver);
    char dir[] = "/tmp/gd-fuzz-XXXXXX";
    if (!mkdtemp(dir)) std::abort();
    workDir() = dir;
    if (std::system(("mkdir -p " + workDir() + "/data/states").c_str()) != 0) std::abort();
}

// The game opens its files relative to the working directory; the fuzzer's own files (corpus,
// crash inputs, logs) stay relative to where it was started. One input runs inside the scope.
class InWorkDir {
public:
    InWorkDir() {
        if (!getcwd(previous, sizeof previous) || chdir(workDir().c_str()) != 0) std::abort();
    }
    ~InWorkDir() {
        if (chdir(previous) != 0) std::abort();
    }

private:
    char previous[4096];
};

inline void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

}  // namespace fuzz
