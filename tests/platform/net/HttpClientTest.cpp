// The HTTP client against cpp-httplib servers on loopback, plain and TLS with the test CA.
#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <condition_variable>
#include <thread>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/net/Net.h"
#include "tests/platform/net/NetTestSupport.h"
#include "tests/support/EngineTest.h"

namespace virel::net {
namespace {

using namespace std::chrono_literals;
using testing::TestCa;

// An upper bound, not a delay: the waits that use it return as soon as their condition holds.
constexpr auto kWait = 10s;

// A server on a free loopback port, run on its own thread for one test.
class LoopbackServer {
public:
    // Binding happens before the thread starts, so the port is known when the constructor returns.
    // The thread then blocks in listen_after_bind, and polling is_running keeps the first request
    // from arriving before the server accepts.
    explicit LoopbackServer(std::unique_ptr<httplib::Server> server, const char* address = "127.0.0.1")
        : server_(std::move(server)) {
        // One request per connection, so that stopping does not wait out a keep-alive.
        server_->set_keep_alive_max_count(1);
        port_ = server_->bind_to_any_port(address);
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        testing::PollUntil([this] { return server_->is_running(); }, kWait);
    }
    ~LoopbackServer() {
        // Stopping makes listen_after_bind return. Joining first would block for good, and
        // destroying a thread that is still joinable ends the process.
        server_->stop();
        thread_.join();
    }
    httplib::Server& operator*() { return *server_; }
    int Port() const { return port_; }

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
};

// Lets a handler hold its response until the test releases it.
class Gate {
public:
    // Returns at once when the gate is already open, and the predicate absorbs spurious wake-ups.
    // Past the limit it returns as well, so a handler thread cannot hang forever when a test fails
    // before opening the gate.
    void Wait(std::chrono::seconds limit = kWait) {
        std::unique_lock lock(mutex_);
        cv_.wait_for(lock, limit, [&] { return open_; });
    }
    void Open() {
        {
            // Setting the flag under the mutex closes the gap in which a waiter has seen it false
            // but is not yet asleep and would miss the notification. The flag is never set back,
            // so one call also lets later waiters through.
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        cv_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool open_ = false;
};

// Installs the same routes on plain and TLS servers. Some handlers keep a reference to the gate,
// so it must outlive the server.
void AddRoutes(httplib::Server& s, Gate& gate) {
    s.Get("/status/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
        // The path chooses the status: /status/404 captures "404" and answers with 404.
        res.status = std::stoi(req.matches[1]);
        // HTTP allows no body in a 204 response.
        if (res.status != 204) res.set_content("status body", "text/plain");
    });
    s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_header("X-Seen-Method", req.method);
        // Puts the request header and the body into one string, so a single comparison proves that
        // both arrived: X-Test "abc" with body {"a":1} gives abc|{"a":1}.
        res.set_content(req.get_header_value("X-Test") + "|" + req.body, "text/plain");
    });
    s.Put("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.method + "|" + req.body, "text/plain");
    });
    s.Get("/release", [](const httplib::Request& req, httplib::Response& res) {
        // Set before the branch, so that the 200 and the 304 both carry the tag.
        res.set_header("ETag", "\"v1\"");
        if (req.get_header_value("If-None-Match") == "\"v1\"") {
            res.status = 304;
            return;
        }
        res.set_content("{\"tag\":\"v1\"}", "application/json");
    });
    s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(10000, 'x'), "application/octet-stream");
    });
    s.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
        // A chunked response has no Content-Length, so a client learns the size only by counting.
        // Four chunks of 2500 bytes make the same 10000 as /big, which lets one test use the same
        // caps for both.
        res.set_chunked_content_provider("application/octet-stream", [](size_t, httplib::DataSink& sink) {
            const std::string chunk(2500, 'y');
            for (int i = 0; i < 4; ++i) sink.write(chunk.data(), chunk.size());
            sink.done();
            return true;
        });
    });
    s.Get("/slow", [&gate](const httplib::Request&, httplib::Response& res) {
        gate.Wait();
        res.set_content("late", "text/plain");
    });
    // Half the body, then the rest once the test has looked at the progress.
    // Half the body, then nothing for up to 30 s.
    s.Get("/stall", [&gate](const httplib::Request&, httplib::Response& res) {
        // httplib calls the provider again until 2000 bytes are written. The call at offset 0
        // sends 1000 bytes at once; the one at offset 1000 blocks on the gate, so the connection
        // stays open but silent.
        res.set_content_provider(2000, "application/octet-stream", [&gate](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset > 0) gate.Wait(30s);
            const std::string half(1000, 's');
            sink.write(half.data(), half.size());
            return true;
        });
    });
    s.Get("/halves", [&gate](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(2000, "application/octet-stream", [&gate](size_t offset, size_t, httplib::DataSink& sink) {
            // Only the second call, at offset 1000, waits. The client therefore holds exactly half
            // the body until the test opens the gate.
            if (offset > 0) gate.Wait();
            const std::string half(1000, 'h');
            sink.write(half.data(), half.size());
            return true;
        });
    });
}

