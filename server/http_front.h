// The HTTP side: every request is turned into an ApiRequest and answered by RecordsApi.
#pragma once

#include <httplib.h>

#include "server/records_api.h"

// Routes every method and path of `server` to `api`, refusing bodies over the upload limit before
// they are read.
void routeToApi(httplib::Server& server, RecordsApi& api, const ApiSettings& settings);

// Binds and listens on host:port (port 0: any free port) with a queue of connections waiting to
// be accepted as long as the system allows. Returns the port, or -1.
int bindWithLongQueue(httplib::Server& server, const std::string& host, int port);
