/*
 * Builds three scenes along one pattern: load the JSON description and instantiate its nodes,
 * attach the odor catalogue, then attach the logic components with their references filled in.
 * SceneNodes turns the path strings of a settings block into nodes and components, and Attach
 * holds a node inactive while its component is configured. A block or path that is absent yields
 * null, and the component it would have placed is left out. Order matters within a builder,
 * because pointers to components made earlier, such as the catalogue, are handed to later ones.
 */
#include "minigames/scenes/MinigameScenes.h"

#include <string>

#include "minigames/memory/ScentMatchApp.h"
#include "minigames/overlay/ScentDebugOverlay.h"
#include "minigames/screens/MinigamesMenu.h"
#include "minigames/screens/ScentMatchGame.h"
#include "minigames/screens/ScreenManager.h"
#include "minigames/trail/TarrowCutsceneDirector.h"
#include "minigames/trail/TarrowTrailMainMenuController.h"
#include "minigames/trail/TarrowTrailRuntimeController.h"
#include "platform/input/InputModule.h"
#include "platform/ui/events/EventSystem.h"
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

// Resolves paths against one scene's root. It holds a reference to that node, so it must not
// outlive it; the scene name just marks its warnings.
class SceneNodes {
public:
    SceneNodes(GameObject& root, std::string scene) : root_(root), scene_(std::move(scene)) {}

    // A value that is not a string gives null silently, while a path that leads nowhere gives null
    // with a warning, so a mistyped path shows up in the log.
    GameObject* Node(const json& path) const {
        if (!path.is_string()) return nullptr;
        const std::string p = path.get<std::string>();
        if (p == ".") return &root_;
        engine::Transform* t = root_.transform().Find(p);
        if (!t) engine::Debug::LogWarning("[" + scene_ + "] No node " + p);
        return t ? &t->gameObject() : nullptr;
    }
    // A key that is left out counts as an optional reference: null and no warning. Settings that
    // are not an object behave the same, since find then returns end().
    GameObject* Node(const json& settings, const char* key) const {
        auto it = settings.find(key);
        return it == settings.end() ? nullptr : Node(*it);
    }
    // Null covers three cases: no key, no node at the path, and a node without a T. Of these, just
    // the missing node is logged here.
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
    // The node's own flag is put back afterwards, not forced to true: a node the description left
    // inactive stays inactive.
    const bool active = node.activeSelf();
    node.SetActive(false);
    T* component = node.AddComponent<T>();
    configure(*component);
    node.SetActive(active);
    return component;
}

// Returns null when the block has no usable path; the builders then pass that null on as the
// fallback catalogue.
session::OdorCatalogDatabase* AttachCatalog(const SceneNodes& nodes, const json& settings) {
    GameObject* node = nodes.Node(settings, "path");
    if (!node) return nullptr;
    return Attach<session::OdorCatalogDatabase>(*node, [&](session::OdorCatalogDatabase& catalog) {
        catalog.forceMobileCatalog = settings.value("forceMobileCatalog", catalog.forceMobileCatalog);
    });
}

// Returns a copy of one block, or an empty object when the settings or the block is missing, so
// callers can use find and value without checks. An empty object has no path key, which is how a
// missing block ends in no component.
json Settings(const json& description, const char* key) {
    auto settings = description.find("settings");
    if (settings == description.end() || !settings->is_object()) return json::object();
    return settings->value(key, json::object());
}

// Gives back two things: the root as the result, null on failure, and the parsed description
// through the reference, because the builders read their settings from it after the nodes exist.
// When the asset is missing, description is left untouched.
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
            // Null here leaves the overlay to use the document on its own object.
            overlay.uiDocument = nodes.Component<uidoc::UiDocument>(overlaySettings, "uiDocument");
            overlay.enableOverlay = overlaySettings.value("enableOverlay", overlay.enableOverlay);
        });

    const json appSettings = Settings(description, "scentMatchApp");
    if (GameObject* node = nodes.Node(appSettings, "path"))
        Attach<ScentMatchApp>(*node, [&](ScentMatchApp& app) {
            app.uiDocument = nodes.Component<uidoc::UiDocument>(appSettings, "uiDocument");
            auto* own = nodes.Component<session::OdorCatalogDatabase>(appSettings, "odorCatalog");
            // A catalogue named in the block wins; otherwise the scene's shared one is used, which
            // may itself be null.
            app.odorCatalog = own ? own : catalog;
        });
}

