#pragma once
// The device plug-in's leveled, categorised log over the engine log, and the protocol trace.
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace virel::engine {
class Object;
}

namespace Kyt::API {

enum class KytLogLevel : int { Off = 0, Error = 1, Warning = 2, Info = 3, Verbose = 4 };

enum class KytLogCategory : int {
    None = 0,
    General = 1,
    Connection = 2,
    BLE = 4,
    Serial = 8,
    Messages = 16,
    Metrics = 32,
    All = 63,
};

constexpr KytLogCategory operator|(KytLogCategory a, KytLogCategory b) {
    return static_cast<KytLogCategory>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr KytLogCategory operator&(KytLogCategory a, KytLogCategory b) {
    return static_cast<KytLogCategory>(static_cast<int>(a) & static_cast<int>(b));
}

// The kind of a protocol trace line.
enum class PrintState : int { REQUEST = 0, RESPONSE = 1, ERROR = 2, MESSAGE = 3, TIME = 4 };

}  // namespace Kyt::API

namespace Kyt {

class KytLog {
public:
    using Level = API::KytLogLevel;
    using Category = API::KytLogCategory;
    using Context = const virel::engine::Object*;

    static constexpr std::string_view Prefix = "[Kyt]";

    static Level GetLevel();
    static Category GetEnabledCategories();
    static void Configure(Level level, Category enabledCategories);

    static void Error(Category category, std::string_view message, Context context = nullptr);
    static void Warning(Category category, std::string_view message, Context context = nullptr);
    static void Info(Category category, std::string_view message, Context context = nullptr);
    static void Verbose(Category category, std::string_view message, Context context = nullptr);
    // Written without prefix, when errors of the category are enabled.
    static void Exception(Category category, const std::exception& exception, Context context = nullptr);

    static bool IsEnabled(Level level, Category category);
    static bool IsCategoryEnabled(Category category);
    // "[Kyt][Connection] message"; None reads as General, a combination as "BLE|Messages".
    static std::string Format(Category category, std::string_view message);
    static std::string CategoryName(Category category);

    static void ResetRuntimeState();
};

class AdminDebug {
public:
    // ERROR goes out as an error line unchanged; every other kind at Verbose as "KIND: message".
    static void Print(std::string_view message, API::PrintState printState);
    static std::string_view PrintStateName(API::PrintState printState);
};

}  // namespace Kyt