// Servers start on first use, so a test pays only for those it contacts. The requests go through a
// real client over real sockets.
class HttpClientTest : public virel::testing::EngineTest {
protected:
    void TearDown() override {
        // The gate opens first because a handler may still be waiting in it, and stopping a server
        // would otherwise last until that wait runs out. Both servers are gone before the base
        // class tears down.
        gate_.Open();
        https_.reset();
        http_.reset();
        EngineTest::TearDown();
    }

    LoopbackServer& Http() {
        if (!http_) {
            auto s = std::make_unique<httplib::Server>();
            AddRoutes(*s, gate_);
            // The port is read when a request comes in, not when the route is added: http_ is
            // still null here and is assigned only after the server has been bound.
            s->Get("/to-http", [this](const httplib::Request&, httplib::Response& res) {
                res.set_redirect("http://127.0.0.1:" + std::to_string(http_->Port()) + "/status/200");
            });
            http_ = std::make_unique<LoopbackServer>(std::move(s));
        }
        return *http_;
    }
    // Works like Http, but with the test certificate and its key. Calling it makes that
    // certificate if no test has done so yet.
    LoopbackServer& Https() {
        if (!https_) {
            auto s = std::make_unique<httplib::SSLServer>(TestCa().certFile.c_str(), TestCa().keyFile.c_str());
            AddRoutes(*s, gate_);
            s->Get("/to-https", [this](const httplib::Request&, httplib::Response& res) {
                res.set_redirect("https://localhost:" + std::to_string(https_->Port()) + "/status/200");
            });
            https_ = std::make_unique<LoopbackServer>(std::move(s));
        }
        return *https_;
    }
    std::string HttpUrl(const std::string& path) { return "http://127.0.0.1:" + std::to_string(Http().Port()) + path; }
    // Uses the name localhost, which the certificate lists, so the host name check can pass once
    // the CA is known.
    std::string HttpsUrl(const std::string& path) {
        return "https://localhost:" + std::to_string(Https().Port()) + path;
    }

    // A failed request is still a successfully completed task, with the failure described in the
    // response. The checks here are not fatal, and an empty response stands in for a missing
    // result so that Result is not called on an unfinished task.
    HttpResponse SendAndWait(HttpRequest request, std::shared_ptr<HttpProgress> progress = {}) {
        auto task = client_.Send(std::move(request), std::move(progress));
        EXPECT_TRUE(task.Wait(kWait));
        EXPECT_TRUE(task.IsCompletedSuccessfully());
        return task.IsCompletedSuccessfully() ? task.Result() : HttpResponse{};
    }
    HttpResponse Get(const std::string& url) { return SendAndWait({.url = url}); }

    // Declared before the servers and so destroyed after them, since their handlers refer to it.
    Gate gate_;
    std::unique_ptr<LoopbackServer> http_;
    std::unique_ptr<LoopbackServer> https_;
    HttpClient client_;
};

