#include "server/http_front.h"

#include <sys/socket.h>

#include <memory>

namespace {

void answer(RecordsApi& api, const httplib::Request& in, httplib::Response& out) {
    ApiRequest request;
    request.method = in.method;
    request.path = in.path;
    for (const auto& [name, value] : in.params) request.query.emplace(name, value);
    for (const auto& [name, value] : in.headers) request.headers.emplace(name, value);
    request.body = in.body;
    request.remoteAddress = in.remote_addr;
    const ApiResponse response = api.handle(request);
    out.status = response.status;
    for (const auto& [name, value] : response.headers) out.set_header(name, value);
    out.set_content(response.body, response.contentType.c_str());
}

}  // namespace

void routeToApi(httplib::Server& server, RecordsApi& api, const ApiSettings& settings) {
    server.set_payload_max_length(settings.maxUploadBytes);
    const auto handler = [&api](const httplib::Request& in, httplib::Response& out) { answer(api, in, out); };
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
    server.Delete(".*", handler);
    server.Patch(".*", handler);
    // What the library refuses by itself (a body over the limit, a request it cannot read) is
    // answered in JSON as well.
    const size_t maxUploadBytes = settings.maxUploadBytes;
    server.set_error_handler([maxUploadBytes](const httplib::Request&, httplib::Response& out) {
        if (!out.body.empty()) return;
        std::string reason = "the request was refused (HTTP " + std::to_string(out.status) + ")";
        if (out.status == 413) reason = "a replay may be at most " + std::to_string(maxUploadBytes) + " bytes";
        if (out.status == 400) reason = "the request could not be read";
        out.set_content("{\"error\":\"" + reason + "\"}", "application/json");
    });
}

int bindWithLongQueue(httplib::Server& server, const std::string& host, int port) {
    // The library listens with a queue of 5: a crowd of uploads arriving together would have its
    // connections dropped and retried a second later. The socket is caught as it is made, and
    // listened on again with the system's longest queue once bound.
    auto listening = std::make_shared<socket_t>(-1);
    server.set_socket_options([listening](socket_t sock) {
        httplib::default_socket_options(sock);
        *listening = sock;
    });
    int bound = port;
    if (port == 0) {
        bound = server.bind_to_any_port(host.c_str());
    } else if (!server.bind_to_port(host.c_str(), port)) {
        bound = -1;
    }
    if (bound < 0) return -1;
    if (*listening >= 0 && ::listen(*listening, SOMAXCONN) != 0) return -1;
    return bound;
}
