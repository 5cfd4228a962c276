// Scene descriptions: nodes, rectangles, component fields, references and prefabs.
#include <gtest/gtest.h>

#include "platform/engine/Camera.h"
#include "platform/engine/Log.h"
#include "platform/ui/controls/ScrollRect.h"
#include "platform/ui/layout/LayoutGroups.h"
#include "platform/ui/scene/SceneDescription.h"
#include "platform/ui/text/Label.h"
#include "tests/platform/ui/UiTest.h"

namespace virel::ui::testing {
namespace {

using nlohmann::json;

// Feeds JSON to SceneDescription::Instantiate and inspects the object tree that comes back. The
// tests on rectangles, prefabs and failures hang the tree under the fixture's canvas; those on
// plain transforms and cameras pass no parent. Trouble has two outcomes: an unknown component
// type, flag or prefab name is logged and the rest is built, while a field of the wrong type gives
// null and leaves no nodes. Where a message is expected, the log capture is opened before
// Instantiate, since it has to be listening while the tree is built.
class SceneDescriptionTest : public UiTest {};

// The ScrollRect sits on the root but names View and View/Content, which the text describes later
// as children. Its references can be filled in only once those nodes exist, so this covers the
// order of building as well as the field values.
TEST_F(SceneDescriptionTest, BuildsTheTreeWithFieldsAndReferences) {
    const json description = json::parse(R"({
      "root": {
        "name": "Panel",
        "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "anchoredPosition": [10, -20],
                 "sizeDelta": [200, 300], "rotation": 90},
        "components": [
          {"type": "UI.Image", "color": "#FF000080", "raycastPadding": [-4, -4, -4, -4]},
          {"type": "UI.ScrollRect", "content": "View/Content", "viewport": "View", "horizontal": false,
           "movementType": "Clamped"},
          {"type": "Game.Unknown"}
        ],
        "children": [
          {"name": "View", "tag": "Viewport", "children": [
            {"name": "Content", "active": false, "components": [
              {"type": "UI.VerticalLayoutGroup", "padding": [1, 2, 3, 4], "spacing": -2, "childAlignment": "LowerRight"},
              {"type": "UI.RichText", "text": "<b>x</b>", "font": "Inter-Bold", "fontSize": 12.5,
               "fontStyle": "Bold|Italic", "alignment": "Midline", "overflowMode": "Ellipsis"}
            ]}
          ]}
        ]
      }
    })");
    engine::ScopedLogCapture log;
    engine::GameObject* root = SceneDescription::Instantiate(description, &canvasRect->transform());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "Panel");
    EXPECT_EQ(root->tag(), engine::UntaggedTag);
    EXPECT_EQ(root->transform().Find("View")->gameObject().tag(), "Viewport");
    EXPECT_EQ(root->transform().parent(), &canvasRect->transform());
    RectTransform* rt = RectTransform::Of(*root);
    EXPECT_EQ(rt->anchoredPosition, Vector2(10, -20));
    EXPECT_EQ(rt->sizeDelta, Vector2(200, 300));
    // A rect block's rotation is one number, in degrees about z; a transform block takes three
    // angles.
    EXPECT_EQ(root->transform().localRotation, engine::Quaternion::Euler(0, 0, 90));
    auto* image = root->GetComponent<Image>();
    ASSERT_NE(image, nullptr);
    // The last two hex digits are alpha: 0x80 is 128, so 128/255, about 0.502.
    EXPECT_NEAR(image->color.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(image->raycastPadding.x, -4);
    auto* scroll = root->GetComponent<ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->viewport.Get(), RectTransform::Of(root->transform().Find("View")->gameObject()));
    EXPECT_EQ(scroll->content.Get(), RectTransform::Of(root->transform().Find("View/Content")->gameObject()));
    EXPECT_FALSE(scroll->horizontal);
    EXPECT_EQ(scroll->movementType, ScrollRect::MovementType::Clamped);
    // Content is inactive, yet Find reaches it and its components are filled: active false
    // switches a node off without skipping its description.
    engine::GameObject& content = root->transform().Find("View/Content")->gameObject();
    EXPECT_FALSE(content.activeSelf());
    auto* group = content.GetComponent<VerticalLayoutGroup>();
    EXPECT_EQ(group->padding.bottom, 4);
    EXPECT_EQ(group->spacing, -2);
    EXPECT_EQ(group->childAlignment, TextAnchor::LowerRight);
    auto* label = content.GetComponent<RichTextLabel>();
    EXPECT_EQ(label->font, FontAsset::Load("Inter-Bold"));
    EXPECT_EQ(label->fontSize, 12.5f);
    EXPECT_EQ(label->fontStyle, FontStyle::Bold | FontStyle::Italic);
    EXPECT_EQ(label->alignment, TextAlignment::Midline);
    EXPECT_EQ(label->overflowMode, TextOverflow::Ellipsis);
    EXPECT_TRUE(log->Contains("Unknown component type Game.Unknown on Panel"));
}

