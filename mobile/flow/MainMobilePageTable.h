#pragma once
// What the phone flow knows of each page, one row per page: the step name sent to analytics, its
// object under the BLE root, the builder for a page the scene lacks, what the onboarding release
// does with it, its traits and the controller's steps on entering and leaving it. Code asks the
// table rather than comparing page numbers.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "mobile/flow/MainMobilePage.h"

namespace virel::engine {
class GameObject;
}
namespace virel::ui {
class RectTransform;
}

namespace virel::mobile {

class MainMobileFlowController;

using PageTraits = uint16_t;
namespace PageTrait {
inline constexpr PageTraits Shell = 1 << 0;        // the connected shell under the Home root
inline constexpr PageTraits Preferences = 1 << 1;  // shows the preferences view
// Counts as onboarding for the shared loading overlay and the shared auto-reconnect.
inline constexpr PageTraits Onboarding = 1 << 2;
inline constexpr PageTraits Connect = 1 << 3;  // a connection attempt is under way
// Onboarding with the link up: the shared post-connect settings reads wait for the flow.
inline constexpr PageTraits AfterConnect = 1 << 4;
inline constexpr PageTraits FirmwareInstall = 1 << 5;  // leaving these for another page cancels the install
inline constexpr PageTraits FastRefresh = 1 << 6;      // refreshed at the active interval
// Every direct child of the BLE root with the page's names switches with it, so a designed copy
// and a built one never show together.
inline constexpr PageTraits SwitchedByName = 1 << 7;
}  // namespace PageTrait

// Where a page's object lives and what the release at the end of onboarding does with it.
enum class PageLifetime {
    Shell,     // under the Home root; no object of its own
    Released,  // onboarding only: destroyed and forgotten by the release
    Kept,      // still opened after onboarding
};

struct PageRow {
    using Builder = engine::GameObject* (MainMobileFlowController::*)(ui::RectTransform* parent);
    using Step = void (*)(MainMobileFlowController&);

    Page page;
    std::string_view analyticsName = {};
    std::string_view objectName = {};   // bound by this fragment, switched and released by this exact name
    std::string_view overlayName = {};  // the native prompt drawn over the page
    Builder build = nullptr;
    PageLifetime lifetime = PageLifetime::Shell;
    PageTraits traits = 0;
    std::optional<Page> shownOver = {};  // the page that stays visible under this one
    Step enter = nullptr, leave = nullptr;

    bool Has(PageTraits trait) const { return (traits & trait) == trait; }
};

class MainMobilePageTable {
public:
    static const PageRow& Row(Page page);
    static std::span<const PageRow> Rows();
    // Whether the object of `object` is visible while `current` is the page.
    static bool Shows(Page current, Page object);

private:
    static const PageRow kRows[PageCount];
};

std::string_view PageName(Page page);
bool IsConnectedAppShellPage(Page page);
bool IsMobileOnboardingPage(Page page);

}  // namespace virel::mobile