TEST_F(HttpClientTest, StatusCodesComeBackWithTheirErrorKind) {
    struct Case {
        int status;
        HttpErrorKind error;
    };
    // Covers both sides of the split: 200 and 204 are successes without an error, while 404 and
    // 503 keep their status and also report HttpStatus, with a text such as "HTTP 404".
    for (const Case c : {Case{200, HttpErrorKind::None}, Case{204, HttpErrorKind::None},
                         Case{404, HttpErrorKind::HttpStatus}, Case{503, HttpErrorKind::HttpStatus}}) {
        SCOPED_TRACE(c.status);
        const HttpResponse r = Get(HttpUrl("/status/" + std::to_string(c.status)));
        EXPECT_EQ(r.statusCode, c.status);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.Succeeded(), c.error == HttpErrorKind::None);
        if (c.status >= 400) {
            EXPECT_EQ(r.errorText, "HTTP " + std::to_string(c.status));
        }
    }
}

TEST_F(HttpClientTest, PostAndPutCarryBodyAndHeaders) {
    HttpResponse r = SendAndWait({.method = "POST",
                                  .url = HttpUrl("/echo"),
                                  .headers = {{"X-Test", "abc"}, {"Content-Type", "application/json"}},
                                  .body = "{\"a\":1}",
                                  .timeoutSeconds = 20});
    EXPECT_EQ(r.statusCode, 200);
    EXPECT_EQ(r.body, "abc|{\"a\":1}");
    // The server sent X-Seen-Method, so this also shows that header lookup ignores case.
    EXPECT_EQ(r.Header("x-seen-method"), "POST");

    // Without an X-Test header; the route answers with the method it saw in front of the body.
    r = SendAndWait({.method = "PUT", .url = HttpUrl("/echo"), .body = "payload"});
    EXPECT_EQ(r.body, "PUT|payload");
}

TEST_F(HttpClientTest, ConditionalRequestPassesThe304Through) {
    const HttpResponse first = Get(HttpUrl("/release"));
    ASSERT_EQ(first.statusCode, 200);
    const auto etag = first.Header("ETag");
    ASSERT_TRUE(etag);

    const HttpResponse second = SendAndWait({.url = HttpUrl("/release"), .headers = {{"If-None-Match", *etag}}});
    EXPECT_EQ(second.statusCode, 304);
    // A 304 counts as success although it brings no body, so a caller has to look at the status to
    // know that its earlier copy still holds.
    EXPECT_TRUE(second.Succeeded());
    EXPECT_TRUE(second.body.empty());
    EXPECT_EQ(second.Header("etag"), "\"v1\"");
}

TEST_F(HttpClientTest, TimeOutEndsASlowRequestWithoutAStatus) {
    // The gate stays shut and holds the handler for up to 10 s, so the 0.3 s limit must end the
    // request first.
    const HttpResponse r = SendAndWait({.url = HttpUrl("/slow"), .timeoutSeconds = 0.3});
    EXPECT_EQ(r.error, HttpErrorKind::TimedOut);
    EXPECT_EQ(r.statusCode, 0);
    EXPECT_FALSE(r.Succeeded());
    EXPECT_FALSE(r.errorText.empty());
}

TEST_F(HttpClientTest, AStalledDownloadEndsAfterItsStallTimeOut) {
    // No whole-transfer time-out, only the stall one (the client averages speed over a few
    // seconds, so it ends some seconds after the stall began, long before the server goes on).
    auto task = client_.Send({.url = HttpUrl("/stall"), .stallTimeoutSeconds = 1});
    // 25 s lies below the 30 s the server holds back the second half, so a task that completes in
    // time was ended by the client and not by the rest of the body.
    ASSERT_TRUE(task.Wait(25s));
    gate_.Open();
    EXPECT_EQ(task.Result().error, HttpErrorKind::TimedOut);
    // The 1000 bytes that did arrive are not handed out with the failure.
    EXPECT_TRUE(task.Result().body.empty());
}

