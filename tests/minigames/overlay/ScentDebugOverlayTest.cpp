// The scent log overlay: its panel, the entry cap, the fade and the status line.
#include <gtest/gtest.h>

#include "minigames/overlay/ScentDebugOverlay.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "tests/link/connection/ConnectionTestSupport.h"

namespace virel::minigames {
namespace {

using engine::Engine;

class ScentDebugOverlayTest : public Kyt::testing::ConnectionTest {
protected:
    // The object stays inactive while the component is set up, so the overlay wakes with the
    // test's value of enableOverlay already in place. The two frames then let it build its panel
    // and log the Ready line.
    ScentDebugOverlay* AddOverlay(bool enabled = true) {
        auto* go = engine::GameObject::Create("Scent Log");
        go->SetActive(false);
        go->AddComponent<uidoc::UiDocument>();
        auto* overlay = go->AddComponent<ScentDebugOverlay>();
        overlay->enableOverlay = enabled;
        go->SetActive(true);
        Step(2);
        return overlay;
    }
    // Part 0 is the kind, 1 the name and 2 the detail. A row out of range throws, while a part
    // that is not a label reads as an empty string.
    static std::string RowText(ScentDebugOverlay& overlay, size_t row, int part) {
        auto* label = dynamic_cast<uidoc::Label*>(overlay.entries().at(row).element->ElementAt(part));
        return label ? label->text : "";
    }
};

TEST_F(ScentDebugOverlayTest, BuildsItsPanelAndLogsPlaysAndStops) {
    ScentDebugOverlay* overlay = AddOverlay();
    ASSERT_EQ(ScentDebugOverlay::instance(), overlay);
    ASSERT_NE(overlay->overlayRoot, nullptr);
    EXPECT_EQ(overlay->overlayRoot->name, "debug-overlay");
    EXPECT_EQ(overlay->statusLabel->text, "Demo mode (no device)");
    // The Ready line takes row 0, so the two plays and the stop below are rows 1 to 3.
    ASSERT_EQ(overlay->entries().size(), 1u);
    EXPECT_EQ(RowText(*overlay, 0, 1), "Ready");

    log->Clear();
    overlay->LogPlayOdor("Pine", 200);
    // A strength with a fraction, to show that the log line keeps 127.5 and does not round it.
    overlay->LogPlayOdor("Rose", 127.5f);
    overlay->LogStopScent();
    EXPECT_EQ(RowText(*overlay, 1, 0), "PLAY");
    EXPECT_EQ(RowText(*overlay, 1, 2), "int:200/255");
    EXPECT_EQ(RowText(*overlay, 3, 0), "STOP");
    EXPECT_EQ(RowText(*overlay, 3, 1), "All channels");
    EXPECT_TRUE(log->Contains("[Kyt BLE] PlayOdor(\"Pine\", 200)"));
    EXPECT_TRUE(log->Contains("[Kyt BLE] PlayOdor(\"Rose\", 127.5)"));
    EXPECT_TRUE(log->Contains("[Kyt BLE] ClearCommands()"));

    // Taps pass through: nothing in the panel picks.
    auto* document = overlay->gameObject().GetComponent<uidoc::UiDocument>();
    // Pick works on laid-out bounds, so the layout is brought up to date before the centre is
    // taken.
    document->UpdateLayout();
    const auto centre = overlay->overlayRoot->worldBound().center();
    EXPECT_EQ(document->Pick(centre), nullptr);
}

TEST_F(ScentDebugOverlayTest, KeepsTwentyEntriesDroppingTheOldest) {
    ScentDebugOverlay* overlay = AddOverlay();
    // With the Ready line this makes 21 entries, one over the cap. No frame runs in the loop, so
    // none of them can leave by fading.
    for (int i = 1; i <= 20; ++i) overlay->LogInfo("message " + std::to_string(i));
    ASSERT_EQ(overlay->entries().size(), 20u);
    EXPECT_EQ(RowText(*overlay, 0, 2), "message 1") << "the 21st entry dropped the ready line";
    EXPECT_EQ(RowText(*overlay, 19, 2), "message 20");
    // The dropped entry's row must leave the panel as well as the list.
    EXPECT_EQ(overlay->logContainer->childCount(), 20);
}

TEST_F(ScentDebugOverlayTest, AnEntryFadesAfterFourSecondsAndGoesAtSix) {
    ScentDebugOverlay* overlay = AddOverlay();
    Run(7);  // the ready line has gone
    ASSERT_TRUE(overlay->entries().empty());
    overlay->LogInfo("t");
    // Copied and not bound by reference, because the entry has left the list by the time the row's
    // parent is read.
    const auto row = overlay->entries().front().element;
    const double added = engine::Time::Now();
    // Runs to a time counted from when the entry was added, so the steps do not add up errors. The
    // 1e-9 absorbs rounding in the sum of frame times.
    const auto runTo = [&](double t) { ASSERT_TRUE(RunUntil([&] { return engine::Time::Now() >= added + t - 1e-9; }, 10)); };
    runTo(4);
    EXPECT_FLOAT_EQ(row->style.opacity.value_or(1), 1);
    runTo(5);
    // The fade runs evenly from 4 s to 6 s, so at 5 s it is half done: 1 - (5 - 4) / 2 = 0.5.
    EXPECT_NEAR(*row->style.opacity, 0.5f, 0.01f);
    EXPECT_EQ(overlay->entries().size(), 1u);
    runTo(6);
    EXPECT_TRUE(overlay->entries().empty());
    EXPECT_EQ(row->parent(), nullptr);
}

TEST_F(ScentDebugOverlayTest, TheStatusLineFollowsTheLink) {
    ScentDebugOverlay* overlay = AddOverlay();
    ConnectReady();
    overlay->LogPlayOdor("Pine", 200);
    EXPECT_EQ(overlay->statusLabel->text, "Qim2 Connected");
    EXPECT_TRUE(device->ReceivedFrames().empty()) << "the overlay never talks to the device";
}

TEST_F(ScentDebugOverlayTest, SwitchedOffItBuildsNothingAndLogsNothing) {
    ScentDebugOverlay* overlay = AddOverlay(false);
    EXPECT_EQ(overlay->overlayRoot, nullptr);
    log->Clear();
    overlay->LogPlayOdor("Pine", 200);
    overlay->LogStopScent();
    overlay->LogInfo("x");
    EXPECT_FALSE(log->Contains("[Kyt BLE]"));
    EXPECT_TRUE(overlay->entries().empty());
}

}  // namespace
}  // namespace virel::minigames