void BuildMinigameScreens(engine::Scene&) {
    json description;
    GameObject* root = Load("MinigameScreens", description);
    if (!root) return;
    const SceneNodes nodes(*root, "MinigameScreens");
    auto* catalog = AttachCatalog(nodes, Settings(description, "odorCatalog"));

    // value returns the list by value, so it stays alive for the loop although the Settings result
    // it came from is a temporary. A reference into that temporary would dangle.
    for (const json& screen : Settings(description, "screens").value("list", json::array())) {
        GameObject* node = nodes.Node(screen, "path");
        // Skipped before value() is called on the entry: on something that is not an object, find
        // reports nothing but value throws.
        if (!node) continue;
        const std::string type = screen.value("type", "");
        auto* document = nodes.Component<uidoc::UiDocument>(screen, "uiDocument");
        if (type == "MinigamesMenu") {
            // Added without Attach: the document and catalogue are first read in the set-up that
            // Init defers by a frame, so assigning them after AddComponent is early enough.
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
    // Placed after the loop so that the screen nodes already carry their components when the stack
    // wakes.
    if (GameObject* node = nodes.Node(stackSettings, "path"))
        Attach<ScreenManager>(*node, [&](ScreenManager& stack) {
            // Paths that do not resolve are dropped, so no null is added: with the second of three
            // paths wrong, the third screen is added second.
            for (const json& path : stackSettings.value("screens", json::array()))
                if (GameObject* screen = nodes.Node(path)) stack.screens.emplace_back(screen);
            stack.defaultScreen = nodes.Node(stackSettings, "defaultScreen");
        });
}

void BuildTarrowTrail(engine::Scene&) {
    using namespace trail;
    json description;
    GameObject* root = Load("TarrowTrail", description);
    if (!root) return;
    // Checked after Load, so an event system the description brings along is found and no second
    // one is created.
    if (!engine::FindObjectOfType<ui::EventSystem>()) input::CreateEventSystem("EventSystem", false);
    const SceneNodes nodes(*root, "TarrowTrail");
    auto* catalog = AttachCatalog(nodes, Settings(description, "odorCatalog"));

    const json stage = Settings(description, "cutsceneDirector");
    // Declared outside the lambda because the runtime controller below takes this pointer. It
    // stays null when the stage has no node.
    TarrowCutsceneDirector* director = nullptr;
    if (GameObject* node = nodes.Node(stage, "path"))
        director = Attach<TarrowCutsceneDirector>(*node, [&](TarrowCutsceneDirector& d) {
            d.backgroundImage = nodes.Component<ui::Image>(stage, "backgroundImage");
            d.characterImage = nodes.Component<ui::Image>(stage, "characterImage");
            if (GameObject* character = nodes.Node(stage, "characterImage"))
                d.characterRectTransform = ui::RectTransform::Of(*character);
            d.captionPanel = nodes.Node(stage, "captionPanel");
            d.speakerText = nodes.Component<ui::Label>(stage, "speakerText");
            d.captionText = nodes.Component<ui::Label>(stage, "captionText");
            d.continueButton = nodes.Component<ui::Button>(stage, "continueButton");
            d.skipButton = nodes.Component<ui::Button>(stage, "skipButton");
        });

    const json run = Settings(description, "trailRuntime");
    TarrowTrailRuntimeController* runtime = nullptr;
    if (GameObject* node = nodes.Node(run, "path"))
        runtime = Attach<TarrowTrailRuntimeController>(*node, [&](TarrowTrailRuntimeController& c) {
            c.caseData = LoadCase(run.value("case", ""));
            // Entries that are not strings and rooms that do not load are passed over, so no null
            // pointer is added; three names of which one fails give two rooms.
            for (const json& room : run.value("rooms", json::array()))
                if (auto r = room.is_string() ? LoadRoom(room.get<std::string>()) : nullptr) c.roomLibrary.push_back(r);
            for (const json& scent : run.value("scents", json::array()))
                if (auto p = scent.is_string() ? LoadScentProfile(scent.get<std::string>()) : nullptr)
                    c.scentProfileLibrary.push_back(p);
            // The current value is passed as the default, so a key left out keeps what the
            // component sets itself.
            c.startCaseOnStart = run.value("startCaseOnStart", c.startCaseOnStart);
            c.showDebugHotspots = run.value("showDebugHotspots", c.showDebugHotspots);
            auto* own = nodes.Component<session::OdorCatalogDatabase>(run, "odorCatalog");
            c.odorCatalog = own ? own : catalog;
            c.cutsceneDirector = director;
            c.roomBackgroundImage = nodes.Component<ui::Image>(run, "roomBackgroundImage");
            if (GameObject* layer = nodes.Node(run, "hotspotLayer")) c.hotspotLayer = ui::RectTransform::Of(*layer);
            c.backButton = nodes.Component<ui::Button>(run, "backButton");
            c.leftButton = nodes.Component<ui::Button>(run, "leftButton");
            c.rightButton = nodes.Component<ui::Button>(run, "rightButton");
            c.sniffButton = nodes.Component<ui::Button>(run, "sniffButton");
            c.chooseButton = nodes.Component<ui::Button>(run, "chooseButton");
            c.targetScentButton = nodes.Component<ui::Button>(run, "targetScentButton");
            c.restartButton = nodes.Component<ui::Button>(run, "restartButton");
            c.debugHotspotToggle = nodes.Component<ui::Toggle>(run, "debugHotspotToggle");
            c.titleText = nodes.Component<ui::Label>(run, "titleText");
            c.introText = nodes.Component<ui::Label>(run, "introText");
            c.selectedPathText = nodes.Component<ui::Label>(run, "selectedPathText");
            c.statusText = nodes.Component<ui::Label>(run, "statusText");
            c.counterText = nodes.Component<ui::Label>(run, "counterText");
            c.escapeMeterRoot = nodes.Node(run, "escapeMeterRoot");
            c.escapeMeterFillImage = nodes.Component<ui::Image>(run, "escapeMeterFillImage");
            if (GameObject* handle = nodes.Node(run, "escapeMeterHandleTransform"))
                c.escapeMeterHandleTransform = ui::RectTransform::Of(*handle);
            c.escapeMeterHandleImage = nodes.Component<ui::Image>(run, "escapeMeterHandleImage");
            c.terminalPanel = nodes.Node(run, "terminalPanel");
            c.terminalTitleText = nodes.Component<ui::Label>(run, "terminalTitleText");
            c.terminalBodyText = nodes.Component<ui::Label>(run, "terminalBodyText");
            c.terminalRestartButton = nodes.Component<ui::Button>(run, "terminalRestartButton");
            c.focusReticleRoot = nodes.Node(run, "focusReticleRoot");
        });

    // Comes last, since the menu takes the runtime controller's pointer; that is null when the
    // trailRuntime block gave no node.
    const json menu = Settings(description, "trailMenu");
    if (GameObject* node = nodes.Node(menu, "path"))
        Attach<TarrowTrailMainMenuController>(*node, [&](TarrowTrailMainMenuController& m) {
            m.runtimeController = runtime;
            m.playButton = nodes.Component<ui::Button>(menu, "playButton");
            m.debugPlayButton = nodes.Component<ui::Button>(menu, "debugPlayButton");
            m.difficultyButton = nodes.Component<ui::Button>(menu, "difficultyButton");
            m.scanButton = nodes.Component<ui::Button>(menu, "scanButton");
            m.difficultyLabel = nodes.Component<ui::Label>(menu, "difficultyLabel");
            m.statusText = nodes.Component<ui::Label>(menu, "statusText");
            m.devicesPanelRoot = nodes.Node(menu, "devicesPanelRoot");
            if (GameObject* list = nodes.Node(menu, "deviceListContent")) m.deviceListContent = ui::RectTransform::Of(*list);
            m.devicesHeaderText = nodes.Component<ui::Label>(menu, "devicesHeaderText");
        });
}

}  // namespace

// The registered names match the ones the builders pass to Load, but they are separate literals:
// renaming a description file means changing the Load call, renaming a scene means changing the
// name here.
void RegisterMinigameScenes() {
    engine::SceneManager::Register("Minigames", BuildMinigames);
    engine::SceneManager::Register("MinigameScreens", BuildMinigameScreens);
    engine::SceneManager::Register("TarrowTrail", BuildTarrowTrail);
}

}  // namespace virel::minigames
