/*
 * Finds the labels and icons on the home screen that describe the device, and fills them from the
 * link, the status model and the saved preferences. Bind forgets the found displays and looks them
 * up again; most refresh methods repeat the lookup when a list they need is still empty, so a
 * display added later is picked up. The lists hold references that are checked before use, as an
 * object may be gone by then. Nothing here polls: the screen shows a change only once the matching
 * refresh method is called.
 */
#include "desktop/home/DesktopHomeDeviceDisplays.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "desktop/home/DesktopHomeSceneParts.h"
#include "desktop/home/DesktopHomeScreenController.h"
#include "link/connection/ConnectionManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/ui/layout/Fitters.h"
#include "platform/ui/layout/Layout.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/RichText.h"
#include "session/bootstrap/VirelDeviceBootstrapCoordinator.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/status/DeviceStatus.h"
#include "session/supervisor/VirelOnboardingFlows.h"
#include "views/scentlab/ViewSearch.h"

namespace virel::desktop {

using engine::GameObject;
using Home = DesktopHomeScreenController;
using Kyt::ConnectionManager;
using session::DeviceStatus;
namespace text = engine::text;

namespace {

bool IsLinkConnected() {
    ConnectionManager* link = ConnectionManager::instance();
    return link && link->isConnected;
}

// Connected, and the status model describes this connection with its first data in.
bool IsStatusConnected() {
    DeviceStatus* status = DeviceStatus::instance();
    // The link can be up before the model is bound to it or has its data. Until all of these hold,
    // the screen shows the device as offline.
    return IsLinkConnected() && status && status->IsBoundToCurrentConnectionSession() && status->initDataLoaded;
}

}  // namespace

// Takes a fraction, not a percentage: 0.125 becomes 12.5 and shows "12%", 0.375 becomes 37.5 and
// shows "38%". Values out of range are clamped, so 1.2 shows "100%" and a negative level "0%".
std::string DesktopHomeDeviceDisplays::FormatBatteryPercent(float level) {
    const double percent = std::nearbyint(static_cast<double>(level) * 100.0);  // halves to even
    return std::to_string(static_cast<int>(std::clamp(percent, 0.0, 100.0))) + "%";
}

// ---- lists ----

void DesktopHomeDeviceDisplays::Bind() {
    // Emptying the lists first is what makes the lookup below run for each of them.
    refs_ = {};
    const std::vector<std::string> missing = ResolveEmptyLists();
    // Missing displays are logged by the first Bind only. Later lookups ignore the returned names,
    // so a screen built without some display doesn't fill the log.
    if (missingLogged_) return;
    missingLogged_ = true;
    for (const std::string& name : missing)
        engine::Debug::LogWarning("[DesktopHomeScreenController] Home screen display not found: '" + name + "'.",
                                  &home_);
}

std::vector<std::string> DesktopHomeDeviceDisplays::ResolveEmptyLists() {
    GameObject& home = home_.gameObject();
    std::vector<std::string> missing;
    // Each row ties the accepted object names to the list they fill, so another kind of label
    // needs only another row.
    const struct {
        std::initializer_list<std::string_view> names;
        std::vector<engine::Ref<ui::Label>> References::*list;
    } labels[] = {
        {{Home::ConnectedDeviceLabelNameDevi, Home::ConnectedDeviceLabelNameVire}, &References::deviceNameLabels},
        {{home_.batteryPercentLabelName}, &References::batteryLabels},
        {{ReadinessLabelName}, &References::readinessLabels},
        {{home_.connectionStatusLabelName}, &References::statusLabels},
    };
    for (const auto& entry : labels) {
        auto& list = refs_.*entry.list;
        // A filled list is left alone; searching again would append the same labels a second time.
        if (!list.empty()) continue;
        for (std::string_view name : entry.names)
            for (auto& label : home_parts::ComponentsNamed<ui::Label>(home, name)) list.push_back(label);
        // The names in a row are alternatives. One match is enough, and only when none is found
        // are they all reported.
        if (list.empty())
            for (std::string_view name : entry.names) missing.emplace_back(name);
    }
    if (refs_.transportIcons.empty()) {
        refs_.transportIcons = home_parts::ComponentsNamed<ui::Image>(home, Home::ConnectedTransportIconName);
        if (refs_.transportIcons.empty()) missing.emplace_back(Home::ConnectedTransportIconName);
        // With no BLE sprite configured, the first icon that has a picture supplies it.
        // RefreshTransportIcons can then put that picture back after showing the serial one.
        if (!home_.bleConnectedSprite)
            for (auto& icon : refs_.transportIcons)
                if (icon->sprite) {
                    home_.bleConnectedSprite = icon->sprite;
                    break;
                }
    }
    return missing;
}

// ---- texts ----

void DesktopHomeDeviceDisplays::ShowGreeting(bool returning) {
    // Searches the tree on each call instead of keeping a list, and sets each label with the
    // greeting's name.
    for (ui::Label* label : home_.gameObject().GetComponentsInChildren<ui::Label>(true))
        if (label->gameObject().name() == GreetingLabelName)
            label->text = returning ? "Welcome back" : "Welcome to Virel";
}

session::VirelPreferencesService* DesktopHomeDeviceDisplays::Preferences() {
    // Fetched on first use, and again if the held reference has become empty. The caller still
    // checks the result for null.
    if (!preferences_) preferences_ = session::VirelPreferencesService::EnsureInstance();
    return preferences_.Get();
}

// Tries the status model, then the link while it is connected, then the saved connection, then the
// fallback text. A name that is blank after trimming counts as absent and passes the turn to the
// next source.
void DesktopHomeDeviceDisplays::RefreshDeviceNames() {
    if (refs_.deviceNameLabels.empty()) ResolveEmptyLists();
    std::string name;
    if (DeviceStatus* status = DeviceStatus::instance()) name = text::Trim(status->deviceName);
    if (text::IsBlank(name) && IsLinkConnected()) name = text::Trim(ConnectionManager::instance()->GetDeviceName());
    if (text::IsBlank(name))
        if (session::VirelPreferencesService* preferences = Preferences())
            name = text::Trim(preferences->BuildSavedConnectionDisplayName());
    if (text::IsBlank(name)) name = home_.emptyDeviceNameFallback;
    // The name is plain text but the label reads tags, so a device called "<b>X" must be escaped
    // to show as written.
    const std::string shown = ui::EscapeRichText(name);
    ui::Button* current = home_.DeviceSelection().CurrentDeviceButton();
    bool underButton = false;
    for (auto& ref : refs_.deviceNameLabels) {
        ui::Label* label = ref.Get();
        if (!label) continue;
        label->text = shown;
        // Labels elsewhere get only the text and keep their own layout; the fixed size below is
        // for the label inside the current device's button.
        if (!current || !label->transform().IsChildOf(current->transform())) continue;
        underButton = true;
        label->wordWrapping = false;
        label->enableAutoSizing = false;
        label->overflowMode = ui::TextOverflow::Ellipsis;
        label->alignment = ui::TextAlignment::MidlineLeft;
        // An active fitter would overwrite the size set below at the next layout pass.
        if (auto* fitter = label->gameObject().GetComponent<ui::ContentSizeFitter>()) {
            fitter->horizontalFit = ui::ContentSizeFitter::FitMode::Unconstrained;
            fitter->verticalFit = ui::ContentSizeFitter::FitMode::Unconstrained;
        }
        if (ui::RectTransform* rect = ui::RectTransform::Of(label->gameObject())) {
            // Measured after the text and the wrapping are set, since both affect the result.
            // Rounding up keeps a fraction of a unit from cutting the name off: 118.3 becomes 119,
            // unless the maximum is smaller.
            const float width = std::min(std::ceil(label->GetPreferredValues(0).x), Home::CurrentDeviceNameMaxWidth);
            rect->SetSizeWithCurrentAnchors(ui::RectTransform::Axis::Horizontal, width);
            rect->SetSizeWithCurrentAnchors(ui::RectTransform::Axis::Vertical, Home::CurrentDeviceNameHeight);
        }
    }
    // Once, after all labels have their size; underButton also implies that current isn't null.
    if (underButton) home_parts::RebuildLayout(current);
}

void DesktopHomeDeviceDisplays::RefreshBattery() {
    if (refs_.batteryLabels.empty()) ResolveEmptyLists();
    DeviceStatus* status = DeviceStatus::instance();
    const bool known = IsLinkConnected() && status && status->initDataLoaded && status->batteryLevelKnown;
    // known already implies that status isn't null. A level not yet received shows as "--%", so it
    // can't be taken for an empty battery.
    const std::string value = known ? FormatBatteryPercent(status->batteryLevel) : "--%";
    for (auto& ref : refs_.batteryLabels)
        if (ui::Label* label = ref.Get(); label && label->text != value) label->text = value;
}

void DesktopHomeDeviceDisplays::RefreshStatus() {
    if (refs_.statusLabels.empty() || refs_.transportIcons.empty()) ResolveEmptyLists();
    const bool connected = IsStatusConnected();
    const engine::Color color = connected ? home_.connectedStatusColor : home_.disconnectedStatusColor;
    for (auto& ref : refs_.statusLabels)
        if (ui::Label* label = ref.Get()) {
            label->text = connected ? "Connected" : "Offline";
            label->color = color;
        }
    for (auto& ref : refs_.transportIcons)
        if (ui::Image* icon = ref.Get()) icon->color = color;
    // The menu's line under the greeting claims readiness only while the device is there.
    const std::string_view readiness = connected ? ReadyText : NotConnectedText;
    for (auto& ref : refs_.readinessLabels)
        if (ui::Label* label = ref.Get(); label && label->text != readiness) label->text = std::string(readiness);
    // No device, no scents: the Scent Lab says so instead of drawing placeholder cards.
    views::SetActiveIfDifferent(views::FindDescendantNamed(home_.gameObject(), "Scent Lab Card List"), connected);
    // Gets the opposite flag to the card list, so the message and the cards replace each other.
    views::SetActiveIfDifferent(views::FindDescendantNamed(home_.gameObject(), "Text Scent Lab Not Connected"),
                                !connected);
    // Updated along with the status, so a lost link also turns the percentage back to "--%".
    RefreshBattery();
}

void DesktopHomeDeviceDisplays::RefreshTransportIcons() {
    if (refs_.transportIcons.empty()) ResolveEmptyLists();
    ConnectionManager* link = ConnectionManager::instance();
    // The serial sprite needs both a serial connection and a configured picture. Every other case,
    // including no connection, uses the BLE sprite; the icon's colour, set in RefreshStatus, tells
    // whether the device is there.
    std::shared_ptr<ui::Sprite> sprite = link && link->IsSerialConnected() && home_.serialConnectedSprite
                                             ? home_.serialConnectedSprite
                                             : home_.bleConnectedSprite;
    // With no sprite to show, the icons keep the picture they have.
    if (!sprite) return;
    for (auto& ref : refs_.transportIcons)
        if (ui::Image* icon = ref.Get(); icon && icon->sprite != sprite) icon->sprite = sprite;
}

void DesktopHomeDeviceDisplays::RequestDeviceNameIfMissing() {
    // While the bootstrap is reading the device's metadata, no separate request is sent. Nothing
    // is queued in this or the cases below: a skipped request is made only if the method is called
    // again.
    if (!home_.requestDeviceNameOnEnable || session::VirelDeviceBootstrapCoordinator::CriticalMetadataInProgress())
        return;
    if (session::VirelOnboardingFlows::SuppressSharedPostConnectDeviceSettingsForDesktopOnboarding() ||
        session::VirelOnboardingFlows::SuppressGlobalAppLoadingForMobileOnboarding())
        return;
    DeviceStatus* status = DeviceStatus::instance();
    if (!status || !IsLinkConnected()) return;
    // The model can hold its error text in place of a name, so that text counts as missing too.
    // The answer isn't used here; RefreshDeviceNames reads the name from the model.
    if (text::IsBlank(status->deviceName) || text::EqualsIgnoreCase(status->deviceName, DeviceStatus::ERROR_MSG))
        status->GetDeviceName();
}

}  // namespace virel::desktop