TEST_F(SceneDescriptionTest, PrefabsInstantiateWithOverridesAndTheirOwnReferences) {
    const json description = json::parse(R"({
      "root": {"name": "List", "children": [
        {"prefab": "prefabs/DemoCard", "name": "First",
         "overrides": [{"path": "Texts/Text Body Scent", "type": "UI.RichText", "text": "Lavender"}]},
        {"prefab": "prefabs/DemoCard", "name": "Second", "rect": {"sizeDelta": [300, 88]}},
        {"prefab": "prefabs/NoSuchPrefab"}
      ]}
    })");
    engine::ScopedLogCapture log;
    engine::GameObject* root = SceneDescription::Instantiate(description, &canvasRect->transform());
    ASSERT_NE(root, nullptr);
    // Three children are described, but the missing prefab yields no node, not even an empty one.
    // The count is asserted because the GetChild calls below rely on it.
    ASSERT_EQ(root->transform().childCount(), 2);
    engine::GameObject& first = root->transform().GetChild(0)->gameObject();
    EXPECT_EQ(first.name(), "First");
    EXPECT_EQ(first.transform().Find("Texts/Text Body Scent")->gameObject().GetComponent<RichTextLabel>()->text,
              "Lavender");
    engine::GameObject& second = root->transform().GetChild(1)->gameObject();
    // Second comes from the same prefab without overrides and still reads Scent, so First's
    // override changed that instance and not the shared prefab.
    EXPECT_EQ(second.transform().Find("Texts/Text Body Scent")->gameObject().GetComponent<RichTextLabel>()->text, "Scent");
    EXPECT_EQ(RectTransform::Of(second)->sizeDelta, Vector2(300, 88));
    // The play button's target graphic resolved inside each instance.
    auto* button = second.transform().Find("btn - Button Play Scent")->gameObject().GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    // The parent tells the instances apart: a reference into First would be non-null too, but
    // would sit under another node.
    EXPECT_EQ(button->targetGraphic->gameObject().transform().parent(), &second.transform());
    EXPECT_TRUE(log->Contains("Missing prefab prefabs/NoSuchPrefab"));
    // The string_view picks the overload that looks a scene up by name; a bare literal would
    // convert to json as well.
    EXPECT_EQ(SceneDescription::Instantiate(std::string_view("scenes/Missing")), nullptr);
}

// A field of the wrong type threw out of Instantiate and left the nodes built so far in the scene.
TEST_F(SceneDescriptionTest, ADescriptionWithAFieldOfTheWrongTypeLeavesNothingBehind) {
    // These texts are valid JSON, so parsing succeeds and the failure arises while the fields are
    // read. In the second, Kept is described before its failing sibling, so finished nodes must go
    // too. Among the numbers, the long padding value exceeds 64 bits, -3e9 lies below the int
    // minimum of -2147483648, and layer 4294967296 is 2^32, which would wrap to an ordinary 0 if
    // cut to 32 bits.
    for (const char* text : {R"({"root": {"name": 3}})",
                             R"({"root": {"name": "List", "children": [{"name": "Kept"}, {"name": {"x": 1}}]}})",
                             R"({"root": {"name": "List", "children": [{"prefab": "prefabs/DemoCard", "name": "Card",
                                 "overrides": [{"path": 7, "type": "UI.RichText"}]}]}})",
                             R"({"root": {"name": "List", "components": [{"type": ["UI.Image"]}]}})",
                             // numbers an integer field cannot hold
                             R"({"root": {"name": "Row", "components": [{"type": "UI.HorizontalLayoutGroup",
                                 "padding": [12, 125333333333333333333333, 12, 12]}]}})",
                             R"({"root": {"name": "Row", "components": [{"type": "UI.HorizontalLayoutGroup",
                                 "padding": [12, -3e9, 12, 12]}]}})",
                             R"({"root": {"name": "Row", "layer": 4294967296}})"}) {
        // Opened inside the loop so that each description has to log its own message; a single
        // capture around the loop would be satisfied by the first.
        engine::ScopedLogCapture log;
        EXPECT_EQ(SceneDescription::Instantiate(json::parse(text), &canvasRect->transform()), nullptr) << text;
        EXPECT_EQ(canvasRect->transform().childCount(), 0) << text;
        EXPECT_TRUE(log->Contains("[SceneDescription] Unreadable scene description: ")) << text;
    }
}

