#pragma once
// `virel run --platform NAME` and `--fact KEY=VALUE`: the platform the app believes it runs on and
// scripted facts of that platform (permissions, system settings, ...), set before the first scene.
// Each part of the app that reads such a fact adds its key to the table in HostFacts.cpp.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Application.h"

namespace virel::app {

// android, ios, windows, macos or linux; none for any other name.
std::optional<engine::RuntimePlatform> ParsePlatformName(std::string_view name);

struct HostFact {
    std::string key;
    std::string value;
};

// "KEY=VALUE" checked against the table: the fact, or none with the reason in `error`.
std::optional<HostFact> ParseHostFact(std::string_view text, std::string& error);

// The device model and operating system the app reports (analytics, feedback) for the platform it
// runs as; call after boot.
void ApplyPlatformDeviceFacts(engine::RuntimePlatform platform);

// Sets the facts, in order; call after boot and before the first scene.
void ApplyHostFacts(const std::vector<HostFact>& facts);

// One line per known key for the help text (empty while the table is empty).
std::string HostFactsHelp();

// The "internalBuild" fact (true unless set otherwise); the device status model takes it.
bool& HostInternalBuild();

}  // namespace virel::app
