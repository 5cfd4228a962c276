#pragma once
// A cpp-httplib server on a free loopback port, plain or TLS with the network tests' CA, that records
// every request and answers with what the test sets. Runs on its own thread for one test.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/net/Net.h"
#include "tests/platform/net/NetTestSupport.h"

namespace virel::testing {

struct RecordedRequest {
    std::string method;
    std::string path;
    httplib::Headers headers;
    std::string body;
    std::string Header(const std::string& name) const {
        const auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
};

class LoopbackHttpServer {
public:
    enum class Kind { Plain, Tls };

    explicit LoopbackHttpServer(Kind kind = Kind::Plain) : kind_(kind) {
        if (kind == Kind::Tls) {
            net::Tls::SetCaBundleFile(TestCa().caFile);
            server_ = std::make_unique<httplib::SSLServer>(TestCa().certFile.c_str(), TestCa().keyFile.c_str());
        } else {
            server_ = std::make_unique<httplib::Server>();
        }
        server_->set_keep_alive_max_count(1);
        const auto handler = [this](const httplib::Request& req, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            requests_.push_back({req.method, req.path, req.headers, req.body});
            cv_.wait_for(lock, std::chrono::seconds(10), [this] { return !held_; });
            res.status = status_;
            res.set_content(body_, "application/json");
        };
        server_->Get(".*", handler);
        server_->Post(".*", handler);
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        PollUntil([this] { return server_->is_running(); }, std::chrono::seconds(10));
    }
    ~LoopbackHttpServer() {
        Release();
        server_->stop();
        thread_.join();
    }
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // An address on this server; TLS certificates name localhost.
    std::string Url(const std::string& path) const {
        return std::string(kind_ == Kind::Tls ? "https://localhost:" : "http://127.0.0.1:") + std::to_string(port_) +
               path;
    }
    void Respond(int status, std::string body = {}) {
        std::lock_guard lock(mutex_);
        status_ = status;
        body_ = std::move(body);
    }
    // Requests wait for Release before they are answered.
    void Hold() {
        std::lock_guard lock(mutex_);
        held_ = true;
    }
    void Release() {
        {
            std::lock_guard lock(mutex_);
            held_ = false;
        }
        cv_.notify_all();
    }
    std::vector<RecordedRequest> Requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    Kind kind_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<RecordedRequest> requests_;
    int status_ = 200;
    std::string body_;
    bool held_ = false;
};

// Runs engine frames until the task completes, waiting at most 10 s of real time.
template <class Task>
bool StepUntilCompleted(const Task& task) {
    return PollUntil([&] { return task.IsCompleted(); }, std::chrono::seconds(10), [] { engine::Engine::Step(); });
}

}  // namespace virel::testing
