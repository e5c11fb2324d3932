/*
 * Picks the store from the address prefix. An unknown address, or an exception thrown while
 * opening or migrating, becomes a null result with the reason in `error`.
 */
#include "server/record_store.h"

#include <exception>

#include "server/store_open.h"

namespace {

// rfind starting at position 0 can only match at the start, so this is a prefix test.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

std::unique_ptr<RecordStore> openRecordStore(const std::string& address, std::string& error, int connections) {
    try {
        if (startsWith(address, "sqlite:")) {
            // 7 is the length of "sqlite:".
            const std::string path = address.substr(7);
            if (path.empty()) {
                error = "no file after sqlite: in " + address;
                return nullptr;
            }
            return openSqliteStore(path);
        }
        if (startsWith(address, "postgresql://") || startsWith(address, "postgres://")) {
            // A pool of zero connections would never serve a call, so the count is raised to at
            // least 1.
            return openPostgresStore(address, connections < 1 ? 1 : connections);
        }
        error = "the database must be sqlite:PATH or postgresql://..., not " + address;
    } catch (const std::exception& e) {
        error = e.what();
    }
    return nullptr;
}
