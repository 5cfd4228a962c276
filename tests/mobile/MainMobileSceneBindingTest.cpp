// The shipped MainMobile scene, built as the app builds it and bound by the flow: every object that
// the flow and the views it hosts look up by name must be there, so a view missing from the scene
// fails this test instead of logging a warning at run time.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "mobile/flow/MainMobileFlowBootstrap.h"
#include "mobile/flow/MainMobileFlowController.h"
#include "mobile/flow/MainMobileScene.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Graphic.h"
#include "tests/support/EngineTest.h"
#include "views/cassette/CassetteGaugePanelController.h"
#include "views/scentlab/ScentLabCardListController.h"
#include "views/scentlab/ScentLabScentCardController.h"
#include "views/scentlab/ScentLabScentInfoModalController.h"
#include "views/scentlab/TopScentsController.h"

namespace virel::mobile {
namespace {

// Loads the shipped scene, lets the flow attach to it, then checks two things: that the references
// the flow and its views resolved are set, and that no lookup warning reached the log. The fixture
// captures the log from before the scene is built, so warnings from building and from binding both
// count. One test goes through LoadShippedScene; the other repeats its steps by hand, because it
// has to record scene objects between the load and the binding.
class MainMobileSceneBindingTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        log = std::make_shared<engine::CaptureLogSink>();
        // Added before a test body runs, so nothing logged while the scene loads is missed.
        engine::Debug::AddSink(log);
    }
    void TearDown() override {
        // Removed before the base teardown, so messages logged while the engine shuts down do not
        // land in this sink. It must be the same pointer that SetUp added.
        engine::Debug::RemoveSink(log);
        EngineTest::TearDown();
    }

    // Order matters: the scene is loaded and stepped first, and only then is the bootstrap
    // registered, so the flow binds to a scene that already exists. The result is null if no flow
    // became active, so callers must check it before use.
    MainMobileFlowController* LoadShippedScene() {
        MainMobileScene::Register();
        MainMobileScene::InstallSettings({});
        engine::SceneManager::LoadScene(std::string(MainMobileFlowController::SceneName));
        engine::Engine::Step();
        MainMobileFlowBootstrap::Register();
        engine::Engine::Step();
        return MainMobileFlowController::activeInstance();
    }

    // No view complained about an object it looked for.
    void ExpectNoMissingObjectWarnings() const {
        // Only messages of type Warning are read, and the match is by case-sensitive substring:
        // "Missing" anywhere in the line fails the test, "missing" does not. A view that words its
        // warning in another way needs its phrase added here.
        for (const auto& line : log->Messages(engine::LogType::Warning)) {
            EXPECT_EQ(line.find("Missing"), std::string::npos) << line;
            EXPECT_EQ(line.find("Could not find"), std::string::npos) << line;
            EXPECT_EQ(line.find("not found"), std::string::npos) << line;
        }
    }

    std::shared_ptr<engine::CaptureLogSink> log;
};

// Reduces a reference of any type to a bool, so that references to different component types fit
// in one table.
template <class T>
bool Found(const engine::Ref<T>& ref) {
    return ref.Get() != nullptr;
}

