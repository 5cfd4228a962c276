// The gauge row on a desktop row (slider with a fill, the row its own overlay) and a mobile row
// (indicator beside a coloured percent text).
#include <gtest/gtest.h>

#include <utility>

#include "tests/platform/ui/UiTest.h"
#include "views/cassette/ScentGaugeStatusItem.h"

namespace virel::views {
namespace {

using ui::Image;
using ui::Label;
using ui::RectTransform;

// Builds the two row layouts by hand. The pointers to a row's parts are filled by its builder, so
// a test may use only those of the row it has built.
class GaugeRowTest : public ui::testing::UiTest {
protected:
    template <class T>
    T* Part(RectTransform* row, const char* name) {
        return Node(name, row)->gameObject().AddComponent<T>();
    }

    // Built inactive so the parts exist before the row wakes, as in a loaded scene.
    ScentGaugeStatusItem* DesktopRow() {
        // The row's own name is significant: it decides whether the row's image doubles as the
        // empty-state overlay.
        RectTransform* row = Node("Content Scent Gauge Status");
        row->gameObject().SetActive(false);
        rowImage = row->gameObject().AddComponent<Image>();
        Part<Image>(row, "img - Scent Graphc");  // the designers' spelling on some rows
        Part<Label>(row, "Text Body Scent");
        // The two leading spaces belong to the object's name, and the row has to find the label
        // with them.
        desktopPercent = Part<Label>(row, "  Text Body Gauge Value");
        RectTransform* bar = Node("ScentUsageBar", row);
        slider = bar->gameObject().AddComponent<ui::Slider>();
        RectTransform* fill = Node("Fill", Node("Fill Area", bar));
        fillImage = fill->gameObject().AddComponent<Image>();
        // Set before the row wakes, because the row's fill image is expected to be the one on the
        // slider's fill rectangle.
        slider->fillRect = fill;
        auto* item = row->gameObject().AddComponent<ScentGaugeStatusItem>();
        row->gameObject().SetActive(true);
        return item;
    }

    ScentGaugeStatusItem* MobileRow() {
        RectTransform* row = Node("Mobile List Item Scent Details");
        row->gameObject().SetActive(false);
        // The mobile row has an image of its own as well, so the missing overlay checked later is
        // due to the row's name and not to a missing image.
        row->gameObject().AddComponent<Image>();
        mobileGraphic = Part<Image>(row, "img - Scent Graphic");
        Part<Label>(row, "Text Body Scent");
        mobilePercent = Part<Label>(row, "Text Body Percent");
        indicator = Part<Image>(row, "Mobile Cassette Gauge Indicator");
        auto* item = row->gameObject().AddComponent<ScentGaugeStatusItem>();
        row->gameObject().SetActive(true);
        return item;
    }

