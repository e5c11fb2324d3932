/* Preloaded into the game or a test program: kills it with SIGKILL at one exact point of a file
 * write, or makes writes fail as a full disk or a read-only folder would, or records each version
 * of a file as it lands. Only files whose path contains GD_FAULT_FILE are touched.
 *
 *   GD_FAULT_FILE=score.brd       the file (its temporary, "score.brd.tmp", matches too); several
 *                                 may be given, separated by ':'
 *   GD_FAULT_SLOW_MS=N            every write, sync and rename of the file takes N ms longer (widens
 *                                 the window in which a random kill lands inside a save)
 *   GD_FAULT_KILL=open|write|fsync|rename|renamed
 *                                 open: right after it is opened for writing; write: after half of
 *                                 a write; fsync: before a sync; rename: just before the rename
 *                                 over it; renamed: just after
 *   GD_FAULT_NTH=N                kill at the N-th such event (default 1)
 *   GD_FAULT_ERRNO=ENOSPC|EROFS|EACCES
 *                                 ENOSPC: writes fail; EROFS, EACCES: opening for writing and
 *                                 renaming fail
 *   GD_FAULT_FAILS=N              only the first N failing events fail (default: all)
 *   GD_FAULT_RECORD=DIR           after each rename over the file, copy it to DIR/<n>, and keep
 *                                 the count of every kind of event in DIR/events
 *   GD_FAULT_TRACE=FILE           append one line per event to FILE, in the order they happen:
 *                                 "open PATH" (the file opened for writing), "fsync PATH" (of such
 *                                 an opened file), "rename FROM TO" (over the file) and
 *                                 "fsync-dir PATH" (of any folder opened as one): the order of a
 *                                 save's steps can then be checked
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

enum { EV_OPEN, EV_WRITE, EV_FSYNC, EV_RENAME, EV_RENAMED, EV_KINDS };
static const char* const EVENT_NAMES[EV_KINDS] = {"open", "write", "fsync", "rename", "renamed"};

#define MAX_FDS 1024
static char watched[MAX_FDS];   /* fd opened for writing on a matching path */
static char* opened[MAX_FDS];   /* the path of a watched fd, or of a folder opened as one */
static int counts[EV_KINDS];
static int failures;

static const char* env(const char* name) {
    const char* v = getenv(name);
    return v && *v ? v : NULL;
}

static int matches(const char* path) {
    const char* files = env("GD_FAULT_FILE");
    if (!files || !path) return 0;
    char list[1024];
    snprintf(list, sizeof list, "%s", files);
    for (char* save = NULL, *file = strtok_r(list, ":", &save); file; file = strtok_r(NULL, ":", &save)) {
        if (strstr(path, file)) return 1;
    }
    return 0;
}

static void slow(void) {
    const char* ms = env("GD_FAULT_SLOW_MS");
    if (ms) usleep((useconds_t)atoi(ms) * 1000);
}

static void saveCounts(void) {
    const char* dir = env("GD_FAULT_RECORD");
    if (!dir) return;
    char path[4096];
    snprintf(path, sizeof path, "%s/events", dir);
    FILE* f = fopen(path, "w");
    if (!f) return;
    for (int i = 0; i < EV_KINDS; ++i) fprintf(f, "%s %d\n", EVENT_NAMES[i], counts[i]);
    fclose(f);
}

/* Counts the event; true when this is the one to kill at. */
static int killHere(int kind) {
    ++counts[kind];
    saveCounts();
    const char* at = env("GD_FAULT_KILL");
    if (!at || strcmp(at, EVENT_NAMES[kind]) != 0) return 0;
    const char* nth = env("GD_FAULT_NTH");
    return counts[kind] == (nth ? atoi(nth) : 1);
}

static void die(void) { kill(getpid(), SIGKILL); }

