#include "link/windows/WindowsBleRuntimeGuard.h"

#include <atomic>
#include <mutex>

namespace Kyt {
namespace {

std::mutex g_evaluationLock;
std::atomic<bool> g_evaluated{false};
// Written once under the lock before g_evaluated is set; read only after it is.
bool g_isUnsupportedHost = false;
std::string g_detectionWarning;

}  // namespace

void WindowsBleRuntimeGuard::EnsureEvaluated() {
    if (g_evaluated.load(std::memory_order_acquire)) return;
    std::lock_guard guard(g_evaluationLock);
    if (g_evaluated.load(std::memory_order_relaxed)) return;
    // No compatibility-layer detection in this build.
    g_evaluated.store(true, std::memory_order_release);
}

bool WindowsBleRuntimeGuard::IsUnsupportedHost(std::string& reason) {
    EnsureEvaluated();
    if (g_isUnsupportedHost) reason = std::string(UnsupportedRuntimeReason);
    return g_isUnsupportedHost;
}

std::string WindowsBleRuntimeGuard::DetectionWarning() {
    EnsureEvaluated();
    return g_detectionWarning;
}

}  // namespace Kyt
