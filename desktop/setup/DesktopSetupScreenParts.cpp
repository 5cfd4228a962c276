#include "desktop/setup/DesktopSetupScreenParts.h"

#include <vector>

#include "desktop/setup/SetupScreenPaths.h"

namespace virel::desktop {

using engine::GameObject;
using Refs = DesktopSetupScreenParts::References;

namespace {

constexpr std::string_view kConnectButtonPath = "Container Primary/Content Primary/btn - Primary Connect Virel";
constexpr std::string_view kFinalActions = "Container Almost There Ending Se/Optional Calibrate Actions Butto/";

const std::vector<ScreenPath<Refs>>& Paths() {
    static const std::vector<ScreenPath<Refs>> paths = {
        {&Refs::containerPrimary, "Container Primary"},
        {&Refs::actionsSecondary, "Container Primary/Content Primary/Content Body/Actions Secondary"},
        {&Refs::actionsPrimaryInput, "Container Primary/Content Primary/Actions Primary Input"},
        {&Refs::actionsPrimaryButtons2, "Container Primary/Content Primary/Buttons Primary Actions 2 Button"},
        {&Refs::rightActionsPrimary, "Container Primary/Content Secondary/Actions Primary"},
        {&Refs::rightContentBody, "Container Primary/Content Secondary/Content Body"},
        {&Refs::rightContentSecondary, "Container Primary/Content Secondary/Content Secondary"},
        {&Refs::contentVirelConnected, "Container Primary/Content Secondary/Content Virel Connected"},
        {&Refs::overlayBackdrop, "Overlay Backdrop"},
        {&Refs::onboardingProgressSlider, "Container Primary/OnBoardingProgressBarSlider"},
        {&Refs::connectButton, kConnectButtonPath},
        {&Refs::onwardButton, "Container Primary/Content Primary/Actions Primary Input/btn - Onwards"},
        {&Refs::mainTitleText, "Container Primary/Content Primary/Content Body/Texts/Text Title"},
        {&Refs::mainDescriptionText, "Container Primary/Content Primary/Content Body/Texts/Text Description"},
        {&Refs::contentPrimaryRect, "Container Primary/Content Primary"},
        {&Refs::contentSecondaryRect, "Container Primary/Content Secondary"},
        {&Refs::mainTextsGroupRect, "Container Primary/Content Primary/Content Body/Texts"},
        {&Refs::assemblyGuideButton,
         "Container Primary/Content Primary/Content Body/Actions Secondary/Link Secondary Assembly", true},
        {&Refs::assemblyGuideLinkText,
         "Container Primary/Content Primary/Content Body/Actions Secondary/Link Secondary Assembly/Link/Text Link"},
    };
    return paths;
}

}  // namespace

GameObject* DesktopSetupScreenParts::FindByPath(std::string_view path) const {
    engine::Transform* found = screen_.transform().Find(path);
    return found ? &found->gameObject() : nullptr;
}

ui::Button* DesktopSetupScreenParts::FindButtonByName(std::string_view name) const {
    if (name.empty()) return nullptr;
    ui::Button* found = nullptr;
    screen_.gameObject().VisitSubtree(true, [&](GameObject& go) {
        if (go.name() == name)
            if (auto* button = go.GetComponent<ui::Button>()) {
                found = button;
                return false;
            }
        return true;
    });
    return found;
}

bool DesktopSetupScreenParts::IsBelowScreen(const engine::Transform* transform) const {
    return desktop::IsBelowScreen(transform, screen_.transform());
}

void DesktopSetupScreenParts::ShowBeside(bool home, bool next) const {
    SetActiveIfChanged(refs_.homeScreenRoot, home);
    SetActiveIfChanged(refs_.nextScreenRoot, next);
}

void DesktopSetupScreenParts::Bind() {
    std::vector<std::string_view> missing;
    BindScreenPaths(screen_.transform(), refs_, Paths(), missing);
    // A Connect button moved within the screen is still found by its name; the flow warns when there
    // is none at all.
    if (!refs_.connectButton) refs_.connectButton = FindButtonByName(ConnectButtonName);
    std::erase(missing, kConnectButtonPath);

    // The screens beside this one, and the final screen's buttons, are looked for again on every
    // bind; Calibrate stays once found and is shown when found.
    engine::Transform* parent = screen_.transform().parent();
    const auto beside = [&](engine::Ref<GameObject>& ref, std::string_view name) {
        ref = nullptr;
        if (!parent) return;
        if (engine::Transform* t = parent->Find(name))
            ref = &t->gameObject();
        else
            missing.push_back(name);
    };
    beside(refs_.nextScreenRoot, NextScreenName);
    beside(refs_.homeScreenRoot, HomeScreenName);
    GameObject* next = refs_.nextScreenRoot.Get();
    const auto onNextScreen = [&](std::string_view name) -> GameObject* {
        engine::Transform* t = next->transform().Find(std::string(kFinalActions) + std::string(name));
        return t ? &t->gameObject() : nullptr;
    };
    refs_.finalSkipButton = nullptr;
    if (next) {
        if (!refs_.finalCalibrateButton)
            if (GameObject* calibrate = onNextScreen("btn - Button Calibrate")) {
                refs_.finalCalibrateButton = calibrate->GetComponent<ui::Button>();
                calibrate->SetActive(true);
            }
        if (GameObject* skip = onNextScreen("btn - Button Skip"))
            refs_.finalSkipButton = skip->GetComponent<ui::Button>();
    }
    LogMissingScreenPathsOnce(missingLogged_, "Setup screen object", missing, screen_);
}

}  // namespace virel::desktop
