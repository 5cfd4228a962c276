/*
 * Holds the path of a style from JSON to computed values. FromJson reads properties one at a time
 * into optionals, where an empty one means the style does not set it. ApplyTo writes the set ones
 * over a computed style, and Inherited prepares the start values for a child. SameAs compares two
 * styles for LayoutInputs, which skips a layout when nothing changed. A new property therefore has
 * to be added to ReadProperty, ApplyTo and SameAs, and to Inherited when children should take it
 * over.
 */
#include "platform/uidoc/Style.h"

#include <cstring>
#include <string_view>
#include <type_traits>

#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/ui/text/RichText.h"

namespace virel::uidoc {

using nlohmann::json;

// Auto gives NaN, which the layout pass takes as unknown. A percentage of an unknown base is NaN
// as well, so it behaves like auto. 25 percent of 200 gives 50.
float Length::Resolve(float base) const {
    switch (unit) {
        case Unit::Auto: return std::numeric_limits<float>::quiet_NaN();
        case Unit::Pixel: return value;
        case Unit::Percent: return base * value / 100;
    }
    return std::numeric_limits<float>::quiet_NaN();
}

// Just the text properties pass to children; everything else, opacity and background included,
// starts again from the defaults.
ComputedStyle ComputedStyle::Inherited() const {
    ComputedStyle child;
    child.color = color;
    child.fontSize = fontSize;
    child.bold = bold;
    child.font = font;
    child.textAlign = textAlign;
    return child;
}

void StyleValues::SetMargin(float all) { marginTop = marginRight = marginBottom = marginLeft = all; }
void StyleValues::SetPadding(float all) { paddingTop = paddingRight = paddingBottom = paddingLeft = all; }
void StyleValues::SetBorderWidth(float all) {
    borderTopWidth = borderRightWidth = borderBottomWidth = borderLeftWidth = all;
}
void StyleValues::SetBorderRadius(float all) {
    borderTopLeftRadius = borderTopRightRadius = borderBottomRightRadius = borderBottomLeftRadius = all;
}

namespace {

// An unset property leaves the target alone, so a value applied earlier or inherited survives.
template <class T>
void Put(const std::optional<T>& from, T& to) {
    if (from) to = *from;
}

}  // namespace

// When several styles are applied in turn, the last one that sets a property wins.
void StyleValues::ApplyTo(ComputedStyle& s) const {
    Put(display, s.display);
    Put(position, s.position);
    Put(left, s.left);
    Put(top, s.top);
    Put(right, s.right);
    Put(bottom, s.bottom);
    Put(width, s.width);
    Put(height, s.height);
    Put(maxHeight, s.maxHeight);
    Put(flexGrow, s.flexGrow);
    Put(flexShrink, s.flexShrink);
    Put(flexDirection, s.flexDirection);
    Put(flexWrap, s.flexWrap);
    Put(alignItems, s.alignItems);
    Put(alignContent, s.alignContent);
    Put(justifyContent, s.justifyContent);
    Put(marginTop, s.margin.top);
    Put(marginRight, s.margin.right);
    Put(marginBottom, s.margin.bottom);
    Put(marginLeft, s.margin.left);
    Put(paddingTop, s.padding.top);
    Put(paddingRight, s.padding.right);
    Put(paddingBottom, s.padding.bottom);
    Put(paddingLeft, s.padding.left);
    Put(borderTopWidth, s.borderWidth.top);
    Put(borderRightWidth, s.borderWidth.right);
    Put(borderBottomWidth, s.borderWidth.bottom);
    Put(borderLeftWidth, s.borderWidth.left);
    Put(borderColor, s.borderColor);
    // Corner indices run clockwise from the top left: 0 top left, 1 top right, 2 bottom right, 3
    // bottom left.
    Put(borderTopLeftRadius, s.borderRadius[0]);
    Put(borderTopRightRadius, s.borderRadius[1]);
    Put(borderBottomRightRadius, s.borderRadius[2]);
    Put(borderBottomLeftRadius, s.borderRadius[3]);
    Put(backgroundColor, s.backgroundColor);
    Put(color, s.color);
    Put(fontSize, s.fontSize);
    Put(bold, s.bold);
    Put(font, s.font);
    Put(textAlign, s.textAlign);
    Put(opacity, s.opacity);
    Put(scale, s.scale);
    Put(rotate, s.rotate);
}

namespace {

// Unset equals unset, and unset differs from any set value, even one equal to the default. Plain
// values are compared by their bytes, so a NaN equals the same NaN and 0 differs from -0. Types
// such as strings need their own operator, since their bytes hold pointers.
template <class T>
bool Same(const std::optional<T>& a, const std::optional<T>& b) {
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    if constexpr (std::is_trivially_copyable_v<T>)
        return std::memcmp(&*a, &*b, sizeof(T)) == 0;
    else
        return *a == *b;
}

}  // namespace

// A property left out here could change without LayoutInputs noticing, and the document would keep
// its old layout.
bool StyleValues::SameAs(const StyleValues& o) const {
    return Same(display, o.display) && Same(position, o.position) && Same(left, o.left) && Same(top, o.top) &&
           Same(right, o.right) && Same(bottom, o.bottom) && Same(width, o.width) && Same(height, o.height) &&
           Same(maxHeight, o.maxHeight) && Same(flexGrow, o.flexGrow) && Same(flexShrink, o.flexShrink) &&
           Same(flexDirection, o.flexDirection) && Same(flexWrap, o.flexWrap) && Same(alignItems, o.alignItems) &&
           Same(alignContent, o.alignContent) && Same(justifyContent, o.justifyContent) &&
           Same(marginTop, o.marginTop) && Same(marginRight, o.marginRight) && Same(marginBottom, o.marginBottom) &&
           Same(marginLeft, o.marginLeft) && Same(paddingTop, o.paddingTop) && Same(paddingRight, o.paddingRight) &&
           Same(paddingBottom, o.paddingBottom) && Same(paddingLeft, o.paddingLeft) &&
           Same(borderTopWidth, o.borderTopWidth) && Same(borderRightWidth, o.borderRightWidth) &&
           Same(borderBottomWidth, o.borderBottomWidth) && Same(borderLeftWidth, o.borderLeftWidth) &&
           Same(borderColor, o.borderColor) && Same(borderTopLeftRadius, o.borderTopLeftRadius) &&
           Same(borderTopRightRadius, o.borderTopRightRadius) &&
           Same(borderBottomRightRadius, o.borderBottomRightRadius) &&
           Same(borderBottomLeftRadius, o.borderBottomLeftRadius) && Same(backgroundColor, o.backgroundColor) &&
           Same(color, o.color) && Same(fontSize, o.fontSize) && Same(bold, o.bold) && Same(font, o.font) &&
           Same(textAlign, o.textAlign) && Same(opacity, o.opacity) && Same(scale, o.scale) &&
           Same(rotate, o.rotate);
}

namespace {

// One property's reader: false when the value does not fit.
class Reader {
public:
    // Keeps a reference to the value and no copy, so a reader must not outlive the JSON it was
    // made from.
    Reader(const json& v) : v_(v) {}

