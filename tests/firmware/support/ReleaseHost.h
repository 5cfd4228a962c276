/*
 * Runs real HTTP requests against canned answers, served on threads apart from the test's. Tests
 * register answers by path and read the recorded requests back, and one mutex guards both because
 * the handler uses them on the server's threads. The constructor waits up to 10 s for the server
 * to run; the destructor releases withheld requests before it stops the server and joins its
 * thread.
 */
#pragma once
// A cpp-httplib server on a free loopback port standing in for the release API and its download
// host: each path answers what the test set for it (status, headers, body), every request is
// recorded, and a path can be left unanswered until the server stops.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/crypto/Sha256.h"
#include "tests/platform/net/NetTestSupport.h"

namespace virel::firmware::testing {

struct HostRequest {
    std::string path;
    httplib::Headers headers;
    // An absent header reads as "", like one sent empty; Has tells them apart. httplib compares
    // header names without regard to case.
    std::string Header(const std::string& name) const {
        const auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
    bool Has(const std::string& name) const { return headers.find(name) != headers.end(); }
};

struct HostAnswer {
    using Headers = std::vector<std::pair<std::string, std::string>>;
    HostAnswer(int status = 200, std::string body = {}, Headers headers = {}, bool never = false)
        : status(status), body(std::move(body)), headers(std::move(headers)), never(never) {}
    int status;
    std::string body;
    Headers headers;
    bool never;  // the request waits until the server stops
};

class ReleaseHost {
public:
    ReleaseHost() {
        // One request per connection, so no idle connection keeps a server thread busy when the
        // server stops.
        server_.set_keep_alive_max_count(1);
        server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            HostAnswer answer;
            {
                std::unique_lock lock(mutex_);
                // Recorded before the answer is chosen, so unknown paths and withheld requests
                // show up too. The path comes without its query string.
                requests_.push_back({req.path, req.headers});
                const auto it = answers_.find(req.path);
                // Copied under the lock, so the response can be built after unlocking even if a
                // test replaces the answer meanwhile.
                answer = it == answers_.end() ? HostAnswer{404, "{}", {}, false} : it->second;
                if (answer.never) {
                    // Waiting gives the mutex up, so other requests and the test's own calls go
                    // on.
                    cv_.wait(lock, [this] { return stopping_; });
                    return;
                }
            }
            res.status = answer.status;
            for (const auto& [name, value] : answer.headers) res.set_header(name, value);
            res.set_content(answer.body, "application/octet-stream");
        });
        // The port is known before the thread starts, so Origin is valid as soon as the
        // constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        virel::testing::PollUntil([this] { return server_.is_running(); }, std::chrono::seconds(10));
    }
    ~ReleaseHost() {
        {
            // Set under the mutex, or a handler about to wait could miss the wake-up and keep the
            // join below from returning.
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        cv_.notify_all();
        server_.stop();
        thread_.join();
    }
    ReleaseHost(const ReleaseHost&) = delete;
    ReleaseHost& operator=(const ReleaseHost&) = delete;

    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string Url(const std::string& path) const { return Origin() + path; }

    // The latest release whose one asset is this 3.5.0 image, published with this digest (the
    // image's own by default) and tag.
    void PublishLatestRelease(const std::string& image, std::string digest = "",
                              const std::string& tag = "v3.5.0") {
        // The asset's name and path stay at 3.5.0 whatever the tag, so a tag "v3.6.0" still links
        // to VIREL_Firmware_3.5.0.bin.
        if (digest.empty()) digest = "sha256:" + crypto::Sha256Hex(image);
        Answer("/download/VIREL_Firmware_3.5.0.bin", {200, image});
        const nlohmann::json release = {
            {"tag_name", tag},
            {"name", "Firmware 3.5.0"},
            {"assets",
             {{{"name", "VIREL_Firmware_3.5.0.bin"},
               {"browser_download_url", Url("/download/VIREL_Firmware_3.5.0.bin")},
               {"size", image.size()},
               {"digest", digest}}}}};
        Answer("/repos/KytTechnology/QimX-Firmware/releases/latest", {200, release.dump()});
    }

    void Answer(const std::string& path, HostAnswer answer) {
        std::lock_guard lock(mutex_);
        // Replaces an earlier answer for the path; later requests get the new one.
        answers_[path] = std::move(answer);
    }
    std::vector<HostRequest> Requests() const {
        std::lock_guard lock(mutex_);
        // A copy, so the caller can walk it while requests still arrive.
        return requests_;
    }
    std::vector<HostRequest> RequestsTo(const std::string& path) const {
        // Takes no lock itself: Requests locks the mutex, which is not recursive, so holding it
        // here would deadlock.
        std::vector<HostRequest> out;
        for (auto& r : Requests())
            if (r.path == path) out.push_back(r);
        return out;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    // Mutable so that the const readers can lock it.
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    bool stopping_ = false;
    std::map<std::string, HostAnswer> answers_;
    std::vector<HostRequest> requests_;
};

}  // namespace virel::firmware::testing
