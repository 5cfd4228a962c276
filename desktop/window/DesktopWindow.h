#pragma once
// The desktop canvas and window: PlatformCanvasSetup picks the canvas scaling per platform, sizes
// the window once on the first run and shows the desktop or mobile root; DesktopWindowConstraints
// corrects the window at start and keeps it from being shrunk to a useless size.
#include <string_view>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Values.h"
#include "platform/ui/rect/Canvas.h"

namespace virel::desktop {

class PlatformCanvasSetup final : public engine::Component {
    VIREL_COMPONENT("PlatformCanvasSetup")
public:
    static constexpr std::string_view WindowSizedPrefKey = "PlatformCanvasSetup.WindowSized";

    engine::Ref<ui::CanvasScaler> canvasScaler;
    engine::Vector2 desktopReferenceResolution{1440, 900};
    engine::Vector2 mobileReferenceResolution{375, 812};
    float matchWidthOrHeight = 0.5f;
    bool forceDesktopResolution = true;
    float windowDisplayFraction = 0.85f;
    bool desktopFullscreen = false;
    engine::Ref<engine::GameObject> desktopRoot;
    engine::Ref<engine::GameObject> mobileRoot;

    void ApplyPlatformSettings();
    void ApplyDesktopWindowSize();

protected:
    void Awake() override;
};

class DesktopWindowConstraints final : public engine::Component {
    VIREL_COMPONENT("DesktopWindowConstraints")
public:
    int minWidth = 960;
    int minHeight = 600;
    engine::Vector2 designAspect{1440, 900};
    float textRefreshDelay = 0.25f;

    void CorrectWindowSize(float aspect);
    // The native constraints on a Windows or macOS player; elsewhere there is nothing to install.
    bool TryApply(float aspect);
    static void RefreshLegacyText();
    int TextRefreshCount() const { return textRefreshes_; }

protected:
    void Start() override;
    void Update() override;

private:
    engine::Routine StartRoutine();

    int lastWidth_ = 0;
    int lastHeight_ = 0;
    double sizeChangedAt_ = -1;
    int textRefreshes_ = 0;
};

}  // namespace virel::desktop
