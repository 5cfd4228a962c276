// Clicks routed from injected input through the input module and the bridge, frame by frame on the
// virtual clock.
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/uidoc/InputBridge.h"
#include "tests/platform/uidoc/UiDocTest.h"

namespace virel::uidoc::testing {
namespace {

using engine::Engine;
using input::InputInjection;

// Records, in its Update, the clicks seen so far, so a test can tell which frame they came in.
class ClickWatcher final : public engine::Component {
    VIREL_COMPONENT("Test.ClickWatcher")
public:
    const std::vector<std::string>* clicks = nullptr;
    std::vector<size_t> seenInUpdate;

protected:
    void Update() override { seenInUpdate.push_back(clicks->size()); }
};

class InputBridgeTest : public UiDocTest {
protected:
    void SetUp() override {
        UiDocTest::SetUp();
        root->style.flexGrow = 1;
        // A card with a label inside at the panel's top-left, a button below it.
        card = Add(root, "card", Size(200, 100));
        label = Add<Label>(card.get(), "label", Size(100, 40));
        button = Add<Button>(root, "btn-play", Size(200, 60));
        card->clicked.Add([this] { clicks.push_back("card"); });
        label->clicked.Add([this] { clicks.push_back("label"); });
        button->clicked.Add([this] { clicks.push_back("button"); });
        UiDocumentInputBridge::EnsureOn(document->gameObject());
        Engine::Step();  // laid out
    }

    // A screen point (bottom-left origin) for a panel point of the 400 x 800 screen.
    static Vector2 Screen(float x, float y) { return {x, 800 - y}; }

    std::shared_ptr<Element> card, label, button;
    std::vector<std::string> clicks;
};

TEST_F(InputBridgeTest, ATapClicksThePressedElementAndBubblesToItsParentsInTheFrameOfTheRelease) {
    auto* watcher = engine::GameObject::Create("Watcher")->AddComponent<ClickWatcher>();
    watcher->clicks = &clicks;
    Engine::Step();
    watcher->seenInUpdate.clear();
    InputInjection::Tap(Screen(50, 20));
    Engine::Step();  // down
    EXPECT_TRUE(clicks.empty());
    Engine::Step();  // up: the click comes before Update
    EXPECT_EQ(clicks, (std::vector<std::string>{"label", "card"}));
    EXPECT_EQ(watcher->seenInUpdate, (std::vector<size_t>{0, 2}));
    clicks.clear();
    InputInjection::Tap(Screen(150, 130));
    Engine::RunFrames(3);
    EXPECT_EQ(clicks, (std::vector<std::string>{"button"}));
    EXPECT_EQ(UiDocumentInputBridge::EnsureOn(document->gameObject()),
              document->gameObject().GetComponent<UiDocumentInputBridge>());
}

TEST_F(InputBridgeTest, AReleaseOffThePressedElementOrNowhereClicksNothing) {
    struct Case {
        const char* what;
        Vector2 down, up;
    } cases[] = {
        {"card to button", Screen(150, 80), Screen(150, 130)},
        {"button to card", Screen(150, 130), Screen(150, 80)},
        {"empty panel", Screen(300, 500), Screen(300, 500)},
    };
    for (const Case& c : cases) {
        InputInjection::TouchDown(0, c.down);
        InputInjection::TouchMove(0, c.up);
        InputInjection::TouchUp(0, c.up);
        Engine::RunFrames(4);
        EXPECT_TRUE(clicks.empty()) << c.what;
    }
    // Pressed on the label, released on the card beside it: the label was pressed, so nothing.
    InputInjection::TouchDown(0, Screen(50, 20));
    InputInjection::TouchMove(0, Screen(150, 80));
    InputInjection::TouchUp(0, Screen(150, 80));
    Engine::RunFrames(4);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(InputBridgeTest, NothingIsRoutedWithoutAnEnabledBridge) {
    document->gameObject().GetComponent<UiDocumentInputBridge>()->SetEnabled(false);
    InputInjection::Tap(Screen(150, 130));
    Engine::RunFrames(3);
    EXPECT_TRUE(clicks.empty());
    document->gameObject().GetComponent<UiDocumentInputBridge>()->SetEnabled(true);
    InputInjection::Tap(Screen(150, 130));
    Engine::RunFrames(3);
    EXPECT_EQ(clicks, (std::vector<std::string>{"button"}));
}

TEST_F(InputBridgeTest, TheTopmostDocumentTakesThePressUnlessItsElementsIgnorePicking) {
    auto* overlay = engine::GameObject::Create("Overlay")->AddComponent<UiDocument>();
    overlay->sortingOrder = 10;
    overlay->rootVisualElement()->style.flexGrow = 1;
    auto panel = Add(overlay->rootVisualElement(), "debug-overlay", Size(400, 400));
    panel->clicked.Add([this] { clicks.push_back("overlay"); });
    Engine::Step();
    InputInjection::Tap(Screen(150, 130));
    Engine::RunFrames(3);
    EXPECT_EQ(clicks, (std::vector<std::string>{"overlay"}));
    clicks.clear();
    panel->pickingMode = PickingMode::Ignore;
    InputInjection::Tap(Screen(150, 130));
    Engine::RunFrames(3);
    EXPECT_EQ(clicks, (std::vector<std::string>{"button"}));
}

TEST_F(InputBridgeTest, AHandlerMayRebuildTheTreeAndARemovedElementIsNotClicked) {
    button->clicked.Add([this] { root->Clear(); });
    InputInjection::Tap(Screen(150, 130));
    Engine::RunFrames(3);
    EXPECT_EQ(clicks, (std::vector<std::string>{"button"}));
    EXPECT_EQ(root->childCount(), 0);
    // Pressed, then taken out of the document before the release.
    root->Add(card);
    Engine::Step();
    clicks.clear();
    InputInjection::TouchDown(0, Screen(150, 80));
    Engine::Step();
    card->RemoveFromHierarchy();
    InputInjection::TouchUp(0, Screen(150, 80));
    Engine::RunFrames(2);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(InputBridgeTest, OnADesktopTheMouseClicks) {
    engine::Application::SetPlatform(engine::RuntimePlatform::WindowsPlayer);
    InputInjection::MouseMove(Screen(150, 130));
    InputInjection::MouseDown(0);
    InputInjection::MouseUp(0);
    Engine::RunFrames(4);
    EXPECT_EQ(clicks, (std::vector<std::string>{"button"}));
}

}  // namespace
}  // namespace virel::uidoc::testing
