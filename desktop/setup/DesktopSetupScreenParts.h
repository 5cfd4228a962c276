#pragma once
// The setup screen's designed parts that no page unit owns: the page areas and their texts, the
// Connect, Onward and assembly guide buttons, the backdrop under a prompt, the progress bar, and
// the two screens beside it (the final screen with its buttons, and Home). Found by path below
// the setup screen, or by name beside it; which page shows what stays with the setup flow.
#include <string_view>

#include "platform/engine/Object.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Label.h"

namespace virel::desktop {

class DesktopSetupScreenParts {
public:
    struct References {
        engine::Ref<engine::GameObject> containerPrimary, actionsSecondary, actionsPrimaryInput,
            actionsPrimaryButtons2, rightActionsPrimary, rightContentBody, rightContentSecondary,
            contentVirelConnected, nextScreenRoot, homeScreenRoot, overlayBackdrop;
        engine::Ref<ui::Slider> onboardingProgressSlider;
        engine::Ref<ui::Button> connectButton, onwardButton, finalCalibrateButton, finalSkipButton,
            assemblyGuideButton;
        engine::Ref<ui::Label> mainTitleText, mainDescriptionText, assemblyGuideLinkText;
        engine::Ref<ui::RectTransform> contentPrimaryRect, contentSecondaryRect, mainTextsGroupRect;
    };

    static constexpr std::string_view NextScreenName = "Desktop Screen Set Up 16 Almost ";
    static constexpr std::string_view HomeScreenName = "Desktop Screen Home Screen - Ple";
    static constexpr std::string_view ConnectButtonName = "btn - Primary Connect Virel";

    // screen is the setup screen: the parts are found below and beside it and it is the context of
    // the log lines.
    explicit DesktopSetupScreenParts(engine::Component& screen) : screen_(screen) {}
    DesktopSetupScreenParts(const DesktopSetupScreenParts&) = delete;
    DesktopSetupScreenParts& operator=(const DesktopSetupScreenParts&) = delete;

    // Forgets parts outside the screen (the Calibrate button excepted: it lies on the final screen
    // and stays once found) and finds those still missing; each one not found is logged once, at
    // the first bind. The screens beside it are looked for only when the screen has a parent.
    void Bind();
    const References& Refs() const { return refs_; }
    // Shows or hides Home and the final screen beside the setup screen, each when there is one.
    void ShowBeside(bool home, bool next) const;

    // The object at a path below the screen (each segment an exact child name), or none.
    engine::GameObject* FindByPath(std::string_view path) const;
    // The first button below the screen in depth-first order, inactive ones included, of that name.
    ui::Button* FindButtonByName(std::string_view name) const;
    bool IsBelowScreen(const engine::Transform* transform) const;

private:
    engine::Component& screen_;
    References refs_;
    bool missingLogged_ = false;
};

}  // namespace virel::desktop