// The bools are computed once, when the table is built, so this must run after the flow has bound.
// Accessors that return plain pointers are compared with nullptr directly; the rest go through
// Found. A new reference on the flow is covered only once it has a row here.
void ExpectFlowReferencesFound(MainMobileFlowController& f) {
    const struct {
        const char* name;
        bool found;
    } references[] = {
        {"homeRoot", Found(f.homeRoot)},
        {"scentLabRoot", Found(f.scentLabRoot)},
        {"bleRoot", Found(f.bleRoot)},
        {"canvasRoot", f.windowChrome().canvasRoot() != nullptr},
        {"homeBackdrop", Found(f.homeBackdrop)},
        {"deviceOverlay", Found(f.deviceOverlay())},
        {"cassetteModal", Found(f.cassetteModal)},
        {"scentLabBaseContainer", Found(f.scentLabBaseContainer)},
        {"scentLabOverlay", Found(f.scentLabOverlay)},
        {"scentLabScentDetailModal", Found(f.scentLabScentDetailModal)},
        {"scentLabDialogUnchecked", Found(f.scentLabDialogUnchecked)},
        {"scentInfoModal", Found(f.scentInfoModal)},
        {"scentDetailsScrollRect", Found(f.scentDetailsScrollRect)},
        {"cassetteGaugePanel", Found(f.cassetteGaugePanel)},
        {"cassetteDetailsScrollRect", Found(f.cassetteDetailsScrollRect)},
        {"topScentsController", Found(f.topScentsController)},
        {"scentScienceLearnMoreLink", Found(f.scentScienceLearnMoreLink)},
        {"batteryLabel", Found(f.batteryLabel)},
        {"connectionIcon", Found(f.connectionIcon)},
        {"homeContentScrollRect", Found(f.homeContentScrollRect)},
        {"scentLabContentScrollRect", Found(f.scentLabContentScrollRect)},
        {"bottomNavigationRect", Found(f.bottomNavigationRect)},
        {"deviceSelectorBtn", Found(f.deviceSelectorBtn)},
        {"deviceSettingsBtn", Found(f.deviceSettingsBtn)},
        {"cassetteExitBtn", Found(f.cassetteExitBtn)},
        {"overlaySelectBtn", Found(f.overlaySelectBtn())},
        {"overlayAddBtn", Found(f.overlayAddBtn())},
        {"homeBackdropBtn", Found(f.homeBackdropBtn)},
        {"pairingStartConnectBtn", f.deviceScan().pairingStartConnectBtn() != nullptr},
        {"pairingFailedRetryBtn", f.deviceScan().pairingFailedRetryBtn() != nullptr},
        {"pairingFailedBackBtn", f.deviceScan().pairingFailedBackBtn() != nullptr},
        {"scanningBackBtn", f.deviceScan().scanningBackBtn() != nullptr},
        {"pairingBackBtn", f.deviceScan().pairingBackBtn() != nullptr},
        {"homeHomeBtn", Found(f.homeHomeBtn)},
        {"homeScentLabBtn", Found(f.homeScentLabBtn)},
        {"playDemoBtn", Found(f.playDemoBtn)},
        {"homeAppPreferencesBtn", Found(f.homeAppPreferencesBtn)},
        {"scentLabHomeBtn", Found(f.scentLabHomeBtn)},
        {"scentLabScentLabBtn", Found(f.scentLabScentLabBtn)},
        {"scentLabAppPreferencesBtn", Found(f.scentLabAppPreferencesBtn)},
        {"connectedOnwardsBtn", Found(f.connectedOnwardsBtn)},
        {"permissionPromptOverlay", Found(f.permissionPromptOverlay)},
        {"notificationPromptOverlay", Found(f.notificationPromptOverlay)},
        {"connectedDeviceNameInput", f.connectedDeviceNameInput() != nullptr},
    };
    // EXPECT rather than ASSERT, so one run reports all the missing names instead of stopping at
    // the first. The streamed name is what tells the rows apart in the output.
    for (const auto& reference : references) EXPECT_TRUE(reference.found) << reference.name;
    // The page's numeric value is also its index in the flow's pages array, so a page added below
    // PageCount is checked without touching this test, unless it joins the exceptions below. A
    // failure on index 3 prints "page 3".
    for (int page = 0; page < PageCount; ++page) {
        // Home, Scent Lab and the preferences pages are roots or views, not page objects.
        const Page p = static_cast<Page>(page);
        if (p == Page::Home || p == Page::ScentLab || p == Page::Preferences || p == Page::DeviceSettings ||
            p == Page::AppPreferences)
            continue;
        EXPECT_TRUE(f.pages[page].Get()) << "page " << page;
    }
    // These two are collections, so the check asks for at least one entry, not for a particular
    // number.
    EXPECT_FALSE(f.cassetteDetailButtons.empty());
    EXPECT_FALSE(f.connectedLabels.empty());
}

void ExpectScentInfoModalReferencesFound(views::ScentLabScentInfoModalController& m) {
    const struct {
        const char* name;
        bool found;
    } references[] = {
        {"modalRoot", Found(m.modalRoot)},
        {"mobileOverlayRoot", Found(m.mobileOverlayRoot)},
        {"modalScrollRect", Found(m.modalScrollRect)},
        {"smellButton", Found(m.smellButton)},
        {"smellButtonTmpText", Found(m.smellButtonTmpText)},
        {"closeButton", Found(m.closeButton)},
        {"scentEnabledToggle", Found(m.scentEnabledToggle)},
        {"scentNameTmpText", Found(m.scentNameTmpText)},
        {"smellsLikeTmpText", Found(m.smellsLikeTmpText)},
        {"useInGamesTmpText", Found(m.useInGamesTmpText)},
        {"scentVisualBackdropImage", Found(m.scentVisualBackdropImage)},
        {"intensityLevelController", Found(m.intensityLevelController)},
        {"disableScentConfirmModalRoot", Found(m.disableScentConfirmModalRoot)},
        {"disableScentConfirmBackButton", Found(m.disableScentConfirmBackButton)},
        {"disableScentConfirmGotItButton", Found(m.disableScentConfirmGotItButton)},
        {"disableScentConfirmDontShowToggle", Found(m.disableScentConfirmDontShowToggle)},
    };
    for (const auto& reference : references) EXPECT_TRUE(reference.found) << reference.name;
}

