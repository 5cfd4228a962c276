#pragma once
// The process-wide gate that tells the rest of the app that the connected device's critical
// metadata (firmware version, device name) is being resolved. While any phase is open, cartridge
// refreshes, the views' device requests and the post-connect settings sync hold back.
#include <string>
#include <string_view>

#include "platform/engine/Event.h"

namespace virel::session {

class VirelDeviceBootstrapCoordinator {
public:
    VirelDeviceBootstrapCoordinator() = delete;

    // One opened phase. Closing it (Dispose, or destroying the scope) counts the phase down once.
    class [[nodiscard]] CriticalMetadataScope {
    public:
        CriticalMetadataScope(CriticalMetadataScope&& other) noexcept;
        CriticalMetadataScope& operator=(CriticalMetadataScope&& other) noexcept;
        CriticalMetadataScope(const CriticalMetadataScope&) = delete;
        CriticalMetadataScope& operator=(const CriticalMetadataScope&) = delete;
        ~CriticalMetadataScope() { Dispose(); }

        // A second disposal does nothing.
        void Dispose();
        const std::string& source() const { return source_; }
        bool disposed() const { return disposed_; }

    private:
        friend class VirelDeviceBootstrapCoordinator;
        explicit CriticalMetadataScope(std::string source) : source_(std::move(source)) {}
        std::string source_;
        bool disposed_ = false;
    };

    // A blank source counts as "unknown".
    static CriticalMetadataScope BeginCriticalMetadataPhase(std::string_view source);
    static bool CriticalMetadataInProgress() { return activeCriticalMetadataPhaseCount() > 0; }
    static int activeCriticalMetadataPhaseCount();

    // Raised with the source of the phase whose closing left none open. Listeners run inside the
    // disposal.
    static inline engine::Callback<VirelDeviceBootstrapCoordinator, const std::string&> CriticalMetadataPhaseEnded;

private:
    static void RaisePhaseEnded(const std::string& source) { CriticalMetadataPhaseEnded.Raise(source); }
};

}  // namespace virel::session
