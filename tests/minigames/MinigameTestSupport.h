#pragma once
// The minigames on the simulated device over the real link: the scenes of the minigames loaded
// by name with the link created before them, taps through the input module at an element's
// laid-out centre, and the odor frames the device received.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "minigames/memory/ScentMatchApp.h"
#include "minigames/overlay/ScentDebugOverlay.h"
#include "minigames/scenes/MinigameScenes.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/input/Input.h"
#include "platform/storage/KeyValueStore.h"
#include "tests/link/connection/ConnectionTestSupport.h"

namespace virel::minigames::testing {

using engine::GameObject;
using uidoc::Element;

class MinigamesTest : public Kyt::testing::ConnectionTest {
protected:
    void SetUp() override {
        ConnectionTest::SetUp();
        RegisterMinigameScenes();
        engine::Random::InitState(20240601);
    }

    // Loads the scene and runs until its documents are set up.
    void Load(const char* scene) {
        ASSERT_TRUE(engine::SceneManager::LoadScene(scene));
        Step(4);
    }

    // Game time in coarse frames: a whole game is minutes of frames with laid-out documents.
    static void Fast(double seconds) { engine::Engine::RunFor(seconds, 0.1); }

    static engine::Vector2 ScreenCentre(uidoc::UiDocument& document, Element& element) {
        const engine::Rect r = element.worldBound();
        const float s = document.scaleFactor();
        return {r.center().x * s, static_cast<float>(engine::Screen::Height()) - r.center().y * s};
    }
    // Taps the centre of an element as laid out and runs the two frames of the tap.
    static void Tap(uidoc::UiDocument& document, Element* element) {
        ASSERT_NE(element, nullptr);
        input::InputInjection::Tap(ScreenCentre(document, *element));
        Step(2);
    }

    static std::string Text(Element* element) {
        auto* text = dynamic_cast<uidoc::TextElement*>(element);
        return text ? text->text : "<no text element>";
    }
    static bool Shown(Element* element) {
        return element && element->computedStyle().display == uidoc::Display::Flex &&
               element->style.display.value_or(uidoc::Display::Flex) == uidoc::Display::Flex;
    }

    // The odor frames the device received since its records were cleared.
    std::vector<Kyt::Bytes> OdorFrames() const {
        std::vector<Kyt::Bytes> frames;
        for (const auto& bytes : device->ReceivedFrames())
            if (bytes.size() >= 4 && bytes[0] == 227 && bytes[1] == 20) frames.push_back(bytes);
        return frames;
    }
};

}  // namespace virel::minigames::testing