TEST_F(HttpClientTest, BodyOverTheCapFailsWithAndWithoutContentLength) {
    for (const std::string path : {"/big", "/big-chunked"}) {
        SCOPED_TRACE(path);
        // /big announces 10000 bytes up front while /big-chunked does not, so the cap has to work
        // on the announced size or on the bytes counted.
        HttpResponse r = SendAndWait({.url = HttpUrl(path), .maxDownloadBytes = 1000});
        EXPECT_EQ(r.error, HttpErrorKind::TooLarge);
        EXPECT_TRUE(r.body.empty());
        // The cap is inclusive: a body of exactly 10000 bytes passes.
        r = SendAndWait({.url = HttpUrl(path), .maxDownloadBytes = 10000});
        EXPECT_TRUE(r.Succeeded());
        EXPECT_EQ(r.body.size(), 10000u);
    }
}

TEST_F(HttpClientTest, ProgressIsReadableWhileTheDownloadRuns) {
    auto progress = std::make_shared<HttpProgress>();
    auto task = client_.Send({.url = HttpUrl("/halves")}, progress);
    // The count rests at 1000 because the server waits for the gate, so the checks below do not
    // race with the download: 1000 of 2000 gives 0.5.
    ASSERT_TRUE(testing::PollUntil([&] { return progress->ReceivedBytes() == 1000; }, kWait));
    EXPECT_EQ(progress->ExpectedBytes(), 2000u);
    EXPECT_DOUBLE_EQ(progress->Fraction(), 0.5);
    EXPECT_FALSE(task.IsCompleted());

    gate_.Open();
    ASSERT_TRUE(task.Wait(kWait));
    EXPECT_EQ(task.Result().body.size(), 2000u);
    EXPECT_DOUBLE_EQ(progress->Fraction(), 1.0);
}

TEST_F(HttpClientTest, RedirectsAreFollowedOnlyToHttps) {
    // Needed for the second half, where the TLS server has to be accepted before its redirect is
    // even read.
    Tls::SetCaBundleFile(TestCa().caFile);
    // The target exists and would answer 200, so the error can only come from the client refusing
    // to follow a redirect to plain HTTP.
    const HttpResponse toHttp = Get(HttpUrl("/to-http"));
    EXPECT_EQ(toHttp.error, HttpErrorKind::RedirectRefused);
    EXPECT_FALSE(toHttp.Succeeded());

    const HttpResponse toHttps = Get(HttpsUrl("/to-https"));
    EXPECT_EQ(toHttps.statusCode, 200);
    EXPECT_EQ(toHttps.body, "status body");
}

TEST_F(HttpClientTest, TlsNeedsTheTestCaAndTheRightHostName) {
    // Sent before the test CA is set: the chain cannot be verified, the handshake fails and there
    // is no HTTP status.
    HttpResponse r = Get(HttpsUrl("/status/200"));
    EXPECT_EQ(r.error, HttpErrorKind::Tls) << r.errorText;
    EXPECT_EQ(r.statusCode, 0);

    Tls::SetCaBundleFile(TestCa().caFile);
    r = Get(HttpsUrl("/status/200"));
    EXPECT_EQ(r.statusCode, 200) << r.errorText;
    EXPECT_TRUE(r.Succeeded());

    r = Get("https://127.0.0.1:" + std::to_string(Https().Port()) + "/status/200");
    EXPECT_EQ(r.statusCode, 200) << r.errorText;

    // The certificate names localhost and 127.0.0.1, not 127.0.0.2.
    auto s = std::make_unique<httplib::SSLServer>(TestCa().certFile.c_str(), TestCa().keyFile.c_str());
    AddRoutes(*s, gate_);
    // Same certificate and same CA as before, so the address is the only reason left for the
    // failure. As a local it stops at the end of the test body, while the gate still exists.
    LoopbackServer other(std::move(s), "127.0.0.2");
    r = Get("https://127.0.0.2:" + std::to_string(other.Port()) + "/status/200");
    EXPECT_EQ(r.error, HttpErrorKind::Tls) << r.errorText;
}

