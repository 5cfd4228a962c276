#include "admin/scene/AdminEditorPanels.h"

#include <memory>
#include <string>
#include <utility>

#include "admin/data/EditableScentManager.h"
#include "admin/editor/ScentPlaybackManager.h"
#include "admin/shell/Binding.h"
#include "admin/shell/MainPanels.h"
#include "admin/shell/Navigation.h"
#include "platform/engine/Log.h"
#include "session/catalog/OdorCatalogDatabase.h"

namespace virel::admin {

using engine::GameObject;

const std::vector<const char*>& DefaultChannelScents() {
    static const std::vector<const char*> scents = {"Rose",  "Mint",  "Lavender", "Ocean",   "Pine",  "Citrus",
                                                    "Vanilla", "Smoke", "Coffee",  "Rain",    "Cedar", "Jasmine",
                                                    "Apple", "Leather", "Grass",   "Amber"};
    return scents;
}

namespace {

// The catalogue's asset of each channel scent; one of the scent's own name where it has none.
std::vector<std::shared_ptr<const Kyt::OdorAsset>> ChannelAssets(const session::OdorCatalogDatabase& catalog) {
    std::vector<std::shared_ptr<const Kyt::OdorAsset>> assets;
    for (const char* scent : DefaultChannelScents()) {
        session::OdorAssetPtr found;
        if (catalog.TryGetOdorAsset(scent, found) && found) {
            assets.push_back(found);
            continue;
        }
        auto made = std::make_shared<Kyt::OdorAsset>(scent);
        made->odorName = scent;
        made->mixCount = 1;
        made->formulasData = {Kyt::Data::FormulaData(scent, 255)};
        assets.push_back(std::move(made));
    }
    return assets;
}

void AttachSliderRows(EditableScentManager& editor, GameObject& parent) {
    for (int k = 0; k < parent.transform().childCount(); ++k) {
        GameObject& row = parent.transform().GetChild(k)->gameObject();
        auto* slider = row.GetComponent<ui::Slider>();
        if (!slider) continue;
        editor.scentSliders.emplace_back(slider);
        auto* element = row.AddComponent<ScentSliderElement>();
        element->_slider = slider;
        element->IntensityInput = FindNamedComponent<ui::InputField>(row, "Intensity Input");
        element->ChannelNoteInput = FindNamedComponent<ui::InputField>(row, "Note Input");
        if (GameObject* preview = FindNamed(row, "Preview Button")) {
            element->playPreviewButton = preview->GetComponent<ui::Button>();
            preview->AddComponent<TubePreviewButton>()->channelIndex = k;
        }
    }
}

}  // namespace

std::vector<GameObject*> AttachEditorPanels(GameObject& root, GameObject& managers) {
    std::vector<GameObject*> panels;
    // The editor's managers wake together once wired.
    GameObject* editorManagers = GameObject::Create("Editor Managers", &managers.transform());
    editorManagers->SetActive(false);

    auto* catalog = engine::FindObjectOfType<session::OdorCatalogDatabase>(true);
    if (!catalog) catalog = editorManagers->AddComponent<session::OdorCatalogDatabase>();
    auto* playback = editorManagers->AddComponent<ScentPlaybackManager>();
    playback->coreOdorAssets = ChannelAssets(*catalog);

    GameObject* creator = FindNamed(root, "Scent Creator");
    if (creator) {
        auto* info = creator->AddComponent<MainPanelInfo>();
        info->screenState = ScreenState::ScentCreator;
        info->themeState = ThemeState::Light;
        info->footerState = FooterState::HideFooter;
        creator->AddComponent<MainPanelTransitioner>();
        panels.push_back(creator);

        playback->SendRateInput = FindNamedComponent<ui::InputField>(*creator, "SendRateInput");
        playback->PlayBurstInputField = FindNamedComponent<ui::InputField>(*creator, "PlayBurstInputField");

        auto* editor = editorManagers->AddComponent<EditableScentManager>();
        editor->previewButton = FindNamedComponent<ui::Button>(*creator, "previewButton");
        editor->saveButton = FindNamedComponent<ui::Button>(*creator, "saveButton");
        editor->backButton = FindNamedComponent<ui::Button>(*creator, "backButton");
        editor->zeroButton = FindNamedComponent<ui::Button>(*creator, "zeroButton");
        editor->_inputField = FindNamedComponent<ui::InputField>(*creator, "_inputField");
        editor->scentSlidersParent = FindNamed(*creator, "scentSlidersParent");
        if (editor->scentSlidersParent) AttachSliderRows(*editor, *editor->scentSlidersParent);

        if (editor->saveButton) {
            editor->saveButton->SetInteractable(false);
            auto* guard = editor->saveButton->gameObject().AddComponent<EditableScentConditionalButton>();
            guard->inputField = editor->_inputField;
            guard->warningObject = FindNamed(*creator, "Name Warning");
        }
        GameObject* myScents = FindNamed(root, "My Scents (New)");
        if (editor->backButton) {
            auto* back = editor->backButton->gameObject().AddComponent<NavigationButton>();
            back->isBackButton = true;
            back->targetPanel = myScents;
        }
        if (GameObject* create = myScents ? FindNamed(*myScents, "Create Button") : nullptr)
            create->AddComponent<NavigationButton>()->targetPanel = creator;
        // A scent card's edit opens the formula here.
        for (auto [card, button] : {std::pair{"MyScentPreview", "openScentButton"}, std::pair{"userScentPreviewElement", "editButton"}})
            if (GameObject* templ = FindNamed(root, card))
                if (GameObject* edit = FindNamed(*templ, button))
                    edit->AddComponent<InstantiatedNavigationButton>()->_targetPanelName = "Scent Creator";
    } else {
        engine::Debug::LogWarning("[AdminApp] No object named Scent Creator");
    }
    editorManagers->SetActive(true);
    return panels;
}

}  // namespace virel::admin
