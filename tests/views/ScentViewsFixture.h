#pragma once
// The scent lab's views on the simulated device over the real link: the session's components, the
// analytics recorder writing to a fresh data folder, and the designed scenes loaded additively (a
// single load would take the link with it).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/rect/RectTransform.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "tests/services/analytics/RecorderTestSupport.h"
#include "tests/session/supervisor/SessionOnSimulatedDeviceTest.h"
#include "views/scentlab/ScentLabCardListController.h"
#include "views/scentlab/ScentLabScenes.h"
#include "views/scentlab/ScentLabScentCardController.h"

namespace virel::views::testing {

class ScentViewsTest : public session::testing::SessionOnDeviceTest {
protected:
    void SetUp() override {
        SessionOnDeviceTest::SetUp();
        engine::Screen::SetSize(1080, 2340);
        dataDir_ = services::testing::UseFreshDataFolder();
        services::VirelAnalyticsService::Bootstrap();
        ScentLabScentCardController::Bootstrap();
        RegisterScentLabScenes();
    }
    void TearDown() override {
        SessionOnDeviceTest::TearDown();
        services::testing::RemoveFolder(dataDir_);
    }

    static void Load(const char* scene) {
        engine::SceneManager::LoadScene(scene, engine::LoadSceneMode::Additive);
        Step(2);
    }

    // The scent lab shown first, then the device connected and its data loaded.
    void OpenLabOn(sim::DeviceDescription description) {
        StartSession(std::move(description));
        Load("ScentLab");
        ConnectReady();
        ASSERT_TRUE(RunUntilSettingsRead());  // the channel volumes included
        Run(0.5);
        device->ClearRecords();
        log->Clear();
    }

    static ScentLabCardListController* List() { return engine::FindObjectOfType<ScentLabCardListController>(); }
    static std::vector<ScentLabScentCardController*> Cards() {
        std::vector<ScentLabScentCardController*> cards;
        if (auto* list = List())
            for (const auto& card : list->SpawnedCards())
                if (card) cards.push_back(card.Get());
        return cards;
    }
    static std::vector<std::string> CardNames() {
        std::vector<std::string> names;
        for (auto* card : Cards()) names.push_back(card->ScentName());
        return names;
    }
    static ScentLabScentCardController* CardNamed(const std::string& name) {
        for (auto* card : Cards())
            if (card->ScentName() == name) return card;
        return nullptr;
    }

    // A press on the object's rectangle through the input module: down in one frame, up in the next.
    static void Tap(const engine::GameObject& object) {
        const engine::Rect r = ui::RectUtility::ScreenRect(*ui::RectTransform::Of(object));
        input::InputInjection::Tap({r.x + r.width / 2, r.y + r.height / 2});
        Step(2);
    }

    std::filesystem::path dataDir_;
};

// What a card shows: icons, overlay and whether its play button takes presses.
struct CardLook {
    bool playIcon, blockIcon, playingIcon, overlay, interactable;
    bool operator==(const CardLook&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const CardLook& look) {
    return out << "{play " << look.playIcon << ", block " << look.blockIcon << ", playing " << look.playingIcon
               << ", overlay " << look.overlay
               << ", interactable " << look.interactable << "}";
}

inline CardLook LookOf(const ScentLabScentCardController& card) {
    return {card.playIconObject && card.playIconObject->activeSelf(),
            card.blockIconObject && card.blockIconObject->activeSelf(),
            card.playingIconObject && card.playingIconObject->activeSelf(),
            card.cardOverlayObject && card.cardOverlayObject->activeSelf(),
            card.playScentButton && card.playScentButton->interactable()};
}

inline constexpr CardLook kReady{true, false, false, true, true};
inline constexpr CardLook kPlaying{false, false, true, false, false};
inline constexpr CardLook kBlocked{false, true, false, true, false};
inline constexpr CardLook kUnconfirmed{false, false, false, true, false};

}  // namespace virel::views::testing
