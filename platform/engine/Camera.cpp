#include "platform/engine/Camera.h"

#include <vector>

#include "platform/engine/StaticReset.h"

namespace virel::engine {
namespace {

// Enabled cameras of active objects: OnDisable runs on deactivation and before a destroy, so no
// entry outlives its camera.
std::vector<Camera*> g_enabled;

[[maybe_unused]] const bool kReset = StaticReset::Register([] { g_enabled.clear(); });

}  // namespace

void Camera::OnEnable() { g_enabled.push_back(this); }

void Camera::OnDisable() { std::erase(g_enabled, this); }

Camera* Camera::main() {
    // The tag may change while the camera stays enabled, so it is read here.
    for (Camera* camera : g_enabled)
        if (camera->gameObject().tag() == MainCameraTag) return camera;
    return nullptr;
}

}  // namespace virel::engine
