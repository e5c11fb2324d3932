// The stores' constructors, for openRecordStore. Each throws std::runtime_error when the database
// cannot be opened or migrated.
#pragma once

#include <memory>
#include <string>

#include "server/record_store.h"

std::unique_ptr<RecordStore> openSqliteStore(const std::string& path);
std::unique_ptr<RecordStore> openPostgresStore(const std::string& address, int connections);
