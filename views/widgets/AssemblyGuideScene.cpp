/*
 * Registers a builder for the scene that instantiates its description and then attaches behaviour
 * to the parts it finds by object name. Renaming a part in the description therefore disconnects
 * its behaviour here.
 */
#include "views/widgets/AssemblyGuideScene.h"

#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/ui/controls/ScrollRect.h"
#include "platform/ui/scene/SceneDescription.h"
#include "views/scentlab/ViewSearch.h"
#include "views/widgets/AssemblyGuideVideoPlayer.h"
#include "views/widgets/LoopingProgressBar.h"
#include "views/widgets/OpenExternalUrlOnClick.h"
#include "views/widgets/ScrollRectWheelRelay.h"

namespace virel::views {

using engine::GameObject;

namespace {

constexpr const char* kScentScienceUrl = "https://www.virel.example/scent-science";

GameObject* Part(GameObject& root, std::string_view name) {
    GameObject* found = FindDescendantNamed(root, name);
    // A missing part is logged and returned as null, so Build leaves out just that feature and
    // carries on with the others.
    if (!found) engine::Debug::LogWarning("[AssemblyGuideScene] Missing " + std::string(name));
    return found;
}

void Build() {
    GameObject* root = ui::SceneDescription::Instantiate(std::string_view("scenes/AssemblyGuide"));
    if (!root) return;
    if (GameObject* video = Part(*root, "Assembly Guide Video")) {
        auto* player = video->AddComponent<AssemblyGuideVideoPlayer>();
        // Both options are set before ApplyFlowState, because that call starts playback and passes
        // them on to the player.
        player->loop = true;
        player->muted = true;
        player->ApplyFlowState(true, false, true);
    }
    if (GameObject* bar = Part(*root, "Loading Bar")) bar->AddComponent<LoopingProgressBar>();
    if (GameObject* link = Part(*root, "Text Link Scent Science"))
        link->AddComponent<OpenExternalUrlOnClick>()->Configure(kScentScienceUrl, true, 10);
    GameObject* page = Part(*root, "scroll - Assembly Guide");
    GameObject* notes = Part(*root, "Text Area Guide Notes");
    // The relay needs the page's scroll rect as its target, so it is added only when both parts
    // exist.
    if (page && notes) notes->AddComponent<ScrollRectWheelRelay>()->Configure(page->GetComponent<ui::ScrollRect>());
}

}  // namespace

void RegisterAssemblyGuideScene() { engine::SceneManager::Register("AssemblyGuide", [](engine::Scene&) { Build(); }); }

}  // namespace virel::views
