#include "desktop/setup/MainDesktopScene.h"

#include <variant>

#include "desktop/home/DesktopHomeScene.h"
#include "desktop/setup/GlobalAutoConnectBleHandler.h"
#include "desktop/setup/OnboardingDfuController.h"
#include "desktop/window/DesktopWindow.h"
#include "desktop/window/IconInfoTooltipHover.h"
#include "firmware/dfu/MCUBootDFU.h"
#include "notifications/NotificationsManager.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/input/InputModule.h"
#include "platform/media/VideoClip.h"
#include "platform/ui/events/EventSystem.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/graphics/Sprite.h"
#include "platform/ui/scene/SceneDescription.h"
#include "platform/ui/scene/SceneSettings.h"
#include "platform/ui/text/RichText.h"
#include "triggers/gamelink/GameLinkStatusScene.h"
#include "views/widgets/AssemblyGuideVideoPlayer.h"

namespace virel::desktop {

using engine::GameObject;
using nlohmann::json;
using Flow = DesktopSetupFlowController;

namespace {

constexpr std::string_view kAsset = "scenes/MainDesktop";
std::vector<std::pair<std::string, std::string>> g_overrides;

using Settings = ui::SceneSettings<Flow>;

// The page copy records: a list of { "state", "mainTitle", "mainDescription" }.
std::optional<Settings::Apply> ReadCopyRecords(const json& value) {
    if (!value.is_array()) return std::nullopt;
    std::vector<Flow::DesktopSetupPageCopy> records;
    for (const json& item : value) {
        Flow::DesktopSetupPageCopy record;
        if (!item.is_object() || !Flow::TryParseState(item.value("state", ""), record.state)) return std::nullopt;
        record.mainTitle = item.value("mainTitle", "");
        record.mainDescription = item.value("mainDescription", "");
        records.push_back(std::move(record));
    }
    return [records = std::move(records)](Flow& f) { f.copyByState = records; };
}

Settings::Reader StateReader(Flow::DesktopSetupState Flow::*member) {
    return [member](const json& value) -> std::optional<Settings::Apply> {
        Flow::DesktopSetupState state;
        if (!value.is_string() || !Flow::TryParseState(value.get<std::string>(), state)) return std::nullopt;
        return [member, state](Flow& f) { f.*member = state; };
    };
}

// A sprite under the built-in resources, by its path there.
std::optional<Settings::Apply> ReadPlayIconSprite(const json& value) {
    if (!value.is_string()) return std::nullopt;
    auto sprite = ui::Sprite::LoadResource(value.get<std::string>());
    if (!sprite) return std::nullopt;
    return [sprite](Flow& f) { f.assemblyPlayIconSprite = sprite; };
}

const Settings& FlowSettings() {
    static const Settings settings = [] {
        Settings m;
#define VIREL_FIELD(name) m.Field(#name, &Flow::name)
        VIREL_FIELD(startInReconnectFallbackMode);
        VIREL_FIELD(skipDesktopOnboardingWhenComplete);
        VIREL_FIELD(replayDesktopOnboardingOnStartForTesting);
        VIREL_FIELD(promptDelaySeconds);
        VIREL_FIELD(serialOnlyForZento);
        VIREL_FIELD(showConnectButtonOnBase);
        VIREL_FIELD(showConnectButtonOnConnecting);
        VIREL_FIELD(showConnectButtonOnConnected);
        VIREL_FIELD(showConnectButtonOnFailure);
        VIREL_FIELD(showDeviceNameOnBase);
        VIREL_FIELD(showDeviceNameOnConnecting);
        VIREL_FIELD(showDeviceNameOnConnected);
        VIREL_FIELD(showDeviceNameOnPersonalize);
        VIREL_FIELD(showDeviceNameOnPermissions);
        VIREL_FIELD(showDfuCheckOnChecking);
        VIREL_FIELD(showActionsPrimaryConnectOnNoNetwork);
        VIREL_FIELD(showActionsSecondaryOnBase);
        VIREL_FIELD(showActionsSecondaryOnPersonalize);
        VIREL_FIELD(showActionsSecondaryOnPermissions);
        VIREL_FIELD(showActionsSecondaryOnFailure);
        VIREL_FIELD(showButtons2OnPersonalize);
        VIREL_FIELD(showButtons2OnPermissions);
        VIREL_FIELD(showRightActionsPrimaryOnPersonalize);
        VIREL_FIELD(showRightActionsPrimaryOnPermissions);
        VIREL_FIELD(showRightContentBodyOnPersonalize);
        VIREL_FIELD(showRightContentBodyOnPermissions);
        VIREL_FIELD(showRightContentSecondaryOnPersonalize);
        VIREL_FIELD(showRightContentSecondaryOnPermissions);
        VIREL_FIELD(keepBaseCopyWhileConnecting);
        VIREL_FIELD(keepPermissionsCopyOnNoNetwork);
        VIREL_FIELD(manualBleSelectionEnabled);
        VIREL_FIELD(useManualBleSelectionForReconnectFallback);
        VIREL_FIELD(showFailureOnTimeout);
        VIREL_FIELD(disconnectConnectedDesktopDeviceBeforeNewConnect);
        VIREL_FIELD(showBluetoothPromptOnConnect);
        VIREL_FIELD(openWindowsBluetoothSettingsOnPrompt);
        VIREL_FIELD(demoModeAutoConnectOnLaunch);
        VIREL_FIELD(demoModeSkipOnboardingAfterAutoConnect);
        VIREL_FIELD(demoModeAutoRetryWhileDisconnected);
        VIREL_FIELD(useUsbFallbackWhenBleUnavailable);
        VIREL_FIELD(useUsbFallbackWhenBluetoothDeclined);
        VIREL_FIELD(showUsbFallbackDetectedDeviceRow);
        VIREL_FIELD(useLightweightDeviceNameFetchOnOnboarding);
        VIREL_FIELD(skipDeviceInit);
        VIREL_FIELD(showNotificationsPromptOnConnect);
        VIREL_FIELD(skipFirmwareCheck);
        VIREL_FIELD(skipToNextScreenWhenUpToDate);
        VIREL_FIELD(desktopCalibrationEnabled);
        VIREL_FIELD(connectTimeoutSeconds);
        VIREL_FIELD(desktopDeviceSwitchDisconnectTimeoutSeconds);
        VIREL_FIELD(desktopDeviceSwitchDisconnectSettleSeconds);
        VIREL_FIELD(demoModeRetryDelaySeconds);
        VIREL_FIELD(serialOnlyConnectTimeoutSeconds);
        VIREL_FIELD(detectedDevicesTopGap);
        VIREL_FIELD(detectedDevicesBottomPadding);
        VIREL_FIELD(detectedDevicesHeaderGap);
        VIREL_FIELD(detectedDevicesRowGap);
        VIREL_FIELD(deviceNameFetchTimeoutSeconds);
        VIREL_FIELD(manualBlePairedMinimumSeconds);
        VIREL_FIELD(initDelaySeconds);
        VIREL_FIELD(firmwareVersionTimeoutSeconds);
        VIREL_FIELD(onboardingProgressTotalSteps);
        VIREL_FIELD(deviceNameMaxLength);
        VIREL_FIELD(permissionsTitle);
        VIREL_FIELD(permissionsDescription);
        VIREL_FIELD(firmwareRestartTitle);
        VIREL_FIELD(firmwareRestartDescription);
        VIREL_FIELD(manualBleSelectionTitle);
        VIREL_FIELD(manualBleSelectionDescription);
        VIREL_FIELD(manualBleSelectionStatusTitle);
        VIREL_FIELD(manualBleSelectionStatusDescription);
        VIREL_FIELD(manualBlePairingStatusTitle);
        VIREL_FIELD(manualBlePairingStatusDescription);
        VIREL_FIELD(manualBlePairedStatusTitle);
        VIREL_FIELD(manualBlePairedStatusDescription);
        VIREL_FIELD(windowsBluetoothSettingsUri);
        VIREL_FIELD(bluetoothDeclineUsbFallbackButtonText);
        VIREL_FIELD(usbFallbackDetectedDeviceName);
        VIREL_FIELD(detectedDevicesHeading);
        VIREL_FIELD(deviceNameInputFetchingColor);
        VIREL_FIELD(detectedDevicesPreferredSize);
#undef VIREL_FIELD
        m.Custom("initialState", StateReader(&Flow::initialState));
        m.Custom("nextStateAfterUpdateCheck", StateReader(&Flow::nextStateAfterUpdateCheck));
        m.Custom("stateAfterUpToDate", StateReader(&Flow::stateAfterUpToDate));
        m.BlockOnly("copyByState", ReadCopyRecords);
        m.BlockOnly("assemblyPlayIconSprite", ReadPlayIconSprite);
        return m;
    }();
    return settings;
}

GameObject* Part(GameObject& root, std::string_view path) {
    engine::Transform* found = root.transform().Find(path);
    if (!found) engine::Debug::LogWarning("[MainDesktop] Missing " + std::string(path));
    return found ? &found->gameObject() : nullptr;
}

void ApplyFlowSettings(Flow& flow, const json& block) {
    if (!block.is_object()) return;
    for (const auto& [name, value] : block.items()) {
        Settings::Parsed parsed = FlowSettings().Parse(name, value);
        if (auto* apply = std::get_if<Settings::Apply>(&parsed))
            (*apply)(flow);
        else
            engine::Debug::LogWarning("[MainDesktop] Setting " + name + " of DesktopSetupFlowController was not applied.");
    }
}

void BuildScene() {
    const std::optional<json> description = engine::Assets::LoadJson(kAsset);
    GameObject* canvas = description ? ui::SceneDescription::Instantiate(*description) : nullptr;
    if (!canvas) return;
    const json settings = description->value("settings", json::object());
    if (!engine::FindObjectOfType<ui::EventSystem>()) input::CreateEventSystem("EventSystem", false);

    // Everything below wakes once its settings are in.
    canvas->SetActive(false);
    auto* setup = canvas->AddComponent<PlatformCanvasSetup>();
    const json canvasSettings = settings.value("PlatformCanvasSetup", json::object());
    setup->desktopFullscreen = canvasSettings.value("desktopFullscreen", setup->desktopFullscreen);
    if (canvasSettings.contains("desktopRoot")) setup->desktopRoot = Part(*canvas, canvasSettings["desktopRoot"].get<std::string>());
    canvas->AddComponent<DesktopWindowConstraints>();
    canvas->AddComponent<notifications::NotificationsManager>();

    if (GameObject* screen = Part(*canvas, "Desktop Root/" + std::string(Flow::SetupRootName))) {
        auto* flow = screen->AddComponent<Flow>();
        ApplyFlowSettings(*flow, settings.value("DesktopSetupFlowController", json::object()));
        for (const auto& [name, value] : g_overrides) {
            std::string error;
            if (!ApplyDesktopSetting(*flow, name, value, error)) engine::Debug::LogWarning("[MainDesktop] " + error);
        }
        const auto addLoopingBar = [&](const std::string& trackPath, const char* barName) {
            if (GameObject* track = Part(*screen, trackPath)) {
                auto* bar = track->AddComponent<views::LoopingProgressBar>();
                if (engine::Transform* b = track->transform().Find(barName)) bar->bar = ui::RectTransform::Of(b->gameObject());
            }
        };
        addLoopingBar("Container Primary/Content Secondary/Content Restarting Device/Progress Track", "Progress Bar");
        addLoopingBar("Container Primary/Content Secondary/Content Downloading Firmware Upd/Animation Firmware Updating "
                      "Prog/Progress Bar",
                      "Bar");
        addLoopingBar("Container Primary/Content Secondary/Content Updating Firmware DO NOT/Animation Updating Firmware "
                      "Prog/Progress Bar",
                      "Bar");
        auto* installer = screen->AddComponent<OnboardingDfuController>();
        const json dfu = settings.value("OnboardingDfuController", json::object());
        for (auto [key, field] : {std::pair{"downloadLoopingProgressBarPath", &installer->downloadLoopingProgressBarPath},
                                  std::pair{"updateLoopingProgressBarPath", &installer->updateLoopingProgressBarPath},
                                  std::pair{"downloadProgressSliderPath", &installer->downloadProgressSliderPath},
                                  std::pair{"updateProgressSliderPath", &installer->updateProgressSliderPath}})
            *field = dfu.value(key, *field);
        installer->flowController = flow;
        flow->onboardingDfuController = installer;
    }
    // The calibration's two positioning clips, inside their captioned cards.
    for (auto [host, clipName] : {std::pair{"Video Distance", "distance"}, std::pair{"Video Height", "stand_adjustment"}}) {
        GameObject* card = Part(*canvas, "Desktop Calibration Flow/Page Calibration Positioning/Videos/" + std::string(host));
        auto clip = media::VideoClip::Load(std::string(Flow::AssemblyGuideVideoResourcePrefix) + clipName);
        if (!card || !clip) continue;
        auto* frame = ui::RectTransform::Create("Clip", ui::RectTransform::Of(*card));
        frame->anchorMin = {0, 0};
        frame->anchorMax = {1, 1};
        frame->pivot = {0.5f, 0.5f};
        frame->sizeDelta = {-24, -56};  // 12 around, and the caption's 44 below
        frame->anchoredPosition = {0, 16};
        frame->gameObject().AddComponent<ui::RectMask>();
        auto* player = card->AddComponent<views::AssemblyGuideVideoPlayer>();
        player->EnsureUi(frame);
        player->Configure(views::AssemblyGuideVideoPlayer::VideoSourceMode::VideoClip, clip, "", "", true, true, nullptr,
                          0, true, true);
    }
    const json tooltips = settings.value("IconInfoTooltipHover", json::object());
    for (const auto& [path, text] : tooltips.items())
        if (GameObject* icon = Part(*canvas, "Desktop Root/" + path)) {
            auto* tooltip = icon->AddComponent<IconInfoTooltipHover>();
            tooltip->tooltipText = text.is_string() ? text.get<std::string>() : "";
        }
    GameObject::Create("Global Auto Connect BLE", &canvas->transform())->AddComponent<GlobalAutoConnectBleHandler>();
    // The image installer that setup and Preferences hand a downloaded release to.
    if (settings.contains("MCUBootDFU"))
        GameObject::Create("MCUBootDFU", &canvas->transform())->AddComponent<firmware::MCUBootDFU>();
    AttachDesktopHome(*canvas);
    triggers::HandTheBadgeToTheBridge(settings.value("VirelWebSocketBridge", json::object()));
    canvas->SetActive(true);
}

}  // namespace

void RegisterMainDesktopScene() {
    engine::SceneManager::Register("MainDesktop", [](engine::Scene&) { BuildScene(); });
}

void SetDesktopSettingOverrides(std::vector<std::pair<std::string, std::string>> overrides) {
    g_overrides = std::move(overrides);
}

bool ApplyDesktopSetting(Flow& flow, const std::string& name, const std::string& value, std::string& error) {
    Settings::Parsed parsed = FlowSettings().ParseText(name, value);
    if (auto* apply = std::get_if<Settings::Apply>(&parsed)) {
        (*apply)(flow);
        return true;
    }
    switch (std::get<Settings::Refusal>(parsed)) {
        case Settings::Refusal::UnknownName: error = "DesktopSetupFlowController has no setting '" + name + "'"; break;
        case Settings::Refusal::NotSettableHere:
            error = "the setting '" + name + "' cannot be set from the command line";
            break;
        case Settings::Refusal::BadValue: error = "bad value '" + value + "' for the setting '" + name + "'"; break;
    }
    return false;
}

}  // namespace virel::desktop
