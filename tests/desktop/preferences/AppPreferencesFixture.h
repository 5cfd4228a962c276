#pragma once
// Home on the simulated device with the Preferences page open: finds App Preferences' controls by
// path and clicks them as a user does, after scrolling them into view.
#include <gtest/gtest.h>

#include <string_view>

#include "desktop/preferences/DesktopPreferencesController.h"
#include "tests/desktop/home/DesktopHomeFixture.h"

namespace virel::desktop::testing {

class AppPreferencesTest : public DesktopHomeTest {
protected:
    ui::RectTransform* Find(std::string_view path) const {
        engine::Transform* t = page->tabShell().AppPreferencesRoot()->transform().Find(path);
        return t ? ui::RectTransform::Of(t->gameObject()) : nullptr;
    }
    void Click(std::string_view path) {
        ui::RectTransform* rect = Find(path);
        ASSERT_NE(rect, nullptr) << path;
        float y = 0;
        for (engine::Transform* t = &rect->transform(); t && t != &page->tabShell().AppPreferencesRoot()->transform();
             t = t->parent())
            y -= ui::RectTransform::Of(t->gameObject())->anchoredPosition.y;
        page->ScrollAppPreferencesTo(y - 100);
        Step();
        Press(rect->gameObject().GetComponent<ui::Button>());
        Step();
    }
    bool NoticeShown() const {
        return page->supportSection().StatusCard() && page->supportSection().StatusCard()->gameObject().activeSelf();
    }

    DesktopPreferencesController* page = nullptr;
};

}  // namespace virel::desktop::testing
