// The canvases as the engine's screen: the render phase lays them out, reads and screenshots draw
// them, over what the main camera clears the screen to.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/engine/Camera.h"
#include "platform/engine/Files.h"
#include "platform/engine/ScreenCapture.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/graphics/Sprite.h"
#include "platform/ui/render/Renderer.h"
#include "platform/ui/text/Label.h"
#include "tests/platform/ui/UiTest.h"
#include "tests/support/TempFolder.h"

namespace virel::ui::testing {
namespace {

using engine::RgbImage;
using engine::ScreenCapture;

// Draws one scene, a red card with white text, by several routes and compares the pixels: a Frame
// from Renderer, an area read through ScreenCapture, and screenshot files. Layout happens in the
// render phase that Engine::Step runs. Frame and RgbImage rows count from the top, while
// ReadScreenPixels measures from the bottom of the screen and Texture2D counts rows upward, which
// explains the flipped y values. The last tests vary the camera and background and look at what
// lies behind the card.
class ScreenRendererTest : public UiTest {
protected:
    void SetUp() override {
        // This override replaces the base SetUp, so the base must be called, and before any node
        // is made.
        UiTest::SetUp();
        RectTransform* card = Node("Card");
        // The card covers x 20 to 219 and y 30 to 119 from the top left; the tests choose their
        // areas and sample points by these edges.
        SetTopLeft(card, 20, 30, 200, 90);
        // Red 0.9 comes to about 230 of 255, so the tests take a red above 200 as a sign of the
        // card.
        card->gameObject().AddComponent<Image>()->color = {0.9f, 0.2f, 0.1f, 1};
        RectTransform* text = Node("Text", card);
        text->anchorMin = {0, 0};
        text->anchorMax = {1, 1};
        auto* label = text->gameObject().AddComponent<TextLabel>();
        label->text = "Hello";
        label->fontSize = 30;
        label->color = Color::white;
    }
};

TEST_F(ScreenRendererTest, TheRenderPhaseRunsTheCanvasUpdate) {
    engine::Screen::SetSize(300, 500);
    EXPECT_FLOAT_EQ(canvasRect->rect().width, 400) << "nothing lays out before the frame renders";
    engine::Engine::Step();
    EXPECT_FLOAT_EQ(canvasRect->rect().width, 300);
    EXPECT_FLOAT_EQ(canvasRect->rect().height, 500);
}

TEST_F(ScreenRendererTest, PixelReadsAreTheDrawnFrameFromTheBottomLeft) {
    engine::Engine::Step();
    const Frame frame = Renderer::Render(400, 800);
    RgbImage image;
    // The y argument is the height of the area's lower edge above the bottom: the area ends 130 px
    // below the top, so 800 - 130 = 670. Image row 0 is then screen row 20, hence the 20 + y in
    // the loop.
    ScreenCapture::ReadScreenPixels(10, 800 - 130, 220, 110, image);  // the card, 10 px around
    ASSERT_EQ(image.width(), 220);
    ASSERT_EQ(image.height(), 110);
    int differing = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const engine::Color32 expected = frame.GetPixel(10 + x, 20 + y);
            const uint8_t* p = image.Pixel(x, y);
            if (std::abs(p[0] - expected.r) > 1 || std::abs(p[1] - expected.g) > 1 || std::abs(p[2] - expected.b) > 1)
                ++differing;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(image.Pixel(0, 0)[0], 0) << "outside the card";
    EXPECT_GT(image.Pixel(15, 15)[0], 200) << "inside the card";

    const auto png = ScreenCapture::EncodeToPng(image);
    const auto decoded = Texture2D::FromPng(png);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->width(), 220);
    // The decoded texture counts rows from the bottom, so row 15 from the top is 110 - 1 - 15 =
    // 94.
    EXPECT_EQ(decoded->GetPixel32(15, 110 - 1 - 15).r, image.Pixel(15, 15)[0]);
}

// A read draws only its area: where the area cuts through a shape or a glyph, its pixels must
// still be the whole drawing's, edge pixels included.
TEST_F(ScreenRendererTest, AnAreaCuttingThroughShapesAndTextReadsTheWholeDrawingsPixels) {
    engine::Engine::Step();
    const Frame whole = Renderer::Render(400, 800);
    struct Area {
        int left, top, width, height;
    };
    // The second area reaches one pixel into the card, at (20, 30), and the third starts on the
    // card's last pixel, (219, 119). The first lies wholly inside the card.
    for (const Area area : {Area{100, 40, 37, 53}, Area{0, 0, 21, 31}, Area{219, 119, 5, 5}, Area{0, 0, 400, 800}}) {
        engine::Engine::Step();
        RgbImage image;
        ScreenCapture::ReadScreenPixels(area.left, 800 - (area.top + area.height), area.width, area.height, image);
        int differing = 0;
        for (int y = 0; y < area.height; ++y)
            for (int x = 0; x < area.width; ++x) {
                const engine::Color32 expected = whole.GetPixel(area.left + x, area.top + y);
                const uint8_t* p = image.Pixel(x, y);
                differing += p[0] != expected.r || p[1] != expected.g || p[2] != expected.b;
            }
        EXPECT_EQ(differing, 0) << area.left << "," << area.top << " " << area.width << "x" << area.height;
    }
}

TEST_F(ScreenRendererTest, ASuperSizedScreenshotDownscaledMatchesTheSingleSizeOne) {
    virel::testing::TempFolder temp("virel-ui-shot");
    // Both shots are requested before the one Step and read after it, so they show the same scene
    // at two sizes.
    ScreenCapture::CaptureScreenshot(temp / "x1.png", 1);
    ScreenCapture::CaptureScreenshot(temp / "x2.png", 2);
    engine::Engine::Step();
    auto read = [](const std::filesystem::path& path) {
        const auto bytes = engine::ReadFile(path);
        return bytes ? Texture2D::FromPng({bytes->begin(), bytes->end()}) : nullptr;
    };
    const auto x1 = read(temp / "x1.png"), x2 = read(temp / "x2.png");
    ASSERT_NE(x1, nullptr);
    ASSERT_NE(x2, nullptr);
    ASSERT_EQ(x1->width(), 400);
    ASSERT_EQ(x1->height(), 800);
    ASSERT_EQ(x2->width(), 800);
    ASSERT_EQ(x2->height(), 1600);
    double total = 0;
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 400; ++x) {
            const engine::Color32 small = x1->GetPixel32(x, y);
            // Averages the 2 x 2 block of the large shot that covers one small pixel: (100, 75)
            // maps to columns 200 and 201, rows 150 and 151.
            int sum[3] = {0, 0, 0};
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const engine::Color32 c = x2->GetPixel32(2 * x + dx, 2 * y + dy);
                    sum[0] += c.r, sum[1] += c.g, sum[2] += c.b;
                }
            const int d = std::abs(sum[0] / 4 - small.r) + std::abs(sum[1] / 4 - small.g) + std::abs(sum[2] / 4 - small.b);
            total += d;
        }
    // The limit is on the mean over 320,000 pixels, so single edge pixels may differ more.
    EXPECT_LT(total / (400.0 * 800.0), 1.0);
    EXPECT_GT(x2->GetPixel32(2 * 100, 1600 - 1 - 2 * 75).r, 200) << "the card, twice as far from the corner";
}

