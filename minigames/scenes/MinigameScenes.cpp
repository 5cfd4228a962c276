#include "minigames/scenes/MinigameScenes.h"

#include <string>

#include "minigames/memory/ScentMatchApp.h"
#include "minigames/overlay/ScentDebugOverlay.h"
#include "minigames/screens/MinigamesMenu.h"
#include "minigames/screens/ScentMatchGame.h"
#include "minigames/screens/ScreenManager.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/ui/scene/SceneDescription.h"
#include "platform/uidoc/SceneComponents.h"
#include "session/catalog/OdorCatalogDatabase.h"

namespace virel::minigames {
namespace {

using engine::GameObject;
using nlohmann::json;

class SceneNodes {
public:
    SceneNodes(GameObject& root, std::string scene) : root_(root), scene_(std::move(scene)) {}

    GameObject* Node(const json& path) const {
        if (!path.is_string()) return nullptr;
        const std::string p = path.get<std::string>();
        if (p == ".") return &root_;
        engine::Transform* t = root_.transform().Find(p);
        if (!t) engine::Debug::LogWarning("[" + scene_ + "] No node " + p);
        return t ? &t->gameObject() : nullptr;
    }
    GameObject* Node(const json& settings, const char* key) const {
        auto it = settings.find(key);
        return it == settings.end() ? nullptr : Node(*it);
    }
    template <class T>
    T* Component(const json& settings, const char* key) const {
        GameObject* node = Node(settings, key);
        return node ? node->GetComponent<T>() : nullptr;
    }

private:
    GameObject& root_;
    std::string scene_;
};

// Adds the component while its node is inactive, so it wakes with its settings in place.
template <class T, class Configure>
T* Attach(GameObject& node, Configure&& configure) {
    const bool active = node.activeSelf();
    node.SetActive(false);
    T* component = node.AddComponent<T>();
    configure(*component);
    node.SetActive(active);
    return component;
}

session::OdorCatalogDatabase* AttachCatalog(const SceneNodes& nodes, const json& settings) {
    GameObject* node = nodes.Node(settings, "path");
    if (!node) return nullptr;
    return Attach<session::OdorCatalogDatabase>(*node, [&](session::OdorCatalogDatabase& catalog) {
        catalog.forceMobileCatalog = settings.value("forceMobileCatalog", catalog.forceMobileCatalog);
    });
}

json Settings(const json& description, const char* key) {
    auto settings = description.find("settings");
    if (settings == description.end() || !settings->is_object()) return json::object();
    return settings->value(key, json::object());
}

GameObject* Load(const char* scene, json& description) {
    uidoc::RegisterSceneComponentTypes();
    auto loaded = engine::Assets::LoadJson(std::string("scenes/") + scene);
    if (!loaded) {
        engine::Debug::LogError(std::string("[") + scene + "] Missing scenes/" + scene);
        return nullptr;
    }
    description = *loaded;
    return ui::SceneDescription::Instantiate(description);
}

void BuildMinigames(engine::Scene&) {
    json description;
    GameObject* root = Load("Minigames", description);
    if (!root) return;
    const SceneNodes nodes(*root, "Minigames");
    auto* catalog = AttachCatalog(nodes, Settings(description, "odorCatalog"));

    const json overlaySettings = Settings(description, "scentDebugOverlay");
    if (GameObject* node = nodes.Node(overlaySettings, "path"))
        Attach<ScentDebugOverlay>(*node, [&](ScentDebugOverlay& overlay) {
            overlay.uiDocument = nodes.Component<uidoc::UiDocument>(overlaySettings, "uiDocument");
            overlay.enableOverlay = overlaySettings.value("enableOverlay", overlay.enableOverlay);
        });

    const json appSettings = Settings(description, "scentMatchApp");
    if (GameObject* node = nodes.Node(appSettings, "path"))
        Attach<ScentMatchApp>(*node, [&](ScentMatchApp& app) {
            app.uiDocument = nodes.Component<uidoc::UiDocument>(appSettings, "uiDocument");
            auto* own = nodes.Component<session::OdorCatalogDatabase>(appSettings, "odorCatalog");
            app.odorCatalog = own ? own : catalog;
        });
}

void BuildMinigameScreens(engine::Scene&) {
    json description;
    GameObject* root = Load("MinigameScreens", description);
    if (!root) return;
    const SceneNodes nodes(*root, "MinigameScreens");
    auto* catalog = AttachCatalog(nodes, Settings(description, "odorCatalog"));

    for (const json& screen : Settings(description, "screens").value("list", json::array())) {
        GameObject* node = nodes.Node(screen, "path");
        if (!node) continue;
        const std::string type = screen.value("type", "");
        auto* document = nodes.Component<uidoc::UiDocument>(screen, "uiDocument");
        if (type == "MinigamesMenu") {
            node->AddComponent<MinigamesMenu>()->uiDocument = document;
        } else if (type == "ScentMatchGame") {
            auto* game = node->AddComponent<ScentMatchGame>();
            game->uiDocument = document;
            auto* own = nodes.Component<session::OdorCatalogDatabase>(screen, "odorCatalog");
            game->odorCatalog = own ? own : catalog;
        } else {
            engine::Debug::LogWarning("[MinigameScreens] Unknown screen type " + type);
        }
    }

    const json stackSettings = Settings(description, "screenManager");
    if (GameObject* node = nodes.Node(stackSettings, "path"))
        Attach<ScreenManager>(*node, [&](ScreenManager& stack) {
            for (const json& path : stackSettings.value("screens", json::array()))
                if (GameObject* screen = nodes.Node(path)) stack.screens.emplace_back(screen);
            stack.defaultScreen = nodes.Node(stackSettings, "defaultScreen");
        });
}

}  // namespace

void RegisterMinigameScenes() {
    engine::SceneManager::Register("Minigames", BuildMinigames);
    engine::SceneManager::Register("MinigameScreens", BuildMinigameScreens);
}

}  // namespace virel::minigames
