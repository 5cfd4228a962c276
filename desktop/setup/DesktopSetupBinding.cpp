// Binding to the designed screen by object name and path, what each page shows, its copy, the
// progress bar, the overlay order and which look each button gets (the looks: SetupButtonChrome).
#include <algorithm>

#include "desktop/setup/DesktopSetupFlowController.h"
#include "desktop/style/DesktopButtonStyle.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/rect/RectTransform.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/preferences/reconnect/VirelBleConnectionFailurePolicy.h"

namespace virel::desktop {

using engine::Color;
using engine::GameObject;
using State = DesktopSetupFlowController::DesktopSetupState;
using Modal = DesktopSetupFlowController::DesktopSetupModal;
using Mode = DesktopSetupFlowController::SetupRuntimeMode;

const Color DesktopSetupFlowController::DetectedDevicesLabelColor{30 / 255.0f, 32 / 255.0f, 48 / 255.0f, 1};
const Color DesktopSetupFlowController::DetectedDevicesViewportColor{1, 1, 1, 0.002f};

namespace {

constexpr std::string_view kCP = "Container Primary/";
constexpr std::string_view kCS = "Container Primary/Content Secondary/";

std::string P(std::string_view a, std::string_view b) { return std::string(a) + std::string(b); }

void SetActive(const engine::Ref<GameObject>& object, bool active) {
    if (object && object->activeSelf() != active) object->SetActive(active);
}

using Flow = DesktopSetupFlowController;

// A page that shows an object, with the scene setting that can hide it there (none: always shown).
struct ShownOn {
    State state;
    bool Flow::*setting = nullptr;
};

bool IsShownOn(const Flow& flow, const std::vector<ShownOn>& pages, State state) {
    for (const ShownOn& page : pages)
        if (page.state == state) return !page.setting || flow.*page.setting;
    return false;
}

// Which bound object each page shows; an object is hidden on every page not listed for it.
struct PageElement {
    engine::Ref<GameObject> Flow::*element;
    std::vector<ShownOn> shownOn;
};

const std::vector<PageElement>& PageElements() {
    static const std::vector<PageElement> elements = {
        {&Flow::actionsSecondary,
         {{State::Base, &Flow::showActionsSecondaryOnBase},
          {State::Personalize, &Flow::showActionsSecondaryOnPersonalize},
          {State::Permissions, &Flow::showActionsSecondaryOnPermissions},
          {State::Failure, &Flow::showActionsSecondaryOnFailure}}},
        {&Flow::actionsPrimaryInput,
         {{State::Base, &Flow::showDeviceNameOnBase},
          {State::Connecting, &Flow::showDeviceNameOnConnecting},
          {State::Connected, &Flow::showDeviceNameOnConnected},
          {State::Personalize, &Flow::showDeviceNameOnPersonalize},
          {State::Permissions, &Flow::showDeviceNameOnPermissions}}},
        {&Flow::actionsPrimaryButtons2,
         {{State::Personalize, &Flow::showButtons2OnPersonalize},
          {State::Permissions, &Flow::showButtons2OnPermissions}}},
        {&Flow::rightActionsPrimary,
         {{State::Personalize, &Flow::showRightActionsPrimaryOnPersonalize},
          {State::Permissions, &Flow::showRightActionsPrimaryOnPermissions},
          {State::Failure}}},
        {&Flow::rightContentBody,
         {{State::Personalize, &Flow::showRightContentBodyOnPersonalize},
          {State::Permissions, &Flow::showRightContentBodyOnPermissions}}},
        {&Flow::rightContentSecondary,
         {{State::Personalize, &Flow::showRightContentSecondaryOnPersonalize},
          {State::Permissions, &Flow::showRightContentSecondaryOnPermissions}}},
        {&Flow::contentVirelConnected, {{State::VirelConnected}}},
    };
    return elements;
}

// The connect button is a button, not a bound object; the guide hides it again on its own pages.
const std::vector<ShownOn>& ConnectButtonShownOn() {
    static const std::vector<ShownOn> pages = {{State::Base, &Flow::showConnectButtonOnBase},
                                               {State::Connecting, &Flow::showConnectButtonOnConnecting},
                                               {State::Connected, &Flow::showConnectButtonOnConnected},
                                               {State::Failure, &Flow::showConnectButtonOnFailure}};
    return pages;
}

}  // namespace

GameObject* DesktopSetupFlowController::FindByPath(std::string_view path) const {
    engine::Transform* found = transform().Find(path);
    return found ? &found->gameObject() : nullptr;
}

ui::Button* DesktopSetupFlowController::FindButtonByName(std::string_view name) const {
    if (name.empty()) return nullptr;
    ui::Button* found = nullptr;
    gameObject().VisitSubtree(true, [&](GameObject& go) {
        if (go.name() == name)
            if (auto* button = go.GetComponent<ui::Button>()) {
                found = button;
                return false;
            }
        return true;
    });
    return found;
}

bool DesktopSetupFlowController::IsDescendant(const engine::Transform* t) const {
    for (; t; t = t->parent())
        if (t == &transform()) return true;
    return false;
}

void DesktopSetupFlowController::ClearForeignReferences() {
    auto clear = [this](auto& ref) {
        if (ref && !IsDescendant(&ref->transform())) ref = nullptr;
    };
    for (auto* r : {&containerPrimary, &actionsSecondary, &actionsPrimaryInput, &actionsPrimaryButtons2,
                    &rightActionsPrimary, &rightContentBody, &rightContentSecondary, &contentVirelConnected,
                    &nextScreenRoot, &homeScreenRoot, &modalNotifications, &overlayBackdrop})
        clear(*r);
    clear(onboardingProgressSlider);
    for (auto* r : {&connectButton, &onwardButton, &grantPermissionsButton, &skipPermissionsButton, &finalSkipButton,
                    &notificationsAllowButton, &notificationsDontAllowButton, &assemblyGuideButton})
        clear(*r);
    for (auto* r : {&mainTitleText, &mainDescriptionText, &assemblyGuideLinkText})
        clear(*r);
    for (auto* r : {&contentPrimaryRect, &contentSecondaryRect, &mainTextsGroupRect}) clear(*r);
}

void DesktopSetupFlowController::CacheReferences() {
    ClearForeignReferences();
    auto object = [this](engine::Ref<GameObject>& ref, const std::string& path) {
        if (!ref) ref = FindByPath(path);
    };
    auto button = [this](engine::Ref<ui::Button>& ref, const std::string& path, bool add = false) {
        if (ref) return;
        GameObject* go = FindByPath(path);
        if (!go) return;
        ui::Button* b = go->GetComponent<ui::Button>();
        if (!b && add) b = go->AddComponent<ui::Button>();
        ref = b;
    };
    auto text = [this](engine::Ref<ui::Label>& ref, const std::string& path) {
        if (ref) return;
        if (GameObject* go = FindByPath(path)) ref = go->GetComponent<ui::Label>();
    };
    auto rect = [this](engine::Ref<ui::RectTransform>& ref, const std::string& path) {
        if (ref) return;
        if (GameObject* go = FindByPath(path)) ref = ui::RectTransform::Of(*go);
    };

    object(containerPrimary, "Container Primary");
    connectingPages_.Bind();
    object(actionsSecondary, P(kCP, "Content Primary/Content Body/Actions Secondary"));
    object(actionsPrimaryInput, P(kCP, "Content Primary/Actions Primary Input"));
    object(actionsPrimaryButtons2, P(kCP, "Content Primary/Buttons Primary Actions 2 Button"));
    object(rightActionsPrimary, P(kCS, "Actions Primary"));
    object(rightContentBody, P(kCS, "Content Body"));
    object(rightContentSecondary, P(kCS, "Content Secondary"));
    firmwarePages_.Bind();
    object(contentVirelConnected, P(kCS, "Content Virel Connected"));
    engine::Transform* parent = transform().parent();
    if (parent) {
        if (!nextScreenRoot)
            if (engine::Transform* t = parent->Find(NextScreenName)) nextScreenRoot = &t->gameObject();
        if (!homeScreenRoot)
            if (engine::Transform* t = parent->Find(HomeScreenName)) homeScreenRoot = &t->gameObject();
    }
    object(modalNotifications, "Container Modal 2 Buttons");
    object(overlayBackdrop, "Overlay Backdrop");
    if (!onboardingProgressSlider)
        if (GameObject* go = FindByPath(P(kCP, "OnBoardingProgressBarSlider")))
            onboardingProgressSlider = go->GetComponent<ui::Slider>();
    button(connectButton, P(kCP, "Content Primary/btn - Primary Connect Virel"));
    if (!connectButton) connectButton = FindButtonByName(ConnectButtonName);
    button(onwardButton, P(kCP, "Content Primary/Actions Primary Input/btn - Onwards"));
    text(mainTitleText, P(kCP, "Content Primary/Content Body/Texts/Text Title"));
    text(mainDescriptionText, P(kCP, "Content Primary/Content Body/Texts/Text Description"));
    rect(contentPrimaryRect, P(kCP, "Content Primary"));
    rect(contentSecondaryRect, "Container Primary/Content Secondary");
    rect(mainTextsGroupRect, P(kCP, "Content Primary/Content Body/Texts"));
    nameField_.Bind(actionsPrimaryInput.Get());
    button(grantPermissionsButton, P(kCP, "Content Primary/Buttons Primary Actions 2 Button/btn - Primary Grant Permission ("));
    button(skipPermissionsButton, P(kCP, "Content Primary/Buttons Primary Actions 2 Button/btn - Secondary Skip"));
    if (parent && nextScreenRoot) {
        const std::string base = "Container Almost There Ending Se/Optional Calibrate Actions Butto/";
        if (!finalCalibrateButton)
            if (engine::Transform* t = nextScreenRoot->transform().Find(base + "btn - Button Calibrate")) {
                finalCalibrateButton = t->gameObject().GetComponent<ui::Button>();
                t->gameObject().SetActive(true);
            }
        if (!finalSkipButton)
            if (engine::Transform* t = nextScreenRoot->transform().Find(base + "btn - Button Skip"))
                finalSkipButton = t->gameObject().GetComponent<ui::Button>();
    }
    button(notificationsAllowButton, "Container Modal 2 Buttons/Button Primary/btn - Primary Allow Notification");
    button(notificationsDontAllowButton, "Container Modal 2 Buttons/Button Primary/btn - Secondary Don't Allow");
    button(assemblyGuideButton, P(kCP, "Content Primary/Content Body/Actions Secondary/Link Secondary Assembly"), true);
    text(assemblyGuideLinkText, P(kCP, "Content Primary/Content Body/Actions Secondary/Link Secondary Assembly/Link/Text Link"));

    if (!connectButton)
        engine::Debug::LogWarning("[DesktopSetupFlowController] Could not find Connect Virel button. Connect flow will "
                                  "not start from UI click.",
                                  this);
    if (ui::Button* guide = assemblyGuideButton.Get(); guide && !ResolveButtonFeedbackGraphic(guide)) {
        auto* image = guide->gameObject().AddComponent<ui::Image>();
        image->color = Color{1, 1, 1, 0};
        image->raycastTarget = true;
        guide->targetGraphic = image;
    }
    EnsureDetectedDevicesUi();
    EnsureAssemblyGuideRuntimeUi();
    ApplyDeviceNameInputConstraints();
    CacheDesktopCalibrationReferences();
}

int DesktopSetupFlowController::ClampedDeviceNameLength() const {
    return std::clamp(deviceNameMaxLength, 1, 6);
}

void DesktopSetupFlowController::ApplyDeviceNameInputConstraints() {
    nameField_.ApplyLimit(ClampedDeviceNameLength());
}

void DesktopSetupFlowController::WireButton(ui::Button* button, void (DesktopSetupFlowController::*handler)()) {
    buttonClicks_.Wire(button, *this, [this, handler] { (this->*handler)(); });
}

void DesktopSetupFlowController::WireButtons() {
    using C = DesktopSetupFlowController;
    WireButton(connectButton.Get(), &C::HandleConnectClicked);
    WireButton(onwardButton.Get(), &C::HandleOnwardClicked);
    WireButton(grantPermissionsButton.Get(), &C::HandleGrantPermissionsClicked);
    WireButton(skipPermissionsButton.Get(), &C::HandleSkipPermissionsClicked);
    WireButton(notificationsAllowButton.Get(), &C::HandleNotificationsAllowed);
    WireButton(notificationsDontAllowButton.Get(), &C::HandleNotificationsDenied);
    WireButton(finalSkipButton.Get(), &C::HandleFinalSkip);
    WireButton(finalCalibrateButton.Get(), &C::HandleFinalCalibrate);
    if (desktopCalibrationEnabled) WireDesktopCalibrationButtons();
    const auto call = [this](void (C::*handler)()) { return [this, handler] { (this->*handler)(); }; };
    connectingPages_.WireButtons({call(&C::HandleCancelClicked), call(&C::HandleRetryClicked),
                                  call(&C::HandleBluetoothOnClicked), call(&C::HandleBluetoothDeclined)});
    firmwarePages_.WireButtons({call(&C::HandleNoNetworkRetry), call(&C::HandleNoNetworkSkip),
                                call(&C::HandleContactSupportClicked), call(&C::HandleDfuCancel),
                                call(&C::HandleUpdateAvailableStart), call(&C::HandleUpdateAvailableMaybeLater),
                                call(&C::HandleUpdateFailedRetry), call(&C::HandleUpdateFailedMaybeLater),
                                call(&C::HandleProceedDfu)});
    WireButton(assemblyGuideButton.Get(), &C::HandleAssemblyGuideClicked);
    assemblyGuide_.WireButtons({[this] { ExitAssemblyGuide(); }, [this] { HandleAssemblyBackClicked(); },
                                [this] { HandleAssemblyForwardClicked(); }, [this] { HandleAssemblyPlayClicked(); }});

    nameField_.WireEvents([this](const std::string& text) { HandleDeviceNameInputChanged(text); });

    for (auto* b : {&connectButton, &onwardButton, &grantPermissionsButton, &skipPermissionsButton,
                    &notificationsAllowButton, &notificationsDontAllowButton, &finalCalibrateButton, &finalSkipButton,
                    &assemblyGuideButton})
        ApplyRuntimeButtonFeedback(b->Get());
    for (auto* b : {&skipPermissionsButton, &notificationsDontAllowButton})
        ApplySecondaryButtonChrome(b->Get());
    ApplyAssemblyGuideEntryButtonChrome(assemblyGuideButton.Get());
    SetButtonText(finalCalibrateButton.Get(), "Calibrate");
    SetButtonText(finalSkipButton.Get(), "Skip Calibration");
    DesktopButtonStyle::Apply(finalCalibrateButton.Get(), DesktopButtonStyle::Role::Primary);
    DesktopButtonStyle::Apply(finalSkipButton.Get(), DesktopButtonStyle::Role::Secondary);
    SetupButtonChrome::AddTrailingChevron(finalCalibrateButton.Get(), Color::white);
    ApplyDesktopCalibrationFinalActionLayout();
}

void DesktopSetupFlowController::ApplyVisibility() {
    const State s = currentPageState;
    const Modal m = currentModalState;
    EnsureOverlayOrder();
    if (m == Modal::NotificationsPrompt && modalNotifications) modalNotifications->transform().SetAsLastSibling();
    connectingPages_.Show(s == State::Connecting, m == Modal::BluetoothPrompt);

    for (const PageElement& row : PageElements()) SetActive(this->*row.element, IsShownOn(*this, row.shownOn, s));
    SetActive(modalNotifications, m == Modal::NotificationsPrompt);
    SetActive(overlayBackdrop, m != Modal::None);
    const bool offer = s == State::FirmwareUpdateAvailable;
    firmwarePages_.Show({.noNetworkActions = s == State::NoNetwork && showActionsPrimaryConnectOnNoNetwork,
                         .checking = s == State::CheckingForUpdates && showDfuCheckOnChecking,
                         .offer = offer && IsBleConnection(),
                         .serialOffer = offer && !IsBleConnection(),
                         .downloading = s == State::FirmwareDownloading,
                         .updating = s == State::FirmwareUpdating,
                         .failed = s == State::FirmwareUpdateFailed,
                         .complete = s == State::FirmwareUpdateComplete,
                         .restarting = s == State::FirmwareRestarting,
                         // No restart is ever expected before the firmware step exists.
                         .proceed = s == State::FirmwareUpdateComplete && !FirmwareRestart().expected() &&
                                    !FirmwareRestart().simulation()});
    if (ui::Button* connect = connectButton.Get()) {
        SetActive(engine::Ref<GameObject>(&connect->gameObject()), IsShownOn(*this, ConnectButtonShownOn(), s));
        connect->SetInteractable(s == State::Base || IsAssemblyGuideState(s));
    }

    const bool listShown = s == State::Connecting && manualBleListVisible && ShouldUseManualBleSelectionForCurrentFlow();
    if (listShown) {
        EnsureDetectedDevicesUi();
        UpdateDetectedDevicesLayout();
    }
    detectedDeviceList_.SetShown(listShown);
    ApplyAssemblyGuideVisibility(IsAssemblyGuideState(s));
    ApplyDesktopCalibrationVisibility(desktopCalibrationEnabled && IsCalibrationState(s));
}

void DesktopSetupFlowController::SetTextIfNotEmpty(ui::Label* label, std::string_view value) {
    if (!label || value.empty()) return;
    if (!label->gameObject().activeSelf()) label->gameObject().SetActive(true);
    if (label->text != value) label->text = std::string(value);
}

const DesktopSetupFlowController::DesktopSetupPageCopy* DesktopSetupFlowController::FindCopyForState(State state) const {
    for (auto it = copyByState.rbegin(); it != copyByState.rend(); ++it)
        if (it->state == state) return &*it;
    if (state == State::Personalize)
        for (const auto& record : copyByState) {
            if (record.state != State::Connecting) continue;
            std::string lower = record.mainTitle;
            std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
            if (lower.find("personalize") != std::string::npos) return &record;
        }
    return nullptr;
}

void DesktopSetupFlowController::ApplyCopyForState(State state) {
    if (IsAssemblyGuideState(state)) {
        ApplyAssemblyGuideCopyForState(state);
        return;
    }
    const bool manualList = state == State::Connecting && ShouldUseManualBleSelectionForCurrentFlow();
    if (manualList) {
        SetTextIfNotEmpty(mainTitleText.Get(), manualBleSelectionTitle);
        SetTextIfNotEmpty(mainDescriptionText.Get(), manualBleSelectionDescription);
        const bool paired = manualBlePairingSucceeded;
        const bool pairing = !paired && manualBleConnectInProgress;
        if (ApplyReconnectCopyForState(state, pairing || paired)) {
            UpdateDetectedDevicesLayout();
            return;
        }
        connectingPages_.SetStatus(paired    ? manualBlePairedStatusTitle
                                   : pairing ? manualBlePairingStatusTitle
                                             : manualBleSelectionStatusTitle,
                                   paired    ? manualBlePairedStatusDescription
                                   : pairing ? manualBlePairingStatusDescription
                                             : manualBleSelectionStatusDescription);
        UpdateDetectedDevicesLayout();
        return;
    }
    if (state == State::Failure && bleConnectionFailureActive) {
        SetTextIfNotEmpty(mainTitleText.Get(), session::VirelBleConnectionFailurePolicy::FailureTitle);
        SetTextIfNotEmpty(mainDescriptionText.Get(), session::VirelBleConnectionFailurePolicy::FailureMessage);
        return;
    }
    if (state == State::FirmwareRestarting) {
        SetTextIfNotEmpty(mainTitleText.Get(), firmwareRestartTitle);
        SetTextIfNotEmpty(mainDescriptionText.Get(), firmwareRestartDescription);
        return;
    }
    if (ApplyReconnectCopyForState(state, false)) return;
    if (copyByState.empty()) return;
    if (state == State::Connecting && keepBaseCopyWhileConnecting) return;
    const DesktopSetupPageCopy* record = nullptr;
    if (state == State::NoNetwork) {
        if (keepPermissionsCopyOnNoNetwork) return;
        record = FindCopyForState(State::NoNetwork);
        if (!record) return;
    } else {
        record = FindCopyForState(state);
        if (!record) {
            if (state == State::Permissions) {
                SetTextIfNotEmpty(mainTitleText.Get(), permissionsTitle);
                SetTextIfNotEmpty(mainDescriptionText.Get(), permissionsDescription);
            }
            return;
        }
    }
    SetTextIfNotEmpty(mainTitleText.Get(), record->mainTitle);
    SetTextIfNotEmpty(mainDescriptionText.Get(), record->mainDescription);
    UpdateDetectedDevicesLayout();
}

std::string DesktopSetupFlowController::SavedDeviceDisplayName() const {
    const session::VirelPreferencesService* preferences = session::VirelPreferencesService::Instance();
    const std::string name = preferences ? engine::text::Trim(preferences->LastBleDeviceName()) : "";
    return name.empty() ? std::string("your Virel") : name;
}

bool DesktopSetupFlowController::ApplyReconnectCopyForState(State state, bool pairing) {
    // A returning owner's runs: never the first run's welcome or pairing copy.
    if (runtimeMode != Mode::ReconnectFallback || !IsDesktopOnboardingComplete()) return false;
    const std::string name = SavedDeviceDisplayName();
    if (state == State::Base) {
        SetTextIfNotEmpty(mainTitleText.Get(), "Your Virel isn't connected");
        SetTextIfNotEmpty(mainDescriptionText.Get(), "Switch on " + name +
                                                         " and keep it near this computer, then press Connect Virel to "
                                                         "reconnect it or to pair another Virel.");
        return true;
    }
    // Only the saved device's run: adding another device keeps the pairing copy.
    if (state != State::Connecting || (!reconnectFlowUsesSavedPreferences && !savedDeviceNotFound)) return false;
    if (savedDeviceNotFound && pairing) return false;
    if (savedDeviceNotFound) {
        SetTextIfNotEmpty(mainTitleText.Get(), "We couldn't find " + name);
        SetTextIfNotEmpty(mainDescriptionText.Get(), "Make sure it is switched on and near this computer. Pick it, or "
                                                     "another Virel, from the list when it shows up, or cancel and "
                                                     "try again later.");
        connectingPages_.SetStatus(manualBleSelectionStatusTitle, manualBleSelectionStatusDescription);
        return true;
    }
    SetTextIfNotEmpty(mainTitleText.Get(), "Reconnecting to your Virel");
    SetTextIfNotEmpty(mainDescriptionText.Get(),
                      "Looking for " + name + ". Make sure it is switched on and near this computer.");
    if (pairing) {
        connectingPages_.SetStatus("Connecting...", "Keep your Virel nearby.");
    } else {
        connectingPages_.SetStatus("Looking for " + name + "...", "It connects by itself once it is found.");
    }
    return true;
}

void DesktopSetupFlowController::UpdateProgressBarForState(State state) {
    ui::Slider* slider = onboardingProgressSlider.Get();
    if (!slider || onboardingProgressTotalSteps <= 0) return;
    const float value = static_cast<float>(GetProgressStepForState(state)) / onboardingProgressTotalSteps;
    slider->SetValueWithoutNotify(std::clamp(value, 0.0f, 1.0f));
}

void DesktopSetupFlowController::EnsureOverlayOrder() {
    GameObject* backdrop = overlayBackdrop.Get();
    if (!backdrop || !backdrop->transform().parent()) return;
    engine::Transform* parent = backdrop->transform().parent();
    int target = 0;
    if (containerPrimary && containerPrimary->transform().parent() == parent)
        target = std::clamp(containerPrimary->transform().GetSiblingIndex() + 1, 0, parent->childCount() - 1);
    if (backdrop->transform().GetSiblingIndex() != target) backdrop->transform().SetSiblingIndex(target);
}

ui::Graphic* DesktopSetupFlowController::ResolveButtonFeedbackGraphic(ui::Button* button) {
    return SetupButtonChrome::FeedbackGraphic(button);
}

Color DesktopSetupFlowController::CreateButtonStateColor(Color color, float amount) {
    return SetupButtonChrome::StateColor(color, amount);
}

void DesktopSetupFlowController::ApplyRuntimeButtonFeedback(ui::Button* button) {
    SetupButtonChrome::ApplyPressFeedback(button);
}

void DesktopSetupFlowController::ApplySecondaryButtonChrome(ui::Button* button) {
    SetupButtonChrome::ApplySecondary(button);
}

void DesktopSetupFlowController::SetButtonText(ui::Button* button, std::string_view text) {
    SetupButtonChrome::SetCaption(button, text);
}

}  // namespace virel::desktop
