/*
 * Registers a scene that loads a document layout and wires its taps to a controller. Start finds
 * the cards and the play button by name and subscribes handlers that call Select and PlayNext.
 * Both look the root up again through the document reference on each call and do nothing if it is
 * gone. The play counter is the only state the controller itself changes.
 */
#include "app/host/UiDocDemo.h"

#include <cfloat>
#include <string>

#include "platform/engine/Scene.h"
#include "platform/uidoc/InputBridge.h"

namespace virel::app {
namespace {

constexpr const char* kModeCards[] = {"card-master", "card-explorer", "card-discovery"};
constexpr const char* kScents[] = {"Pine", "Sweet", "Citrus", "Ocean", "Lavender"};
// Parallel to kScents: PlayNext uses one index for both, so the arrays must stay the same length.
constexpr int kIntensities[] = {200, 180, 160, 200, 140};

std::shared_ptr<uidoc::Label> Text(std::string text, const char* className) {
    auto label = std::make_shared<uidoc::Label>(std::string(), std::move(text));
    label->AddToClassList(className);
    return label;
}

}  // namespace

void UiDocDemoController::Start() {
    document_ = gameObject().GetComponent<uidoc::UiDocument>();
    uidoc::Element* root = document_ ? document_->rootVisualElement() : nullptr;
    if (!root) return;
    for (const char* name : kModeCards)
        if (uidoc::Element* card = root->Q(name)) card->clicked.Add(*this, [this, card] { Select(card); });
    if (auto* play = root->Q<uidoc::Button>("btn-play")) play->clicked.Add(*this, [this] { PlayNext(); });
}

void UiDocDemoController::Select(uidoc::Element* card) {
    uidoc::Element* root = document_ ? document_->rootVisualElement() : nullptr;
    if (!root) return;
    // Visits every card, so selecting one also clears the others; a missing name is skipped.
    for (const char* name : kModeCards)
        if (uidoc::Element* each = root->Q(name)) each->EnableInClassList("mode-card--selected", each == card);
}

void UiDocDemoController::PlayNext() {
    uidoc::Element* root = document_ ? document_->rootVisualElement() : nullptr;
    auto* log = root ? root->Q<uidoc::ScrollView>("scent-log") : nullptr;
    if (!log) return;
    // The count moves only once the list is found. The sixth press has played_ at 5, and 5 % 5 = 0
    // gives Pine again.
    const int i = played_++ % static_cast<int>(std::size(kScents));
    auto row = std::make_shared<uidoc::Element>();
    row->AddToClassList("log-row");
    row->Add(Text("PLAY", "log-row__tag"));
    row->ElementAt(0)->AddToClassList("log-row__tag--play");
    row->Add(Text(kScents[i], "log-row__label"));
    row->Add(Text("int:" + std::to_string(kIntensities[i]) + "/255", "log-row__detail"));
    log->Add(row);
    log->ScheduleAfterLayout([log] { log->verticalScroller().SetValue(FLT_MAX); });
}

void RegisterUiDocDemoScene() {
    engine::SceneManager::Register("UiDocDemo", [](engine::Scene&) {
        engine::GameObject* go = engine::GameObject::Create("UiDocDemo");
        // Kept inactive until the layout name, resolution, bridge and controller are in place.
        go->SetActive(false);
        auto* document = go->AddComponent<uidoc::UiDocument>();
        document->layoutName = "UiDocDemo";
        document->referenceResolution = {390, 844};
        document->match = 0.5f;
        uidoc::UiDocumentInputBridge::EnsureOn(*go);
        go->AddComponent<UiDocDemoController>();
        go->SetActive(true);
        document->rootVisualElement()->style.flexGrow = 1;
    });
}

}  // namespace virel::app
