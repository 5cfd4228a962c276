/*
 * Finds the modals and their buttons, connects the clicks, and switches the modals so that showing
 * one hides the other. Bind comes before WireButtons, which subscribes to the buttons collected
 * there. Each show or hide ends in RefreshDimmingLayer, which works out the layer's state from
 * what is visible now instead of counting openings and closings. The Scent Lab's info modal runs
 * itself; here it is only asked whether it is visible, offered the overlay click, or closed.
 */
#include "desktop/home/DesktopHomeModals.h"

#include <string>
#include <string_view>

#include "desktop/home/DesktopHomeSceneParts.h"
#include "desktop/home/DesktopHomeScreenController.h"
#include "platform/engine/Log.h"
#include "views/cassette/CassetteGaugePanelController.h"
#include "views/scentlab/ScentLabScentInfoModalController.h"
#include "views/scentlab/ViewSearch.h"

namespace virel::desktop {

using engine::GameObject;
using views::SetActiveIfDifferent;
namespace parts = home_parts;

void DesktopHomeModals::Bind() {
    GameObject& home = home_.gameObject();
    std::vector<std::string> missing;
    const auto find = [&](const std::string& path) -> GameObject* {
        GameObject* found = parts::At(home, path);
        if (!found) missing.push_back(path);
        return found;
    };
    if (!refs_.desktopOverlay) refs_.desktopOverlay = find(home_.desktopOverlayPath);
    if (!refs_.cassetteModal) refs_.cassetteModal = find(home_.cassetteModalPath);
    if (!refs_.scentModal) refs_.scentModal = find(home_.scentModalPath);
    // This is a component of the home object itself, not a path below it, so its absence is not
    // among the logged paths.
    if (!refs_.scentInfoModal) refs_.scentInfoModal = home.GetComponent<views::ScentLabScentInfoModalController>();
    if (!refs_.cassetteGaugePanel)
        if (GameObject* go = find(home_.cassetteGaugePanelPath))
            refs_.cassetteGaugePanel = go->GetComponent<views::CassetteGaugePanelController>();

    const auto buttonsNamed = [](GameObject& root, std::string_view name, std::vector<engine::Ref<ui::Button>>& into) {
        // Matching objects serve as buttons even if designed without one: Ensure supplies the
        // component.
        for (GameObject* go : parts::AllNamed(root, name)) into.emplace_back(parts::Ensure<ui::Button>(*go));
    };
    // Cleared once before both searches, because the cassette list collects buttons from the home
    // screen's right column and from the Scent Lab's.
    refs_.cassetteDetailButtons.clear();
    refs_.scentInfoButtons.clear();
    if (GameObject* right = find(home_.rightColumnRootPath)) {
        buttonsNamed(*right, "btn - Button See Cassette Detail", refs_.cassetteDetailButtons);
        buttonsNamed(*right, "btn - Button Scent Category Info", refs_.scentInfoButtons);
    }
    if (GameObject* labRight = find(home_.scentLabRightColumnRootPath))
        buttonsNamed(*labRight, "btn - Button Cassette info", refs_.cassetteDetailButtons);

    if (missingLogged_) return;
    missingLogged_ = true;
    for (const std::string& path : missing)
        engine::Debug::LogWarning("[DesktopHomeScreenController] Modal object not found: '" + path + "'.", &home_);
}

void DesktopHomeModals::WireButtons(const Handlers& handlers) {
    clicks_.Clear();
    const auto wire = [this](ui::Button* button, const std::function<void()>& handler) {
        if (button) clicks_.Add(button->onClick.Subscribe(home_, handler));
    };
    for (auto& b : refs_.cassetteDetailButtons) wire(b.Get(), handlers.cassetteDetails);
    for (auto& b : refs_.scentInfoButtons) wire(b.Get(), handlers.scentInfo);
    // The close buttons are looked up at each wiring and not kept; a path that finds nothing is
    // passed over without a log line.
    for (std::string_view path :
         {"Modal Actions Cassette Gauge Inf/Container Casette Gauge Info/Content Header/btn - Button Icon Close",
          "Modal Actions Scent Category Inf/Container Scent Category Info an/Content Header/Button Icon Close"})
        if (GameObject* go = parts::At(home_.gameObject(), path)) wire(parts::Ensure<ui::Button>(*go), handlers.close);
    // Unlike the buttons above, the layer is wired only if it already has a Button; none is added.
    if (GameObject* dim = refs_.desktopOverlay.Get())
        if (auto* button = dim->GetComponent<ui::Button>()) wire(button, handlers.dimmingLayer);
}

void DesktopHomeModals::ShowCassette() {
    SetActiveIfDifferent(refs_.cassetteModal.Get(), true);
    // The panel is told after its modal has been switched on, so it is notified with the modal's
    // active flag already set.
    if (auto* panel = refs_.cassetteGaugePanel.Get()) panel->OnModalOpened();
    SetActiveIfDifferent(refs_.scentModal.Get(), false);
    // Has to come last, as it reads the active flags set above. Going from scent to cassette, it
    // sees one modal on and the layer stays lit.
    RefreshDimmingLayer();
}

void DesktopHomeModals::ShowScent() {
    SetActiveIfDifferent(refs_.scentModal.Get(), true);
    SetActiveIfDifferent(refs_.cassetteModal.Get(), false);
    RefreshDimmingLayer();
}

void DesktopHomeModals::HideAll() {
    SetActiveIfDifferent(refs_.cassetteModal.Get(), false);
    SetActiveIfDifferent(refs_.scentModal.Get(), false);
    // Close is called only when the info modal shows something, so hiding everything twice does
    // not close it twice.
    if (auto* modal = refs_.scentInfoModal.Get(); modal && modal->IsAnyModalVisible()) modal->Close();
    RefreshDimmingLayer();
}

void DesktopHomeModals::HandleDimmingLayerPressed() {
    views::ScentLabScentInfoModalController* modal = refs_.scentInfoModal.Get();
    // If the info modal takes the click, the cassette and scent modals stay as they are. If it
    // declines, or there is none, everything closes.
    if (!modal || !modal->TryHandleOverlayClose()) HideAll();
    // Needed for the case where the info modal took the click: HideAll did not run then, and the
    // info modal's visibility may have changed.
    RefreshDimmingLayer();
}

void DesktopHomeModals::RefreshDimmingLayer() {
    // The modals are judged by their own active flag, whatever the state of their parents. One of
    // the three conditions is enough to keep the layer on.
    const bool on = (refs_.cassetteModal && refs_.cassetteModal->activeSelf()) ||
                    (refs_.scentModal && refs_.scentModal->activeSelf()) ||
                    (refs_.scentInfoModal && refs_.scentInfoModal->IsAnyModalVisible());
    SetActiveIfDifferent(refs_.desktopOverlay.Get(), on);
}

}  // namespace virel::desktop
