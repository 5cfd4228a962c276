#include "mobile/flow/MainMobileFlowSettings.h"

#include <cmath>

#include "mobile/flow/MainMobileFlowController.h"
#include "platform/engine/Text.h"
#include "platform/ui/text/RichText.h"

namespace virel::mobile {
namespace {

using C = MainMobileFlowController;
using Field = std::variant<bool C::*, int C::*, float C::*, std::string C::*, Color C::*, Vector2 C::*,
                           std::shared_ptr<ui::FontAsset> C::*>;

struct Entry {
    std::string_view name;
    Field field;
};

const Entry kFields[] = {
    {"referenceResolution", &C::referenceResolution},
    {"overrideCanvasScalerAtRuntime", &C::overrideCanvasScalerAtRuntime},
    {"screenMatchMode", &C::screenMatchMode},
    {"matchWidthOrHeight", &C::matchWidthOrHeight},
    {"overrideLayoutAtRuntime", &C::overrideLayoutAtRuntime},
    {"applyRuntimeHomeLayoutAdjustments", &C::applyRuntimeHomeLayoutAdjustments},
    {"showHomeScentIntensitySelector", &C::showHomeScentIntensitySelector},
    {"fitToSafeArea", &C::fitToSafeArea},
    {"useFullscreenOnMobile", &C::useFullscreenOnMobile},
    {"styleAndroidStatusBar", &C::styleAndroidStatusBar},
    {"androidStatusBarColor", &C::androidStatusBarColor},
    {"androidUseDarkStatusBarIcons", &C::androidUseDarkStatusBarIcons},
    {"androidDrawStatusBarBackgroundForEdgeToEdge", &C::androidDrawStatusBarBackgroundForEdgeToEdge},
    {"styleAndroidNavigationBar", &C::styleAndroidNavigationBar},
    {"androidNavigationBarColor", &C::androidNavigationBarColor},
    {"androidUseDarkNavigationBarIcons", &C::androidUseDarkNavigationBarIcons},
    {"cameraBackgroundColor", &C::cameraBackgroundColor},
    {"mobileTargetFrameRate", &C::mobileTargetFrameRate},
    {"disableNonInteractiveTextRaycasts", &C::disableNonInteractiveTextRaycasts},
    {"introStartLogoHoldSeconds", &C::introStartLogoHoldSeconds},
    {"introStartLogoFadeOutSeconds", &C::introStartLogoFadeOutSeconds},
    {"introEndLogoFadeInDelaySeconds", &C::introEndLogoFadeInDelaySeconds},
    {"introEndLogoFadeInSeconds", &C::introEndLogoFadeInSeconds},
    {"introEndLogoHoldSeconds", &C::introEndLogoHoldSeconds},
    {"connectedIconColor", &C::connectedIconColor},
    {"disconnectedIconColor", &C::disconnectedIconColor},
    {"cassetteExitHitPadding", &C::cassetteExitHitPadding},
    {"mobileBackHitPadding", &C::mobileBackHitPadding},
    {"bottomNavigationHitPadding", &C::bottomNavigationHitPadding},
    {"deviceSelectorHitPadding", &C::deviceSelectorHitPadding},
    {"deviceOverlayTopGap", &C::deviceOverlayTopGap},
    {"deviceOverlayViewportPadding", &C::deviceOverlayViewportPadding},
    {"activeUiRefreshIntervalSeconds", &C::activeUiRefreshIntervalSeconds},
    {"idleUiRefreshIntervalSeconds", &C::idleUiRefreshIntervalSeconds},
    {"connectUiTimeoutSeconds", &C::connectUiTimeoutSeconds},
    {"skipMobileFirmwareUpdateCheck", &C::skipMobileFirmwareUpdateCheck},
    {"mobileFirmwareVersionTimeoutSeconds", &C::mobileFirmwareVersionTimeoutSeconds},
    {"enableMobileFirmwareDfu", &C::enableMobileFirmwareDfu},
    {"mobileFirmwareBatteryReadTimeoutSeconds", &C::mobileFirmwareBatteryReadTimeoutSeconds},
    {"mobileFirmwareUpdateCompleteDisplaySeconds", &C::mobileFirmwareUpdateCompleteDisplaySeconds},
    {"mobileFirmwareRestartMinimumVisibleSeconds", &C::mobileFirmwareRestartMinimumVisibleSeconds},
    {"mobileFirmwareRestartReconnectTimeoutSeconds", &C::mobileFirmwareRestartReconnectTimeoutSeconds},
    {"mobileFirmwareRestartConnectAttemptTimeoutSeconds", &C::mobileFirmwareRestartConnectAttemptTimeoutSeconds},
    {"mobileFirmwareRestartMetadataTimeoutSeconds", &C::mobileFirmwareRestartMetadataTimeoutSeconds},
    {"postConnectDisconnectGuardSeconds", &C::postConnectDisconnectGuardSeconds},
    {"showBleConnectedSuccessPage", &C::showBleConnectedSuccessPage},
    {"bleConnectedSuccessHoldSeconds", &C::bleConnectedSuccessHoldSeconds},
    {"showConnectedPersonalizePage", &C::showConnectedPersonalizePage},
    {"skipMobileOnboardingWhenComplete", &C::skipMobileOnboardingWhenComplete},
    {"releaseMobileOnboardingUiAfterCompletion", &C::releaseMobileOnboardingUiAfterCompletion},
    {"unloadUnusedAssetsAfterMobileOnboardingRelease", &C::unloadUnusedAssetsAfterMobileOnboardingRelease},
    {"resetMobileOnboardingCompletePreferenceOnStartForTesting", &C::resetMobileOnboardingCompletePreferenceOnStartForTesting},
    {"applyFigmaTypographyToRuntimeText", &C::applyFigmaTypographyToRuntimeText},
    {"optimizeMobileTextForRuntime", &C::optimizeMobileTextForRuntime},
    {"disableMobileTextKerning", &C::disableMobileTextKerning},
    {"clearMobileTextFontFeatures", &C::clearMobileTextFontFeatures},
    {"replaceLegacyMontserratFontsWithInter", &C::replaceLegacyMontserratFontsWithInter},
    {"scentScienceLearnMoreUrl", &C::scentScienceLearnMoreUrl},
    {"figmaInterRegularFont", &C::figmaInterRegularFont},
    {"figmaInterMediumFont", &C::figmaInterMediumFont},
    {"figmaInterSemiBoldFont", &C::figmaInterSemiBoldFont},
    {"figmaInterBoldFont", &C::figmaInterBoldFont},
    {"figmaMontserratSemiBoldFont", &C::figmaMontserratSemiBoldFont},
    {"nativePermissionResolutionSettleSeconds", &C::nativePermissionResolutionSettleSeconds},
};

std::optional<float> ParseFloat(std::string_view text) {
    double value = 0;
    if (!engine::text::TryParseDouble(engine::text::Trim(text), value) || !std::isfinite(value)) return std::nullopt;
    return static_cast<float>(value);
}

template <class T>
MobileFlowSettingApply Setter(T C::*member, T value) {
    return [member, value](C& controller) { controller.*member = value; };
}

}  // namespace

std::variant<MobileFlowSettingApply, std::string> ParseMobileFlowSetting(std::string_view name, std::string_view value) {
    const Entry* entry = nullptr;
    for (const Entry& candidate : kFields)
        if (candidate.name == name) entry = &candidate;
    if (!entry) return "unknown mobile setting '" + std::string(name) + "'";
    const std::string bad = "bad value '" + std::string(value) + "' for the mobile setting " + std::string(name);
    return std::visit(
        [&](auto member) -> std::variant<MobileFlowSettingApply, std::string> {
            using T = std::remove_reference_t<decltype(std::declval<C&>().*member)>;
            if constexpr (std::is_same_v<T, bool>) {
                if (value == "true" || value == "1") return Setter(member, true);
                if (value == "false" || value == "0") return Setter(member, false);
                return bad;
            } else if constexpr (std::is_same_v<T, int>) {
                int parsed = 0;
                if (!engine::text::TryParseInt(engine::text::Trim(value), parsed)) return bad;
                return Setter(member, parsed);
            } else if constexpr (std::is_same_v<T, float>) {
                auto parsed = ParseFloat(value);
                if (!parsed) return bad;
                return Setter(member, *parsed);
            } else if constexpr (std::is_same_v<T, std::string>) {
                return Setter(member, std::string(value));
            } else if constexpr (std::is_same_v<T, Color>) {
                auto parsed = value.starts_with('#') ? ui::ParseColor(value) : std::nullopt;
                if (!parsed) return bad;
                return Setter(member, *parsed);
            } else if constexpr (std::is_same_v<T, Vector2>) {
                auto parts = engine::text::Split(value, ",");
                if (parts.size() != 2) return bad;
                auto x = ParseFloat(parts[0]), y = ParseFloat(parts[1]);
                if (!x || !y) return bad;
                return Setter(member, Vector2{*x, *y});
            } else {
                return "the mobile setting " + std::string(name) + " is a font and cannot be set by text";
            }
        },
        entry->field);
}

std::variant<MobileFlowSettingApply, std::string> ParseMobileFlowSetting(std::string_view name, const nlohmann::json& value) {
    if (value.is_boolean()) return ParseMobileFlowSetting(name, std::string_view(value.get<bool>() ? "true" : "false"));
    if (value.is_number_integer()) return ParseMobileFlowSetting(name, std::string_view(std::to_string(value.get<int64_t>())));
    if (value.is_number()) return ParseMobileFlowSetting(name, std::string_view(engine::text::ToInvariantString(value.get<double>())));
    if (value.is_string()) return ParseMobileFlowSetting(name, std::string_view(value.get<std::string>()));
    return "bad value " + value.dump() + " for the mobile setting " + std::string(name);
}

}  // namespace virel::mobile
