#include "base/config_text.h"

#include <allegro.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

#include "base/atomic_file.h"

namespace {

// A file selected for writing: the library reads and writes an in-memory file (a memfd reached by
// its /proc name) that starts as the file's content; the player's file is left alone until the
// selection ends.
struct PendingWrite {
    int memory = -1;          // the in-memory file; -1 when nothing is pending
    std::string target;       // the player's file
};

PendingWrite pending;

// Put in the in-memory file once the library has read it. The library writes lines that each end
// in a line feed, so it can never leave exactly this: finding it means the library wrote nothing.
const std::string NOT_WRITTEN = "\x01";

bool putAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool takeAll(int fd, std::string& out) {
    out.clear();
    char chunk[4096];
    off_t at = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, chunk, sizeof chunk, at);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return true;
        out.append(chunk, static_cast<size_t>(n));
        at += n;
    }
}

std::string libraryName(const PendingWrite& p) {
    return p.memory >= 0 ? "/proc/self/fd/" + std::to_string(p.memory) : p.target;
}

// Saves what the library wrote into the in-memory file, when it wrote anything (it writes a file
// whose values were set, even to what they were).
bool commit(PendingWrite& p) {
    if (p.memory < 0) return true;
    std::string written;
    const bool read = takeAll(p.memory, written);
    ::close(p.memory);
    p.memory = -1;
    if (!read || written == NOT_WRITTEN) return true;
    return saveFile(p.target, written);
}

// A selection left pending when the program ends (start-up stopped with the file still selected)
// is written back by the library on its way out; this sees that it reaches the disk.
void commitAtExit() {
    if (pending.memory < 0) return;
    flush_config_file();
    commit(pending);
}

// Makes a new selection; the file selected for writing before is saved once the library has
// written it back.
template <typename Select>
bool switchSelection(Select select, PendingWrite next) {
    PendingWrite previous = std::move(pending);
    pending = std::move(next);
    select();
    return commit(previous);
}

}  // namespace

std::string asciiConfigText(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        if (static_cast<unsigned char>(c) > 0x7F) c = '?';
    }
    return out;
}

void selectConfigForReading(const std::string& path) {
    std::string bytes;
    if (!readWholeFile(path, bytes) || bytes.size() > static_cast<size_t>(INT_MAX)) {
        switchSelection([&] { set_config_file(path.c_str()); }, PendingWrite{});
        return;
    }
    const std::string clean = asciiConfigText(bytes);
    if (clean == bytes) {
        switchSelection([&] { set_config_file(path.c_str()); }, PendingWrite{});
    } else {
        switchSelection([&] { set_config_data(clean.data(), static_cast<int>(clean.size())); }, PendingWrite{});
    }
}

void selectConfigForWriting(const std::string& path, ConfigStart start) {
    static const bool atExitRegistered = std::atexit(commitAtExit) == 0;
    (void)atExitRegistered;

    PendingWrite next;
    next.target = path;
    std::string original;
    if (!readWholeFile(path, original)) original.clear();
    next.memory = ::memfd_create("config", MFD_CLOEXEC);
    const std::string content = start == ConfigStart::Empty ? std::string() : asciiConfigText(original);
    if (next.memory >= 0 && !putAll(next.memory, content)) {
        ::close(next.memory);
        next.memory = -1;
    }
    if (next.memory < 0 && content != original) {
        // No memory for a copy: the library works on the file itself, which it must not see
        // holding anything but ASCII.
        saveFile(path, content);
    }
    const std::string name = libraryName(next);
    const int memory = next.memory;
    // A failed save of the file selected before has been reported; the game goes on.
    switchSelection([&] { set_config_file(name.c_str()); }, std::move(next));
    if (memory >= 0 && ::pwrite(memory, NOT_WRITTEN.data(), NOT_WRITTEN.size(), 0) == 1) {
        ::ftruncate(memory, static_cast<off_t>(NOT_WRITTEN.size()));
    }
}

bool releaseConfig(const char* placeholder) {
    return switchSelection([&] { set_config_file(placeholder); }, PendingWrite{});
}