TEST_F(HttpClientTest, InvalidRequestsAreRefusedBeforeSending) {
    // The cases are a scheme that is not HTTP, a URL without a host, a header value whose line
    // break would add a second header, and an empty method. The last two target a running server,
    // so a connection failure cannot explain the error.
    for (HttpRequest request : {HttpRequest{.url = "ftp://127.0.0.1/file"}, HttpRequest{.url = "/relative"},
                                HttpRequest{.url = HttpUrl("/echo"), .headers = {{"X-A", "1\r\nX-B: 2"}}},
                                HttpRequest{.method = "", .url = HttpUrl("/echo")}}) {
        SCOPED_TRACE(request.url);
        const HttpResponse r = SendAndWait(request);
        EXPECT_EQ(r.error, HttpErrorKind::InvalidRequest);
        EXPECT_EQ(r.statusCode, 0);
    }
}

TEST_F(HttpClientTest, ConnectionRefusedHasNoStatus) {
    const int port = Http().Port();
    // Borrowing the port of a server that has just stopped gives one where nothing is expected to
    // listen.
    http_.reset();
    const HttpResponse r = Get("http://127.0.0.1:" + std::to_string(port) + "/status/200");
    EXPECT_EQ(r.error, HttpErrorKind::Connection);
    EXPECT_EQ(r.statusCode, 0);
}

TEST_F(HttpClientTest, LogsHostPathAndStatusButNoQueryOrBody) {
    engine::ScopedLogCapture log;
    // The server answers, so the log line has a status. The query string must not show up in it.
    Get(HttpUrl("/status/500?token=secret-token"));
    // No answer comes here, so the line names the error kind instead of a status; the query must
    // stay out of this form too.
    SendAndWait({.url = HttpUrl("/slow?key=secret-key"), .timeoutSeconds = 0.2});
    EXPECT_TRUE(log->Contains("[HttpClient] GET 127.0.0.1/status/500 status=500"));
    EXPECT_TRUE(log->Contains("[HttpClient] GET 127.0.0.1/slow failed: TimedOut"));
    EXPECT_FALSE(log->Contains("secret"));
    EXPECT_FALSE(log->Contains("status body"));
}

// The client and both outputs are references and must live until the task completes. The URL is
// taken by value, so the coroutine owns its copy.
engine::Task<void> FetchInto(HttpClient& client, std::string url, HttpResponse& out, bool& mainThread) {
    // GCC 12 mis-copies aggregate temporaries built inside a co_await expression; name it first.
    HttpRequest request{.url = std::move(url)};
    out = co_await client.Send(std::move(request));
    // Runs after the co_await, so it records the thread on which the coroutine was resumed.
    mainThread = engine::MainThread::IsMainThread();
}

TEST_F(HttpClientTest, AwaitingCoroutineResumesOnTheMainThread) {
    HttpResponse response;
    bool mainThread = false;
    auto task = FetchInto(client_, HttpUrl("/status/200"), response, mainThread);
    // Stepping the engine in each round gives the coroutine its chance to resume on the main
    // thread.
    ASSERT_TRUE(testing::PollUntil([&] { return task.IsCompleted(); }, kWait, [] { engine::Engine::Step(); }));
    EXPECT_TRUE(mainThread);
    EXPECT_EQ(response.statusCode, 200);
}

TEST_F(HttpClientTest, DestroyingTheClientCancelsWhatIsRunning) {
    auto client = std::make_unique<HttpClient>();
    auto task = client->Send({.url = HttpUrl("/slow")});
    // The handler is still held at the gate, so the request is certainly running. The task must be
    // complete once the destructor returns, with Canceled as an ordinary result, so nobody is left
    // waiting on it.
    client.reset();
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result().error, HttpErrorKind::Canceled);
}

}  // namespace
}  // namespace virel::net
