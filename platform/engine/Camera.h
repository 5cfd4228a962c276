#pragma once
// A scene camera. Nothing is drawn through it headless; the main camera's clear settings say how
// the screen is cleared before the UI is drawn over it (ui/render/Renderer.h).
#include <string_view>

#include "platform/engine/Object.h"

namespace virel::engine {

// The tag that makes a camera the main one.
inline constexpr std::string_view MainCameraTag = "MainCamera";

class Camera final : public Component {
    VIREL_COMPONENT("Camera")
    VIREL_CLONEABLE(Camera)
public:
    enum class ClearFlags { Skybox, SolidColor, Depth, Nothing };

    Camera() = default;

    ClearFlags clearFlags = ClearFlags::Skybox;
    // The clear colour with SolidColor.
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};

    // The first enabled camera of an active object tagged MainCameraTag, in the order the cameras
    // were enabled; null when there is none.
    static Camera* main();

protected:
    Camera(const Camera&) = default;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace virel::engine
