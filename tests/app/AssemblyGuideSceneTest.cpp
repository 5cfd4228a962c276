// The assembly guide slide as its scene lays it out on a phone screen.
#include <gtest/gtest.h>

#include "app/host/Scenes.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Label.h"
#include "tests/support/EngineTest.h"

namespace virel::app {
namespace {

class AssemblyGuideSceneTest : public virel::testing::EngineTest {};

TEST_F(AssemblyGuideSceneTest, TheNotesBoxShowsEveryLineOfItsText) {
    // The size is set before the engine starts, so the scene is laid out for this screen from its
    // first frame.
    engine::Screen::SetSize(1080, 2340);
    RegisterScenes();
    engine::Engine::Start("AssemblyGuide");
    // A few frames let the layout settle before anything is measured.
    engine::Engine::RunFrames(3);
    ui::Label* notes = nullptr;
    for (ui::Label* label : engine::FindObjectsOfType<ui::Label>())
        if (label->gameObject().name() == "Text Body Guide Notes") notes = label;
    ASSERT_NE(notes, nullptr);
    const float width = notes->rectTransform()->rect().width;
    ASSERT_GT(width, 0);
    // Wrapping depends on the width, so the preferred height is asked for at the box's real width;
    // the half unit absorbs rounding.
    EXPECT_GE(notes->rectTransform()->rect().height + 0.5f, notes->GetPreferredValues(width).y)
        << "the notes' last lines are cut off by their box";
}

}  // namespace
}  // namespace virel::app
