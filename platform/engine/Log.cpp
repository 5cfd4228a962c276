/*
 * Turns each Debug call into a LogEntry and hands it to the registered sinks, on the calling
 * thread. All Debug methods share one lazily built state, which holds the sink list and starts
 * with the console sink in it. The list is guarded by a mutex, but sinks are called without it, so
 * a sink that can be reached from several threads must guard its own data, as the capture sink
 * does.
 */
#include "platform/engine/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>

#include <cxxabi.h>

#include "platform/engine/Object.h"

namespace virel::engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::shared_ptr<LogSink>> sinks;
    // Also held outside the list, so Console() still has its sink after RemoveSink took it out.
    // Declared before the constructor body uses it to fill the list.
    std::shared_ptr<ConsoleLogSink> console = std::make_shared<ConsoleLogSink>();
    LogState() { sinks.push_back(console); }
};

LogState& State() {
    static LogState state;
    return state;
}

void Emit(LogType type, std::string_view message, const Object* context) {
    LogEntry entry{type, std::string(message), context ? context->GetName() : std::string()};
    std::vector<std::shared_ptr<LogSink>> sinks;
    {
        std::lock_guard lock(State().mutex);
        // Writing goes over a copy made under the lock. A sink may therefore log or add and remove
        // sinks without locking the same mutex twice, and the copied pointers keep a sink alive
        // that is removed meanwhile; such a sink can still receive this entry.
        sinks = State().sinks;
    }
    for (auto& sink : sinks) sink->Write(entry);
}

std::string DescribeException(const std::exception& e) { return ExceptionTypeName(e) + ": " + e.what(); }

}  // namespace

std::string ExceptionTypeName(const std::exception& exception) {
    int status = 0;
    // typeid on the reference gives the thrown object's dynamic type. The demangled text is
    // allocated with malloc, hence the free below, which accepts null; if demangling fails the raw
    // name is used.
    char* demangled = abi::__cxa_demangle(typeid(exception).name(), nullptr, nullptr, &status);
    std::string type = status == 0 && demangled ? demangled : typeid(exception).name();
    std::free(demangled);
    return type;
}

std::string LogSafe(std::string_view outsideText) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string safe;
    safe.reserve(outsideText.size());
    for (const char c : outsideText) {
        // char may be signed; without the cast, the bytes of a multi-byte UTF-8 character would
        // compare as negative, fall below 0x20 and be escaped.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '\n': safe += "\\n"; break;
            case '\r': safe += "\\r"; break;
            case '\t': safe += "\\t"; break;
            default:
                if (byte < 0x20 || byte == 0x7F) {
                    // Two hex digits, high half first: byte 0x1B becomes \x1B.
                    safe += "\\x";
                    safe += kHex[byte >> 4];
                    safe += kHex[byte & 0xF];
                } else {
                    safe += c;
                }
        }
    }
    return safe;
}

std::string_view LogTypeName(LogType type) {
    switch (type) {
        case LogType::Log: return "info";
        case LogType::Warning: return "warning";
        case LogType::Error: return "error";
        case LogType::Exception: return "exception";
    }
    // Reached only by a value outside the enumerators.
    return "info";
}

void ConsoleLogSink::Write(const LogEntry& entry) {
    // Relies on the declaration order of LogType as rising severity: a minimum of Warning drops
    // Log and keeps Warning, Error and Exception.
    if (!enabled_ || static_cast<int>(entry.type) < static_cast<int>(minimum_)) return;
    std::string line = "[" + std::string(LogTypeName(entry.type)) + "] " + entry.message + "\n";
    // The line goes out in one call, so that lines from different threads are not mixed within
    // each other.
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void CaptureLogSink::Write(const LogEntry& entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(entry);
}

std::vector<LogEntry> CaptureLogSink::Entries() const {
    std::lock_guard lock(mutex_);
    // Returns a copy, so the caller can go through it while other threads keep logging.
    return entries_;
}

std::vector<std::string> CaptureLogSink::Messages() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (auto& e : entries_) out.push_back(e.message);
    return out;
}

std::vector<std::string> CaptureLogSink::Messages(LogType type) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (auto& e : entries_)
        if (e.type == type) out.push_back(e.message);
    return out;
}

bool CaptureLogSink::Contains(std::string_view fragment) const { return CountContaining(fragment) > 0; }

size_t CaptureLogSink::CountContaining(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
        return e.message.find(fragment) != std::string::npos;
    }));
}

void CaptureLogSink::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

void Debug::Log(std::string_view message, const Object* context) { Emit(LogType::Log, message, context); }
void Debug::LogWarning(std::string_view message, const Object* context) { Emit(LogType::Warning, message, context); }
void Debug::LogError(std::string_view message, const Object* context) { Emit(LogType::Error, message, context); }

void Debug::LogException(const std::exception& exception, const Object* context) {
    Emit(LogType::Exception, DescribeException(exception), context);
}

void Debug::LogException(std::exception_ptr exception, const Object* context) {
    if (!exception) return;
    try {
        // Rethrowing is the way to get at the object behind an exception_ptr. Anything not derived
        // from std::exception has no text to read and is logged under a fixed one.
        std::rethrow_exception(exception);
    } catch (const std::exception& e) {
        LogException(e, context);
    } catch (...) {
        Emit(LogType::Exception, "unknown exception", context);
    }
}

void Debug::AddSink(std::shared_ptr<LogSink> sink) {
    std::lock_guard lock(State().mutex);
    State().sinks.push_back(std::move(sink));
}

void Debug::RemoveSink(const std::shared_ptr<LogSink>& sink) {
    std::lock_guard lock(State().mutex);
    auto& sinks = State().sinks;
    // Removes every occurrence, so a sink that was added twice is gone after one call; a sink not
    // in the list changes nothing.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

ConsoleLogSink& Debug::Console() { return *State().console; }

// Captures in addition to the other sinks, which keep getting their lines; captures may be nested,
// and each sees what is logged during its own lifetime.
ScopedLogCapture::ScopedLogCapture() : sink_(std::make_shared<CaptureLogSink>()) { Debug::AddSink(sink_); }
ScopedLogCapture::~ScopedLogCapture() { Debug::RemoveSink(sink_); }

}  // namespace virel::engine
