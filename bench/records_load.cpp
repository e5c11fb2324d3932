// Loads a running records server: two rounds of uploads, each sent all at once from as many
// connections, then leaderboard reads from a pool of keep-alive connections. Prints rates and latencies, and
// the server's processor time for each phase when given its process id.
//   records_load HOST PORT SERVER_PID REPLAY... [--uploads N] [--players N] [--reads N] [--readers N]
//                [--database-pid POSTMASTER_PID]
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// utime + stime of the process (with `children`, also cutime + cstime of its children that have
// ended), in seconds; its parent's id in `parent`.
double processorSeconds(int pid, bool children = false, int* parent = nullptr) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string::size_type close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 17 && fields >> field; ++i) {
        if (i == 4 && parent) *parent = std::atoi(field.c_str());
        if (i == 14 || i == 15 || (children && (i == 16 || i == 17))) ticks += std::atof(field.c_str());
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A database server's processor time: its main process, the children that ended, and the
// children still running (one a connection).
double databaseSeconds(int postmaster) {
    if (postmaster <= 0) return 0;
    double total = processorSeconds(postmaster, true);
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        int parent = 0;
        const double own = processorSeconds(std::atoi(name.c_str()), false, &parent);
        if (parent == postmaster) total += own;
    }
    return total;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5));
    return values[at];
}

struct Phase {
    std::vector<double> latencies;  // ms
    std::map<int, int> statuses;
    double wall = 0, processor = 0, database = 0;
};

void report(const char* what, int count, const Phase& phase) {
    const double both = phase.processor + phase.database;
    std::printf("%s: %d in %.2f s: %.0f/s; processor s: server %.2f, database %.2f: %.0f per processor-second of the "
                "server, %.0f of both; latency ms: p50 %.1f, p99 %.1f, max %.1f; statuses:",
                what, count, phase.wall, count / phase.wall, phase.processor, phase.database,
                phase.processor > 0 ? count / phase.processor : 0.0, both > 0 ? count / both : 0.0,
                percentile(phase.latencies, 0.5), percentile(phase.latencies, 0.99), percentile(phase.latencies, 1.0));
    // A request with no answer shows as the library's error, negated.
    for (const auto& [status, n] : phase.statuses) std::printf(" %d x%d", status, n);
    std::printf("\n");
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: records_load HOST PORT SERVER_PID REPLAY... [--uploads N] [--players N] "
                             "[--reads N] [--readers N]\n");
        return 2;
    }
    const std::string host = argv[1];
    const int port = std::atoi(argv[2]);
    const int pid = std::atoi(argv[3]);
    std::vector<std::string> replays;
    int uploads = 200, players = 20, reads = 2000, readers = 16, postmaster = 0;
    for (int i = 4; i < argc; ++i) {
        const std::string arg = argv[i];
        int* value = arg == "--uploads" ? &uploads : arg == "--players" ? &players : arg == "--reads" ? &reads
                   : arg == "--readers" ? &readers : arg == "--database-pid" ? &postmaster : nullptr;
        if (value && i + 1 < argc) {
            *value = std::atoi(argv[++i]);
            continue;
        }
        std::ifstream in(arg, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        if (!in || bytes.str().empty()) {
            std::fprintf(stderr, "records_load: cannot read %s\n", arg.c_str());
            return 2;
        }
        replays.push_back(bytes.str());
    }
    if (replays.empty() || uploads < 1 || players < 1 || reads < 0 || readers < 1) return 2;

    std::mutex mutex;
    // Uploads: every one on its own connection, all released at once. The first round's players
    // are new (each name is claimed and its key hashed); in the second they return.
    bool uploadsGood = true;
    for (const char* round : {"uploads, new players", "uploads, returning players"}) {
        Phase up;
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (int i = 0; i < uploads; ++i) {
            threads.emplace_back([&, i] {
                httplib::Client client(host, port);
                client.set_read_timeout(120, 0);
                client.set_connection_timeout(30, 0);
                client.set_tcp_nodelay(true);
                const httplib::Headers headers = {{"X-Player", "load-rider-" + std::to_string(i % players)},
                                                  {"X-Player-Key", "load-key-" + std::to_string(i % players)}};
                while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                const auto start = Clock::now();
                const httplib::Result r = client.Post("/api/runs", headers, replays[static_cast<size_t>(i) % replays.size()],
                                                      "application/octet-stream");
                const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                std::lock_guard<std::mutex> lock(mutex);
                up.latencies.push_back(ms);
                ++up.statuses[r ? r->status : -static_cast<int>(r.error())];
            });
        }
        // Every thread is waiting before the clock starts.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const double before = processorSeconds(pid), databaseBefore = databaseSeconds(postmaster);
        const auto start = Clock::now();
        go = true;
        for (std::thread& t : threads) t.join();
        up.wall = std::chrono::duration<double>(Clock::now() - start).count();
        up.processor = processorSeconds(pid) - before;
        up.database = databaseSeconds(postmaster) - databaseBefore;
        report(round, uploads, up);
        uploadsGood = uploadsGood && up.statuses.size() == 1 && up.statuses.count(201);
    }

    // Reads: a pool of keep-alive connections sharing the reads, each course in turn.
    Phase down;
    {
        std::atomic<int> next{0};
        std::vector<std::thread> threads;
        const double before = processorSeconds(pid), databaseBefore = databaseSeconds(postmaster);
        const auto start = Clock::now();
        for (int i = 0; i < readers; ++i) {
            threads.emplace_back([&] {
                httplib::Client client(host, port);
                client.set_keep_alive(true);
                client.set_tcp_nodelay(true);
                client.set_read_timeout(30, 0);
                std::vector<double> mine;
                std::map<int, int> statuses;
                for (int n = next++; n < reads; n = next++) {
                    const std::string path = "/api/courses/" + std::to_string(1 + n % 4) + "/records?limit=10";
                    const auto t0 = Clock::now();
                    const httplib::Result r = client.Get(path.c_str());
                    mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                    ++statuses[r ? r->status : -static_cast<int>(r.error())];
                }
                std::lock_guard<std::mutex> lock(mutex);
                down.latencies.insert(down.latencies.end(), mine.begin(), mine.end());
                for (const auto& [status, n] : statuses) down.statuses[status] += n;
            });
        }
        for (std::thread& t : threads) t.join();
        down.wall = std::chrono::duration<double>(Clock::now() - start).count();
        down.processor = processorSeconds(pid) - before;
        down.database = databaseSeconds(postmaster) - databaseBefore;
    }
    report("reads", reads, down);
    const bool readsGood = reads == 0 || (down.statuses.size() == 1 && down.statuses.count(200));
    return uploadsGood && readsGood ? 0 : 1;
}
