/*
 * Gives UI document tests an engine, a document with its root element, and helpers to add styled
 * elements and compare layouts. A test builds its tree through Add, has the document laid out or
 * rendered, then checks computed styles, rectangles or pixels. A derived SetUp calls this one
 * first, since document and root are null until then.
 */
#pragma once
// A fresh engine with a 400 x 800 screen and one enabled document at scale 1 (panel units are
// screen pixels), built in code.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/Application.h"
#include "platform/uidoc/UiDocument.h"
#include "tests/support/EngineTest.h"

namespace virel::uidoc::testing {

class UiDocTest : public virel::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::SetSize(400, 800);
        document = engine::GameObject::Create("Doc")->AddComponent<UiDocument>();
        root = document->rootVisualElement();
    }

    template <class T = Element>
    std::shared_ptr<T> Add(Element* parent, std::string name, StyleValues style = {}) {
        auto e = std::make_shared<T>(std::move(name));
        e->style = style;
        parent->Add(e);
        return e;
    }

    static StyleValues Size(float w, float h) {
        StyleValues s;
        s.width = Length::Px(w);
        s.height = Length::Px(h);
        return s;
    }

    UiDocument* document = nullptr;
    Element* root = nullptr;
};

// Evaluates the element once and allows 0.001 per value for float rounding. The do-while makes it
// a single statement, usable under an unbraced if.
#define EXPECT_LAYOUT(element, ex, ey, ew, eh)        \
    do {                                              \
        const ::virel::engine::Rect r_ = (element).layout(); \
        EXPECT_NEAR(r_.x, (ex), 1e-3) << "x";         \
        EXPECT_NEAR(r_.y, (ey), 1e-3) << "y";         \
        EXPECT_NEAR(r_.width, (ew), 1e-3) << "width"; \
        EXPECT_NEAR(r_.height, (eh), 1e-3) << "height"; \
    } while (0)

}  // namespace virel::uidoc::testing
