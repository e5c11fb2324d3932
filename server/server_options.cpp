/*
 * Turns the server's command line into ServerOptions, starting from the header's defaults and
 * overwriting one field for each option read. --help and --version print to out and stop parsing
 * at once. An unknown option, a missing value or a refused number prints one line to err and sets
 * exit status 2. In each of those cases exitNow tells the caller to exit instead of starting the
 * server.
 */
#include "server/server_options.h"

#include <cstdlib>

#ifndef GD_VERSION
// Used in the --version line when the build does not define GD_VERSION.
#define GD_VERSION "unknown"
#endif

namespace {

const char* const USAGE =
    "Usage: grand-descent-records [OPTION]...\n"
    "The world-records server of Juno and Tali's Grand Descent: it rides every uploaded replay again\n"
    "against the installed game data and keeps the verified ones.\n"
    "\n"
    "  --listen HOST:PORT     where to listen (default 127.0.0.1:8080; port 0 picks a free one)\n"
    "  --database ADDRESS     sqlite:PATH (default sqlite:records.db) or postgresql://...\n"
    "  --datadir DIR          the game data runs must match (default: where the game finds it)\n"
    "  --upload-rate N        uploads one address may make a minute (default 10; 0: no limit)\n"
    "  --threads N            worker threads, one per open connection (default 32)\n"
    "  --help                 show this and exit\n"
    "  --version              show the version and exit\n";

// Takes only one to nine decimal digits, so atoi cannot overflow an int (at most 999,999,999), and
// signs, spaces and empty text are refused. value is written before the range test, so a refused
// number such as "65536" for a port still lands in the field; every caller stops on false.
bool wholeNumber(const std::string& text, int low, int high, int& value) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    value = std::atoi(text.c_str());
    return value >= low && value <= high;
}

}  // namespace

ParsedServerOptions parseServerOptions(int argc, const char* const argv[], std::ostream& out, std::ostream& err) {
    ParsedServerOptions parsed;
    ServerOptions& o = parsed.options;
    // Returns a copy of parsed once it is marked, so each error leaves with status 2 and the
    // options as far as they were read.
    auto fail = [&](const std::string& line) {
        err << "grand-descent-records: " << line << "\nTry 'grand-descent-records --help'.\n";
        parsed.exitNow = true;
        parsed.exitStatus = 2;
        return parsed;
    };
    // Options are read left to right and a repeated option overwrites the earlier one. Whichever
    // comes first of --help, --version or an error ends the parse.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            out << USAGE;
            parsed.exitNow = true;
            return parsed;
        }
        if (arg == "--version") {
            out << "grand-descent-records " << GD_VERSION << "\n";
            parsed.exitNow = true;
            return parsed;
        }
        const bool takesValue = arg == "--listen" || arg == "--database" || arg == "--datadir" ||
                                arg == "--upload-rate" || arg == "--threads";
        if (!takesValue) return fail("unknown option " + arg);
        if (i + 1 >= argc) return fail(arg + " needs a value");
        // The ++i consumes the value so it is not read again as an option; a value that itself
        // starts with -- is taken as it stands.
        const std::string value = argv[++i];
        if (arg == "--listen") {
            // Splitting at the last colon lets an IPv6 host keep its own colons: "[::1]:8080"
            // gives host "[::1]", which the next lines strip to "::1", and port 8080. A leading
            // colon (no host) is refused, and an empty port fails wholeNumber.
            const std::string::size_type colon = value.rfind(':');
            if (colon == std::string::npos || colon == 0 || !wholeNumber(value.substr(colon + 1), 0, 65535, o.port)) {
                return fail("--listen wants HOST:PORT, not " + value);
            }
            o.host = value.substr(0, colon);
            // [::1]:8080
            if (o.host.size() > 2 && o.host.front() == '[' && o.host.back() == ']') o.host = o.host.substr(1, o.host.size() - 2);
        } else if (arg == "--database") {
            if (value.empty()) return fail("--database needs an address");
            o.database = value;
        } else if (arg == "--datadir") {
            // Not checked: an empty value means the game's own search, the same as the default.
            o.dataDir = value;
        } else if (arg == "--upload-rate") {
            // 0 passes the check and, per the usage text, means no limit.
            if (!wholeNumber(value, 0, 1000000, o.uploadsPerMinute)) return fail("--upload-rate wants a whole number, not " + value);
        } else if (arg == "--threads") {
            if (!wholeNumber(value, 1, 256, o.threads)) return fail("--threads wants 1 to 256, not " + value);
        }
    }
    return parsed;
}
