#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <thread>

#include "platform/engine/Log.h"
#include "platform/engine/StaticReset.h"
#include "platform/net/Net.h"

namespace virel::net {

struct HttpProgressWriter {
    static void Received(HttpProgress& p, uint64_t bytes) { p.received_ = bytes; }
    static void Expected(HttpProgress& p, uint64_t bytes) { p.expected_ = bytes; }
    static void Done(HttpProgress& p) { p.done_ = true; }
};

namespace {

constexpr long kMaxRedirects = 5;

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One request in flight; owned by the socket thread once queued.
struct Transfer {
    HttpRequest request;
    std::string logTarget;  // "METHOD host/path"
    std::shared_ptr<HttpProgress> progress;
    engine::TaskCompletionSource<HttpResponse> source;
    HttpResponse response;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        curl_slist_free_all(headerList);
    }
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (t->request.maxDownloadBytes && t->response.body.size() + bytes > *t->request.maxDownloadBytes) {
        t->tooLarge = true;
        return 0;  // aborts the transfer
    }
    t->response.body.append(data, bytes);
    if (t->progress) HttpProgressWriter::Received(*t->progress, t->response.body.size());
    return bytes;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    std::string_view line(data, bytes);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    if (line.starts_with("HTTP/")) {
        // A new response (after a redirect or a 100 Continue): only the last one's headers count.
        t->response.headers.clear();
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        t->response.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    }
    return bytes;
}

int OnProgress(void* user, curl_off_t downloadTotal, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    if (t->progress && downloadTotal > 0) {
        HttpProgressWriter::Expected(*t->progress, static_cast<uint64_t>(downloadTotal));
    }
    return 0;
}

HttpErrorKind KindOf(CURLcode code, const Transfer& t) {
    switch (code) {
        case CURLE_OK: return t.response.statusCode >= 400 ? HttpErrorKind::HttpStatus : HttpErrorKind::None;
        case CURLE_OPERATION_TIMEDOUT: return HttpErrorKind::TimedOut;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE: return HttpErrorKind::Connection;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER: return HttpErrorKind::Tls;
        case CURLE_FILESIZE_EXCEEDED: return HttpErrorKind::TooLarge;
        case CURLE_WRITE_ERROR: return t.tooLarge ? HttpErrorKind::TooLarge : HttpErrorKind::Other;
        // The first URL's scheme was checked before sending, so this is a redirect's.
        case CURLE_UNSUPPORTED_PROTOCOL: return HttpErrorKind::RedirectRefused;
        case CURLE_URL_MALFORMAT: return HttpErrorKind::InvalidRequest;
        default: return HttpErrorKind::Other;
    }
}

void LogOutcome(const Transfer& t) {
    // The URL may come from a peer (a release manifest).
    std::string line = "[HttpClient] " + engine::LogSafe(t.logTarget) + " ";
    if (t.response.error == HttpErrorKind::None || t.response.error == HttpErrorKind::HttpStatus) {
        line += "status=" + std::to_string(t.response.statusCode);
    } else {
        line += "failed: " + std::string(HttpErrorKindName(t.response.error));
    }
    engine::Debug::Log(line);
}

}  // namespace

struct HttpClient::Impl {
    CURLM* multi = nullptr;
    std::mutex mutex;
    std::vector<std::unique_ptr<Transfer>> queued;  // guarded by mutex
    bool stopping = false;                          // guarded by mutex
    std::vector<std::unique_ptr<Transfer>> active;  // socket thread only
    std::thread thread;

    Impl() {
        InitCurlOnce();
        multi = curl_multi_init();
        thread = std::thread([this] { Run(); });
    }

    ~Impl() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        curl_multi_wakeup(multi);
        thread.join();
        curl_multi_cleanup(multi);
    }

    void Run() {
        for (;;) {
            {
                std::lock_guard lock(mutex);
                if (stopping) break;
                for (auto& t : queued) {
                    curl_multi_add_handle(multi, t->easy);
                    active.push_back(std::move(t));
                }
                queued.clear();
            }
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                if (message->msg == CURLMSG_DONE) Finish(message->easy_handle, message->data.result);
            }
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        std::vector<std::unique_ptr<Transfer>> abandoned;
        {
            std::lock_guard lock(mutex);
            abandoned.swap(queued);
        }
        for (auto& t : active) {
            curl_multi_remove_handle(multi, t->easy);
            abandoned.push_back(std::move(t));
        }
        active.clear();
        for (auto& t : abandoned) {
            t->response = HttpResponse{};
            t->response.error = HttpErrorKind::Canceled;
            t->response.errorText = "The HTTP client was shut down.";
            Complete(*t);
        }
    }

    void Finish(CURL* easy, CURLcode code) {
        const auto it = std::find_if(active.begin(), active.end(), [easy](const auto& t) { return t->easy == easy; });
        if (it == active.end()) return;
        std::unique_ptr<Transfer> t = std::move(*it);
        active.erase(it);
        curl_multi_remove_handle(multi, easy);
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &t->response.statusCode);
        t->response.error = KindOf(code, *t);
        if (t->response.error == HttpErrorKind::HttpStatus) {
            t->response.errorText = "HTTP " + std::to_string(t->response.statusCode);
        } else if (t->response.error != HttpErrorKind::None) {
            t->response.errorText = t->errorBuffer[0] ? t->errorBuffer : curl_easy_strerror(code);
        }
        // A transfer that did not finish hands over no partial body.
        if (code != CURLE_OK) t->response.body.clear();
        Complete(*t);
    }

    static void Complete(Transfer& t) {
        if (t.progress) HttpProgressWriter::Done(*t.progress);
        LogOutcome(t);
        t.source.TrySetResult(std::move(t.response));
    }
};

