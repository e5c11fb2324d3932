// Times two programs from the moment before each is started to the first frame it presents
// (the "first-present-ns" line it prints), taking turns so both see the same machine.
//
//   startup_launcher RUNS PROGRAM_A PROGRAM_B
// Prints the median milliseconds of each and A / B. A program that prints nothing within 20 s
// is killed and the run fails.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_support.h"

namespace {

// Milliseconds from before the fork to the printed time; negative on failure.
double timeOne(const char* program) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return -1;
    const long long start = bench::nowNs();
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    std::string text;
    char buffer[256];
    pollfd waitFor{pipeFds[0], POLLIN, 0};
    const long long deadline = start + 20000000000LL;
    while (text.find("first-present-ns") == std::string::npos || text.find('\n', text.find("first-present-ns")) == std::string::npos) {
        const long long left = (deadline - bench::nowNs()) / 1000000;
        if (left <= 0 || poll(&waitFor, 1, static_cast<int>(left)) <= 0) break;
        const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        if (got <= 0) break;
        text.append(buffer, static_cast<size_t>(got));
    }
    close(pipeFds[0]);
    long long presented = 0;
    const size_t at = text.find("first-present-ns");
    const bool ok = at != std::string::npos && std::sscanf(text.c_str() + at, "first-present-ns %lld", &presented) == 1;
    if (!ok) {
        kill(pid, SIGKILL);
        std::fprintf(stderr, "startup_launcher: %s presented no frame; it printed: %s\n", program, text.c_str());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return ok ? (presented - start) / 1e6 : -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: startup_launcher RUNS PROGRAM_A PROGRAM_B\n");
        return 2;
    }
    const int runs = std::max(1, std::atoi(argv[1]));
    std::vector<double> a, b;
    timeOne(argv[2]);   // page cache and font cache warm for both
    timeOne(argv[3]);
    for (int i = 0; i < runs; ++i) {
        // One more try for a run that failed: on a loaded machine an X connection can time out.
        double ta = timeOne(argv[2]);
        if (ta < 0) ta = timeOne(argv[2]);
        double tb = timeOne(argv[3]);
        if (tb < 0) tb = timeOne(argv[3]);
        if (ta < 0 || tb < 0) {
            std::fprintf(stderr, "startup_launcher: a program presented no frame\n");
            return 1;
        }
        a.push_back(ta);
        b.push_back(tb);
    }
    const double ma = bench::median(a), mb = bench::median(b);
    std::printf("startup-ms %.1f reference-ms %.1f ratio %.2f runs %d\n", ma, mb, ma / mb, runs);
    return 0;
}
