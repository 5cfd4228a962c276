/*
 * Starts waits and clicks through the QA driver, advances frames by hand and reads the status
 * records until the operations end. A call probes its target once at the start; if that succeeds
 * it completes on the spot, otherwise a hidden runner object polls it frame by frame. The clock is
 * fixed, so operation ids are predictable, while time-outs follow the app time that the frames add
 * up. The status lookup only reads the record and does not probe again.
 */
#include "qa/PlexoQaOperations.h"

#include <gtest/gtest.h>

#include "platform/engine/WallClock.h"
#include "tests/qa/QaFilesTest.h"

namespace virel::qa::testing {
namespace {

using engine::DateTime;
using engine::DateTimeKind;
using engine::WallClock;

class PlexoQaOperationsTest : public QaFilesTest {
protected:
    // The fixed second becomes the stamp in the ids, "20260304050607". Tests here expect numbering
    // from 1, so the counter must not carry over from one test to the next.
    void SetUp() override {
        QaFilesTest::SetUp();
        WallClock::SetFixedUtc(DateTime(2026, 3, 4, 5, 6, 7, DateTimeKind::Utc));
    }
    // The wall clock is global, so it is handed back to the system or the fixed time would leak
    // into tests that run later.
    void TearDown() override {
        WallClock::UseSystemClock();
        QaFilesTest::TearDown();
    }
    // Gives an empty id when the call carried no data, so a refused start fails at the status
    // lookup instead of dereferencing nothing.
    static std::string IdOf(const PlexoQaActionResult& started) {
        return started.data ? started.data->value("operationId", std::string()) : std::string();
    }
};

TEST_F(PlexoQaOperationsTest, IdsCountWithinTheSecondAndAWaitRunsOnAHiddenRunner) {
    const auto first = PlexoQaDriver::WaitUntilVisible(AtPath("Canvas/Missing"));
    const auto second = PlexoQaDriver::WaitUntilClickable(AtPath("Canvas/Missing"));
    EXPECT_EQ(IdOf(first), "qa-20260304050607-1");
    EXPECT_EQ(IdOf(second), "qa-20260304050607-2");
    EXPECT_TRUE(first.success);
    EXPECT_EQ(first.message, "Started operation 'qa-20260304050607-1'. Poll operation_status until isDone is true.");
    const Json status = Status("qa-20260304050607-2");
    EXPECT_EQ(status["kind"], "wait_until_clickable");
    EXPECT_EQ(status["isDone"], false);
    // No frame has run yet, so this message comes from the probe made at the start.
    EXPECT_EQ(status["message"], "Target was not found.");

    auto* runner = PlexoQaRuntimeOperationRunner::instance();
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(runner->gameObject().name(), "Virel QA Runtime Operation Runner");
    EXPECT_TRUE(runner->gameObject().hiddenFromLookups());
    // The runner must not disturb what it observes: even a census with inactive objects counts
    // nothing extra.
    EXPECT_EQ(PlexoQaDriver::GetUiSnapshot(true).totalMatches, PlexoQaDriver::GetUiSnapshot(false).totalMatches);

    const auto unknown = PlexoQaDriver::GetOperationStatus(std::string("qa-20260304050607-3"));
    EXPECT_FALSE(unknown.success);
    EXPECT_EQ(unknown.message, "Operation 'qa-20260304050607-3' was not found.");
}

TEST_F(PlexoQaOperationsTest, TimeOutAndIntervalAreClamped) {
    // Zero and negative values fall back to 5 s and 0.1 s. Otherwise the time-out is at least 0.05
    // s and the interval at least 0.02 s, and the interval never exceeds the time-out: 2 s with an
    // interval of 10 s polls every 2 s.
    const struct {
        float timeout, interval, effectiveTimeout, effectiveInterval;
    } cases[] = {
        {0, 0, 5, 0.1f}, {-1, -1, 5, 0.1f}, {0.01f, 0.1f, 0.05f, 0.05f}, {5, 0.001f, 5, 0.02f}, {2, 10, 2, 2},
    };
    for (const auto& c : cases) {
        // The target does not exist, so the operation stays open and its record shows the values
        // in effect.
        const Json status = *PlexoQaDriver::WaitUntilVisible(AtPath("Nowhere"), c.timeout, c.interval).data;
        EXPECT_FLOAT_EQ(status["timeoutSeconds"].get<float>(), c.effectiveTimeout) << c.timeout;
        EXPECT_FLOAT_EQ(status["pollIntervalSeconds"].get<float>(), c.effectiveInterval) << c.interval;
    }
}

TEST_F(PlexoQaOperationsTest, AVisibleTargetCompletesAtOnceWithoutARunner) {
    Panel("Sheet", nullptr);
    const auto started = PlexoQaDriver::WaitUntilVisible(AtPath("Canvas/Sheet"));
    EXPECT_EQ(started.message, "Operation 'qa-20260304050607-1' completed immediately.");
    EXPECT_EQ((*started.data)["isDone"], true);
    EXPECT_EQ((*started.data)["success"], true);
    EXPECT_EQ((*started.data)["message"], "Target 'Canvas/Sheet' is visible.");
    ASSERT_TRUE(started.element);
    EXPECT_EQ(started.element->path, "Canvas/Sheet");
    // Completing at once needs no frames, so no runner object is created.
    EXPECT_EQ(PlexoQaRuntimeOperationRunner::instance(), nullptr);
}

// The time-out message repeats the last probe's reason, and the record keeps that probe as its
// result.
TEST_F(PlexoQaOperationsTest, ATargetNeverShownTimesOutWithTheLastProbe) {
    const std::string id = IdOf(PlexoQaDriver::WaitUntilVisible(AtPath("Canvas/Never")));
    engine::Engine::RunFor(4.9);
    EXPECT_EQ(Status(id)["isDone"], false);
    EXPECT_TRUE(RunUntilDone(id, 1));
    const Json status = Status(id);
    EXPECT_EQ(status["success"], false);
    EXPECT_EQ(status["message"], "Operation '" + id + "' timed out after 5 seconds. Last result: Target was not found.");
    EXPECT_EQ(status["result"]["message"], "Target was not found.");
    EXPECT_GE(status["elapsedSeconds"].get<double>(), 5.0);
    // The end is noticed on a poll, so the elapsed time may pass 5 s a little; 0.2 s leaves room
    // for one poll and a frame.
    EXPECT_LT(status["elapsedSeconds"].get<double>(), 5.2);
}

TEST_F(PlexoQaOperationsTest, AWaitEndsAtThePollAfterTheTargetShowsAndClickWhenReadyClicks) {
    ui::Image* sheet = Panel("Sheet", nullptr);
    sheet->gameObject().SetActive(false);
    int clicks = 0;
    ui::Button* button = AddButton("Go", nullptr, 0, 200, 100, 50);
    button->gameObject().SetActive(false);
    button->onClick.Add([&] { ++clicks; });

    const std::string wait = IdOf(PlexoQaDriver::WaitUntilVisible(AtPath("Canvas/Sheet"), 5, 0.5f));
    const std::string click = IdOf(PlexoQaDriver::ClickWhenReady(AtPath("Canvas/Go")));
    engine::Engine::RunFor(1.0);
    sheet->gameObject().SetActive(true);
    button->gameObject().SetActive(true);
    // The sheet is active already, but the record changes only at the next poll.
    EXPECT_EQ(Status(wait)["isDone"], false);
    // One interval of 0.5 s plus a few frames fits into 0.6 s.
    EXPECT_TRUE(RunUntilDone(wait, 0.6));
    EXPECT_EQ(Status(wait)["success"], true);
    EXPECT_EQ(Status(wait)["message"], "Target 'Canvas/Sheet' is visible.");
    EXPECT_TRUE(RunUntilDone(click, 0.2));
    EXPECT_EQ(Status(click)["success"], true);
    // The click is made once, on the poll that finds the button ready, and not again on later
    // frames.
    EXPECT_EQ(clicks, 1);
}

// The click runs before any operation is registered. When it fails, its own result is passed on as
// data, no wait starts and no id is used, so the next call still gets number 1.
TEST_F(PlexoQaOperationsTest, ClickAndWaitVisibleClicksFirstAndStartsNothingWhenTheClickFails) {
    const auto failed = PlexoQaDriver::ClickAndWaitVisible(AtPath("Canvas/Missing"), AtPath("Canvas/Sheet"));
    EXPECT_FALSE(failed.success);
    EXPECT_EQ(failed.message, "Click step failed.");
    EXPECT_EQ((*failed.data)["message"], "Target was not found.");

    ui::Image* sheet = Panel("Sheet", nullptr, 0, 400);
    sheet->gameObject().SetActive(false);
    ui::Button* open = AddButton("Open", nullptr, 0, 0, 100, 50);
    // The handler shows the sheet during the click itself, so the first probe of the wait already
    // succeeds.
    open->onClick.Add([&] { sheet->gameObject().SetActive(true); });
    const auto started = PlexoQaDriver::ClickAndWaitVisible(AtPath("Canvas/Open"), AtPath("Canvas/Sheet"));
    EXPECT_EQ(started.message, "Operation 'qa-20260304050607-1' completed immediately.") << "no id was spent";
    EXPECT_EQ((*started.data)["kind"], "click_and_wait_visible");
    EXPECT_EQ((*started.data)["data"]["click"]["success"], true);
}

class PlexoQaOperationsBeforePlayTest : public PlexoQaOperationsTest {
    bool StartsPlaying() const override { return false; }
};

// Even the Canvas, which exists, is refused: the play check comes before the probe, and the
// message opens with the kind of operation.
TEST_F(PlexoQaOperationsBeforePlayTest, WaitsRefuseBeforeThePlay) {
    EXPECT_EQ(PlexoQaDriver::WaitUntilVisible(AtPath("Canvas")).message,
              "wait_until_visible requires Play Mode so Plexo can advance frames while waiting.");
    EXPECT_EQ(PlexoQaDriver::ClickWhenReady(AtPath("Canvas")).message,
              "click_when_ready requires Play Mode so Plexo can advance frames while waiting.");
}

}  // namespace
}  // namespace virel::qa::testing