    // Not owned, and null until DesktopRow() or MobileRow() sets them.
    Image* rowImage = nullptr;
    Image* fillImage = nullptr;
    Image* indicator = nullptr;
    Image* mobileGraphic = nullptr;
    Label* desktopPercent = nullptr;
    Label* mobilePercent = nullptr;
    ui::Slider* slider = nullptr;
};

TEST_F(GaugeRowTest, BindsDesktopAndMobilePartsWhenItWakes) {
    ScentGaugeStatusItem* desktop = DesktopRow();
    // Shows that the variant spelling of the graphic's name is accepted too; the mobile row uses
    // the regular one.
    EXPECT_TRUE(desktop->scentGraphic);
    EXPECT_EQ(desktop->percentText.Get(), desktopPercent);
    EXPECT_EQ(desktop->percentFillImage.Get(), fillImage);
    EXPECT_EQ(desktop->emptyStateOverlayImage.Get(), rowImage);
    EXPECT_FALSE(desktop->percentIndicatorImage);

    ScentGaugeStatusItem* mobile = MobileRow();
    EXPECT_EQ(mobile->scentGraphic.Get(), mobileGraphic);
    EXPECT_EQ(mobile->percentIndicatorImage.Get(), indicator);
    EXPECT_FALSE(mobile->percentSlider);
    // Only a row of the desktop name is its own overlay.
    EXPECT_FALSE(mobile->emptyStateOverlayImage);
}

TEST_F(GaugeRowTest, PercentsClampAndRoundHalvesToEven) {
    ScentGaugeStatusItem* row = DesktopRow();
    struct Case {
        float value01;
        const char* text;
        float bar;
    };
    // The text rounds and the bar does not: 0.125 reads 12% while the slider stays at 0.125. 14.5
    // goes down to 14 and 1.5 up to 2. The case 0.015f is sensitive to precision, since the stored
    // float is slightly below 0.015: times 100 in float it is 1.5, but in double it stays under
    // 1.5 and would read 1%. Values outside 0 to 1 are clamped for both text and bar.
    for (const Case& c : {Case{0.125f, "12%", 0.125f}, Case{0.145f, "14%", 0.145f}, Case{0.015f, "2%", 0.015f},
                          Case{1.7f, "100%", 1.0f}, Case{-0.2f, "0%", 0.0f}}) {
        row->SetPercent01(c.value01);
        EXPECT_EQ(desktopPercent->text, c.text) << c.value01;
        EXPECT_FLOAT_EQ(slider->value(), c.bar) << c.value01;
    }
    // SetPercent takes whole percents and clamps them to 0 to 100 before the bar gets its
    // fraction, so 37 becomes 0.37.
    row->SetPercent(-3);
    EXPECT_EQ(desktopPercent->text, "0%");
    EXPECT_FLOAT_EQ(slider->value(), 0.0f);
    row->SetPercent(140);
    EXPECT_EQ(desktopPercent->text, "100%");
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    row->SetPercent(37);
    EXPECT_EQ(desktopPercent->text, "37%");
    EXPECT_FLOAT_EQ(slider->value(), 0.37f);
}

TEST_F(GaugeRowTest, DesktopRowIsItsOwnEmptyOverlayAndColoursOnlyTheFill) {
    ScentGaugeStatusItem* row = DesktopRow();
    // An alpha of 0.5 tells the cases apart: hiding sets 0 and showing sets 1, not the earlier
    // value. The colour channels stay, as green shows.
    rowImage->color = {0.1f, 0.2f, 0.3f, 0.5f};
    row->SetEmptyStateVisible(false);
    EXPECT_EQ(rowImage->color.a, 0.0f);
    row->SetEmptyStateVisible(true);
    EXPECT_EQ(rowImage->color.a, 1.0f);
    EXPECT_FLOAT_EQ(rowImage->color.g, 0.2f);

    // Copied before the call, so the check compares against the label's real starting colour.
    const engine::Color textColour = desktopPercent->color;
    const engine::Color red{0.9f, 0.25f, 0.25f, 1};
    row->SetFillColor(red);
    EXPECT_EQ(fillImage->color.r, red.r);
    EXPECT_EQ(desktopPercent->color.r, textColour.r);
    EXPECT_EQ(desktopPercent->color.g, textColour.g);
}

TEST_F(GaugeRowTest, MobileRowColoursIndicatorAndText) {
    ScentGaugeStatusItem* row = MobileRow();
    const engine::Color red{0.9f, 0.25f, 0.25f, 1};
    row->SetFillColor(red);
    EXPECT_EQ(indicator->color.r, red.r);
    // Unlike the desktop row, the percent text takes the colour together with the indicator.
    EXPECT_EQ(mobilePercent->color.r, red.r);
    EXPECT_EQ(mobilePercent->color.g, red.g);
}

TEST_F(GaugeRowTest, AFilledMobileIndicatorShowsTheLevelAPlainOneOnlyItsColour) {
    ScentGaugeStatusItem* row = MobileRow();
    row->SetPercent(37);
    EXPECT_FLOAT_EQ(indicator->fillAmount, 1) << "a plain indicator is left whole";
    // Changed after the row has woken, so the type has to be looked at on each update and not
    // remembered from binding. From here on the fill follows the clamped percent: -3 gives 0 and
    // 140 gives 1.
    indicator->type = Image::Type::Filled;
    for (const auto& [percent, fill] : {std::pair{37, 0.37f}, std::pair{-3, 0.0f}, std::pair{140, 1.0f}}) {
        row->SetPercent(percent);
        EXPECT_FLOAT_EQ(indicator->fillAmount, fill) << percent;
    }
    row->SetPercent01(0.125f);
    EXPECT_FLOAT_EQ(indicator->fillAmount, 0.125f);
}

TEST_F(GaugeRowTest, SetDataKeepsThePictureWhenNoneIsGivenAndShowsTheOverlayAtZero) {
    ScentGaugeStatusItem* row = DesktopRow();
    auto picture = ui::Sprite::Create(std::make_shared<ui::Texture2D>(4, 4), {0, 0, 4, 4});
    row->SetGraphic(picture);
    EXPECT_TRUE(row->scentGraphic->enabled());
    // A null picture here means no change, and -5 is shown as 0%, which also brings up the
    // overlay. At 40 the overlay goes away again.
    row->SetData("Pine", -5, nullptr);
    EXPECT_EQ(row->scentGraphic->sprite, picture);
    EXPECT_EQ(row->scentNameText->text, "Pine");
    EXPECT_EQ(desktopPercent->text, "0%");
    EXPECT_EQ(rowImage->color.a, 1.0f);
    row->SetData("Pine", 40, nullptr);
    EXPECT_EQ(rowImage->color.a, 0.0f);

    // Given directly to SetGraphic, null does count: the image is switched off, in contrast to
    // SetData above.
    row->SetGraphic(nullptr);
    EXPECT_FALSE(row->scentGraphic->enabled());
}

}  // namespace
}  // namespace virel::views
