#pragma once
// Style properties of document elements. An element's inline style and the rules of style sheets
// hold StyleValues (only what they set); the cascade turns them into a ComputedStyle per element:
// inherited values from the parent (text colour, font, font size, bold, text alignment), defaults
// for the rest, then the matching sheet rules (lowest specificity first, then in sheet order), then
// the inline style. Lengths are layout units (panel pixels) or percentages.
//
// The JSON form (inline "style" of a layout node, "style" of a sheet rule) names properties in
// camelCase: "display" ("flex" | "none"), "position" ("relative" | "absolute"), "left", "top",
// "right", "bottom", "width", "height", "maxHeight" (a number in units, "12px", "50%" or "auto"),
// "flexGrow", "flexShrink", "flexDirection" ("column" | "row"), "flexWrap" ("nowrap" | "wrap"), "alignItems",
// "alignContent" ("flex-start" | "center" | "flex-end" | "stretch"), "justifyContent" ("flex-start"
// | "center" | "flex-end"), "margin", "padding", "borderWidth" (one number, or [top, right, bottom,
// left]) and their sides ("marginTop", "paddingLeft", "borderBottomWidth", ...), "borderColor",
// "borderRadius" (one number or [top-left, top-right, bottom-right, bottom-left]) and its corners
// ("borderTopLeftRadius", ...), "backgroundColor", "color" (colours as "#RRGGBB[AA]" or [r, g, b,
// a] in 0..1), "fontSize", "fontStyle" ("normal" | "bold"), "font" (a font asset name), "textAlign"
// ("upper-left" ... "middle-center" ... "lower-right"), "opacity", "scale" (a number or [x, y]),
// "rotate" (degrees, clockwise).
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Values.h"

namespace virel::uidoc {

using engine::Color;
using engine::Rect;
using engine::Vector2;

struct Length {
    enum class Unit { Auto, Pixel, Percent };
    Unit unit = Unit::Auto;
    float value = 0;

    static Length Auto() { return {}; }
    static Length Px(float v) { return {Unit::Pixel, v}; }
    static Length Percent(float v) { return {Unit::Percent, v}; }
    bool isAuto() const { return unit == Unit::Auto; }
    // Units; percentages of base; NaN for auto or a percentage of an unknown (NaN) base.
    float Resolve(float base) const;
    bool operator==(const Length&) const = default;
};

enum class Display { Flex, None };
enum class Position { Relative, Absolute };
enum class FlexDirection { Column, Row };
enum class Wrap { NoWrap, Wrap };
enum class Align { FlexStart, Center, FlexEnd, Stretch };
enum class Justify { FlexStart, Center, FlexEnd };
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// Top, right, bottom, left, as CSS orders them.
template <class T>
struct Sides {
    T top{}, right{}, bottom{}, left{};
};

struct ComputedStyle {
    Display display = Display::Flex;
    Position position = Position::Relative;
    Length left, top, right, bottom, width, height, maxHeight;
    float flexGrow = 0;
    float flexShrink = 1;
    FlexDirection flexDirection = FlexDirection::Column;
    Wrap flexWrap = Wrap::NoWrap;
    Align alignItems = Align::Stretch;
    Align alignContent = Align::FlexStart;
    Justify justifyContent = Justify::FlexStart;
    Sides<float> margin, padding, borderWidth;
    Color borderColor = Color::clear;
    // Top-left, top-right, bottom-right, bottom-left.
    float borderRadius[4] = {0, 0, 0, 0};
    Color backgroundColor = Color::clear;
    // Inherited.
    Color color = Color::black;
    float fontSize = 12;
    bool bold = false;
    std::string font = "Inter-Regular";
    TextAnchor textAlign = TextAnchor::UpperLeft;
    // Not inherited: an element's opacity multiplies into its children's as they are drawn.
    float opacity = 1;
    Vector2 scale{1, 1};
    float rotate = 0;

    // A child's starting point: the inherited properties of this style, defaults for the rest.
    ComputedStyle Inherited() const;
};

// The properties one inline style or one rule sets.
struct StyleValues {
    std::optional<Display> display;
    std::optional<Position> position;
    std::optional<Length> left, top, right, bottom, width, height, maxHeight;
    std::optional<float> flexGrow, flexShrink;
    std::optional<FlexDirection> flexDirection;
    std::optional<Wrap> flexWrap;
    std::optional<Align> alignItems, alignContent;
    std::optional<Justify> justifyContent;
    std::optional<float> marginTop, marginRight, marginBottom, marginLeft;
    std::optional<float> paddingTop, paddingRight, paddingBottom, paddingLeft;
    std::optional<float> borderTopWidth, borderRightWidth, borderBottomWidth, borderLeftWidth;
    std::optional<Color> borderColor;
    std::optional<float> borderTopLeftRadius, borderTopRightRadius, borderBottomRightRadius, borderBottomLeftRadius;
    std::optional<Color> backgroundColor, color;
    std::optional<float> fontSize;
    std::optional<bool> bold;
    std::optional<std::string> font;
    std::optional<TextAnchor> textAlign;
    std::optional<float> opacity;
    std::optional<Vector2> scale;
    std::optional<float> rotate;

    // Every side or corner at once.
    void SetMargin(float all);
    void SetPadding(float all);
    void SetBorderWidth(float all);
    void SetBorderRadius(float all);

    void ApplyTo(ComputedStyle& style) const;
    // The same properties set to the same values, numbers and colours bit for bit (the values'
    // own == allows a small difference), so that any change is seen.
    bool SameAs(const StyleValues& other) const;

    // Reads the JSON form above; unknown properties and bad values are logged (with context) and
    // skipped.
    static StyleValues FromJson(const nlohmann::json& object, const std::string& context);
};

// An element's size and place in its parent (units, y down from the parent's top-left) after the
// last layout pass; NaN before the first.
struct ResolvedStyle {
    float width = std::numeric_limits<float>::quiet_NaN();
    float height = std::numeric_limits<float>::quiet_NaN();
    float left = std::numeric_limits<float>::quiet_NaN();
    float top = std::numeric_limits<float>::quiet_NaN();
};

}  // namespace virel::uidoc