TEST_F(MainMobileSceneBindingTest, EveryObjectTheFlowAndItsViewsLookUpIsInTheShippedScene) {
    // Written before the load, so the value is in place by the time the flow attaches.
    storage::Prefs::SetInt(MainMobileFlowController::MobileOnboardingCompletePrefKey, 0);
    MainMobileFlowController* flow = LoadShippedScene();
    ASSERT_TRUE(flow);
    ExpectFlowReferencesFound(*flow);
    // Asserted here in the test body because the next line dereferences it. An ASSERT inside a
    // helper would leave only that helper, and the test would carry on.
    ASSERT_TRUE(flow->scentInfoModal);
    ExpectScentInfoModalReferencesFound(*flow->scentInfoModal);
    // Both card kinds open the one drawer: the Scent Lab's card template and Home's top scents.
    EXPECT_TRUE(engine::FindObjectOfType<views::ScentLabCardListController>(true));
    // Without the count, a scene with no cards would pass, as the loop would have nothing to
    // check. The template is skipped before counting: a template and two other cards give 2, a
    // template alone gives 0 and fails.
    int cards = 0;
    for (auto* card : engine::FindObjectsOfType<views::ScentLabScentCardController>(true)) {
        // The list's hidden template wires itself in its clones.
        if (card->gameObject().name() == views::ScentLabCardListController::TemplateCardName) continue;
        ++cards;
        EXPECT_TRUE(card->scentInfoButton) << card->gameObject().name();
    }
    EXPECT_GE(cards, 1) << "Home's top-scent cards";
    ExpectNoMissingObjectWarnings();
}

// The shipped scene designs both bells; binding wires them and leaves the designed parts in place.
TEST_F(MainMobileSceneBindingTest, TheDesignedBellsAreKeptAsTheSceneBuildsThem) {
    MainMobileScene::Register();
    MainMobileScene::InstallSettings({});
    engine::SceneManager::LoadScene(std::string(MainMobileFlowController::SceneName));
    engine::Engine::Step();
    // Paths relative to the canvas. Adjacent string literals join, so these four lines make two
    // entries, one for each bar.
    const char* const bars[] = {
        "Mobile Screen Home Screen - with/Container Mobile Home Screen/Navigation Top Navigation Mobile/"
        "Container Mobile Top Navigation/btn - Button Notifications",
        "Mobile Screen Scent Lab - 022720/Content Mobile Scent Lab/Navigation Top Navigation Mobile/"
        "Container Mobile Top Navigation/btn - Button Notifications",
    };
    // Scent Lab starts hidden, so the bells are looked up below the canvas, inactive ones included.
    const auto find = [](const char* path) -> engine::GameObject* {
        engine::GameObject* canvas = engine::GameObject::Find("Canvas");
        engine::Transform* found = canvas ? canvas->transform().Find(path) : nullptr;
        return found ? &found->gameObject() : nullptr;
    };
    // Holds references rather than raw pointers, so a part destroyed during binding can be
    // detected afterwards instead of being read through a dangling pointer. Two bells with three
    // parts each give six entries.
    std::vector<engine::Ref<engine::GameObject>> designed;
    for (const char* bar : bars) {
        engine::GameObject* bell = find(bar);
        ASSERT_NE(bell, nullptr) << bar;
        for (const char* part : {"Notification Button Background", "Icon Notifications", "Unread Notification Indicator"}) {
            engine::Transform* child = bell->transform().Find(part);
            ASSERT_NE(child, nullptr) << bar << "/" << part;
            designed.push_back(engine::MakeRef(&child->gameObject()));
        }
    }
    MainMobileFlowBootstrap::Register();
    engine::Engine::Step(2);
    ASSERT_NE(MainMobileFlowController::activeInstance(), nullptr);
    for (const auto& part : designed) {
        // A replaced part can show up in two ways: already gone, so the reference tests false, or
        // still present but marked for destruction. The first check must be an ASSERT, since the
        // second reads through the reference.
        ASSERT_TRUE(part) << "a designed bell part was rebuilt";
        EXPECT_FALSE(part->destroyPending()) << part->name();
    }
    for (const char* bar : bars) {
        // Looked up again instead of reusing the earlier pointer, so the checks see the bell that
        // is in the scene after binding.
        engine::GameObject* bell = find(bar);
        ASSERT_NE(bell, nullptr) << bar;
        // Exactly the three designed parts: a fourth child added by binding fails here even when
        // the originals survive.
        EXPECT_EQ(bell->transform().childCount(), 3) << bar;
        auto* button = bell->GetComponent<ui::Button>();
        ASSERT_NE(button, nullptr) << bar;
        // The button must use the designed background as its target, not a graphic created during
        // binding.
        EXPECT_EQ(button->targetGraphic.Get(),
                  bell->transform().Find("Notification Button Background")->gameObject().GetComponent<ui::Graphic>());
    }
    ExpectNoMissingObjectWarnings();
}

}  // namespace
}  // namespace virel::mobile
