#pragma once
// The engine log. Callable from any thread; lines go to every registered sink in call order.
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace virel::engine {

class Object;

enum class LogType { Log, Warning, Error, Exception };

std::string_view LogTypeName(LogType type);

// The exception's type name as written in code ("std::runtime_error"), for logs that must not carry
// the message.
std::string ExceptionTypeName(const std::exception& exception);

// Text from outside the app (peers, devices, files) made safe to quote in one log line: "\n", "\r",
// "\t" and every other byte below 0x20 (and 0x7F) are written as escapes, so a peer cannot forge a line.
std::string LogSafe(std::string_view outsideText);

struct LogEntry {
    LogType type = LogType::Log;
    std::string message;
    std::string context;  // name of the context object, empty when none was given
};

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(const LogEntry& entry) = 0;
};

// Writes "[info] message" (or warning/error/exception) lines to standard error, from a minimum type on.
class ConsoleLogSink final : public LogSink {
public:
    explicit ConsoleLogSink(LogType minimum = LogType::Log) : minimum_(minimum) {}
    void Write(const LogEntry& entry) override;
    void SetMinimum(LogType minimum) { minimum_ = minimum; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }

private:
    LogType minimum_;
    bool enabled_ = true;
};

// Keeps every line it sees; tests compare exact texts.
class CaptureLogSink final : public LogSink {
public:
    void Write(const LogEntry& entry) override;
    std::vector<LogEntry> Entries() const;
    std::vector<std::string> Messages() const;
    // Lines of one type only.
    std::vector<std::string> Messages(LogType type) const;
    bool Contains(std::string_view fragment) const;
    size_t CountContaining(std::string_view fragment) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
};

class Debug {
public:
    static void Log(std::string_view message, const Object* context = nullptr);
    static void LogWarning(std::string_view message, const Object* context = nullptr);
    static void LogError(std::string_view message, const Object* context = nullptr);
    static void LogException(const std::exception& exception, const Object* context = nullptr);
    static void LogException(std::exception_ptr exception, const Object* context = nullptr);

    static void AddSink(std::shared_ptr<LogSink> sink);
    static void RemoveSink(const std::shared_ptr<LogSink>& sink);
    // The console sink that exists from start-up; the app host sets its level.
    static ConsoleLogSink& Console();
};

// Captures the engine log for the lifetime of the object.
class ScopedLogCapture {
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
    CaptureLogSink& operator*() { return *sink_; }
    CaptureLogSink* operator->() { return sink_.get(); }

private:
    std::shared_ptr<CaptureLogSink> sink_;
};

}  // namespace virel::engine
