// grand-descent-records: the world-records server. It listens for replays, rides each one again
// against the installed game data, and keeps and lists the verified ones.
#include <signal.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <thread>

#include "server/http_front.h"
#include "server/player_key.h"
#include "server/record_store.h"
#include "server/records_api.h"
#include "server/run_check.h"
#include "server/server_options.h"

int main(int argc, char* argv[]) {
    const ParsedServerOptions parsed = parseServerOptions(argc, argv, std::cout, std::cerr);
    if (parsed.exitNow) return parsed.exitStatus;
    const ServerOptions& options = parsed.options;

    // SIGINT and SIGTERM are taken by one thread of their own, which stops the server cleanly;
    // every thread started later inherits the blocked mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    if (!startPlayerKeys()) {
        std::cerr << "grand-descent-records: cannot start libsodium" << std::endl;
        return 1;
    }
    // The player's folders of the game are the working directory: the server writes nothing there.
    const std::string failure = startRunChecker(options.dataDir, ".");
    if (!failure.empty()) {
        std::cerr << failure << std::endl;
        return 1;
    }
    std::string error;
    std::unique_ptr<RecordStore> store = openRecordStore(options.database, error, options.threads);
    if (!store) {
        std::cerr << "grand-descent-records: " << error << std::endl;
        return 1;
    }

    ApiSettings settings;
    settings.uploadsPerMinute = options.uploadsPerMinute;
    RecordsApi api(*store, settings);
    httplib::Server server;
    const int threads = options.threads;
    server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    // A worker serves one connection at a time: an idle keep-alive connection gives its worker
    // back soon, a busy one is not cut short.
    server.set_keep_alive_timeout(2);
    server.set_keep_alive_max_count(100);
    // Answers go out at once, not after the client's delayed acknowledgement.
    server.set_tcp_nodelay(true);
    routeToApi(server, api, settings);
    const int port = bindWithLongQueue(server, options.host, options.port);
    if (port < 0) {
        std::cerr << "grand-descent-records: cannot listen on " << options.host << ":" << options.port << std::endl;
        return 1;
    }
    std::thread stopper([&server, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.stop();
    });
    std::printf("grand-descent-records: listening on %s:%d, schema version %d, %lld runs\n", options.host.c_str(), port,
                store->schemaVersion(), static_cast<long long>(store->runCount()));
    std::fflush(stdout);
    const bool served = server.listen_after_bind();
    // The server only ends cleanly through the stopper; when it failed instead, wake the stopper.
    if (!served) pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    return served ? 0 : 1;
}
