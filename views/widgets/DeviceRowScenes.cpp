/*
 * Builds the registered scene on demand: the description is instantiated, matching objects get the
 * row component, and each row gets its tap target before its look and interactivity are set. The
 * rows are also handed to a small component on the scene root, which polls the link in its Update
 * and copies a new device name into their labels. Nothing is built when the description yields no
 * root.
 */
#include "views/widgets/DeviceRowScenes.h"

#include <string>
#include <vector>

#include "link/connection/ConnectionManager.h"
#include "platform/engine/Scene.h"
#include "platform/ui/scene/SceneDescription.h"
#include "views/widgets/MobileDetectedDeviceRowView.h"

namespace virel::views {

namespace {

constexpr std::string_view kRowName = "Container Mobile Detected Device";

// Stands in for the pairing page's scan list: writes the name of the device the link found into
// each row while it changes.
class DetectedDeviceNamePreview final : public engine::Component {
    VIREL_COMPONENT("DetectedDeviceNamePreview")
public:
    std::vector<engine::Ref<MobileDetectedDeviceRowView>> rows;

protected:
    void Update() override {
        const Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance();
        const std::string name = link ? link->GetDeviceName() : std::string();
        // An empty name leaves the labels as they are, so losing the link does not blank them.
        // Because shown_ limits writing to real changes, a row added to the list later would wait
        // for the next change.
        if (name.empty() || name == shown_) return;
        shown_ = name;
        for (auto& row : rows)
            if (row && row->DeviceNameText()) row->DeviceNameText()->text = name;
    }

private:
    std::string shown_;
};

}  // namespace

void AttachDetectedDeviceRows(engine::GameObject& root) {
    root.VisitSubtree(true, [](engine::GameObject& go) {
        if (go.name() == kRowName && !go.GetComponent<MobileDetectedDeviceRowView>())
            go.AddComponent<MobileDetectedDeviceRowView>();
        return true;
    });
}

void RegisterDeviceRowScenes() {
    engine::SceneManager::Register("DeviceRows", [](engine::Scene&) {
        engine::GameObject* root = ui::SceneDescription::Instantiate(std::string_view("scenes/DeviceRows"));
        if (!root) return;
        AttachDetectedDeviceRows(*root);
        auto* preview = root->AddComponent<DetectedDeviceNamePreview>();
        for (auto* row : root->GetComponentsInChildren<MobileDetectedDeviceRowView>(true)) {
            // Has to precede SetActionInteractable below: this call creates the tap target and
            // switches it on, so running it later would undo a row's disabled state.
            row->EnsureSelectButton();
            preview->rows.push_back(row);
        }
        // Scan list, connecting, selected device: the three looks the pairing pages use.
        if (preview->rows.size() == 3) {
            preview->rows[0]->SetStatusVisual(false, false, true);
            preview->rows[0]->SetActionInteractable(true);
            preview->rows[1]->SetConnectingVisual(true);
            preview->rows[1]->SetActionInteractable(false);
            preview->rows[2]->SetStatusVisual(false, true, false);
            preview->rows[2]->SetActionInteractable(false);
        }
    });
}

}  // namespace virel::views