    // Accepts JSON numbers only; a string such as "12" is refused.
    bool Number(std::optional<float>& out) const {
        if (!v_.is_number()) return false;
        out = v_.get<float>();
        return true;
    }
    // A bare number means pixels. Strings may be "auto", or a number that is plain or ends in "px"
    // or "%", with spaces around the whole allowed. " 50% " is trimmed, loses its sign and becomes
    // 50 percent; "12px" and "12" both give 12 pixels.
    bool Len(std::optional<Length>& out) const {
        if (v_.is_number()) {
            out = Length::Px(v_.get<float>());
            return true;
        }
        if (!v_.is_string()) return false;
        std::string s = engine::text::Trim(v_.get<std::string>());
        if (s == "auto") {
            out = Length::Auto();
            return true;
        }
        Length::Unit unit = Length::Unit::Pixel;
        if (s.ends_with("%")) {
            unit = Length::Unit::Percent;
            s.pop_back();
        } else if (s.ends_with("px")) {
            s.resize(s.size() - 2);
        }
        // The suffix has to be gone before parsing. On failure out is not touched, so the property
        // stays unset.
        double number = 0;
        if (!engine::text::TryParseDouble(s, number)) return false;
        out = Length{unit, static_cast<float>(number)};
        return true;
    }
    // Takes three or four numbers, or a string that ParseColor understands. Numbers are stored as
    // given, neither scaled nor clamped, and a missing alpha is 1: [1, 0.5, 0] becomes (1, 0.5, 0,
    // 1).
    bool Colour(std::optional<Color>& out) const {
        if (v_.is_array() && (v_.size() == 3 || v_.size() == 4)) {
            // Types are checked before get is called, because get throws on a value that is not a
            // number.
            for (const json& c : v_)
                if (!c.is_number()) return false;
            out = Color{v_[0].get<float>(), v_[1].get<float>(), v_[2].get<float>(), v_.size() == 4 ? v_[3].get<float>() : 1};
            return true;
        }
        if (!v_.is_string()) return false;
        auto c = ui::ParseColor(v_.get<std::string>());
        if (!c) return false;
        out = *c;
        return true;
    }
    // The position of the matching name becomes the enum value, so a table must list its names in
    // the order of the enum's values. "row" is at index 1 of kDirection and gives the
    // FlexDirection whose value is 1. Matching is exact, including case.
    template <class E, size_t N>
    bool Enum(std::optional<E>& out, const char* const (&names)[N]) const {
        if (!v_.is_string()) return false;
        const std::string s = v_.get<std::string>();
        for (size_t i = 0; i < N; ++i)
            if (s == names[i]) {
                out = static_cast<E>(i);
                return true;
            }
        return false;
    }
    // One number for all four, or four in the given order.
    bool Four(std::optional<float>& a, std::optional<float>& b, std::optional<float>& c, std::optional<float>& d) const {
        if (v_.is_number()) {
            a = b = c = d = v_.get<float>();
            return true;
        }
        if (!v_.is_array() || v_.size() != 4) return false;
        // Checked in full before anything is assigned, so a bad fourth entry does not leave three
        // sides set.
        for (const json& x : v_)
            if (!x.is_number()) return false;
        a = v_[0].get<float>(), b = v_[1].get<float>(), c = v_[2].get<float>(), d = v_[3].get<float>();
        return true;
    }
    // One number scales both axes alike; an array gives x, then y. 1.5 becomes (1.5, 1.5).
    bool Scale(std::optional<Vector2>& out) const {
        if (v_.is_number()) {
            out = Vector2(v_.get<float>(), v_.get<float>());
            return true;
        }
        if (!v_.is_array() || v_.size() != 2 || !v_[0].is_number() || !v_[1].is_number()) return false;
        out = Vector2(v_[0].get<float>(), v_[1].get<float>());
        return true;
    }

private:
    const json& v_;
};

// These tables are tied to their enums by position alone. Inserting or reordering a name here
// without the same change in the enum would silently turn one value into another.
constexpr const char* kDisplay[] = {"flex", "none"};
constexpr const char* kPosition[] = {"relative", "absolute"};
constexpr const char* kDirection[] = {"column", "row"};
constexpr const char* kWrap[] = {"nowrap", "wrap"};
constexpr const char* kAlign[] = {"flex-start", "center", "flex-end", "stretch"};
constexpr const char* kJustify[] = {"flex-start", "center", "flex-end"};
constexpr const char* kAnchor[] = {"upper-left",  "upper-center",  "upper-right", "middle-left", "middle-center",
                                   "middle-right", "lower-left", "lower-center", "lower-right"};
// Has no enum behind it: ReadProperty compares the index with 1 for bold.
constexpr const char* kFontStyle[] = {"normal", "bold"};

// Returns false both for a key it does not know and for a value of the wrong form; the caller
// reports the two alike. Keys are matched exactly, so "margintop" is unknown.
bool ReadProperty(StyleValues& s, std::string_view key, const json& value) {
    const Reader r(value);
    if (key == "display") return r.Enum(s.display, kDisplay);
    if (key == "position") return r.Enum(s.position, kPosition);
    if (key == "left") return r.Len(s.left);
    if (key == "top") return r.Len(s.top);
    if (key == "right") return r.Len(s.right);
    if (key == "bottom") return r.Len(s.bottom);
    if (key == "width") return r.Len(s.width);
    if (key == "height") return r.Len(s.height);
    if (key == "maxHeight") return r.Len(s.maxHeight);
    if (key == "flexGrow") return r.Number(s.flexGrow);
    if (key == "flexShrink") return r.Number(s.flexShrink);
    if (key == "flexDirection") return r.Enum(s.flexDirection, kDirection);
    if (key == "flexWrap") return r.Enum(s.flexWrap, kWrap);
    if (key == "alignItems") return r.Enum(s.alignItems, kAlign);
    if (key == "alignContent") return r.Enum(s.alignContent, kAlign);
    if (key == "justifyContent") return r.Enum(s.justifyContent, kJustify);
    // Sides go clockwise from the top: [1, 2, 3, 4] sets top 1, right 2, bottom 3 and left 4.
    // Padding and border widths use the same order. Unlike width or height, these take plain
    // numbers, with no percentages or "px".
    if (key == "margin") return r.Four(s.marginTop, s.marginRight, s.marginBottom, s.marginLeft);
    if (key == "marginTop") return r.Number(s.marginTop);
    if (key == "marginRight") return r.Number(s.marginRight);
    if (key == "marginBottom") return r.Number(s.marginBottom);
    if (key == "marginLeft") return r.Number(s.marginLeft);
    if (key == "padding") return r.Four(s.paddingTop, s.paddingRight, s.paddingBottom, s.paddingLeft);
    if (key == "paddingTop") return r.Number(s.paddingTop);
    if (key == "paddingRight") return r.Number(s.paddingRight);
    if (key == "paddingBottom") return r.Number(s.paddingBottom);
    if (key == "paddingLeft") return r.Number(s.paddingLeft);
    if (key == "borderWidth")
        return r.Four(s.borderTopWidth, s.borderRightWidth, s.borderBottomWidth, s.borderLeftWidth);
    if (key == "borderTopWidth") return r.Number(s.borderTopWidth);
    if (key == "borderRightWidth") return r.Number(s.borderRightWidth);
    if (key == "borderBottomWidth") return r.Number(s.borderBottomWidth);
    if (key == "borderLeftWidth") return r.Number(s.borderLeftWidth);
    if (key == "borderColor") return r.Colour(s.borderColor);
    // Corners follow the order top left, top right, bottom right, bottom left, matching the
    // indices in ApplyTo.
    if (key == "borderRadius")
        return r.Four(s.borderTopLeftRadius, s.borderTopRightRadius, s.borderBottomRightRadius, s.borderBottomLeftRadius);
    if (key == "borderTopLeftRadius") return r.Number(s.borderTopLeftRadius);
    if (key == "borderTopRightRadius") return r.Number(s.borderTopRightRadius);
    if (key == "borderBottomRightRadius") return r.Number(s.borderBottomRightRadius);
    if (key == "borderBottomLeftRadius") return r.Number(s.borderBottomLeftRadius);
    if (key == "backgroundColor") return r.Colour(s.backgroundColor);
    if (key == "color") return r.Colour(s.color);
    if (key == "fontSize") return r.Number(s.fontSize);
    if (key == "fontStyle") {
        // The style is stored as a flag, so the name goes through a temporary index first.
        // "normal" sets bold to false and does not leave it unset, so it can undo an inherited
        // bold.
        std::optional<int> style;
        if (!r.Enum(style, kFontStyle)) return false;
        s.bold = *style == 1;
        return true;
    }
    if (key == "font") {
        // Checks just that the value is a string; a font name that does not exist gets no warning
        // here.
        if (!value.is_string()) return false;
        s.font = value.get<std::string>();
        return true;
    }
    if (key == "textAlign") return r.Enum(s.textAlign, kAnchor);
    if (key == "opacity") return r.Number(s.opacity);
    if (key == "scale") return r.Scale(s.scale);
    if (key == "rotate") return r.Number(s.rotate);
    return false;
}

}  // namespace

// Never fails as a whole: a bad property is logged and stays unset while the others are still
// read. Null counts as no style and is silent; any other value that is not an object is logged and
// gives an empty style. context serves just to say in the log where the style came from.
StyleValues StyleValues::FromJson(const json& object, const std::string& context) {
    StyleValues s;
    if (!object.is_object()) {
        if (!object.is_null()) engine::Debug::LogWarning("[UiDocument] A style is not an object in " + context);
        return s;
    }
    // The library's default object visits keys sorted by name, not in the order written. margin
    // and padding are therefore read before marginTop or paddingLeft, and the single side wins
    // wherever it stands in the source.
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!ReadProperty(s, it.key(), it.value()))
            engine::Debug::LogWarning("[UiDocument] Bad style property " +
                                      engine::LogSafe(it.key() + "=" + it.value().dump()) + " in " + context);
    return s;
}

}  // namespace virel::uidoc
