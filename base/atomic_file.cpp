#include "base/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "base/paths.h"

namespace {

// log.dat keeps the latest failure lines, never more than this.
const size_t MAX_LOG_BYTES = 16 * 1024;

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

FileWriteResult failed(const char* step, int error) {
    FileWriteResult result;
    result.error = error != 0 ? error : EIO;
    result.step = step;
    return result;
}

}  // namespace

std::string temporaryPathFor(const std::string& path) { return path + ".tmp"; }

bool readWholeFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    out = buffer.str();
    return !in.bad();
}

FileWriteResult writeFileAtomically(const std::string& path, const std::string& bytes) {
    const std::string temp = temporaryPathFor(path);
    // A new file gets the usual permissions; a file the player already has keeps its own.
    mode_t mode = 0666;
    struct stat old;
    if (::stat(path.c_str(), &old) == 0) mode = old.st_mode & 07777;

    // A temporary left by a crash is replaced by a fresh file, with the mode asked for.
    ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) return failed("create", errno);
    const char* step = nullptr;
    int error = 0;
    if (!writeAll(fd, bytes)) {
        step = "write";
        error = errno;
    } else if (::fsync(fd) != 0) {
        step = "sync";
        error = errno;
    }
    if (::close(fd) != 0 && !step) {
        step = "close";
        error = errno;
    }
    if (step) {
        ::unlink(temp.c_str());
        return failed(step, error);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int renameError = errno;
        ::unlink(temp.c_str());
        return failed("rename", renameError);
    }
    // The rename itself lives in the folder: sync it so that the new name survives a power cut.
    // The file is in place by now, so a folder that cannot be synced is not a failed save.
    const int dirFd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return FileWriteResult{};
}

std::string failedSaveMessage(const std::string& path, const FileWriteResult& result) {
    return "Could not save " + path + " (" + result.step + ": " + std::strerror(result.error) +
           "); the old file is kept";
}

bool saveFile(const std::string& path, const std::string& bytes) {
    const FileWriteResult result = writeFileAtomically(path, bytes);
    if (result.ok()) return true;
    const std::string line = failedSaveMessage(path, result);
    std::fprintf(stderr, "%s\n", line.c_str());

    const std::string logPath = nativePath("log.dat");
    if (path != logPath) {
        std::string log;
        readWholeFile(logPath, log);
        log += line + "\n";
        if (log.size() > MAX_LOG_BYTES) {
            const size_t cut = log.find('\n', log.size() - MAX_LOG_BYTES);
            log.erase(0, cut == std::string::npos ? log.size() : cut + 1);
        }
        writeFileAtomically(logPath, log);   // where log.dat cannot be written either, stderr has it
    }
    return false;
}
