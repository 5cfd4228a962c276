// `virel run` on a thread of the test, its QA script a pipe the test writes one command at a time,
// reading each answer before it sends the next. Work on a real thread (an archive's extraction, a
// download) keeps no pace with the virtual clock, so a fixed advance may end before it does: with
// the answers in hand a test advances frames until the work shows, within a bound of app time.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/host/AppHost.h"
#include "platform/engine/Files.h"
#include "platform/engine/Text.h"
#include "tests/platform/net/NetTestSupport.h"

namespace virel::app::testing {

inline bool Succeeded(const nlohmann::json& answer) { return answer.is_object() && answer.value("success", false); }

// A script line the test runs itself (LiveQaScript::Step): frames until the probe command succeeds,
// within `seconds` of app time.
inline std::string Until(const std::string& probe, double seconds) {
    return nlohmann::json{{"until", nlohmann::json::parse(probe)}, {"seconds", seconds}}.dump();
}

class LiveQaScript {
public:
    // Starts the run; its script and answers are dir/<name>.fifo and dir/<name>-answers.jsonl.
    LiveQaScript(RunOptions options, const std::filesystem::path& dir, const std::string& name)
        : answers_(dir / (name + "-answers.jsonl")) {
        const auto script = dir / (name + ".fifo");
        std::filesystem::remove(script);
        std::filesystem::remove(answers_);
        EXPECT_EQ(mkfifo(script.c_str(), 0600), 0) << script;
        // Open for reading too, so that neither side waits for the other to open the pipe, and
        // writes never fail for a run that ended early.
        writer_ = open(script.c_str(), O_RDWR | O_CLOEXEC);
        EXPECT_GE(writer_, 0) << script;
        options.qaScript = script.string();
        options.qaOut = answers_.string();
        run_ = std::async(std::launch::async, [options] { return RunApp(options); });
    }
    LiveQaScript(const LiveQaScript&) = delete;
    LiveQaScript& operator=(const LiveQaScript&) = delete;
    ~LiveQaScript() { Finish(); }

    // Sends a command and returns its answer (null when none came in time).
    nlohmann::json Ask(const std::string& command) {
        const std::string line = command + "\n";
        if (writer_ < 0 || write(writer_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
            ADD_FAILURE() << "could not send " << command;
            return nullptr;
        }
        ++sent_;
        // A generous bound for the app thread's frames on a loaded machine; reached only by a hang.
        const bool waited = virel::testing::PollUntil([&] { return RunEnded() || Answers().size() >= sent_; },
                                                      std::chrono::seconds(60));
        const auto lines = Answers();
        if (lines.size() < sent_) {
            ADD_FAILURE() << (waited ? "the run ended without answering " : "no answer to ") << command;
            return nullptr;
        }
        return nlohmann::json::parse(lines[sent_ - 1]);
    }
    // Sends a command that must succeed; returns its answer.
    nlohmann::json Do(const std::string& command) {
        nlohmann::json answer = Ask(command);
        EXPECT_TRUE(Succeeded(answer)) << command << ": " << answer.dump();
        return answer;
    }
    // Advances `step` seconds at a time until the probe command succeeds, at most `bound` seconds of
    // app time; returns the probe's last answer.
    nlohmann::json AdvanceUntil(const std::string& probe, double bound, double step = 0.1) {
        nlohmann::json answer;
        AdvanceUntil([&] { return Succeeded(answer = Ask(probe)); }, bound, step);
        return answer;
    }
    // The same for what the test sees itself between steps (a logged line, a request the host
    // received); whether it showed.
    bool AdvanceUntil(const std::function<bool()>& shown, double bound, double step = 0.1) {
        const std::string advance = R"({"op":"advance","seconds":)" + engine::text::ToInvariantString(step) + "}";
        for (double waited = 0; waited < bound; waited += step) {
            if (shown()) return true;
            Do(advance);
        }
        return shown();
    }
    // Runs a script line, an Until or a command; returns its answer.
    nlohmann::json Step(const std::string& line) {
        const auto step = nlohmann::json::parse(line);
        return step.contains("until") ? AdvanceUntil(step["until"].dump(), step["seconds"]) : Ask(line);
    }
    // Ends the script and waits for the run; its exit code (the first call's on later calls).
    int Finish() {
        if (writer_ >= 0) {
            close(writer_);
            writer_ = -1;
        }
        if (run_.valid()) exitCode_ = run_.get();
        return exitCode_;
    }

private:
    bool RunEnded() const { return run_.valid() && run_.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }
    // The answers written so far, whole lines only.
    std::vector<std::string> Answers() const {
        const std::string text = engine::ReadFile(answers_).value_or("");
        return engine::text::Split(text.substr(0, text.rfind('\n') + 1), "\n", true);
    }

    std::filesystem::path answers_;
    int writer_ = -1;
    size_t sent_ = 0;
    std::future<int> run_;
    int exitCode_ = -1;
};

}  // namespace virel::app::testing
