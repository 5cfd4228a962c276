// Frames drawn with Cairo: colours, draw order, group alpha, masks, shapes, rotation and PNG output.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdlib>

#include "platform/ui/graphics/Image.h"
#include "platform/ui/render/Renderer.h"
#include "platform/ui/text/Label.h"
#include "tests/platform/ui/UiTest.h"

namespace virel::ui::testing {
namespace {

using engine::Color32;

class RenderTest : public UiTest {
protected:
    // A solid image of size w x h centred at (x, y) in canvas coordinates (y up).
    Image* Solid(const char* name, float x, float y, float w, float h, Color c, RectTransform* parent = nullptr) {
        RectTransform* r = Node(name, parent);
        r->anchorMin = r->anchorMax = {0, 0};
        r->anchoredPosition = {x, y};
        r->sizeDelta = {w, h};
        auto* img = r->gameObject().AddComponent<Image>();
        img->color = c;
        return img;
    }
    // Pixel at canvas point (x, y up).
    static Color32 At(const Frame& f, int x, int y) { return f.GetPixel(x, f.height() - 1 - y); }
};

void ExpectColor(Color32 actual, Color32 expected, int tolerance = 1) {
    EXPECT_LE(std::abs(actual.r - expected.r), tolerance) << int(actual.r) << " vs " << int(expected.r);
    EXPECT_LE(std::abs(actual.g - expected.g), tolerance) << int(actual.g) << " vs " << int(expected.g);
    EXPECT_LE(std::abs(actual.b - expected.b), tolerance) << int(actual.b) << " vs " << int(expected.b);
    EXPECT_LE(std::abs(actual.a - expected.a), tolerance) << int(actual.a) << " vs " << int(expected.a);
}

TEST_F(RenderTest, LaterSiblingsDrawOverEarlierOnesAndGroupsFadeTheirChildren) {
    Solid("red", 100, 100, 100, 100, {1, 0, 0, 1});
    Solid("blue", 140, 100, 100, 100, {0, 0, 1, 1});
    RectTransform* faded = Node("faded");
    faded->Stretch();
    faded->gameObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
    Solid("green", 300, 600, 50, 50, {0, 1, 0, 1}, faded);
    const Frame f = Renderer::Render(400, 800, Color::white);
    ExpectColor(At(f, 70, 100), {255, 0, 0, 255});
    ExpectColor(At(f, 120, 100), {0, 0, 255, 255});  // overlap: blue is later
    ExpectColor(At(f, 10, 10), {255, 255, 255, 255});
    ExpectColor(At(f, 300, 600), {128, 255, 128, 255});  // half green over white
}

TEST_F(RenderTest, MasksClipAndCanvasSortingOrderLayers) {
    RectTransform* clip = Node("clip");
    clip->anchorMin = clip->anchorMax = {0, 0};
    clip->anchoredPosition = {200, 200};
    clip->sizeDelta = {40, 40};
    clip->gameObject().AddComponent<RectMask>();
    Solid("big", 20, 20, 200, 200, {1, 0, 0, 1}, clip);  // centred on the mask
    RectTransform* topRect = RectTransform::Create("Top");
    topRect->gameObject().AddComponent<Canvas>()->sortingOrder = 1;
    Solid("above", 300, 600, 60, 60, {0, 0, 0, 1}, topRect);
    Solid("below", 300, 600, 100, 100, {1, 1, 0, 1});
    const Frame f = Renderer::Render(400, 800, Color::white);
    ExpectColor(At(f, 200, 200), {255, 0, 0, 255});
    ExpectColor(At(f, 230, 200), {255, 255, 255, 255});  // outside the 40 x 40 mask
    ExpectColor(At(f, 300, 600), {0, 0, 0, 255});          // the other canvas is above
    ExpectColor(At(f, 340, 600), {255, 255, 0, 255});
}

TEST_F(RenderTest, RoundedShapesLeaveTheirCornersAndOutlinesSitInside) {
    RectTransform* r = Node("card");
    r->anchorMin = r->anchorMax = {0, 0};
    r->anchoredPosition = {200, 400};
    r->sizeDelta = {200, 100};  // x 100..300, y 350..450
    auto* shape = r->gameObject().AddComponent<RoundedImage>();
    shape->color = {0, 0, 1, 1};
    shape->SetAllRadii(20);
    shape->outlineWidth = 4;
    shape->outlineColor = {1, 0, 0, 1};
    const Frame f = Renderer::Render(400, 800, Color::white);
    ExpectColor(At(f, 102, 448), {255, 255, 255, 255});  // cut corner
    ExpectColor(At(f, 200, 400), {0, 0, 255, 255});
    ExpectColor(At(f, 200, 351), {255, 0, 0, 255});      // in the 4-wide outline at the bottom edge
    ExpectColor(At(f, 200, 356), {0, 0, 255, 255});
    shape->strokeOnly = true;
    const Frame g = Renderer::Render(400, 800, Color::white);
    ExpectColor(At(g, 200, 400), {255, 255, 255, 255});
}

TEST_F(RenderTest, SoftEdgesFadeInOverTheirWidthInPixels) {
    // White on black, so a pixel's value is the fade at its centre: (distance inside) / 4 pixels.
    RectTransform* r = Node("shape");
    r->anchorMin = r->anchorMax = {0, 0};
    r->anchoredPosition = {150, 400};
    r->sizeDelta = {100, 100};  // x 100..200
    auto* shape = r->gameObject().AddComponent<RoundedImage>();
    shape->softEdge = 4;
    struct Case {
        RoundedImage::Shape shape;
        float scale;
        int firstColumn;  // of the shape on screen
    } cases[] = {
        {RoundedImage::Shape::RoundedRectangle, 1, 100},
        {RoundedImage::Shape::Circle, 1, 100},      // on the row through the centre, as the square
        {RoundedImage::Shape::RoundedRectangle, 2, 50},  // 200 pixels wide; the fade stays 4 pixels
    };
    for (const Case& c : cases) {
        shape->shape = c.shape;
        r->transform().localScale = {c.scale, c.scale, 1};
        const Frame f = Renderer::Render(400, 800, Color::black);
        const int expected[] = {0, 32, 96, 159, 223, 255};  // 0.5, 1.5, 2.5 and 3.5 pixels inside
        for (int i = 0; i < 6; ++i) {
            const uint8_t v = static_cast<uint8_t>(expected[i]);
            ExpectColor(At(f, c.firstColumn - 1 + i, 400), {v, v, v, 255});
        }
    }
    // Up to a pixel, the edge is the plain anti-aliased one: a pixel-aligned edge is sharp.
    shape->shape = RoundedImage::Shape::RoundedRectangle;
    r->transform().localScale = {1, 1, 1};
    shape->softEdge = 1;
    const Frame f = Renderer::Render(400, 800, Color::black);
    ExpectColor(At(f, 99, 400), {0, 0, 0, 255});
    ExpectColor(At(f, 100, 400), {255, 255, 255, 255});
}

TEST_F(RenderTest, RotationSlicesTintsAndPlaceholders) {
    // A 100 x 20 bar turned a quarter: it covers a 20 x 100 area.
    Image* bar = Solid("bar", 100, 600, 100, 20, {0, 0, 0, 1});
    bar->transform().localRotation = engine::Quaternion::Euler(0, 0, 90);
    // A 3 x 3 texture, white edges around a red centre, sliced with 1-pixel borders into 60 x 60:
    // the border is 1 unit wide and the centre stretches.
    auto texture = std::make_shared<Texture2D>(3, 3);
    texture->filterMode = Texture2D::FilterMode::Point;
    texture->SetPixel(1, 1, {1, 0, 0, 1});
    Image* sliced = Solid("sliced", 300, 300, 60, 60, {0, 1, 0, 1});
    sliced->sprite = Sprite::Create(texture, {0, 0, 3, 3}, {0.5f, 0.5f}, 100, {1, 1, 1, 1});
    sliced->type = Image::Type::Sliced;
    // A sprite asset that is missing draws as a solid rectangle in its colour.
    Image* missing = Solid("missing", 300, 100, 40, 40, {0.5f, 0.5f, 0.5f, 1});
    missing->sprite = Sprite::Load("no/such/sprite");
    EXPECT_EQ(missing->sprite, nullptr);
    const Frame f = Renderer::Render(400, 800, Color::white);
    ExpectColor(At(f, 100, 645), {0, 0, 0, 255});
    ExpectColor(At(f, 130, 600), {255, 255, 255, 255});
    ExpectColor(At(f, 300, 300), {0, 0, 0, 255}, 2);  // red tinted green
    ExpectColor(At(f, 300, 270), {0, 255, 0, 255}, 2);  // white border tinted green
    ExpectColor(At(f, 300, 100), {128, 128, 128, 255});
}

TEST_F(RenderTest, TiledImagesRepeatTheSpriteFromTheBottomLeftAndHitTestPerTile) {
    // A 4 x 2 texture at 10 pixels per unit is a 40 x 20 tile: columns 0-1 red and 2-3 blue in the
    // bottom row, green and yellow in the top row, whose last pixel is transparent.
    auto texture = std::make_shared<Texture2D>(4, 2);
    texture->filterMode = Texture2D::FilterMode::Point;
    for (int x = 0; x < 4; ++x) {
        texture->SetPixel(x, 0, x < 2 ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1});
        texture->SetPixel(x, 1, x < 2 ? Color{0, 1, 0, 1} : Color{1, 1, 0, 1});
    }
    texture->SetPixel(3, 1, {1, 1, 0, 0});
    // 100 x 50 from (100, 100): tiles start at x 100, 140, 180 (cut to 20) and y 100, 120, 140 (cut to 10).
    Image* tiled = Solid("tiled", 150, 125, 100, 50, Color::white);
    tiled->sprite = Sprite::Create(texture, {0, 0, 4, 2}, {0.5f, 0.5f}, 10);
    tiled->type = Image::Type::Tiled;
    const Frame f = Renderer::Render(400, 800, Color::black);
    struct Case {
        int x, y;
        Color32 color;
    } cases[] = {
        {110, 105, {255, 0, 0, 255}},   {130, 105, {0, 0, 255, 255}}, {150, 105, {255, 0, 0, 255}},
        {175, 105, {0, 0, 255, 255}},   {195, 105, {255, 0, 0, 255}},  // the cut tile shows its left half
        {110, 115, {0, 255, 0, 255}},   {110, 125, {255, 0, 0, 255}},  {110, 135, {0, 255, 0, 255}},
        {110, 145, {255, 0, 0, 255}},   // the cut top tile shows its bottom row
        {175, 115, {0, 0, 0, 255}},     // the transparent pixel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
        ExpectColor(At(f, c.x, c.y), c.color);
    }
    // Rays read the tile under the point, not the sprite stretched over the rectangle.
    tiled->alphaHitTestMinimumThreshold = 0.5f;
    EXPECT_TRUE(events->RaycastAll({135, 105}).size() == 1);
    EXPECT_TRUE(events->RaycastAll({175, 115}).empty());  // stretched, this would be the opaque bottom row
    EXPECT_TRUE(events->RaycastAll({135, 115}).empty());
    EXPECT_TRUE(events->RaycastAll({195, 145}).size() == 1);
}

TEST_F(RenderTest, FilledImagesShowTheirShare) {
    Image* h = Solid("h", 100, 100, 100, 20, {0, 0, 0, 1});
    h->type = Image::Type::Filled;
    h->fillMethod = Image::FillMethod::Horizontal;
    h->fillAmount = 0.25f;
    Image* radial = Solid("radial", 300, 300, 100, 100, {0, 0, 0, 1});
    radial->type = Image::Type::Filled;
    radial->fillMethod = Image::FillMethod::Radial360;
    radial->fillOrigin = 2;  // top, clockwise: a quarter covers the upper right
    radial->fillAmount = 0.25f;
    const Frame f = Renderer::Render(400, 800, Color::white);
    ExpectColor(At(f, 60, 100), {0, 0, 0, 255});
    ExpectColor(At(f, 90, 100), {255, 255, 255, 255});
    ExpectColor(At(f, 330, 330), {0, 0, 0, 255});
    ExpectColor(At(f, 270, 330), {255, 255, 255, 255});
    ExpectColor(At(f, 330, 270), {255, 255, 255, 255});
}

TEST_F(RenderTest, CustomMeshesAndEffectsDraw) {
    RectTransform* r = Node("mesh");
    r->anchorMin = r->anchorMax = {0, 0};
    r->anchoredPosition = {100, 700};
    r->sizeDelta = {80, 80};
    auto* mesh = r->gameObject().AddComponent<MeshGraphic>();
    mesh->populate = [](VertexHelper& vh, const Rect& rect) {
        const Color32 c{255, 0, 255, 255};
        vh.AddVert({rect.xMin(), rect.yMin()}, c);
        vh.AddVert({rect.xMax(), rect.yMin()}, c);
        vh.AddVert({rect.xMin(), rect.yMax()}, c);
        vh.AddTriangle(0, 1, 2);  // the lower-left half
    };
    Image* shadowed = Solid("shadowed", 300, 700, 40, 40, {1, 1, 1, 1});
    auto* shadow = shadowed->gameObject().AddComponent<Shadow>();
    shadow->effectColor = {0, 0, 0, 1};
    shadow->effectDistance = {10, -10};
    const Frame f = Renderer::Render(400, 800, {0.5f, 0.5f, 0.5f, 1});
    ExpectColor(At(f, 70, 670), {255, 0, 255, 255});
    ExpectColor(At(f, 130, 730), {128, 128, 128, 255});
    ExpectColor(At(f, 300, 700), {255, 255, 255, 255});
    ExpectColor(At(f, 325, 675), {0, 0, 0, 255});  // the shadow's exposed corner
}

TEST_F(RenderTest, TextDrawsInsideItsBoxAndPngRoundTrips) {
    RectTransform* r = Node("label");
    r->sizeDelta = {300, 60};
    auto* label = r->gameObject().AddComponent<RichTextLabel>();
    label->text = "<b>Hello</b> <color=#FF0000>world</color>";
    label->fontSize = 40;
    label->color = {0, 0, 0, 1};
    label->alignment = TextAlignment::Center;
    const Frame f = Renderer::Render(400, 800, Color::white);
    int dark = 0, red = 0, outside = 0;
    for (int y = 0; y < f.height(); ++y)
        for (int x = 0; x < f.width(); ++x) {
            const Color32 c = f.GetPixel(x, y);
            const bool inBox = x >= 50 && x < 350 && y >= 370 && y < 430;
            if (c.r < 80 && c.g < 80) inBox ? ++dark : ++outside;
            if (c.r > 200 && c.g < 60) ++red;
        }
    EXPECT_GT(dark, 200);
    EXPECT_GT(red, 100);
    EXPECT_EQ(outside, 0);

    for (PngFormat format : {PngFormat::Rgba, PngFormat::Rgb}) {
        const std::vector<uint8_t> png = f.EncodePng(format);
        ASSERT_GT(png.size(), 8u);
        EXPECT_EQ(png[1], 'P');
        EXPECT_EQ(png[25], format == PngFormat::Rgba ? 6 : 2);  // PNG colour type: RGBA or RGB
        auto decoded = Texture2D::FromPng(png);
        ASSERT_NE(decoded, nullptr);
        EXPECT_EQ(decoded->width(), 400);
        EXPECT_EQ(decoded->GetPixel32(200, 100), f.GetPixel(200, 800 - 1 - 100));
    }
    const Frame crop = f.Crop(50, 370, 300, 60);
    EXPECT_EQ(crop.width(), 300);
    EXPECT_EQ(crop.GetPixel(0, 0), f.GetPixel(50, 370));
}

// The right-most column holding a dark pixel in the rows [top, top + rows) of the frame, or -1.
int RightmostInk(const Frame& f, int top, int rows) {
    int right = -1;
    for (int y = top; y < top + rows; ++y)
        for (int x = 0; x < f.width(); ++x)
            if (f.GetPixel(x, y).r < 128) right = std::max(right, x);
    return right;
}

TEST_F(RenderTest, ACharacterLimitDrawsOnlyTheFirstCharactersWhereTheWholeTextPutsThem) {
    RectTransform* r = Node("caption");
    SetTopLeft(r, 0, 0, 400, 80);
    auto* label = r->gameObject().AddComponent<RichTextLabel>();
    label->text = "MMMMMMMMMM";
    label->color = {0, 0, 0, 1};
    label->fontSize = 30;
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(label->RenderedCharacterCount(), 10);

    const int full = RightmostInk(Renderer::Render(400, 800, Color::white), 0, 80);
    label->maxVisibleCharacters = 5;
    const int half = RightmostInk(Renderer::Render(400, 800, Color::white), 0, 80);
    label->maxVisibleCharacters = 0;
    const int none = RightmostInk(Renderer::Render(400, 800, Color::white), 0, 80);
    label->maxVisibleCharacters = 10;
    const int all = RightmostInk(Renderer::Render(400, 800, Color::white), 0, 80);

    ASSERT_GT(full, 100);
    EXPECT_NEAR(half, full / 2, full / 10);  // ten equal glyphs: five end half way
    EXPECT_EQ(none, -1);
    EXPECT_EQ(all, full);
    EXPECT_EQ(label->RenderedCharacterCount(), 10);  // the limit does not change the count
}

TEST_F(RenderTest, RenderedCharacterCountCoversOnlyTheLinesShown) {
    struct Case {
        const char* text;
        int maxLines;
        int expected;
    } cases[] = {
        {"Ros\xc3\xa9 petals", 0, 11},  // code points, not bytes
        {"ab\ncd", 0, 5},
        {"ab\ncd", 1, 2},
        {"", 0, 0},
    };
    RectTransform* r = Node("label");
    SetTopLeft(r, 0, 0, 400, 200);
    auto* label = r->gameObject().AddComponent<RichTextLabel>();
    for (const Case& c : cases) {
        label->text = c.text;
        label->maxVisibleLines = c.maxLines;
        EXPECT_EQ(label->RenderedCharacterCount(), c.expected) << c.text << " / " << c.maxLines;
    }
}

}  // namespace
}  // namespace virel::ui::testing
