#pragma once
// Fixture of the inbox panel, toast and swipe tests: the inbox fixture on a 1080 x 2340 phone with
// its usual top inset, a phone canvas (375 units wide), items posted as local events, and input
// sent as a person would through the input module.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "notifications/panel/VirelNotificationInboxOverlay.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/rect/Canvas.h"
#include "tests/notifications/InboxTestSupport.h"

namespace virel::notifications::testing {

using Overlay = VirelNotificationInboxOverlay;

class PanelTest : public InboxTest {
protected:
    void SetUp() override {
        InboxTest::SetUp();
        engine::WallClock::SetLocalOffset(engine::TimeSpan(0));
        engine::Screen::SetSize(1080, 2340);
        engine::Screen::SetSafeArea({0, 0, 1080, 2244});
        StartInbox();
    }

    // A phone screen's canvas: 375 units wide at any height.
    static ui::Canvas* PhoneCanvas(int sortingOrder = 0) {
        return ui::Canvas::CreateOverlay("Screen Canvas", sortingOrder, {375, 812}, 0, false);
    }

    // A local event created secondsAgo before the test's now.
    VirelNotificationInboxItem Post(const std::string& id, const std::string& title = "A title",
                                    const std::string& body = "", double secondsAgo = 60) {
        VirelNotificationInboxItem item;
        item.Id = id;
        item.Title = title;
        item.Body = body;
        item.Category = "product_news";
        item.CreatedUtcTicks = TestNow().AddSeconds(-secondsAgo).Ticks();
        return item;
    }
    void Publish(const VirelNotificationInboxItem& item) { ASSERT_TRUE(inbox_->UpsertLocalEvent(item)); }
    void Read(const std::string& id) { Complete(inbox_->MarkReadAsync(id)); }

    // Opens the panel, lets its refresh end and lays it out.
    Overlay* Open(const std::string& surface = "mobile_home_top_nav") {
        Overlay* panel = Overlay::Show(surface, nullptr);
        EXPECT_TRUE(engine::Engine::RunUntil([&] { return !panel->refreshInFlight(); }, 5));
        Frames(2);
        return panel;
    }
    static void Frames(int n) { engine::Engine::RunFrames(n); }

    // Names of the list's children, in order.
    static std::vector<std::string> ListNames(const Overlay& panel) {
        std::vector<std::string> names;
        engine::Transform& content = panel.listContent()->transform();
        for (int i = 0; i < content.childCount(); ++i) names.push_back(content.GetChild(i)->gameObject().name());
        return names;
    }
    static ui::RectTransform* Row(const Overlay& panel, const std::string& id) {
        engine::Transform* row = panel.listContent()->transform().Find("Notification Row " + id);
        return row ? ui::RectTransform::Of(row->gameObject()) : nullptr;
    }
    static ui::Label* LabelAt(const ui::RectTransform& root, const std::string& path) {
        engine::Transform* node = root.transform().Find(path);
        return node ? node->gameObject().GetComponent<ui::Label>() : nullptr;
    }
    static engine::Vector2 ScreenCenter(const ui::RectTransform& rect) {
        return ui::RectUtility::ScreenRect(rect).center();
    }
    // A finger's tap, then the frames in which it lands.
    static void Tap(engine::Vector2 point) {
        input::InputInjection::Tap(point);
        Frames(3);
    }
};

}  // namespace virel::notifications::testing
