#include "desktop/setup/MainDesktopScene.h"

#include <charconv>
#include <functional>
#include <map>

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

// One settable field: from a JSON value (the scene's block) and from text (the command line).
struct Field {
    std::function<bool(Flow&, const json&)> fromJson;
    std::function<bool(Flow&, const std::string&)> fromText;
};

std::optional<double> Number(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

template <class T>
Field NumberField(T Flow::*member) {
    return {[member](Flow& f, const json& v) {
                if (!v.is_number()) return false;
                f.*member = v.get<T>();
                return true;
            },
            [member](Flow& f, const std::string& t) {
                auto n = Number(t);
                if (!n) return false;
                if constexpr (std::is_integral_v<T>)
                    if (*n != static_cast<double>(static_cast<T>(*n))) return false;
                f.*member = static_cast<T>(*n);
                return true;
            }};
}

Field BoolField(bool Flow::*member) {
    return {[member](Flow& f, const json& v) {
                if (!v.is_boolean()) return false;
                f.*member = v.get<bool>();
                return true;
            },
            [member](Flow& f, const std::string& t) {
                if (t != "true" && t != "false") return false;
                f.*member = t == "true";
                return true;
            }};
}

Field TextField(std::string Flow::*member) {
    return {[member](Flow& f, const json& v) {
                if (!v.is_string()) return false;
                f.*member = v.get<std::string>();
                return true;
            },
            [member](Flow& f, const std::string& t) {
                f.*member = t;
                return true;
            }};
}

Field StateField(Flow::DesktopSetupState Flow::*member) {
    auto parse = [member](Flow& f, const std::string& t) {
        Flow::DesktopSetupState state;
        if (!Flow::TryParseState(t, state)) return false;
        f.*member = state;
        return true;
    };
    return {[parse](Flow& f, const json& v) { return v.is_string() && parse(f, v.get<std::string>()); }, parse};
}

Field ColorField(engine::Color Flow::*member) {
    auto parse = [member](Flow& f, const std::string& t) {
        if (t.size() != 9 || t[0] != '#') return false;
        auto color = ui::ParseColor(t);
        if (!color) return false;
        f.*member = *color;
        return true;
    };
    return {[parse](Flow& f, const json& v) { return v.is_string() && parse(f, v.get<std::string>()); }, parse};
}

Field VectorField(engine::Vector2 Flow::*member) {
    return {[member](Flow& f, const json& v) {
                if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
                f.*member = {v[0].get<float>(), v[1].get<float>()};
                return true;
            },
            [member](Flow& f, const std::string& t) {
                const auto comma = t.find(',');
                if (comma == std::string::npos) return false;
                auto x = Number(t.substr(0, comma));
                auto y = Number(t.substr(comma + 1));
                if (!x || !y) return false;
                f.*member = {static_cast<float>(*x), static_cast<float>(*y)};
                return true;
            }};
}

// The page copy records: only from the scene's block.
Field CopyField() {
    return {[](Flow& f, const json& v) {
                if (!v.is_array()) return false;
                std::vector<Flow::DesktopSetupPageCopy> records;
                for (const json& item : v) {
                    Flow::DesktopSetupPageCopy record;
                    if (!item.is_object() || !Flow::TryParseState(item.value("state", ""), record.state)) return false;
                    record.mainTitle = item.value("mainTitle", "");
                    record.mainDescription = item.value("mainDescription", "");
                    records.push_back(std::move(record));
                }
                f.copyByState = std::move(records);
                return true;
            },
            {}};
}

const std::map<std::string, Field>& Fields() {
    static const std::map<std::string, Field> fields = [] {
        std::map<std::string, Field> m;
#define VIREL_BOOL(name) m[#name] = BoolField(&Flow::name)
#define VIREL_NUM(name) m[#name] = NumberField(&Flow::name)
#define VIREL_TEXT(name) m[#name] = TextField(&Flow::name)
        VIREL_BOOL(startInReconnectFallbackMode);
        VIREL_BOOL(skipDesktopOnboardingWhenComplete);
        VIREL_BOOL(replayDesktopOnboardingOnStartForTesting);
        VIREL_NUM(promptDelaySeconds);
        VIREL_BOOL(serialOnlyForZento);
        for (auto [name, member] : std::initializer_list<std::pair<const char*, bool Flow::*>>{
                 {"showConnectButtonOnBase", &Flow::showConnectButtonOnBase},
                 {"showConnectButtonOnConnecting", &Flow::showConnectButtonOnConnecting},
                 {"showConnectButtonOnConnected", &Flow::showConnectButtonOnConnected},
                 {"showConnectButtonOnFailure", &Flow::showConnectButtonOnFailure},
                 {"showDeviceNameOnBase", &Flow::showDeviceNameOnBase},
                 {"showDeviceNameOnConnecting", &Flow::showDeviceNameOnConnecting},
                 {"showDeviceNameOnConnected", &Flow::showDeviceNameOnConnected},
                 {"showDeviceNameOnPersonalize", &Flow::showDeviceNameOnPersonalize},
                 {"showDeviceNameOnPermissions", &Flow::showDeviceNameOnPermissions},
                 {"showDfuCheckOnChecking", &Flow::showDfuCheckOnChecking},
                 {"showActionsPrimaryConnectOnNoNetwork", &Flow::showActionsPrimaryConnectOnNoNetwork},
                 {"showActionsSecondaryOnBase", &Flow::showActionsSecondaryOnBase},
                 {"showActionsSecondaryOnPersonalize", &Flow::showActionsSecondaryOnPersonalize},
                 {"showActionsSecondaryOnPermissions", &Flow::showActionsSecondaryOnPermissions},
                 {"showActionsSecondaryOnFailure", &Flow::showActionsSecondaryOnFailure},
                 {"showButtons2OnPersonalize", &Flow::showButtons2OnPersonalize},
                 {"showButtons2OnPermissions", &Flow::showButtons2OnPermissions},
                 {"showRightActionsPrimaryOnPersonalize", &Flow::showRightActionsPrimaryOnPersonalize},
                 {"showRightActionsPrimaryOnPermissions", &Flow::showRightActionsPrimaryOnPermissions},
                 {"showRightContentBodyOnPersonalize", &Flow::showRightContentBodyOnPersonalize},
                 {"showRightContentBodyOnPermissions", &Flow::showRightContentBodyOnPermissions},
                 {"showRightContentSecondaryOnPersonalize", &Flow::showRightContentSecondaryOnPersonalize},
                 {"showRightContentSecondaryOnPermissions", &Flow::showRightContentSecondaryOnPermissions},
                 {"keepBaseCopyWhileConnecting", &Flow::keepBaseCopyWhileConnecting},
                 {"keepPermissionsCopyOnNoNetwork", &Flow::keepPermissionsCopyOnNoNetwork},
                 {"manualBleSelectionEnabled", &Flow::manualBleSelectionEnabled},
                 {"useManualBleSelectionForReconnectFallback", &Flow::useManualBleSelectionForReconnectFallback},
                 {"showFailureOnTimeout", &Flow::showFailureOnTimeout},
                 {"disconnectConnectedDesktopDeviceBeforeNewConnect", &Flow::disconnectConnectedDesktopDeviceBeforeNewConnect},
                 {"showBluetoothPromptOnConnect", &Flow::showBluetoothPromptOnConnect},
                 {"openWindowsBluetoothSettingsOnPrompt", &Flow::openWindowsBluetoothSettingsOnPrompt},
                 {"demoModeAutoConnectOnLaunch", &Flow::demoModeAutoConnectOnLaunch},
                 {"demoModeSkipOnboardingAfterAutoConnect", &Flow::demoModeSkipOnboardingAfterAutoConnect},
                 {"demoModeAutoRetryWhileDisconnected", &Flow::demoModeAutoRetryWhileDisconnected},
                 {"useUsbFallbackWhenBleUnavailable", &Flow::useUsbFallbackWhenBleUnavailable},
                 {"useUsbFallbackWhenBluetoothDeclined", &Flow::useUsbFallbackWhenBluetoothDeclined},
                 {"showUsbFallbackDetectedDeviceRow", &Flow::showUsbFallbackDetectedDeviceRow},
                 {"useLightweightDeviceNameFetchOnOnboarding", &Flow::useLightweightDeviceNameFetchOnOnboarding},
                 {"skipDeviceInit", &Flow::skipDeviceInit},
                 {"showNotificationsPromptOnConnect", &Flow::showNotificationsPromptOnConnect},
                 {"skipFirmwareCheck", &Flow::skipFirmwareCheck},
                 {"skipToNextScreenWhenUpToDate", &Flow::skipToNextScreenWhenUpToDate},
                 {"desktopCalibrationEnabled", &Flow::desktopCalibrationEnabled}})
            m[name] = BoolField(member);
        for (auto [name, member] : std::initializer_list<std::pair<const char*, float Flow::*>>{
                 {"connectTimeoutSeconds", &Flow::connectTimeoutSeconds},
                 {"desktopDeviceSwitchDisconnectTimeoutSeconds", &Flow::desktopDeviceSwitchDisconnectTimeoutSeconds},
                 {"desktopDeviceSwitchDisconnectSettleSeconds", &Flow::desktopDeviceSwitchDisconnectSettleSeconds},
                 {"demoModeRetryDelaySeconds", &Flow::demoModeRetryDelaySeconds},
                 {"serialOnlyConnectTimeoutSeconds", &Flow::serialOnlyConnectTimeoutSeconds},
                 {"detectedDevicesTopGap", &Flow::detectedDevicesTopGap},
                 {"detectedDevicesBottomPadding", &Flow::detectedDevicesBottomPadding},
                 {"detectedDevicesHeaderGap", &Flow::detectedDevicesHeaderGap},
                 {"detectedDevicesRowGap", &Flow::detectedDevicesRowGap},
                 {"deviceNameFetchTimeoutSeconds", &Flow::deviceNameFetchTimeoutSeconds},
                 {"manualBlePairedMinimumSeconds", &Flow::manualBlePairedMinimumSeconds},
                 {"initDelaySeconds", &Flow::initDelaySeconds},
                 {"firmwareVersionTimeoutSeconds", &Flow::firmwareVersionTimeoutSeconds}})
            m[name] = NumberField(member);
        VIREL_NUM(onboardingProgressTotalSteps);
        VIREL_NUM(deviceNameMaxLength);
        for (auto [name, member] : std::initializer_list<std::pair<const char*, std::string Flow::*>>{
                 {"permissionsTitle", &Flow::permissionsTitle},
                 {"permissionsDescription", &Flow::permissionsDescription},
                 {"firmwareRestartTitle", &Flow::firmwareRestartTitle},
                 {"firmwareRestartDescription", &Flow::firmwareRestartDescription},
                 {"manualBleSelectionTitle", &Flow::manualBleSelectionTitle},
                 {"manualBleSelectionDescription", &Flow::manualBleSelectionDescription},
                 {"manualBleSelectionStatusTitle", &Flow::manualBleSelectionStatusTitle},
                 {"manualBleSelectionStatusDescription", &Flow::manualBleSelectionStatusDescription},
                 {"manualBlePairingStatusTitle", &Flow::manualBlePairingStatusTitle},
                 {"manualBlePairingStatusDescription", &Flow::manualBlePairingStatusDescription},
                 {"manualBlePairedStatusTitle", &Flow::manualBlePairedStatusTitle},
                 {"manualBlePairedStatusDescription", &Flow::manualBlePairedStatusDescription},
                 {"windowsBluetoothSettingsUri", &Flow::windowsBluetoothSettingsUri},
                 {"bluetoothDeclineUsbFallbackButtonText", &Flow::bluetoothDeclineUsbFallbackButtonText},
                 {"usbFallbackDetectedDeviceName", &Flow::usbFallbackDetectedDeviceName},
                 {"detectedDevicesHeading", &Flow::detectedDevicesHeading}})
            m[name] = TextField(member);
        m["initialState"] = StateField(&Flow::initialState);
        m["nextStateAfterUpdateCheck"] = StateField(&Flow::nextStateAfterUpdateCheck);
        m["stateAfterUpToDate"] = StateField(&Flow::stateAfterUpToDate);
        m["deviceNameInputFetchingColor"] = ColorField(&Flow::deviceNameInputFetchingColor);
        m["detectedDevicesPreferredSize"] = VectorField(&Flow::detectedDevicesPreferredSize);
        m["copyByState"] = CopyField();
        // A sprite under the built-in resources, by its path there.
        m["assemblyPlayIconSprite"] = {[](Flow& f, const json& v) {
                                           if (!v.is_string()) return false;
                                           f.assemblyPlayIconSprite = ui::Sprite::LoadResource(v.get<std::string>());
                                           return f.assemblyPlayIconSprite != nullptr;
                                       },
                                       nullptr};
#undef VIREL_BOOL
#undef VIREL_NUM
#undef VIREL_TEXT
        return m;
    }();
    return fields;
}

GameObject* Part(GameObject& root, std::string_view path) {
    engine::Transform* found = root.transform().Find(path);
    if (!found) engine::Debug::LogWarning("[MainDesktop] Missing " + std::string(path));
    return found ? &found->gameObject() : nullptr;
}

void ApplyFlowSettings(Flow& flow, const json& block) {
    if (!block.is_object()) return;
    for (const auto& [name, value] : block.items()) {
        auto it = Fields().find(name);
        if (it == Fields().end() || !it->second.fromJson(flow, value))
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
    auto it = Fields().find(name);
    if (it == Fields().end()) {
        error = "DesktopSetupFlowController has no setting '" + name + "'";
        return false;
    }
    if (!it->second.fromText) {
        error = "the setting '" + name + "' cannot be set from the command line";
        return false;
    }
    if (!it->second.fromText(flow, value)) {
        error = "bad value '" + value + "' for the setting '" + name + "'";
        return false;
    }
    return true;
}

}  // namespace virel::desktop
