#include "link/log/KytLog.h"

#include <array>
#include <atomic>

#include "platform/engine/Log.h"
#include "platform/engine/StaticReset.h"

namespace Kyt {
namespace {
using virel::engine::Debug;
using Level = API::KytLogLevel;
using Category = API::KytLogCategory;

// Plain values set on the main thread; atomics because any thread may log.
std::atomic<Level> g_level{Level::Warning};
std::atomic<Category> g_categories{Category::All};

const bool g_reset = virel::engine::StaticReset::Register([] { KytLog::ResetRuntimeState(); });

constexpr std::array<std::string_view, 6> kCategoryNames = {"General", "Connection", "BLE",
                                                             "Serial",  "Messages",   "Metrics"};

}  // namespace

KytLog::Level KytLog::GetLevel() { return g_level.load(); }
KytLog::Category KytLog::GetEnabledCategories() { return g_categories.load(); }

void KytLog::Configure(Level level, Category enabledCategories) {
    (void)g_reset;
    g_level = level;
    g_categories = enabledCategories;
}

void KytLog::ResetRuntimeState() { Configure(Level::Warning, Category::All); }

bool KytLog::IsCategoryEnabled(Category category) {
    if (category == Category::None) category = Category::General;
    return (category & g_categories.load()) != Category::None;
}

bool KytLog::IsEnabled(Level level, Category category) {
    const Level current = g_level.load();
    return level != Level::Off && current != Level::Off && static_cast<int>(current) >= static_cast<int>(level) &&
           IsCategoryEnabled(category);
}

std::string KytLog::CategoryName(Category category) {
    if (category == Category::None) category = Category::General;
    const int bits = static_cast<int>(category);
    if (category == Category::All) return "All";
    if (bits & ~static_cast<int>(Category::All)) return std::to_string(bits);
    std::string out;
    for (std::size_t i = 0; i < kCategoryNames.size(); ++i) {
        if (!(bits & (1 << i))) continue;
        if (!out.empty()) out += '|';
        out += kCategoryNames[i];
    }
    return out;
}

std::string KytLog::Format(Category category, std::string_view message) {
    std::string out;
    out.reserve(Prefix.size() + message.size() + 16);
    out += Prefix;
    out += '[';
    out += CategoryName(category);
    out += "] ";
    out += message;
    return out;
}

void KytLog::Error(Category category, std::string_view message, Context context) {
    if (IsEnabled(Level::Error, category)) Debug::LogError(Format(category, message), context);
}

void KytLog::Warning(Category category, std::string_view message, Context context) {
    if (IsEnabled(Level::Warning, category)) Debug::LogWarning(Format(category, message), context);
}

void KytLog::Info(Category category, std::string_view message, Context context) {
    if (IsEnabled(Level::Info, category)) Debug::Log(Format(category, message), context);
}

void KytLog::Verbose(Category category, std::string_view message, Context context) {
    if (IsEnabled(Level::Verbose, category)) Debug::Log(Format(category, message), context);
}

void KytLog::Exception(Category category, const std::exception& exception, Context context) {
    if (IsEnabled(Level::Error, category)) Debug::LogException(exception, context);
}

std::string_view AdminDebug::PrintStateName(API::PrintState printState) {
    switch (printState) {
        case API::PrintState::REQUEST: return "REQUEST";
        case API::PrintState::RESPONSE: return "RESPONSE";
        case API::PrintState::ERROR: return "ERROR";
        case API::PrintState::MESSAGE: return "MESSAGE";
        case API::PrintState::TIME: return "TIME";
    }
    return "UNKNOWN";
}

void AdminDebug::Print(std::string_view message, API::PrintState printState) {
    if (printState == API::PrintState::ERROR) {
        KytLog::Error(Category::Messages, message);
        return;
    }
    // Skip building the text when the line would be dropped anyway.
    if (!KytLog::IsEnabled(Level::Verbose, Category::Messages)) return;
    std::string line(PrintStateName(printState));
    line += ": ";
    line += message;
    KytLog::Verbose(Category::Messages, line);
}

}  // namespace Kyt
