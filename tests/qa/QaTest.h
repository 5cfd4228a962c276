#pragma once
// A playing engine on the virtual clock with a 400 x 800 screen, one root canvas at scale 1 (canvas
// units are pixels) and an event system; helpers build small UIs in code.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/events/EventSystem.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/rect/Canvas.h"
#include "platform/ui/text/Label.h"
#include "qa/PlexoQaDriver.h"
#include "tests/support/EngineTest.h"

namespace virel::qa::testing {

using engine::GameObject;
using ui::RectTransform;

class QaTest : public virel::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::SetSize(400, 800);
        if (StartsPlaying()) {
            engine::SceneManager::Register("QaScene", [](engine::Scene&) {});
            engine::Engine::Start("QaScene");
        }
        canvasRect = RectTransform::Create("Canvas");
        canvas = canvasRect->gameObject().AddComponent<ui::Canvas>();
        canvasRect->gameObject().AddComponent<ui::GraphicRaycaster>();
        events = GameObject::Create("EventSystem")->AddComponent<ui::EventSystem>();
        ui::Canvas::ForceUpdateCanvases();
    }
    virtual bool StartsPlaying() const { return true; }

    // A node placed by its top-left corner inside its parent (y grows downward), w x h.
    RectTransform* Node(const std::string& name, RectTransform* parent, float x = 0, float y = 0, float w = 100,
                        float h = 100) {
        RectTransform* r = RectTransform::Create(name, parent ? parent : canvasRect);
        r->anchorMin = r->anchorMax = {0, 1};
        r->pivot = {0, 1};
        r->anchoredPosition = {x, -y};
        r->sizeDelta = {w, h};
        return r;
    }
    ui::Image* Panel(const std::string& name, RectTransform* parent, float x = 0, float y = 0, float w = 100,
                     float h = 100) {
        return Node(name, parent, x, y, w, h)->gameObject().AddComponent<ui::Image>();
    }
    // A button with an image and, when label is given, a "Label" child filling it.
    ui::Button* AddButton(const std::string& name, RectTransform* parent, float x, float y, float w, float h,
                          const char* label = nullptr) {
        RectTransform* r = Node(name, parent, x, y, w, h);
        auto* image = r->gameObject().AddComponent<ui::Image>();
        auto* button = r->gameObject().AddComponent<ui::Button>();
        button->targetGraphic = image;
        if (label) {
            RectTransform* l = RectTransform::Create("Label", r);
            l->Stretch();
            l->gameObject().AddComponent<ui::RichTextLabel>()->text = label;
        }
        return button;
    }

    static PlexoQaTargetSpec AtPath(std::string path) {
        PlexoQaTargetSpec query;
        query.path = std::move(path);
        return query;
    }

    RectTransform* canvasRect = nullptr;
    ui::Canvas* canvas = nullptr;
    ui::EventSystem* events = nullptr;
};

// The same scene while the app is not playing yet.
class QaEditTimeTest : public QaTest {
protected:
    bool StartsPlaying() const override { return false; }
};

}  // namespace virel::qa::testing
