// Binding to the designed screen by object name and path, what each page shows, its copy, the
// progress bar, the overlay order and which look each button gets (the looks: SetupButtonChrome).
#include <algorithm>

#include "desktop/setup/DesktopSetupFlowController.h"
#include "desktop/setup/SetupScreenPaths.h"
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
// White at an alpha of 0.002 is about half of one 8-bit step (0.002 * 255 = 0.51), so it is
// practically invisible.
const Color DesktopSetupFlowController::DetectedDevicesViewportColor{1, 1, 1, 0.002f};

namespace {

using Flow = DesktopSetupFlowController;

// A page that shows an object, with the scene setting that can hide it there (none: always shown).
struct ShownOn {
    State state;
    // A pointer to a member, not a value: the table can be shared while the setting is read from
    // the controller at hand each time.
    bool Flow::*setting = nullptr;
};

// The first entry for the state decides, so a second entry for the same page would have no effect.
// For rightActionsPrimary, Failure has no setting and gives true, Permissions gives whatever its
// setting holds, and Base is not listed and gives false.
bool IsShownOn(const Flow& flow, const std::vector<ShownOn>& pages, State state) {
    for (const ShownOn& page : pages)
        if (page.state == state) return !page.setting || flow.*page.setting;
    return false;
}

using Parts = DesktopSetupScreenParts::References;

// Which bound object each page shows; an object is hidden on every page not listed for it.
struct PageElement {
    // Names a field of the references rather than an object, so the row stays valid when the
    // references are bound again.
    engine::Ref<GameObject> Parts::*element;
    std::vector<ShownOn> shownOn;
};

// To show an object on another page, add that state to its row here; ApplyVisibility walks the
// rows and needs no change. An object without a row is not touched by that loop.
const std::vector<PageElement>& PageElements() {
    // Built once, on the first call, and shared by all controllers. That works because the rows
    // hold member pointers and states, nothing that belongs to one instance.
    static const std::vector<PageElement> elements = {
        {&Parts::actionsSecondary,
         {{State::Base, &Flow::showActionsSecondaryOnBase},
          {State::Personalize, &Flow::showActionsSecondaryOnPersonalize},
          {State::Permissions, &Flow::showActionsSecondaryOnPermissions},
          {State::Failure, &Flow::showActionsSecondaryOnFailure}}},
        {&Parts::actionsPrimaryInput,
         {{State::Base, &Flow::showDeviceNameOnBase},
          {State::Connecting, &Flow::showDeviceNameOnConnecting},
          {State::Connected, &Flow::showDeviceNameOnConnected},
          {State::Personalize, &Flow::showDeviceNameOnPersonalize},
          {State::Permissions, &Flow::showDeviceNameOnPermissions}}},
        {&Parts::actionsPrimaryButtons2,
         {{State::Personalize, &Flow::showButtons2OnPersonalize},
          {State::Permissions, &Flow::showButtons2OnPermissions}}},
        {&Parts::rightActionsPrimary,
         {{State::Personalize, &Flow::showRightActionsPrimaryOnPersonalize},
          {State::Permissions, &Flow::showRightActionsPrimaryOnPermissions},
          {State::Failure}}},
        {&Parts::rightContentBody,
         {{State::Personalize, &Flow::showRightContentBodyOnPersonalize},
          {State::Permissions, &Flow::showRightContentBodyOnPermissions}}},
        {&Parts::rightContentSecondary,
         {{State::Personalize, &Flow::showRightContentSecondaryOnPersonalize},
          {State::Permissions, &Flow::showRightContentSecondaryOnPermissions}}},
        {&Parts::contentVirelConnected, {{State::VirelConnected}}},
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
    return screenParts_.FindByPath(path);
}

ui::Button* DesktopSetupFlowController::FindButtonByName(std::string_view name) const {
    return screenParts_.FindButtonByName(name);
}

bool DesktopSetupFlowController::IsDescendant(const engine::Transform* t) const {
    return screenParts_.IsBelowScreen(t);
}

// Runs more than once: calibration calls it again on entry and on the way back to Preferences.
// Whatever is added here has to stand being repeated on a screen that is already bound.
void DesktopSetupFlowController::CacheReferences() {
    const Parts& parts = ScreenParts();
    // The screen parts come first because the name field below is bound to an object found among
    // them.
    screenParts_.Bind();
    connectingPages_.Bind();
    notificationPermission_.Bind();
    firmwarePages_.Bind();
    nameField_.Bind(ScreenParts().actionsPrimaryInput.Get());
    // A missing button is reported but does not stop the binding, so the other pages still work.
    if (!parts.connectButton)
        engine::Debug::LogWarning("[DesktopSetupFlowController] Could not find Connect Virel button. Connect flow will "
                                  "not start from UI click.",
                                  this);
    // A guide button without a graphic of its own gets an Image with alpha 0. It draws nothing,
    // yet as a raycast target it gives the pointer something to hit, and as targetGraphic it gives
    // the button something to tint.
    if (ui::Button* guide = parts.assemblyGuideButton.Get(); guide && !ResolveButtonFeedbackGraphic(guide)) {
        auto* image = guide->gameObject().AddComponent<ui::Image>();
        image->color = Color{1, 1, 1, 0};
        image->raycastTarget = true;
        guide->targetGraphic = image;
    }
    EnsureDetectedDevicesUi();
    EnsureAssemblyGuideRuntimeUi();
    // Needs the name field bound above, since the limit is applied to that field.
    ApplyDeviceNameInputConstraints();
    CacheDesktopCalibrationReferences();
}

int DesktopSetupFlowController::ClampedDeviceNameLength() const {
    // Whatever the setting says, the limit ends up between 1 and 6: 0 or a negative number gives
    // 1, 4 stays 4, and 12 gives 6.
    return std::clamp(deviceNameMaxLength, 1, 6);
}

void DesktopSetupFlowController::ApplyDeviceNameInputConstraints() {
    nameField_.ApplyLimit(ClampedDeviceNameLength());
}

void DesktopSetupFlowController::WireButton(ui::Button* button, void (DesktopSetupFlowController::*handler)()) {
    // The closure holds a plain pointer to this controller and the handler's member pointer, so
    // the controller has to outlive the wiring.
    buttonClicks_.Wire(button, *this, [this, handler] { (this->*handler)(); });
}

// Takes the buttons as the references hold them at this moment, so CacheReferences has to run
// first; a button bound later is not picked up until this runs again.
void DesktopSetupFlowController::WireButtons() {
    const Parts& parts = ScreenParts();
    using C = DesktopSetupFlowController;
    WireButton(parts.connectButton.Get(), &C::HandleConnectClicked);
    WireButton(parts.onwardButton.Get(), &C::HandleOnwardClicked);
    WireButton(parts.finalSkipButton.Get(), &C::HandleFinalSkip);
    WireButton(parts.finalCalibrateButton.Get(), &C::HandleFinalCalibrate);
    // The setting is read at wiring time. Switching calibration on afterwards does not connect its
    // buttons until they are wired again.
    if (desktopCalibrationEnabled) WireDesktopCalibrationButtons();
    // Turns a member pointer into a callable without arguments, which lets the page objects take
    // clicks without knowing the controller's handlers.
    const auto call = [this](void (C::*handler)()) { return [this, handler] { (this->*handler)(); }; };
    // The handlers are matched by position and have the same type, so swapping two still compiles
    // and silently gives Cancel's click to Retry. The same holds for the two lists below.
    connectingPages_.WireButtons({call(&C::HandleCancelClicked), call(&C::HandleRetryClicked),
                                  call(&C::HandleBluetoothOnClicked), call(&C::HandleBluetoothDeclined)});
    notificationPermission_.WireButtons({call(&C::HandleGrantPermissionsClicked),
                                         call(&C::HandleSkipPermissionsClicked), call(&C::HandleNotificationsAllowed),
                                         call(&C::HandleNotificationsDenied)});
    firmwarePages_.WireButtons({call(&C::HandleNoNetworkRetry), call(&C::HandleNoNetworkSkip),
                                call(&C::HandleContactSupportClicked), call(&C::HandleDfuCancel),
                                call(&C::HandleUpdateAvailableStart), call(&C::HandleUpdateAvailableMaybeLater),
                                call(&C::HandleUpdateFailedRetry), call(&C::HandleUpdateFailedMaybeLater),
                                call(&C::HandleProceedDfu)});
    WireButton(parts.assemblyGuideButton.Get(), &C::HandleAssemblyGuideClicked);
    assemblyGuide_.WireButtons({[this] { ExitAssemblyGuide(); }, [this] { HandleAssemblyBackClicked(); },
                                [this] { HandleAssemblyForwardClicked(); }, [this] { HandleAssemblyPlayClicked(); }});

    nameField_.WireEvents([this](const std::string& text) { HandleDeviceNameInputChanged(text); });

    // The pages' own buttons are not in this list; it covers the five that the controller holds
    // directly.
    for (auto* b : {&parts.connectButton, &parts.onwardButton, &parts.finalCalibrateButton, &parts.finalSkipButton,
                    &parts.assemblyGuideButton})
        ApplyRuntimeButtonFeedback(b->Get());
    ApplyAssemblyGuideEntryButtonChrome(parts.assemblyGuideButton.Get());
    SetButtonText(parts.finalCalibrateButton.Get(), "Calibrate");
    SetButtonText(parts.finalSkipButton.Get(), "Skip Calibration");
    // The closing screen offers two ways on: Calibrate gets the primary look and a chevron, Skip
    // the secondary one, so calibrating reads as the suggested step.
    DesktopButtonStyle::Apply(parts.finalCalibrateButton.Get(), DesktopButtonStyle::Role::Primary);
    DesktopButtonStyle::Apply(parts.finalSkipButton.Get(), DesktopButtonStyle::Role::Secondary);
    SetupButtonChrome::AddTrailingChevron(parts.finalCalibrateButton.Get(), Color::white);
    ApplyDesktopCalibrationFinalActionLayout();
}

// Works everything out from the current page, modal and settings, not from what changed, so it can
// be called at any time and repeatedly. Code that assigns currentPageState or currentModalState
// directly has to call it, or the screen keeps showing the former page.
void DesktopSetupFlowController::ApplyVisibility() {
    const Parts& parts = ScreenParts();
    const State s = currentPageState;
    const Modal m = currentModalState;
    EnsureOverlayOrder();
    connectingPages_.Show(s == State::Connecting, m == Modal::BluetoothPrompt);
    notificationPermission_.ShowPrompt(m == Modal::NotificationsPrompt);

    // Objects missing from a page's entries are switched off here, so leaving a page needs no
    // clean-up of its own.
    for (const PageElement& row : PageElements())
        SetActiveIfChanged(parts.*row.element, IsShownOn(*this, row.shownOn, s));
    // One backdrop serves every modal: it is on whenever the modal is anything but None.
    SetActiveIfChanged(parts.overlayBackdrop, m != Modal::None);
    // One page state has two layouts, chosen by the link in use. Without a Bluetooth connection,
    // which includes having no connection manager at all, the serial offer is shown.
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
    if (ui::Button* connect = parts.connectButton.Get()) {
        SetActiveIfChanged(engine::Ref<GameObject>(&connect->gameObject()),
                           IsShownOn(*this, ConnectButtonShownOn(), s));
        // Visible and clickable are decided apart: on Connecting, the button may be shown but does
        // not react. It stays clickable on the guide pages because HandleConnectClicked moves the
        // guide forward there.
        connect->SetInteractable(s == State::Base || IsAssemblyGuideState(s));
    }

    const bool listShown = s == State::Connecting && manualBleListVisible && ShouldUseManualBleSelectionForCurrentFlow();
    // The list is created and laid out before it is shown, so it does not appear with an old
    // layout.
    if (listShown) {
        EnsureDetectedDevicesUi();
        UpdateDetectedDevicesLayout();
    }
    detectedDeviceList_.SetShown(listShown);
    // Comes after the table and the connect button, because the guide overrides some of what they
    // have just shown.
    ApplyAssemblyGuideVisibility(IsAssemblyGuideState(s));
    ApplyDesktopCalibrationVisibility(desktopCalibrationEnabled && IsCalibrationState(s));
}

// An empty value means "leave the designed text", not "clear it". Text that is set also switches
// its label on, so a label hidden in the scene appears as soon as there is copy for it.
void DesktopSetupFlowController::SetTextIfNotEmpty(ui::Label* label, std::string_view value) {
    if (!label || value.empty()) return;
    if (!label->gameObject().activeSelf()) label->gameObject().SetActive(true);
    // Assigns only on a difference, so repeated calls with the same copy leave the label alone.
    if (label->text != value) label->text = std::string(value);
}

// The result points into copyByState, so use it at once and do not keep it across a change to that
// list. Null means there is no copy for the state.
const DesktopSetupFlowController::DesktopSetupPageCopy* DesktopSetupFlowController::FindCopyForState(State state) const {
    // Searched from the back, so with two records for one state the later one wins.
    for (auto it = copyByState.rbegin(); it != copyByState.rend(); ++it)
        if (it->state == state) return &*it;
    // Personalize without a record of its own may borrow one filed under Connecting, if its title
    // contains "personalize" in any case: "Personalize Your Virel" matches. This search runs from
    // the front, so here the earliest match wins.
    if (state == State::Personalize)
        for (const auto& record : copyByState) {
            if (record.state != State::Connecting) continue;
            std::string lower = record.mainTitle;
            // The unsigned char parameter matters: tolower is undefined for negative values, which
            // the bytes of accented UTF-8 letters can be where char is signed.
            std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
            if (lower.find("personalize") != std::string::npos) return &record;
        }
    return nullptr;
}

// The special cases are tried in order and return once they have written their copy: guide, manual
// list, Bluetooth failure, firmware restart, returning owner. The configured records come last, so
// a record for Failure is not used while a Bluetooth failure is active.
void DesktopSetupFlowController::ApplyCopyForState(State state) {
    const Parts& parts = ScreenParts();
    if (IsAssemblyGuideState(state)) {
        ApplyAssemblyGuideCopyForState(state);
        return;
    }
    // The manual list depends on the flow as well as the page; without it, Connecting falls
    // through to the cases below.
    const bool manualList = state == State::Connecting && ShouldUseManualBleSelectionForCurrentFlow();
    if (manualList) {
        SetTextIfNotEmpty(parts.mainTitleText.Get(), manualBleSelectionTitle);
        SetTextIfNotEmpty(parts.mainDescriptionText.Get(), manualBleSelectionDescription);
        const bool paired = manualBlePairingSucceeded;
        // Paired takes precedence over pairing, so with both flags up the status reads as paired.
        const bool pairing = !paired && manualBleConnectInProgress;
        // The first-run title and description are already written at this point; for a returning
        // owner this call replaces them and sets the status line itself, hence the early return.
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
    // Needs the flag as well as the page. Failure reached without it, as when the Bluetooth prompt
    // is declined in a fresh run, goes on to the configured copy.
    if (state == State::Failure && bleConnectionFailureActive) {
        SetTextIfNotEmpty(parts.mainTitleText.Get(), session::VirelBleConnectionFailurePolicy::FailureTitle);
        SetTextIfNotEmpty(parts.mainDescriptionText.Get(), session::VirelBleConnectionFailurePolicy::FailureMessage);
        return;
    }
    if (state == State::FirmwareRestarting) {
        SetTextIfNotEmpty(parts.mainTitleText.Get(), firmwareRestartTitle);
        SetTextIfNotEmpty(parts.mainDescriptionText.Get(), firmwareRestartDescription);
        return;
    }
    if (ApplyReconnectCopyForState(state, false)) return;
    // Without any records the labels keep what they have. This is checked before the Permissions
    // fallback further down, so that fallback needs at least one record in the list.
    if (copyByState.empty()) return;
    // With this setting the welcome text stays up during the connection, and only the rest of the
    // page changes.
    if (state == State::Connecting && keepBaseCopyWhileConnecting) return;
    const DesktopSetupPageCopy* record = nullptr;
    if (state == State::NoNetwork) {
        // Leaves the previous page's text in place, so losing the network does not replace the
        // permissions copy.
        if (keepPermissionsCopyOnNoNetwork) return;
        record = FindCopyForState(State::NoNetwork);
        if (!record) return;
    } else {
        record = FindCopyForState(state);
        if (!record) {
            // Permissions is the one page with built-in replacement texts; other pages without a
            // record keep the text they show.
            if (state == State::Permissions) {
                SetTextIfNotEmpty(parts.mainTitleText.Get(), permissionsTitle);
                SetTextIfNotEmpty(parts.mainDescriptionText.Get(), permissionsDescription);
            }
            return;
        }
    }
    SetTextIfNotEmpty(parts.mainTitleText.Get(), record->mainTitle);
    SetTextIfNotEmpty(parts.mainDescriptionText.Get(), record->mainDescription);
    // New copy can change how much room the texts take, so the device list is laid out again.
    UpdateDetectedDevicesLayout();
}

std::string DesktopSetupFlowController::SavedDeviceDisplayName() const {
    const session::VirelPreferencesService* preferences = session::VirelPreferencesService::Instance();
    // Trimmed first, so a saved name of nothing but spaces counts as missing and becomes "your
    // Virel" in the sentences built from it.
    const std::string name = preferences ? engine::text::Trim(preferences->LastBleDeviceName()) : "";
    return name.empty() ? std::string("your Virel") : name;
}

// True means the copy is written and the caller must not add its own. The pairing argument is true
// once a device is being connected or has been paired, and false while the app is still looking.
bool DesktopSetupFlowController::ApplyReconnectCopyForState(State state, bool pairing) {
    const Parts& parts = ScreenParts();
    // A returning owner's runs: never the first run's welcome or pairing copy.
    if (runtimeMode != Mode::ReconnectFallback || !IsDesktopOnboardingComplete()) return false;
    const std::string name = SavedDeviceDisplayName();
    if (state == State::Base) {
        SetTextIfNotEmpty(parts.mainTitleText.Get(), "Your Virel isn't connected");
        SetTextIfNotEmpty(parts.mainDescriptionText.Get(), "Switch on " + name +
                                                         " and keep it near this computer, then press Connect Virel to "
                                                         "reconnect it or to pair another Virel.");
        return true;
    }
    // Only the saved device's run: adding another device keeps the pairing copy.
    if (state != State::Connecting || (!reconnectFlowUsesSavedPreferences && !savedDeviceNotFound)) return false;
    // After the saved device was not found, a picked row may be another device. Naming the saved
    // one would then be wrong, so the caller's general pairing copy is used.
    if (savedDeviceNotFound && pairing) return false;
    if (savedDeviceNotFound) {
        SetTextIfNotEmpty(parts.mainTitleText.Get(), "We couldn't find " + name);
        SetTextIfNotEmpty(parts.mainDescriptionText.Get(),
                          "Make sure it is switched on and near this computer. Pick it, or another Virel, from the "
                          "list when it shows up, or cancel and try again later.");
        // The list is what the owner works with now, so the status line asks for a choice, as in a
        // first run.
        connectingPages_.SetStatus(manualBleSelectionStatusTitle, manualBleSelectionStatusDescription);
        return true;
    }
    SetTextIfNotEmpty(parts.mainTitleText.Get(), "Reconnecting to your Virel");
    SetTextIfNotEmpty(parts.mainDescriptionText.Get(),
                      "Looking for " + name + ". Make sure it is switched on and near this computer.");
    if (pairing) {
        connectingPages_.SetStatus("Connecting...", "Keep your Virel nearby.");
    } else {
        connectingPages_.SetStatus("Looking for " + name + "...", "It connects by itself once it is found.");
    }
    return true;
}

// The step over the total gives the fill: step 2 of 5 sets 0.4. The clamp keeps a step beyond the
// total, such as 6 of 5, at a full bar.
void DesktopSetupFlowController::UpdateProgressBarForState(State state) {
    const Parts& parts = ScreenParts();
    ui::Slider* slider = parts.onboardingProgressSlider.Get();
    // The check on the total also guards the division below against zero.
    if (!slider || onboardingProgressTotalSteps <= 0) return;
    // The cast makes this a float division; with integers, 2 / 5 would give 0 and the bar would
    // stay empty until the last step.
    const float value = static_cast<float>(GetProgressStepForState(state)) / onboardingProgressTotalSteps;
    // Set without notifying, so listeners do not take the update for someone dragging the slider.
    slider->SetValueWithoutNotify(std::clamp(value, 0.0f, 1.0f));
}

// Siblings are drawn in order, later ones on top. The backdrop goes right behind the primary
// container in that order, so it covers the page while siblings after it stay above.
void DesktopSetupFlowController::EnsureOverlayOrder() {
    const Parts& parts = ScreenParts();
    GameObject* backdrop = parts.overlayBackdrop.Get();
    if (!backdrop || !backdrop->transform().parent()) return;
    engine::Transform* parent = backdrop->transform().parent();
    int target = 0;
    // With the container at index 2 of six children the target is 3; at index 5 the sum of 6 is
    // cut to 5, the last valid index. Without a container under the same parent the target stays
    // 0, beneath all the siblings.
    if (parts.containerPrimary && parts.containerPrimary->transform().parent() == parent)
        target = std::clamp(parts.containerPrimary->transform().GetSiblingIndex() + 1, 0, parent->childCount() - 1);
    // Moves the backdrop only when it is out of place, since this runs on each ApplyVisibility
    // call.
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
