#pragma once
// The home screen's two modals, cassette details and scent category, shown one at a time over the
// dimming layer, which also answers to the Scent Lab's own info modal. Owns the modals, the layer,
// the cassette gauge panel, the info modal on the home object and the buttons that open or close
// a modal; closing the device overlay first stays with the home screen.
#include <functional>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/ui/controls/Selectable.h"

namespace virel::views {
class CassetteGaugePanelController;
class ScentLabScentInfoModalController;
}  // namespace virel::views

namespace virel::desktop {

class DesktopHomeScreenController;

class DesktopHomeModals {
public:
    // What the modal buttons do; the home screen decides.
    struct Handlers {
        std::function<void()> cassetteDetails, scentInfo, close, dimmingLayer;
    };

    // home is the home screen: its settings give the paths, and it owns the listeners and is the
    // context of the log lines.
    explicit DesktopHomeModals(const DesktopHomeScreenController& home) : home_(home) {}
    DesktopHomeModals(const DesktopHomeModals&) = delete;
    DesktopHomeModals& operator=(const DesktopHomeModals&) = delete;

    // Finds the modals and the layer still missing and the modal buttons afresh; each path not
    // found is logged once, at the first bind.
    void Bind();
    void WireButtons(const Handlers& handlers);

    void ShowCassette();
    void ShowScent();
    // Both modals off and the info modal closed.
    void HideAll();
    // The info modal may take the click for itself; otherwise both modals close.
    void HandleDimmingLayerPressed();
    // On exactly while a modal or the info modal shows.
    void RefreshDimmingLayer();

    engine::GameObject* DesktopOverlay() const { return refs_.desktopOverlay.Get(); }
    engine::GameObject* CassetteModal() const { return refs_.cassetteModal.Get(); }
    engine::GameObject* ScentModal() const { return refs_.scentModal.Get(); }
    const std::vector<engine::Ref<ui::Button>>& CassetteDetailButtons() const { return refs_.cassetteDetailButtons; }

private:
    struct References {
        engine::Ref<engine::GameObject> desktopOverlay, cassetteModal, scentModal;
        engine::Ref<views::ScentLabScentInfoModalController> scentInfoModal;
        engine::Ref<views::CassetteGaugePanelController> cassetteGaugePanel;
        std::vector<engine::Ref<ui::Button>> cassetteDetailButtons, scentInfoButtons;
    };

    const DesktopHomeScreenController& home_;
    References refs_;
    bool missingLogged_ = false;
    engine::SubscriptionGroup clicks_;
};

}  // namespace virel::desktop