TEST_F(ScreenRendererTest, TheScreenIsClearedToASolidColourMainCameraAndOtherwiseToBlack) {
    using engine::Camera;
    const Color sky{0.2f, 0.4f, 0.6f, 1};
    const engine::Color32 skyPixel = engine::Color32::FromColor(sky);
    const engine::Color32 black(0, 0, 0, 255);
    struct Case {
        const char* name;
        bool camera;
        bool tagged;
        Camera::ClearFlags flags;
        engine::Color32 expected;
    };
    // The sky colour takes the tag and SolidColor together. The untagged camera is named Main
    // Camera too, so the name does not count.
    const Case cases[] = {
        {"no camera", false, false, Camera::ClearFlags::SolidColor, black},
        {"solid colour main camera", true, true, Camera::ClearFlags::SolidColor, skyPixel},
        {"solid colour camera without the tag", true, false, Camera::ClearFlags::SolidColor, black},
        {"skybox main camera", true, true, Camera::ClearFlags::Skybox, black},
        {"depth-only main camera", true, true, Camera::ClearFlags::Depth, black},
        {"main camera clearing nothing", true, true, Camera::ClearFlags::Nothing, black},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* go = nullptr;
        if (c.camera) {
            go = engine::GameObject::Create("Main Camera");
            if (c.tagged) go->SetTag(std::string(engine::MainCameraTag));
            auto* camera = go->AddComponent<Camera>();
            camera->clearFlags = c.flags;
            camera->backgroundColor = sky;
        }
        const Frame frame = Renderer::RenderScreen();
        EXPECT_EQ(frame.width(), 400);
        EXPECT_EQ(frame.GetPixel(390, 790), c.expected) << "outside the card";
        EXPECT_GT(frame.GetPixel(100, 100).r, 200) << "the card is drawn over it";
        RgbImage image;
        ScreenCapture::ReadScreenPixels(0, 0, 4, 4, image);
        EXPECT_EQ(image.Pixel(0, 0)[0], c.expected.r) << "the engine's screen clears the same way";
        EXPECT_EQ(image.Pixel(0, 0)[2], c.expected.b);
        // A camera left over would still be the main one in the next case and spoil the rows that
        // expect black.
        if (go) engine::DestroyImmediate(go);
        engine::Engine::Step();
    }
}

TEST_F(ScreenRendererTest, AnExplicitBackgroundWinsOverTheMainCamera) {
    engine::GameObject* go = engine::GameObject::Create("Main Camera");
    go->SetTag(std::string(engine::MainCameraTag));
    auto* camera = go->AddComponent<engine::Camera>();
    camera->clearFlags = engine::Camera::ClearFlags::SolidColor;
    camera->backgroundColor = {0.2f, 0.4f, 0.6f, 1};
    EXPECT_EQ(Renderer::RenderScreen(Color::white).GetPixel(390, 790), engine::Color32(255, 255, 255, 255));
    EXPECT_EQ(Renderer::Render(400, 800, Color::white).GetPixel(390, 790), engine::Color32(255, 255, 255, 255));
    // Render without a background ignores the camera still in the scene, unlike RenderScreen,
    // which takes its colour.
    EXPECT_EQ(Renderer::Render(400, 800).GetPixel(390, 790), engine::Color32(0, 0, 0, 255)) << "the default stays black";
}

}  // namespace
}  // namespace virel::ui::testing
