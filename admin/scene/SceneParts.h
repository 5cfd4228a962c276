#pragma once
// The small building blocks of the older app's screens built in code: rectangles in design units
// of the 375-wide canvas, text rows, rounded cards and buttons.
#include <string>
#include <utility>

#include "platform/engine/Object.h"
#include "platform/ui/controls/InputField.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/style/TypeScale.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/Label.h"

namespace virel::admin::scene_parts {
using engine::Color;
using engine::GameObject;

// Design units of the canvas (375 wide).
inline const Color kBackground{0.0824f, 0.0745f, 0.1137f, 1};
inline const Color kCard{0.14f, 0.13f, 0.2f, 1};
inline const Color kAccent{0.4235f, 0.298f, 0.9608f, 1};
inline const Color kText{0.96f, 0.95f, 0.98f, 1};
inline const Color kMuted{0.62f, 0.6f, 0.72f, 1};

inline GameObject* Node(std::string name, GameObject& parent) {
    GameObject* go = GameObject::Create(std::move(name), &parent.transform());
    go->AddComponent<ui::RectTransform>();
    return go;
}
inline ui::RectTransform& Rect(GameObject& go) { return *go.GetComponent<ui::RectTransform>(); }

inline GameObject* Stretched(std::string name, GameObject& parent) {
    GameObject* go = Node(std::move(name), parent);
    Rect(*go).Stretch();
    return go;
}

// A node pinned by its top-right corner to the parent's, at that offset and size.
inline GameObject* TopRightNode(std::string name, GameObject& parent, engine::Vector2 offset, engine::Vector2 size) {
    GameObject* go = Node(std::move(name), parent);
    auto& r = Rect(*go);
    r.anchorMin = r.anchorMax = r.pivot = {1, 1};
    r.anchoredPosition = offset;
    r.sizeDelta = size;
    return go;
}

// A strip across the parent at top (from the top edge), height h, inset by side.
inline GameObject* Row(std::string name, GameObject& parent, float top, float height, float side = 16) {
    GameObject* go = Node(std::move(name), parent);
    auto& r = Rect(*go);
    r.anchorMin = {0, 1};
    r.anchorMax = {1, 1};
    r.pivot = {0.5f, 1};
    r.anchoredPosition = {0, -top};
    r.sizeDelta = {-2 * side, height};
    return go;
}

inline ui::Label* Text(GameObject& go, std::string text, float size, Color color, ui::TextAlignment align,
                const char* font = "Inter-Medium") {
    auto* label = go.AddComponent<ui::RichTextLabel>();
    label->text = std::move(text);
    label->fontSize = size;
    label->color = color;
    label->alignment = align;
    label->font = ui::FontAsset::Load(font);
    label->raycastTarget = false;
    return label;
}

inline ui::Label* TextRow(std::string name, GameObject& parent, float top, float height, std::string text, float size,
                   Color color = kText, ui::TextAlignment align = ui::TextAlignment::MidlineLeft,
                   const char* font = "Inter-Medium") {
    return Text(*Row(std::move(name), parent, top, height), std::move(text), size, color, align, font);
}

inline ui::RoundedImage* Card(GameObject& go, Color color, float radius = 12) {
    auto* image = go.AddComponent<ui::RoundedImage>();
    image->color = color;
    image->SetAllRadii(radius);
    return image;
}

// A rounded button with a centred label named "Label".
inline ui::Button* ButtonOn(GameObject& go, const std::string& label, Color color, float size = ui::type::Control) {
    auto* image = Card(go, color);
    auto* button = go.AddComponent<ui::Button>();
    button->targetGraphic = image;
    Text(*Stretched("Label", go), label, size, kText, ui::TextAlignment::Midline, "Inter-SemiBold");
    return button;
}

// A rounded input with its text and placeholder children.
inline ui::InputField* InputOn(GameObject& go, const std::string& placeholder, float size = ui::type::Body) {
    Card(go, kBackground, 8);
    auto* input = go.AddComponent<ui::InputField>();
    ui::Label* text = Text(*Stretched("Text", go), "", size, kText, ui::TextAlignment::MidlineLeft);
    text->margin = {10, 0, 10, 0};
    ui::Label* hint = Text(*Stretched("Placeholder", go), placeholder, size, kMuted, ui::TextAlignment::MidlineLeft);
    hint->margin = {10, 0, 10, 0};
    input->textComponent = text;
    input->placeholder = hint;
    return input;
}

}  // namespace virel::admin::scene_parts
