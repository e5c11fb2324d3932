// The records server's command line.
#pragma once

#include <ostream>
#include <string>

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string database = "sqlite:records.db";
    std::string dataDir;     // empty: the game's own search for its data
    int uploadsPerMinute = 10;
    int threads = 32;
};

struct ParsedServerOptions {
    ServerOptions options;
    bool exitNow = false;  // --help, --version or a mistake: exit with exitStatus
    int exitStatus = 0;
};

ParsedServerOptions parseServerOptions(int argc, const char* const argv[], std::ostream& out, std::ostream& err);
