/*
 * Keeps one process-wide count of open critical-metadata phases. Beginning a phase raises the
 * count and returns a move-only scope, and closing that scope lowers it. The close that brings the
 * count to zero also raises the ended event.
 */
#include "session/bootstrap/VirelDeviceBootstrapCoordinator.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/Text.h"

namespace virel::session {
namespace {

int& Count() {
    static int count = 0;
    return count;
}

// A reset zeroes the count and drops the listeners, so those that live on must subscribe again.
[[maybe_unused]] const bool kResetRegistered = engine::StaticReset::Register([] {
    Count() = 0;
    VirelDeviceBootstrapCoordinator::CriticalMetadataPhaseEnded.RemoveAll();
});

void LogPhase(std::string_view what, const std::string& source) {
    engine::Debug::Log("[VirelDeviceBootstrapCoordinator] Critical metadata phase " + std::string(what) +
                       ". source=" + source + ", active=" + std::to_string(Count()));
}

}  // namespace

using Scope = VirelDeviceBootstrapCoordinator::CriticalMetadataScope;

// The source is marked disposed, so only the new scope counts the phase down.
Scope::CriticalMetadataScope(CriticalMetadataScope&& other) noexcept
    : source_(std::move(other.source_)), disposed_(std::exchange(other.disposed_, true)) {}

Scope& Scope::operator=(CriticalMetadataScope&& other) noexcept {
    if (this != &other) {
        // The held phase closes while the incoming one still counts: with just these two open the
        // count goes from 2 to 1, and no ended event fires in between.
        Dispose();
        source_ = std::move(other.source_);
        disposed_ = std::exchange(other.disposed_, true);
    }
    return *this;
}

void Scope::Dispose() {
    if (disposed_) return;
    // Set before listeners run, so a listener that disposes this scope again changes nothing.
    disposed_ = true;
    // The clamp matters for a scope opened before a reset and closed after it, which would
    // otherwise take the count to -1.
    Count() = std::max(Count() - 1, 0);
    LogPhase("ended", source_);
    if (Count() == 0) VirelDeviceBootstrapCoordinator::RaisePhaseEnded(source_);
}

Scope VirelDeviceBootstrapCoordinator::BeginCriticalMetadataPhase(std::string_view source) {
    std::string trimmed = engine::text::Trim(source);
    if (trimmed.empty()) trimmed = "unknown";
    ++Count();
    LogPhase("started", trimmed);
    return Scope(std::move(trimmed));
}

int VirelDeviceBootstrapCoordinator::activeCriticalMetadataPhaseCount() { return Count(); }

}  // namespace virel::session
