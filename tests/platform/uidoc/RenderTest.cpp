// Documents drawn into the renderer's frames: boxes, borders, radii, text, opacity, clipping,
// their order among the draw sources, and a small document against its golden PNG.
//
// To regenerate the golden after an intended change of the drawing, run this test with
// VIREL_UPDATE_GOLDEN=1 and look at tests/platform/uidoc/golden/SmallDocument.png before committing.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/engine/Engine.h"
#include "platform/engine/ScreenCapture.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/graphics/Sprite.h"
#include "platform/ui/rect/Canvas.h"
#include "platform/ui/render/Renderer.h"
#include "platform/ui/text/RichText.h"
#include "tests/platform/uidoc/UiDocTest.h"

namespace virel::uidoc::testing {
namespace {

using engine::Color32;
using ui::Frame;
using ui::Renderer;

const Color kNight = *ui::ParseColor("#141226");
const Color kViolet = *ui::ParseColor("#6C4CF1");

int MaxDifference(Color32 a, Color c) {
    const Color32 b = engine::Color32::FromColor(c);
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

class RenderTest : public UiDocTest {
protected:
    void SetUp() override {
        UiDocTest::SetUp();
        engine::Screen::SetSize(160, 100);
        root->style.flexGrow = 1;
        root->style.backgroundColor = kNight;
        root->style.SetPadding(10);
        // A card with a 3-unit white border, round corners and a centred label.
        StyleValues c = Size(100, 50);
        c.backgroundColor = kViolet;
        c.SetBorderWidth(3);
        c.borderColor = Color::white;
        c.SetBorderRadius(12);
        card = Add(root, "card", c);
        StyleValues l;
        l.flexGrow = 1;
        l.color = Color::white;
        l.fontSize = 20;
        l.bold = true;
        l.textAlign = TextAnchor::MiddleCenter;
        label = Add<Label>(card.get(), "label", l);
        label->text = "Pine";
        // Half-transparent red, and one that is hidden.
        StyleValues f = Size(20, 20);
        f.position = Position::Absolute;
        f.left = Length::Px(130);
        f.top = Length::Px(10);
        f.backgroundColor = Color(1, 0, 0, 1);
        f.opacity = 0.5f;
        faded = Add(root, "faded", f);
        f.top = Length::Px(50);
        f.opacity = 1;
        f.display = Display::None;
        hidden = Add(root, "hidden", f);
    }

    std::shared_ptr<Element> card, faded, hidden;
    std::shared_ptr<Label> label;
};

TEST_F(RenderTest, BoxesBordersCornersTextAndOpacityAreDrawn) {
    const Frame frame = Renderer::Render(160, 100);
    EXPECT_LE(MaxDifference(frame.GetPixel(5, 5), kNight), 2);             // the root's padding
    EXPECT_LE(MaxDifference(frame.GetPixel(11, 11), kNight), 2);           // cut off by the radius
    EXPECT_LE(MaxDifference(frame.GetPixel(60, 11), Color::white), 2);     // the top border
    EXPECT_LE(MaxDifference(frame.GetPixel(108, 35), Color::white), 2);    // the right border
    EXPECT_LE(MaxDifference(frame.GetPixel(20, 35), kViolet), 2);          // inside
    EXPECT_LE(MaxDifference(frame.GetPixel(140, 20), Color::Lerp(kNight, Color(1, 0, 0, 1), 0.5f)), 3);
    EXPECT_LE(MaxDifference(frame.GetPixel(140, 60), kNight), 2);          // hidden
    // The label's text: light pixels around the card's centre, none near its edges.
    int light = 0, lightAtEdges = 0;
    for (int y = 18; y < 53; ++y)
        for (int x = 18; x < 103; ++x) {
            const Color32 p = frame.GetPixel(x, y);
            const bool isLight = p.r > 200 && p.g > 200;
            if (!isLight) continue;
            ++light;
            if (x < 30 || x > 92) ++lightAtEdges;
        }
    EXPECT_GT(light, 60);
    EXPECT_EQ(lightAtEdges, 0);
}

TEST_F(RenderTest, TheScrollViewportClipsItsContent) {
    auto view = std::make_shared<ScrollView>("list");
    view->style.position = Position::Absolute;
    view->style.left = Length::Px(120);
    view->style.top = Length::Px(40);
    view->style.width = Length::Px(30);
    view->style.height = Length::Px(30);
    root->Add(view);
    StyleValues row = Size(30, 40);
    row.backgroundColor = Color(0, 1, 0, 1);
    auto green = Add(view.get(), "row", row);
    const Frame frame = Renderer::Render(160, 100);
    EXPECT_LE(MaxDifference(frame.GetPixel(135, 65), Color(0, 1, 0, 1)), 2);
    EXPECT_LE(MaxDifference(frame.GetPixel(135, 75), kNight), 2);  // below the viewport
}

TEST_F(RenderTest, DocumentsDrawAmongTheCanvasesBySortOrder) {
    // A full-screen blue canvas image at sort order 0.
    auto* canvasRect = ui::RectTransform::Create("Canvas");
    canvasRect->gameObject().AddComponent<ui::Canvas>();
    auto* imageRect = ui::RectTransform::Create("Blue", canvasRect);
    imageRect->anchorMin = {0, 0};
    imageRect->anchorMax = {1, 1};
    imageRect->sizeDelta = {0, 0};
    imageRect->gameObject().AddComponent<ui::Image>()->color = Color(0, 0, 1, 1);
    document->sortingOrder = 1;
    EXPECT_LE(MaxDifference(Renderer::Render(160, 100).GetPixel(5, 5), kNight), 2);
    document->sortingOrder = -1;
    EXPECT_LE(MaxDifference(Renderer::Render(160, 100).GetPixel(5, 5), Color(0, 0, 1, 1)), 2);
    // The engine's screen, as screenshots and frame captures read it, shows both.
    engine::Engine::Step();
    engine::RgbImage image;
    engine::ScreenCapture::ReadScreenPixels(0, 0, 160, 100, image);
    const uint8_t* p = image.Pixel(20, 35);
    EXPECT_LE(MaxDifference({p[0], p[1], p[2], 255}, Color(0, 0, 1, 1)), 2);
    document->sortingOrder = 1;
    engine::Engine::Step();
    engine::ScreenCapture::ReadScreenPixels(0, 0, 160, 100, image);
    p = image.Pixel(20, 35);
    EXPECT_LE(MaxDifference({p[0], p[1], p[2], 255}, kViolet), 2);
    document->SetEnabled(false);
    EXPECT_LE(MaxDifference(Renderer::Render(160, 100).GetPixel(20, 35), Color(0, 0, 1, 1)), 2);
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(RenderTest, ASmallDocumentMatchesItsGolden) {
    const Frame frame = Renderer::Render(160, 100);
    const auto golden = std::filesystem::path(VIREL_TESTS_SOURCE_DIR) / "platform" / "uidoc" / "golden" / "SmallDocument.png";
    if (const char* update = std::getenv("VIREL_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        std::filesystem::create_directories(golden.parent_path());
        ASSERT_TRUE(frame.WritePng(golden.string()));
    }
    auto expected = ui::Texture2D::FromPng(ReadFile(golden));
    ASSERT_NE(expected, nullptr) << "missing golden: see the top of this file";
    ASSERT_EQ(expected->width(), frame.width());
    ASSERT_EQ(expected->height(), frame.height());
    int differing = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            // The texture's rows start at the bottom.
            const Color32 a = frame.GetPixel(x, y), b = expected->GetPixel32(x, frame.height() - 1 - y);
            if (std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)}) > 16)
                ++differing;
        }
    EXPECT_LE(differing, frame.width() * frame.height() / 200) << differing << " pixels differ";
}

}  // namespace
}  // namespace virel::uidoc::testing