// The presence of the transform key decides, not its contents: the empty block on World is enough
// to leave out the rectangle.
TEST_F(SceneDescriptionTest, NodesWithATransformBlockArePlacedIn3DWithoutARectangle) {
    const json description = json::parse(R"({
      "root": {"name": "World", "transform": {}, "children": [
        {"name": "Head", "transform": {"position": [0, 1.6, 0], "rotation": [0, 90, 0], "scale": [2, 1, 1]}},
        {"name": "Panel"}
      ]}
    })");
    auto* root = SceneDescription::Instantiate(description);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(RectTransform::Of(*root), nullptr);
    const auto& head = *root->transform().Find("Head");
    EXPECT_EQ(RectTransform::Of(head.gameObject()), nullptr);
    EXPECT_EQ(head.localPosition, (engine::Vector3{0, 1.6f, 0}));
    EXPECT_EQ(head.localRotation, engine::Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(head.localScale, (engine::Vector3{2, 1, 1}));
    // Panel has no transform block and gets a RectTransform although its parent has none, so the
    // choice is made node by node.
    EXPECT_NE(RectTransform::Of(root->transform().Find("Panel")->gameObject()), nullptr) << "others keep theirs";
}

TEST_F(SceneDescriptionTest, CamerasAndLayersComeFromTheirKeys) {
    const json description = json::parse(R"({
      "root": {"name": "World", "transform": {}, "layer": 3, "children": [
        {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 1, -10]}, "components": [
          {"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": "#336699"}
        ]},
        {"name": "Array Camera", "transform": {}, "components": [
          {"type": "Camera", "clearFlags": "Nothing", "backgroundColor": [0.5, 0.25, 0, 0.5]}
        ]},
        {"name": "Defaults", "transform": {}, "layer": 40, "components": [
          {"type": "Camera", "clearFlags": "Sky"}
        ]},
        {"name": "Panel", "layer": 5}
      ]}
    })");
    engine::ScopedLogCapture log;
    auto* root = SceneDescription::Instantiate(description);
    ASSERT_NE(root, nullptr);
    auto camera = [&](const char* path) { return root->transform().Find(path)->gameObject().GetComponent<engine::Camera>(); };

    engine::Camera* main = camera("Main Camera");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(RectTransform::Of(main->gameObject()), nullptr) << "a plain transform";
    EXPECT_EQ(main->transform().localPosition, (engine::Vector3{0, 1, -10}));
    EXPECT_EQ(main->clearFlags, engine::Camera::ClearFlags::SolidColor);
    // Six hex digits leave out alpha, which becomes 255. Comparing bytes avoids the float rounding
    // of 51/255.
    EXPECT_EQ(engine::Color32::FromColor(main->backgroundColor), engine::Color32(0x33, 0x66, 0x99, 255));
    // Three cameras exist by now; the MainCamera tag singles this one out.
    EXPECT_EQ(engine::Camera::main(), main);

    engine::Camera* array = camera("Array Camera");
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->clearFlags, engine::Camera::ClearFlags::Nothing);
    EXPECT_EQ(array->backgroundColor, (Color{0.5f, 0.25f, 0, 0.5f}));

    engine::Camera* defaults = camera("Defaults");
    ASSERT_NE(defaults, nullptr);
    // Sky is not a known flag, so the field keeps a new camera's value, as does the background
    // colour, which has no key here.
    EXPECT_EQ(defaults->clearFlags, engine::Camera::ClearFlags::Skybox);
    EXPECT_EQ(defaults->backgroundColor, (Color{0.19f, 0.30f, 0.47f, 1}));
    EXPECT_TRUE(log->Contains("Unknown value Sky for clearFlags"));

    EXPECT_EQ(root->layer(), 3);
    EXPECT_EQ(root->transform().Find("Panel")->gameObject().layer(), engine::UiLayer);
    // Layer 40 fits an int but not the layer range: the node stays on 0 and the scene is still
    // built, whereas 4294967296 above fails the whole description.
    EXPECT_EQ(root->transform().Find("Defaults")->gameObject().layer(), 0) << "out of range, refused";
    EXPECT_EQ(root->transform().Find("Main Camera")->gameObject().layer(), 0) << "not inherited";
}

}  // namespace
}  // namespace virel::ui::testing
