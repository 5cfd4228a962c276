#pragma once
// A fresh engine with a screen of 400 x 800 pixels and one root canvas at scale 1, so canvas
// units equal pixels unless a test sets a scaler.
#include <gtest/gtest.h>

#include "platform/engine/Application.h"
#include "platform/ui/events/EventSystem.h"
#include "platform/ui/rect/Canvas.h"
#include "tests/support/EngineTest.h"

namespace virel::ui::testing {

class UiTest : public virel::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::SetSize(400, 800);
        canvasRect = RectTransform::Create("Canvas");
        canvas = canvasRect->gameObject().AddComponent<Canvas>();
        canvasRect->gameObject().AddComponent<GraphicRaycaster>();
        events = engine::GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        Canvas::ForceUpdateCanvases();
    }

    RectTransform* Node(const char* name, RectTransform* parent = nullptr) {
        return RectTransform::Create(name, parent ? parent : canvasRect);
    }

    // Places a node by its top-left corner inside its parent (y grows downward), w x h.
    static void SetTopLeft(RectTransform* r, float x, float y, float w, float h) {
        r->anchorMin = r->anchorMax = {0, 1};
        r->pivot = {0, 1};
        r->anchoredPosition = {x, -y};
        r->sizeDelta = {w, h};
    }

    RectTransform* canvasRect = nullptr;
    Canvas* canvas = nullptr;
    EventSystem* events = nullptr;
};

#define EXPECT_RECT_NEAR(rect, ex, ey, ew, eh)      \
    do {                                            \
        const ::virel::engine::Rect r_ = (rect);    \
        EXPECT_NEAR(r_.x, (ex), 1e-3);              \
        EXPECT_NEAR(r_.y, (ey), 1e-3);              \
        EXPECT_NEAR(r_.width, (ew), 1e-3);          \
        EXPECT_NEAR(r_.height, (eh), 1e-3);         \
    } while (0)

}  // namespace virel::ui::testing