/* One line to GD_FAULT_TRACE, written whole with the real write (not the wrapper below). */
static void trace(const char* kind, const char* a, const char* b) {
    const char* file = env("GD_FAULT_TRACE");
    if (!file) return;
    static int (*realOpen)(const char*, int, ...);
    static ssize_t (*realWrite)(int, const void*, size_t);
    static int (*realClose)(int);
    if (!realOpen) realOpen = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, "open");
    if (!realWrite) realWrite = (ssize_t (*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    if (!realClose) realClose = (int (*)(int))dlsym(RTLD_NEXT, "close");
    char line[8400];
    const int n = snprintf(line, sizeof line, "%s %s%s%s\n", kind, a, b ? " " : "", b ? b : "");
    const int fd = realOpen(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    realWrite(fd, line, n > 0 && (size_t)n < sizeof line ? (size_t)n : sizeof line - 1);
    realClose(fd);
}

static void remember(int fd, const char* path) {
    free(opened[fd]);
    opened[fd] = path ? strdup(path) : NULL;
}

static int faultErrno(void) {
    const char* e = env("GD_FAULT_ERRNO");
    if (!e) return 0;
    const char* limit = env("GD_FAULT_FAILS");
    if (limit && failures >= atoi(limit)) return 0;
    if (strcmp(e, "ENOSPC") == 0) return ENOSPC;
    if (strcmp(e, "EROFS") == 0) return EROFS;
    if (strcmp(e, "EACCES") == 0) return EACCES;
    return 0;
}

static int writing(int flags) { return (flags & O_ACCMODE) != O_RDONLY; }

static int afterOpen(int fd, const char* path, int flags) {
    if (fd < 0 || fd >= MAX_FDS) return fd;
    watched[fd] = (char)(writing(flags) && matches(path));
    remember(fd, watched[fd] || (flags & O_DIRECTORY) ? path : NULL);
    if (watched[fd]) trace("open", path, NULL);
    if (watched[fd] && killHere(EV_OPEN)) die();
    return fd;
}

static int refuseOpen(const char* path, int flags) {
    if (!writing(flags) || !matches(path)) return 0;
    const int e = faultErrno();
    if (e != EROFS && e != EACCES) return 0;
    ++failures;
    errno = e;
    return 1;
}

#define OPEN_WRAPPER(name, ...)                                                       \
    int name(const char* path, int flags, ...) {                                      \
        static int (*real)(const char*, int, ...);                                    \
        if (!real) real = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, #name);    \
        mode_t mode = 0;                                                              \
        if (flags & (O_CREAT | O_TMPFILE)) {                                          \
            va_list ap;                                                               \
            va_start(ap, flags);                                                      \
            mode = (mode_t)va_arg(ap, int);                                           \
            va_end(ap);                                                               \
        }                                                                             \
        if (refuseOpen(path, flags)) return -1;                                       \
        return afterOpen(real(path, flags, mode), path, flags);                       \
    }

OPEN_WRAPPER(open)
OPEN_WRAPPER(open64)

int openat(int dirfd, const char* path, int flags, ...) {
    static int (*real)(int, const char*, int, ...);
    if (!real) real = (int (*)(int, const char*, int, ...))dlsym(RTLD_NEXT, "openat");
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list ap;
        va_start(ap, flags);
        mode = (mode_t)va_arg(ap, int);
        va_end(ap);
    }
    if (refuseOpen(path, flags)) return -1;
    return afterOpen(real(dirfd, path, flags, mode), path, flags);
}

int close(int fd) {
    static int (*real)(int);
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "close");
    if (fd >= 0 && fd < MAX_FDS) {
        watched[fd] = 0;
        remember(fd, NULL);
    }
    return real(fd);
}

ssize_t write(int fd, const void* buf, size_t count) {
    static ssize_t (*real)(int, const void*, size_t);
    if (!real) real = (ssize_t (*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    if (fd < 0 || fd >= MAX_FDS || !watched[fd]) return real(fd, buf, count);
    if (faultErrno() == ENOSPC) {
        ++failures;
        errno = ENOSPC;
        return -1;
    }
    slow();
    if (killHere(EV_WRITE)) {
        if (count > 1) real(fd, buf, count / 2);
        die();
    }
    return real(fd, buf, count);
}

int fsync(int fd) {
    static int (*real)(int);
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    if (fd >= 0 && fd < MAX_FDS && watched[fd]) {
        slow();
        if (killHere(EV_FSYNC)) die();
    }
    const int result = real(fd);
    if (fd >= 0 && fd < MAX_FDS && opened[fd] && result == 0) trace(watched[fd] ? "fsync" : "fsync-dir", opened[fd], NULL);
    return result;
}

static void record(const char* path) {
    const char* dir = env("GD_FAULT_RECORD");
    if (!dir) return;
    char copy[4096];
    snprintf(copy, sizeof copy, "%s/%d", dir, counts[EV_RENAMED]);
    FILE* in = fopen(path, "rb");
    FILE* out = fopen(copy, "wb");
    char buf[4096];
    size_t n;
    while (in && out && (n = fread(buf, 1, sizeof buf, in)) > 0) fwrite(buf, 1, n, out);
    if (in) fclose(in);
    if (out) fclose(out);
}

int rename(const char* from, const char* to) {
    static int (*real)(const char*, const char*);
    if (!real) real = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    if (!matches(to)) return real(from, to);
    const int e = faultErrno();
    if (e == EROFS || e == EACCES) {
        ++failures;
        errno = e;
        return -1;
    }
    slow();
    if (killHere(EV_RENAME)) die();
    const int result = real(from, to);
    if (result == 0) {
        trace("rename", from, to);
        if (killHere(EV_RENAMED)) die();
        record(to);
    }
    return result;
}

/* A data sync is as good as a full one for a save: traced the same way. */
int fdatasync(int fd) {
    static int (*real)(int);
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
    if (fd >= 0 && fd < MAX_FDS && watched[fd]) {
        slow();
        if (killHere(EV_FSYNC)) die();
    }
    const int result = real(fd);
    if (fd >= 0 && fd < MAX_FDS && opened[fd] && result == 0) trace(watched[fd] ? "fsync" : "fsync-dir", opened[fd], NULL);
    return result;
}
