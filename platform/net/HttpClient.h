#pragma once
// HTTP(S) requests on a socket thread of their own (libcurl's multi interface). Send returns an engine
// task: awaitable from coroutines and routines, pollable each frame with IsCompleted.
//
// TLS peers are always verified against Tls::CaBundleFile() (or the system store). Redirects are
// followed only to https. Conditional requests pass through: a 304 comes back as it arrived.
// Each finished request logs its method, host, path and status code or error kind; never the query,
// headers or body.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Task.h"

namespace virel::net {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method = "GET";
    std::string url{};  // absolute, http or https
    HttpHeaders headers{};
    std::string body{};
    double timeoutSeconds = 0;                   // whole transfer; 0 means none
    long stallTimeoutSeconds = 0;                // no bytes for this long fails it TimedOut; 0 means never
    std::optional<uint64_t> maxDownloadBytes{};  // larger bodies fail with TooLarge
};

enum class HttpErrorKind {
    None,
    InvalidRequest,   // not sent: bad URL, method or header
    Connection,       // could not resolve, connect, send or receive
    TimedOut,
    Tls,              // handshake or certificate verification failed
    TooLarge,         // the body passed maxDownloadBytes
    RedirectRefused,  // a redirect to anything but https
    HttpStatus,       // a response arrived with status 400 or above
    Canceled,         // the client was destroyed first
    Other,
};

std::string_view HttpErrorKindName(HttpErrorKind kind);

struct HttpResponse {
    long statusCode = 0;  // 0 when no response arrived
    HttpHeaders headers;  // of the final response
    std::string body;     // empty unless the transfer finished
    HttpErrorKind error = HttpErrorKind::None;
    std::string errorText;

    // A response arrived, the transfer finished and the status is below 400.
    bool Succeeded() const { return error == HttpErrorKind::None; }
    // First header of that name, compared ignoring case.
    std::optional<std::string> Header(std::string_view name) const;
};

struct HttpProgressWriter;

// Download progress, written by the socket thread and readable from any thread while it runs.
class HttpProgress {
public:
    uint64_t ReceivedBytes() const { return received_.load(); }
    // 0 while the size is unknown.
    uint64_t ExpectedBytes() const { return expected_.load(); }
    // 0..1; 0 while the size is unknown, 1 once the transfer finished.
    double Fraction() const;

private:
    friend struct HttpProgressWriter;
    std::atomic<uint64_t> received_{0};
    std::atomic<uint64_t> expected_{0};
    std::atomic<bool> done_{false};
};

class HttpClient {
public:
    HttpClient();
    // Requests still running complete with Canceled.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Never faults: every failure is a response with an error kind.
    engine::Task<HttpResponse> Send(HttpRequest request, std::shared_ptr<HttpProgress> progress = {});

    // The app's client, created on first use; static reset destroys it.
    static HttpClient& Shared();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace virel::net
