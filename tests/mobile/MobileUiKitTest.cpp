#include <gtest/gtest.h>

#include "mobile/pages/MobileUiKit.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Font.h"
#include "tests/support/EngineTest.h"

namespace virel::mobile {
namespace {

class MobileUiKitTest : public testing::EngineTest {};

using ui::FontStyle;
using W = MobileTypographyWeight;

TEST_F(MobileUiKitTest, TypographyPicksTheInterWeightAndDropsSyntheticBold) {
    auto all = MobileTypographySettings::WithAppFonts();
    MobileTypographySettings regularOnly;
    regularOnly.figmaInterRegularFont = all.figmaInterRegularFont;
    MobileTypographySettings off = all;
    off.applyFigmaTypographyToRuntimeText = false;
    struct Case {
        const char* what;
        const MobileTypographySettings* settings;
        FontStyle style;
        W weight;
        std::string font;  // empty: the label keeps its own
        FontStyle styleAfter;
    } cases[] = {
        {"bold regular", &all, FontStyle::Bold, W::Regular, "Inter-Bold", FontStyle::Normal},
        {"normal medium", &all, FontStyle::Normal, W::Medium, "Inter-Medium", FontStyle::Normal},
        {"bold semibold", &all, FontStyle::Bold, W::SemiBold, "Inter-SemiBold", FontStyle::Normal},
        {"bold medium", &all, FontStyle::Bold, W::Medium, "Inter-Medium", FontStyle::Normal},
        {"only regular configured", &regularOnly, FontStyle::Bold, W::Regular, "Inter-Regular", FontStyle::Normal},
        {"typography off", &off, FontStyle::Bold, W::Regular, "", FontStyle::Bold},
    };
    for (const auto& c : cases) {
        auto* rect = MobileUiKit::CreateUiRect("Label", nullptr);
        auto* label = MobileUiKit::CreateRuntimeText(*c.settings, "Text", rect, "Hello", 16, c.style, c.weight,
                                                     engine::Color::black);
        EXPECT_EQ(label->font ? label->font->name : std::string(), c.font) << c.what;
        EXPECT_EQ(label->fontStyle, c.styleAfter) << c.what;
        EXPECT_FALSE(label->enableKerning) << c.what;
    }
}

TEST_F(MobileUiKitTest, MontserratLabelsTakeTheMatchingInter) {
    auto all = MobileTypographySettings::WithAppFonts();
    auto noSemiBold = all;
    noSemiBold.figmaInterSemiBoldFont = nullptr;
    auto semi = ui::FontAsset::Load("Montserrat-SemiBold");
    auto medium = ui::FontAsset::Load("Montserrat-Medium");
    ASSERT_TRUE(semi && medium);
    auto bold = std::make_shared<ui::FontAsset>(*medium);
    bold->name = "Montserrat-Bold";
    EXPECT_EQ(MobileUiKit::ResolveInterReplacementForLegacyFont(all, semi)->name, "Inter-SemiBold");
    EXPECT_EQ(MobileUiKit::ResolveInterReplacementForLegacyFont(noSemiBold, semi)->name, "Inter-Medium");
    EXPECT_EQ(MobileUiKit::ResolveInterReplacementForLegacyFont(all, bold)->name, "Inter-Regular");
    EXPECT_FALSE(MobileUiKit::ResolveInterReplacementForLegacyFont(all, all.figmaInterBoldFont));

    auto* rect = MobileUiKit::CreateUiRect("Label", nullptr);
    auto* label = rect->gameObject().AddComponent<ui::RichTextLabel>();
    label->font = semi;
    label->fontFeatures = {"liga", "kern"};
    MobileUiKit::ApplyMobileTextPerformanceSettings(all, label);
    EXPECT_EQ(label->font->name, "Inter-SemiBold");
    EXPECT_TRUE(label->fontFeatures.empty());
    auto off = all;
    off.applyFigmaTypographyToRuntimeText = false;
    label->font = semi;
    MobileUiKit::ApplyMobileTextPerformanceSettings(off, label);
    EXPECT_EQ(label->font->name, "Montserrat-SemiBold") << "no replacement without the typography switch";
}

TEST_F(MobileUiKitTest, ManualProgressClampsAndMeasuresAgainstTheBar) {
    auto* bar = MobileUiKit::CreateUiRect("Progress Bar", nullptr);
    bar->sizeDelta = {200, 12};
    auto* fill = MobileUiKit::CreateUiRect("Loading Fill", bar);
    auto* caption = MobileUiKit::CreateUiRect("Text Progress", nullptr)->gameObject().AddComponent<ui::RichTextLabel>();
    MobileUiKit::SetManualProgress(fill, caption, 1.4f, "100%");
    EXPECT_FLOAT_EQ(fill->sizeDelta.x, 200);
    EXPECT_EQ(caption->text, "100%");
    MobileUiKit::SetManualProgress(fill, nullptr, -0.2f, "");
    EXPECT_FLOAT_EQ(fill->sizeDelta.x, 0);
    bar->sizeDelta = {0, 12};
    MobileUiKit::SetManualProgress(fill, nullptr, 0.5f, "");
    EXPECT_FLOAT_EQ(fill->sizeDelta.x, 147.5f) << "before the first layout the bar counts as 295 wide";
}

TEST_F(MobileUiKitTest, VectorIconsBuildTheirMeshFromTheGlyphs) {
    ui::VertexHelper vh;
    MobileVectorIcons::AddCircle(vh, {0, 0}, 2, engine::Color32(255, 0, 0, 255));
    EXPECT_EQ(vh.currentVertCount(), 16) << "a centre and 15 rim vertices";
    EXPECT_EQ(vh.currentIndexCount(), 14 * 3) << "14 triangles";

    MobileVectorIcons::PopulatePhoneSettingIcon(vh, engine::Rect(-18, -9, 36, 18), engine::Color::white,
                                                PhoneSettingIconKind::BluetoothOff);
    EXPECT_EQ(vh.currentVertCount(), 6 * 4) << "five glyph segments and the strike line";
    // The strike line is last: from (-6.5, 6.5) to (6.5, -6.5) at scale 1 about the centre (0, 0).
    const auto& v = vh.vertices();
    float t = 1.6f / 2;
    EXPECT_NEAR(v[20].position.x, -6.5f - t * 0.7071f, 1e-3);
    EXPECT_NEAR(v[22].position.x, 6.5f + t * 0.7071f, 1e-3);
    EXPECT_GT(v[20].position.y, v[22].position.y) << "top left to bottom right";

    MobileVectorIcons::PopulatePhoneSettingIcon(vh, engine::Rect(0, 0, 0, 18), engine::Color::white,
                                                PhoneSettingIconKind::LocationOff);
    EXPECT_EQ(vh.currentVertCount(), 0) << "nothing at width 0";
    MobileVectorIcons::PopulateBellIcon(vh, engine::Rect(0, 0, 18, 18), engine::Color::white);
    EXPECT_EQ(vh.currentVertCount(), (1 + 6 + 3 + 1) * 4);
}

}  // namespace
}  // namespace virel::mobile