std::string_view HttpErrorKindName(HttpErrorKind kind) {
    switch (kind) {
        case HttpErrorKind::None: return "None";
        case HttpErrorKind::InvalidRequest: return "InvalidRequest";
        case HttpErrorKind::Connection: return "Connection";
        case HttpErrorKind::TimedOut: return "TimedOut";
        case HttpErrorKind::Tls: return "Tls";
        case HttpErrorKind::TooLarge: return "TooLarge";
        case HttpErrorKind::RedirectRefused: return "RedirectRefused";
        case HttpErrorKind::HttpStatus: return "HttpStatus";
        case HttpErrorKind::Canceled: return "Canceled";
        case HttpErrorKind::Other: return "Other";
    }
    return "Other";
}

std::optional<std::string> HttpResponse::Header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (EqualsIgnoreCase(key, name)) return value;
    }
    return std::nullopt;
}

double HttpProgress::Fraction() const {
    if (done_) return 1.0;
    const uint64_t expected = expected_.load();
    if (expected == 0) return 0.0;
    return std::min(1.0, static_cast<double>(received_.load()) / static_cast<double>(expected));
}

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}
HttpClient::~HttpClient() = default;

engine::Task<HttpResponse> HttpClient::Send(HttpRequest request, std::shared_ptr<HttpProgress> progress) {
    auto t = std::make_unique<Transfer>();
    t->progress = std::move(progress);
    const std::optional<Url> url = ParseUrl(request.url);
    const bool httpScheme = url && (url->scheme == "http" || url->scheme == "https");
    t->logTarget = request.method + " " + (url ? url->host + url->path : std::string("(invalid URL)"));
    bool valid = httpScheme && !request.method.empty() && !HasLineBreak(request.method) &&
                 std::isfinite(request.timeoutSeconds) && request.timeoutSeconds >= 0;
    for (const auto& [name, value] : request.headers) {
        if (name.empty() || HasLineBreak(name) || HasLineBreak(value) || name.find(':') != std::string::npos) {
            valid = false;
        }
    }
    t->request = std::move(request);
    auto task = t->source.GetTask();
    if (!valid) {
        t->response.error = HttpErrorKind::InvalidRequest;
        t->response.errorText = httpScheme ? "The request has an invalid method, header or time-out."
                                           : "The URL is not an absolute http or https address.";
        Impl::Complete(*t);
        return task;
    }

    CURL* easy = t->easy = curl_easy_init();
    const HttpRequest& r = t->request;
    curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (const std::string ca = Tls::CaBundleFile(); !ca.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, ca.c_str());
    if (r.timeoutSeconds > 0) {
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, std::max(1L, std::lround(r.timeoutSeconds * 1000)));
    }
    if (r.stallTimeoutSeconds > 0) {
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, r.stallTimeoutSeconds);
    }
    if (r.maxDownloadBytes) {
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(*r.maxDownloadBytes));
    }
    if (r.method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (r.method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.body.data());
        if (r.method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, r.method.c_str());
    }
    // No 100-continue round trip before large bodies.
    t->headerList = curl_slist_append(t->headerList, "Expect:");
    for (const auto& [name, value] : r.headers) {
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        t->headerList = curl_slist_append(t->headerList, line.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headerList);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, t.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorBuffer);

    {
        std::lock_guard lock(impl_->mutex);
        impl_->queued.push_back(std::move(t));
    }
    curl_multi_wakeup(impl_->multi);
    return task;
}

namespace {
std::unique_ptr<HttpClient>& SharedSlot() {
    static std::unique_ptr<HttpClient> client;
    return client;
}
std::mutex g_sharedMutex;
const bool g_reset = engine::StaticReset::Register([] {
    std::lock_guard lock(g_sharedMutex);
    SharedSlot().reset();
});
}  // namespace

HttpClient& HttpClient::Shared() {
    (void)g_reset;
    std::lock_guard lock(g_sharedMutex);
    if (!SharedSlot()) SharedSlot() = std::make_unique<HttpClient>();
    return *SharedSlot();
}

}  // namespace virel::net
