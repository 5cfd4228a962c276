/*
 * Turns the name of a mobile flow setting and a new value, given as text or as JSON, into either
 * an object that applies the change or a message saying why it was refused. Both
 * ParseMobileFlowSetting overloads look the name up in one shared table that ties names to
 * controller members. Explain then passes a success on or words the refusal. No controller is
 * touched here; the caller gets the apply object and decides when to use it.
 */
#include "mobile/flow/MainMobileFlowSettings.h"

#include "mobile/flow/MainMobileFlowController.h"
#include "platform/ui/scene/SceneSettings.h"

namespace virel::mobile {
namespace {

using C = MainMobileFlowController;
using Settings = ui::SceneSettings<C>;

// The table is built on the first call and stays unchanged afterwards. Being a function-local
// static, it is initialized once even if two threads arrive together.
const Settings& FlowSettings() {
    static const Settings settings = [] {
        Settings m;
// The setting's name is made from the member's own name, so the two cannot drift apart. It also
// means that renaming a controller member changes the name callers have to send.
#define VIREL_FIELD(name) m.Field(#name, &C::name)
        VIREL_FIELD(referenceResolution);
        VIREL_FIELD(overrideCanvasScalerAtRuntime);
        VIREL_FIELD(screenMatchMode);
        VIREL_FIELD(matchWidthOrHeight);
        VIREL_FIELD(overrideLayoutAtRuntime);
        VIREL_FIELD(applyRuntimeHomeLayoutAdjustments);
        VIREL_FIELD(showHomeScentIntensitySelector);
        VIREL_FIELD(fitToSafeArea);
        VIREL_FIELD(useFullscreenOnMobile);
        VIREL_FIELD(styleAndroidStatusBar);
        VIREL_FIELD(androidStatusBarColor);
        VIREL_FIELD(androidUseDarkStatusBarIcons);
        VIREL_FIELD(androidDrawStatusBarBackgroundForEdgeToEdge);
        VIREL_FIELD(styleAndroidNavigationBar);
        VIREL_FIELD(androidNavigationBarColor);
        VIREL_FIELD(androidUseDarkNavigationBarIcons);
        VIREL_FIELD(cameraBackgroundColor);
        VIREL_FIELD(mobileTargetFrameRate);
        VIREL_FIELD(disableNonInteractiveTextRaycasts);
        VIREL_FIELD(introStartLogoHoldSeconds);
        VIREL_FIELD(introStartLogoFadeOutSeconds);
        VIREL_FIELD(introEndLogoFadeInDelaySeconds);
        VIREL_FIELD(introEndLogoFadeInSeconds);
        VIREL_FIELD(introEndLogoHoldSeconds);
        VIREL_FIELD(connectedIconColor);
        VIREL_FIELD(disconnectedIconColor);
        VIREL_FIELD(cassetteExitHitPadding);
        VIREL_FIELD(mobileBackHitPadding);
        VIREL_FIELD(bottomNavigationHitPadding);
        VIREL_FIELD(deviceSelectorHitPadding);
        VIREL_FIELD(deviceOverlayTopGap);
        VIREL_FIELD(deviceOverlayViewportPadding);
        VIREL_FIELD(activeUiRefreshIntervalSeconds);
        VIREL_FIELD(idleUiRefreshIntervalSeconds);
        VIREL_FIELD(connectUiTimeoutSeconds);
        VIREL_FIELD(skipMobileFirmwareUpdateCheck);
        VIREL_FIELD(mobileFirmwareVersionTimeoutSeconds);
        VIREL_FIELD(enableMobileFirmwareDfu);
        VIREL_FIELD(mobileFirmwareBatteryReadTimeoutSeconds);
        VIREL_FIELD(mobileFirmwareUpdateCompleteDisplaySeconds);
        VIREL_FIELD(mobileFirmwareRestartMinimumVisibleSeconds);
        VIREL_FIELD(mobileFirmwareRestartReconnectTimeoutSeconds);
        VIREL_FIELD(mobileFirmwareRestartConnectAttemptTimeoutSeconds);
        VIREL_FIELD(mobileFirmwareRestartMetadataTimeoutSeconds);
        VIREL_FIELD(postConnectDisconnectGuardSeconds);
        VIREL_FIELD(showBleConnectedSuccessPage);
        VIREL_FIELD(bleConnectedSuccessHoldSeconds);
        VIREL_FIELD(showConnectedPersonalizePage);
        VIREL_FIELD(skipMobileOnboardingWhenComplete);
        VIREL_FIELD(releaseMobileOnboardingUiAfterCompletion);
        VIREL_FIELD(unloadUnusedAssetsAfterMobileOnboardingRelease);
        VIREL_FIELD(resetMobileOnboardingCompletePreferenceOnStartForTesting);
        VIREL_FIELD(applyFigmaTypographyToRuntimeText);
        VIREL_FIELD(optimizeMobileTextForRuntime);
        VIREL_FIELD(disableMobileTextKerning);
        VIREL_FIELD(clearMobileTextFontFeatures);
        VIREL_FIELD(replaceLegacyMontserratFontsWithInter);
        VIREL_FIELD(scentScienceLearnMoreUrl);
        // The fonts are listed although text cannot set them, so that asking for one is answered
        // with the font message and not with "unknown mobile setting".
        m.Unsettable("figmaInterRegularFont");
        m.Unsettable("figmaInterMediumFont");
        m.Unsettable("figmaInterSemiBoldFont");
        m.Unsettable("figmaInterBoldFont");
        m.Unsettable("figmaMontserratSemiBoldFont");
        VIREL_FIELD(nativePermissionResolutionSettleSeconds);
#undef VIREL_FIELD
        return m;
    }();
    return settings;
}

// Takes the parse result by value so a successful apply object can be moved out. shownValue is the
// value already formatted for reading, and appears only in the bad-value message.
std::variant<MobileFlowSettingApply, std::string> Explain(Settings::Parsed parsed, std::string_view name,
                                                          const std::string& shownValue) {
    if (auto* apply = std::get_if<Settings::Apply>(&parsed)) return std::move(*apply);
    // The apply case has returned above, so the result holds a refusal here.
    switch (std::get<Settings::Refusal>(parsed)) {
        case Settings::Refusal::UnknownName: return "unknown mobile setting '" + std::string(name) + "'";
        case Settings::Refusal::NotSettableHere:
            return "the mobile setting " + std::string(name) + " is a font and cannot be set by text";
        // Leaves the switch for the return below it, which words this case.
        case Settings::Refusal::BadValue: break;
    }
    return "bad value " + shownValue + " for the mobile setting " + std::string(name);
}

}  // namespace

// The value is quoted for the message, so text "abc" refused for matchWidthOrHeight reads: bad
// value 'abc' for the mobile setting matchWidthOrHeight. Quotes also make an empty value visible.
std::variant<MobileFlowSettingApply, std::string> ParseMobileFlowSetting(std::string_view name, std::string_view value) {
    return Explain(FlowSettings().ParseText(name, value), name, "'" + std::string(value) + "'");
}

// A JSON string is shown in single quotes without its JSON escaping, so it reads the same as in
// the text overload. Other values are dumped as JSON: true appears as true, and a list as [1,2].
std::variant<MobileFlowSettingApply, std::string> ParseMobileFlowSetting(std::string_view name, const nlohmann::json& value) {
    return Explain(FlowSettings().Parse(name, value), name,
                   value.is_string() ? "'" + value.get<std::string>() + "'" : value.dump());
}

}  // namespace virel::mobile
