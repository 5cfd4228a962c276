/*
 * Registers two scenes that show the scent info modal. Each builder adds the odor catalog,
 * instantiates its scene description, and attaches the card list and then the modal to named parts
 * of that tree. The desktop scene also adds a component that keeps an overlay in step with the
 * modal's visibility event. Named parts that are missing are logged and skipped, so a scene can
 * come up incomplete.
 */
#include "views/scentlab/ScentInfoScenes.h"

#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/scene/SceneDescription.h"
#include "views/scentlab/ScentLabCardListController.h"
#include "views/scentlab/ScentLabScenes.h"
#include "views/scentlab/ScentLabScentInfoModalController.h"
#include "views/scentlab/ViewSearch.h"

namespace virel::views {

using engine::GameObject;
using Modal = ScentLabScentInfoModalController;

namespace {

// The root is compared too, since the wanted part can be the top object of the instantiated tree.
GameObject* Part(GameObject& root, std::string_view name) {
    GameObject* found = root.name() == name ? &root : FindDescendantNamed(root, name);
    if (!found) engine::Debug::LogWarning("[ScentInfoScenes] Missing " + std::string(name) + " under " + root.name());
    return found;
}

// Stands in for the desktop home's own overlay: shown while the modal or its confirmation is, and
// its clicks go to the modal first.
class ScentInfoDesktopOverlayPreview final : public engine::Component {
    VIREL_COMPONENT("ScentInfoDesktopOverlayPreview")
public:
    void Bind(GameObject* overlay, Modal* modal) {
        overlay_ = overlay;
        modal_ = modal;
        if (auto* button = overlay ? overlay->GetComponent<ui::Button>() : nullptr)
            button->onClick.Add(*this, [this] {
                // A click the modal does not handle as an overlay close still closes it.
                if (modal_ && !modal_->TryHandleOverlayClose()) modal_->Close();
            });
        // The visibility event only tells of later changes, so the state at binding time has to be
        // applied here.
        Refresh();
    }

protected:
    void OnEnable() override {
        modalVisibility_ = Modal::ModalVisibilityChanged.Subscribe(*this, [this] { Refresh(); });
    }
    void OnDisable() override { modalVisibility_.Reset(); }

private:
    void Refresh() {
        if (overlay_) overlay_->SetActive(modal_ && modal_->IsAnyModalVisible());
    }
    engine::Ref<GameObject> overlay_;
    engine::Ref<Modal> modal_;
    engine::Subscription modalVisibility_;
};

// Gives null when the asset yields no tree or the prefab root is missing, which the desktop scene
// checks before adding its overlay.
GameObject* BuildScene(const char* asset, const char* prefabRootName) {
    AddOdorCatalog();
    GameObject* root = ui::SceneDescription::Instantiate(std::string_view(asset));
    if (!root) return nullptr;
    if (GameObject* list = Part(*root, "Scent Lab Card List")) AttachScentLabCardList(*list);
    GameObject* host = Part(*root, prefabRootName);
    if (host) AttachScentInfoModal(*host);
    return host;
}

}  // namespace

Modal* AttachScentInfoModal(GameObject& prefabRoot) {
    // The selector first, so the modal finds it when it wires itself.
    for (std::string_view name : {"Content Scent Intensity levels", "Container Mobile Scent Intensity"})
        if (GameObject* selector = FindDescendantNamed(prefabRoot, name)) AttachIntensitySelector(*selector);
    // An existing modal is returned, so a second call on the same root adds no second controller.
    if (auto* modal = prefabRoot.GetComponent<Modal>()) return modal;
    return prefabRoot.AddComponent<Modal>();
}

void RegisterScentInfoScenes() {
    engine::SceneManager::Register("ScentInfo", [](engine::Scene&) { BuildScene("scenes/ScentInfo", "Scent Info Drawer"); });
    engine::SceneManager::Register("ScentInfoDesktop", [](engine::Scene&) {
        GameObject* host = BuildScene("scenes/ScentInfoDesktop", "Scent Info Modal Desktop");
        if (!host) return;
        host->AddComponent<ScentInfoDesktopOverlayPreview>()->Bind(Part(*host, "Desktop Overlay"),
                                                                   host->GetComponent<Modal>());
    });
}

}  // namespace virel::views
