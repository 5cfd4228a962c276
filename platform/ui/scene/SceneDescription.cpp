/*
 * Builds a tree of game objects from a JSON description. Instantiate hands the "root" node to a
 * Builder, which creates the object, applies its rectangle, transform and components, then
 * recurses into its children. Component entries are looked up by type name in a built-in table and
 * then among registered extra readers. Built-in readers take their values through Fields, which
 * leaves a member alone when its key is absent. References between nodes are queued and resolved
 * once the tree stands. JSON errors travel up as exceptions to Instantiate, and each Builder on
 * the way destroys its own root first.
 */
#include "platform/ui/scene/SceneDescription.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <map>

#include "platform/engine/Assets.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Text.h"
#include "platform/ui/controls/Dropdown.h"
#include "platform/ui/controls/InputField.h"
#include "platform/ui/controls/ScrollRect.h"
#include "platform/ui/events/EventSystem.h"
#include "platform/ui/layout/Fitters.h"
#include "platform/ui/layout/LayoutGroups.h"
#include "platform/ui/text/Label.h"

namespace virel::ui {

using engine::Debug;
using engine::GameObject;
using engine::Transform;
using nlohmann::json;

namespace {

// A number an int field can hold; a fraction is cut as before, and a number beyond an int is a
// field of the wrong type (converting it would be undefined).
int ToInt(const json& v) {
    // The limits are exclusive and lie one beyond the int range because the fraction is cut
    // afterwards: 2147483647.9 passes and becomes 2147483647, while 2147483648.0 throws. The test
    // is a negated "inside the range", so NaN, for which both comparisons are false, is rejected
    // as well.
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (!(d > static_cast<double>(std::numeric_limits<int>::min()) - 1 &&
              d < static_cast<double>(std::numeric_limits<int>::max()) + 1))
            throw json::out_of_range::create(406, "number " + v.dump() + " does not fit an integer field", &v);
    } else if (v.is_number_unsigned() && v.get<std::uint64_t>() > std::numeric_limits<int>::max()) {
        // Unsigned values are tested before signed ones because is_number_integer() holds for them
        // too, and a value above the int64 range would wrap in the signed test below.
        throw json::out_of_range::create(406, "number " + v.dump() + " does not fit an integer field", &v);
    } else if (v.is_number_integer() && (v.get<std::int64_t>() < std::numeric_limits<int>::min() ||
                                         v.get<std::int64_t>() > std::numeric_limits<int>::max())) {
        throw json::out_of_range::create(406, "number " + v.dump() + " does not fit an integer field", &v);
    }
    // A string, array, object or null passes all the checks above and makes get<int>() throw a
    // type error. RectOffset elements rely on this, as they arrive here without a type check.
    return v.get<int>();
}

// Reads the fields of one component entry and queues the references for after the tree exists.
class Fields {
public:
    // Keeps references only: the JSON entry, the queue and the root slot must outlive this object.
    // The queue and the root slot are used even after it is gone, by the lambdas that Ref() leaves
    // behind.
    Fields(const json& j, std::vector<std::function<void()>>& later, GameObject*& root)
        : j_(j), later_(later), root_(root) {}

    // Returns null for an absent key, and also when the JSON value is not an object, since find()
    // then yields end(). The pointer leads into the JSON, so it is valid only as long as that is.
    const json* Find(const char* key) const {
        auto it = j_.find(key);
        return it == j_.end() ? nullptr : &*it;
    }
    // Here and in the overloads below, a missing key or a value of another kind leaves out
    // untouched. That keeps a new component's defaults, and under an override the values the
    // prefab has set.
    void Read(const char* key, float& out) const {
        if (auto* v = Find(key); v && v->is_number()) out = v->get<float>();
    }
    // is_number() also admits fractions, so 3.7 is stored as 3. A number too large for an int
    // throws instead of being ignored.
    void Read(const char* key, int& out) const {
        if (auto* v = Find(key); v && v->is_number()) out = ToInt(*v);
    }
    void Read(const char* key, bool& out) const {
        if (auto* v = Find(key); v && v->is_boolean()) out = v->get<bool>();
    }
    void Read(const char* key, std::string& out) const {
        if (auto* v = Find(key); v && v->is_string()) out = v->get<std::string>();
    }
    void Read(const char* key, Vector2& out) const {
        // Only the length of the array is checked. [1, 2, 3] is ignored, but a string among two
        // elements makes get<float>() throw, which discards the whole description.
        if (auto* v = Find(key); v && v->is_array() && v->size() == 2) out = {(*v)[0].get<float>(), (*v)[1].get<float>()};
    }
    void Read(const char* key, Vector4& out) const {
        if (auto* v = Find(key); v && v->is_array() && v->size() == 4)
            out = {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>(), (*v)[3].get<float>()};
    }
    void Read(const char* key, Rect& out) const {
        // Starts from the current rectangle because the Vector4 overload may leave v alone, and v
        // is written back in either case.
        Vector4 v{out.x, out.y, out.width, out.height};
        Read(key, v);
        out = {v.x, v.y, v.z, v.w};
    }
    void Read(const char* key, RectOffset& out) const {
        if (auto* v = Find(key); v && v->is_array() && v->size() == 4)
            out = {ToInt((*v)[0]), ToInt((*v)[1]), ToInt((*v)[2]), ToInt((*v)[3])};
    }
    void Read(const char* key, Color& out) const {
        // Takes [r, g, b], [r, g, b, a] or a string for ParseColor. Three numbers mean full
        // opacity: [1, 0, 0] becomes (1, 0, 0, 1). An unreadable string is logged and keeps the
        // old colour.
        auto* v = Find(key);
        if (!v) return;
        if (v->is_array() && (v->size() == 3 || v->size() == 4)) {
            out = {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>(), v->size() == 4 ? (*v)[3].get<float>() : 1};
        } else if (v->is_string()) {
            const std::string s = v->get<std::string>();
            if (auto c = ParseColor(s))
                out = *c;
            else
                Debug::LogWarning("[SceneDescription] Bad colour " + s);
        }
    }
    template <class E, size_t N>
    void ReadEnum(const char* key, E& out, const char* const (&names)[N]) const {
        // The position of the name in the array becomes the enum value, so each table must list
        // its names in the order of the enumerators, without gaps: "Clamped" as the third movement
        // name is stored as 2. Matching is case-sensitive, and an unknown name is logged and
        // changes nothing.
        auto* v = Find(key);
        if (!v || !v->is_string()) return;
        const std::string s = v->get<std::string>();
        for (size_t i = 0; i < N; ++i)
            if (s == names[i]) {
                out = static_cast<E>(i);
                return;
            }
        Debug::LogWarning("[SceneDescription] Unknown value " + s + " for " + key);
    }
    // A reference to a component of type T on the node at a path from the root.
    template <class T>
    void Ref(const char* key, engine::Ref<T>& out) const {
        // Only queues the lookup, because the target node may come later in the description than
        // the component naming it. The address of out is kept, so the component must stay where it
        // is until Build() has run the queue. If the same member is queued twice, the later entry
        // that resolves wins.
        auto* v = Find(key);
        if (!v || !v->is_string()) return;
        const std::string path = v->get<std::string>();
        engine::Ref<T>* target = &out;
        // The lambda refers to the Builder's root slot itself, not to this Fields object, which is
        // a temporary. The queue must therefore run while that Builder is alive.
        GameObject*& root = root_;
        later_.push_back([target, path, &root] {
            GameObject* node = root;
            if (node && path != ".") {
                // "." stands for the root itself; any other path is searched from the root, not
                // from the node that holds the reference.
                Transform* t = node->transform().Find(path);
                node = t ? &t->gameObject() : nullptr;
            }
            T* found = node ? node->GetComponent<T>() : nullptr;
            // A missing node and a node without a T end the same way: a warning, and the member
            // keeps what it had.
            if (!found) {
                Debug::LogWarning("[SceneDescription] Unresolved reference " + path);
                return;
            }
            *target = found;
        });
    }
    const json& raw() const { return j_; }

private:
    const json& j_;
    std::vector<std::function<void()>>& later_;
    GameObject*& root_;
};

// The tables here are used with ReadEnum by more than one reader, or are too long to sit inside
// one. Their order is part of their meaning: inserting or sorting names shifts the values that
// descriptions get.
constexpr const char* kAnchors[] = {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                    "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
constexpr const char* kFit[] = {"Unconstrained", "MinSize", "PreferredSize"};
constexpr const char* kDirections[] = {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
constexpr const char* kAlignments[] = {"TopLeft", "Top", "TopRight", "Left", "Center", "Right",
                                       "BottomLeft", "Bottom", "BottomRight", "MidlineLeft", "Midline", "MidlineRight",
                                       "BaselineLeft", "Baseline", "BaselineRight", "CaplineLeft", "Capline",
                                       "CaplineRight", "TopJustified", "Justified", "BottomJustified",
                                       "MidlineJustified", "BaselineJustified", "CaplineJustified"};

// Shared by the readers of components that derive from Graphic; each calls it first and then reads
// its own fields.
void ReadGraphic(Graphic& g, const Fields& f) {
    f.Read("color", g.color);
    f.Read("raycastTarget", g.raycastTarget);
    f.Read("raycastPadding", g.raycastPadding);
}

void ReadSelectable(Selectable& s, const Fields& f) {
    // Goes through the setter with the current state as the starting value, so an entry without
    // "interactable" sets the same state again.
    bool interactable = s.interactable();
    f.Read("interactable", interactable);
    s.SetInteractable(interactable);
    constexpr const char* kTransitions[] = {"None", "ColorTint", "SpriteSwap"};
    constexpr const char* kNavigation[] = {"None", "Horizontal", "Vertical", "Automatic"};
    f.ReadEnum("transition", s.transition, kTransitions);
    f.ReadEnum("navigation", s.navigation, kNavigation);
    if (auto* c = f.Find("colors"); c && c->is_object()) {
        // The nested "colors" object holds plain values only, so Fields gets a throwaway queue and
        // an empty root. Calling Ref() on it would lose the reference, as nothing runs this queue.
        std::vector<std::function<void()>> none;
        GameObject* noRoot = nullptr;
        Fields colors(*c, none, noRoot);
        colors.Read("normalColor", s.colors.normalColor);
        colors.Read("highlightedColor", s.colors.highlightedColor);
        colors.Read("pressedColor", s.colors.pressedColor);
        colors.Read("selectedColor", s.colors.selectedColor);
        colors.Read("disabledColor", s.colors.disabledColor);
        colors.Read("colorMultiplier", s.colors.colorMultiplier);
        colors.Read("fadeDuration", s.colors.fadeDuration);
    }
    f.Ref("targetGraphic", s.targetGraphic);
}

void ReadLabel(Label& l, const Fields& f) {
    ReadGraphic(l, f);
    f.Read("text", l.text);
    std::string font;
    f.Read("font", font);
    if (!font.empty()) {
        // The result is stored even if loading fails, so an unknown font name replaces the label's
        // previous font with null. An absent or empty name keeps it.
        l.font = FontAsset::Load(font);
        if (!l.font) Debug::LogWarning("[SceneDescription] Unknown font " + font);
    }
    f.Read("fontSize", l.fontSize);
    if (auto* v = f.Find("fontStyle"); v && v->is_string()) {
        // Starts from Normal, so the string replaces the style rather than adding to it: "Bold |
        // Italic" gives both flags, and an empty string clears them. Parts with other names are
        // skipped without a warning.
        FontStyle style = FontStyle::Normal;
        for (const std::string& part : engine::text::Split(v->get<std::string>(), "|", true)) {
            const std::string p = engine::text::Trim(part);
            if (p == "Bold") style = style | FontStyle::Bold;
            if (p == "Italic") style = style | FontStyle::Italic;
            if (p == "Underline") style = style | FontStyle::Underline;
            if (p == "Strikethrough") style = style | FontStyle::Strikethrough;
        }
        l.fontStyle = style;
    }
    constexpr const char* kOverflow[] = {"Overflow", "Ellipsis", "Truncate"};
    f.ReadEnum("alignment", l.alignment, kAlignments);
    f.ReadEnum("overflowMode", l.overflowMode, kOverflow);
    f.Read("wordWrapping", l.wordWrapping);
    f.Read("maxVisibleLines", l.maxVisibleLines);
    f.Read("lineSpacing", l.lineSpacing);
    f.Read("paragraphSpacing", l.paragraphSpacing);
    f.Read("characterSpacing", l.characterSpacing);
    f.Read("margin", l.margin);
    f.Read("richText", l.richText);
    f.Read("enableAutoSizing", l.enableAutoSizing);
    f.Read("fontSizeMin", l.fontSizeMin);
    f.Read("fontSizeMax", l.fontSizeMax);
    f.Read("enableKerning", l.enableKerning);
}

// Common to the horizontal and vertical groups, whose table entries differ only in the component
// type.
void ReadGroup(HorizontalOrVerticalLayoutGroup& g, const Fields& f) {
    f.Read("padding", g.padding);
    f.ReadEnum("childAlignment", g.childAlignment, kAnchors);
    f.Read("spacing", g.spacing);
    f.Read("childControlWidth", g.childControlWidth);
    f.Read("childControlHeight", g.childControlHeight);
    f.Read("childForceExpandWidth", g.childForceExpandWidth);
    f.Read("childForceExpandHeight", g.childForceExpandHeight);
    f.Read("childScaleWidth", g.childScaleWidth);
    f.Read("childScaleHeight", g.childScaleHeight);
    f.Read("reverseArrangement", g.reverseArrangement);
}

using Reader = std::function<void(GameObject&, const Fields&)>;

// Makes one table row: the type's own name and a function that reuses the component on the object
// or adds it. Reuse is what lets an override in a prefab instance alter the existing component
// instead of stacking a second one.
template <class T, class F>
std::pair<const std::string, Reader> Entry(F read) {
    return {std::string(T::StaticTypeName), [read](GameObject& go, const Fields& f) {
                T* c = go.GetComponent<T>();
                if (!c) c = go.AddComponent<T>();
                read(*c, f);
            }};
}

const std::map<std::string, Reader>& Readers() {
    // Built on the first call and constant from then on; types from outside go into ExtraReaders()
    // instead. Within a reader the order of lines can matter, because setters run at once while
    // Ref() waits until the tree is complete.
    static const std::map<std::string, Reader> readers = {
        Entry<Canvas>([](Canvas& c, const Fields& f) {
            f.Read("sortingOrder", c.sortingOrder);
            f.Read("overrideSorting", c.overrideSorting);
        }),
        Entry<CanvasScaler>([](CanvasScaler& c, const Fields& f) {
            constexpr const char* kModes[] = {"ConstantPixelSize", "ScaleWithScreenSize"};
            constexpr const char* kMatch[] = {"MatchWidthOrHeight", "Expand", "Shrink"};
            f.ReadEnum("uiScaleMode", c.uiScaleMode, kModes);
            f.ReadEnum("screenMatchMode", c.screenMatchMode, kMatch);
            f.Read("referenceResolution", c.referenceResolution);
            f.Read("matchWidthOrHeight", c.matchWidthOrHeight);
            f.Read("scaleFactor", c.scaleFactor);
        }),
        Entry<CanvasGroup>([](CanvasGroup& c, const Fields& f) {
            f.Read("alpha", c.alpha);
            f.Read("interactable", c.interactable);
            f.Read("blocksRaycasts", c.blocksRaycasts);
            f.Read("ignoreParentGroups", c.ignoreParentGroups);
        }),
        Entry<GraphicRaycaster>([](GraphicRaycaster&, const Fields&) {}),
        Entry<EventSystem>([](EventSystem& e, const Fields& f) { f.Read("pixelDragThreshold", e.pixelDragThreshold); }),
        Entry<LayoutElement>([](LayoutElement& e, const Fields& f) {
            // The JSON keys differ from the member names here: "ignoreLayout" fills ignore and
            // "minWidth" fills minWidthValue. Renaming a member must leave the key as it is, or
            // existing descriptions lose the setting silently.
            f.Read("ignoreLayout", e.ignore);
            f.Read("minWidth", e.minWidthValue);
            f.Read("minHeight", e.minHeightValue);
            f.Read("preferredWidth", e.preferredWidthValue);
            f.Read("preferredHeight", e.preferredHeightValue);
            f.Read("flexibleWidth", e.flexibleWidthValue);
            f.Read("flexibleHeight", e.flexibleHeightValue);
            f.Read("layoutPriority", e.priority);
        }),
        Entry<HorizontalLayoutGroup>([](HorizontalLayoutGroup& g, const Fields& f) { ReadGroup(g, f); }),
        Entry<VerticalLayoutGroup>([](VerticalLayoutGroup& g, const Fields& f) { ReadGroup(g, f); }),
        Entry<GridLayoutGroup>([](GridLayoutGroup& g, const Fields& f) {
            constexpr const char* kCorners[] = {"UpperLeft", "UpperRight", "LowerLeft", "LowerRight"};
            constexpr const char* kAxes[] = {"Horizontal", "Vertical"};
            constexpr const char* kConstraints[] = {"Flexible", "FixedColumnCount", "FixedRowCount"};
            f.Read("padding", g.padding);
            f.ReadEnum("childAlignment", g.childAlignment, kAnchors);
            f.ReadEnum("startCorner", g.startCorner, kCorners);
            f.ReadEnum("startAxis", g.startAxis, kAxes);
            f.ReadEnum("constraint", g.constraint, kConstraints);
            f.Read("cellSize", g.cellSize);
            f.Read("spacing", g.spacing);
            f.Read("constraintCount", g.constraintCount);
        }),
        Entry<ContentSizeFitter>([](ContentSizeFitter& c, const Fields& f) {
            f.ReadEnum("horizontalFit", c.horizontalFit, kFit);
            f.ReadEnum("verticalFit", c.verticalFit, kFit);
        }),
        Entry<AspectRatioFitter>([](AspectRatioFitter& a, const Fields& f) {
            constexpr const char* kModes[] = {"None", "WidthControlsHeight", "HeightControlsWidth", "FitInParent",
                                              "EnvelopeParent"};
            f.ReadEnum("aspectMode", a.aspectMode, kModes);
            f.Read("aspectRatio", a.aspectRatio);
        }),
        Entry<Image>([](Image& i, const Fields& f) {
            ReadGraphic(i, f);
            std::string sprite;
            f.Read("sprite", sprite);
            // The border is handed to the load call, so "spriteBorder" has an effect only in an
            // entry that also names a sprite.
            Vector4 border;
            f.Read("spriteBorder", border);
            if (!sprite.empty()) {
                i.sprite = Sprite::Load(sprite, border);
                if (!i.sprite) Debug::LogWarning("[SceneDescription] Missing sprite " + sprite);
            }
            constexpr const char* kTypes[] = {"Simple", "Sliced", "Filled", "Tiled"};
            constexpr const char* kMethods[] = {"Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"};
            // The key is "imageType" because "type" in the same entry already holds the
            // component's type name.
            f.ReadEnum("imageType", i.type, kTypes);
            f.ReadEnum("fillMethod", i.fillMethod, kMethods);
            f.Read("preserveAspect", i.preserveAspect);
            f.Read("fillCenter", i.fillCenter);
            f.Read("fillOrigin", i.fillOrigin);
            f.Read("fillAmount", i.fillAmount);
            f.Read("fillClockwise", i.fillClockwise);
            f.Read("pixelsPerUnitMultiplier", i.pixelsPerUnitMultiplier);
            f.Read("alphaHitTestMinimumThreshold", i.alphaHitTestMinimumThreshold);
        }),
        Entry<RawImage>([](RawImage& r, const Fields& f) {
            ReadGraphic(r, f);
            std::string texture;
            f.Read("texture", texture);
            // Unlike a missing sprite, a texture that fails to load is not logged here.
            if (!texture.empty()) r.texture = Texture2D::Load(texture);
            f.Read("uvRect", r.uvRect);
        }),
        Entry<RoundedImage>([](RoundedImage& r, const Fields& f) {
            ReadGraphic(r, f);
            constexpr const char* kShapes[] = {"RoundedRectangle", "Circle"};
            f.ReadEnum("shape", r.shape, kShapes);
            // -1 marks "not given", so a radius of 0 still squares all corners, while a negative
            // one is ignored.
            float radius = -1;
            f.Read("radius", radius);
            if (radius >= 0) r.SetAllRadii(radius);
            // Read after the uniform radius, so an entry can set "radius" for all corners and then
            // replace them with "cornerRadii".
            f.Read("cornerRadii", r.cornerRadii);
            f.Read("outlineWidth", r.outlineWidth);
            f.Read("outlineColor", r.outlineColor);
            f.Read("strokeOnly", r.strokeOnly);
            f.Read("softEdge", r.softEdge);
        }),
        Entry<RectMask>([](RectMask& m, const Fields& f) { f.Read("padding", m.padding); }),
        Entry<Shadow>([](Shadow& s, const Fields& f) {
            f.Read("effectColor", s.effectColor);
            f.Read("effectDistance", s.effectDistance);
            f.Read("useGraphicAlpha", s.useGraphicAlpha);
        }),
        Entry<Outline>([](Outline& s, const Fields& f) {
            f.Read("effectColor", s.effectColor);
            f.Read("effectDistance", s.effectDistance);
            f.Read("useGraphicAlpha", s.useGraphicAlpha);
        }),
        Entry<RichTextLabel>([](RichTextLabel& l, const Fields& f) { ReadLabel(l, f); }),
        Entry<TextLabel>([](TextLabel& l, const Fields& f) { ReadLabel(l, f); }),
        Entry<Button>([](Button& b, const Fields& f) { ReadSelectable(b, f); }),
        Entry<Toggle>([](Toggle& t, const Fields& f) {
            ReadSelectable(t, f);
            // The state is set without notifying, so building a scene does not set off change
            // handlers. The same holds for the values of sliders, scrollbars, input fields and
            // dropdowns below.
            bool on = t.isOn();
            f.Read("isOn", on);
            t.SetIsOnWithoutNotify(on);
            constexpr const char* kTransitions[] = {"None", "Fade"};
            // A key of its own, since "transition" was already read by ReadSelectable with a
            // different list of names.
            f.ReadEnum("toggleTransition", t.toggleTransition, kTransitions);
            f.Ref("graphic", t.graphic);
        }),
        Entry<ToggleGroup>([](ToggleGroup& g, const Fields& f) { f.Read("allowSwitchOff", g.allowSwitchOff); }),
        Entry<Slider>([](Slider& s, const Fields& f) {
            ReadSelectable(s, f);
            f.Ref("fillRect", s.fillRect);
            f.Ref("handleRect", s.handleRect);
            f.ReadEnum("direction", s.direction, kDirections);
            // Range and wholeNumbers are stored before the value, so the setter at the end works
            // with the limits from this entry and not with the defaults.
            f.Read("minValue", s.minValue);
            f.Read("maxValue", s.maxValue);
            f.Read("wholeNumbers", s.wholeNumbers);
            float value = s.value();
            f.Read("value", value);
            s.SetValueWithoutNotify(value);
        }),
        Entry<Scrollbar>([](Scrollbar& s, const Fields& f) {
            ReadSelectable(s, f);
            f.Ref("handleRect", s.handleRect);
            f.ReadEnum("direction", s.direction, kDirections);
            f.Read("numberOfSteps", s.numberOfSteps);
            // Both start from the current state and go back through the setters, after the number
            // of steps is known. Size is set before value.
            float size = s.size(), value = s.value();
            f.Read("size", size);
            f.Read("value", value);
            s.SetSize(size);
            s.SetValueWithoutNotify(value);
        }),
        Entry<ScrollRect>([](ScrollRect& s, const Fields& f) {
            constexpr const char* kMovement[] = {"Unrestricted", "Elastic", "Clamped"};
            // These members stay as they were until the queue runs, so nothing in this reader may
            // depend on them.
            f.Ref("content", s.content);
            f.Ref("viewport", s.viewport);
            f.Ref("horizontalScrollbar", s.horizontalScrollbar);
            f.Ref("verticalScrollbar", s.verticalScrollbar);
            f.Read("horizontal", s.horizontal);
            f.Read("vertical", s.vertical);
            f.ReadEnum("movementType", s.movementType, kMovement);
            f.Read("elasticity", s.elasticity);
            f.Read("inertia", s.inertia);
            f.Read("decelerationRate", s.decelerationRate);
            f.Read("scrollSensitivity", s.scrollSensitivity);
            constexpr const char* kVisibility[] = {"Permanent", "AutoHide", "AutoHideAndExpandViewport"};
            f.ReadEnum("horizontalScrollbarVisibility", s.horizontalScrollbarVisibility, kVisibility);
            f.ReadEnum("verticalScrollbarVisibility", s.verticalScrollbarVisibility, kVisibility);
            f.Read("horizontalScrollbarSpacing", s.horizontalScrollbarSpacing);
            f.Read("verticalScrollbarSpacing", s.verticalScrollbarSpacing);
        }),
        Entry<InputField>([](InputField& i, const Fields& f) {
            ReadSelectable(i, f);
            constexpr const char* kContent[] = {"Standard", "Autocorrected", "IntegerNumber", "DecimalNumber",
                                                "Alphanumeric", "Name", "EmailAddress", "Password", "Pin"};
            constexpr const char* kLines[] = {"SingleLine", "MultiLineSubmit", "MultiLineNewline"};
            f.Ref("textComponent", i.textComponent);
            f.Ref("placeholder", i.placeholder);
            f.Read("characterLimit", i.characterLimit);
            f.ReadEnum("contentType", i.contentType, kContent);
            f.ReadEnum("lineType", i.lineType, kLines);
            f.Read("readOnly", i.readOnly);
            f.Read("caretColor", i.caretColor);
            f.Read("caretWidth", i.caretWidth);
            f.Read("selectionColor", i.selectionColor);
            std::string text;
            f.Read("text", text);
            // Without the key the field keeps its text, whereas an explicit "" clears it. The
            // limit and content type are already stored by then.
            if (f.Find("text")) i.SetTextWithoutNotify(text);
        }),
        Entry<Dropdown>([](Dropdown& d, const Fields& f) {
            ReadSelectable(d, f);
            f.Ref("template", d.templateRect);
            f.Ref("captionText", d.captionText);
            f.Ref("captionImage", d.captionImage);
            f.Ref("itemText", d.itemText);
            // A given list replaces the old one completely, and an empty array leaves no options.
            // Entries that are not strings take up no slot: ["A", 5, "B"] yields two options.
            // Options made here carry no image.
            if (auto* o = f.Find("options"); o && o->is_array()) {
                d.ClearOptions();
                for (const auto& e : *o)
                    if (e.is_string()) d.options.push_back({e.get<std::string>(), nullptr});
            }
            // Applied after the options, so the setter sees the list this entry has just filled.
            int value = d.value();
            f.Read("value", value);
            d.SetValueWithoutNotify(value);
        }),
        Entry<engine::Camera>([](engine::Camera& c, const Fields& f) {
            constexpr const char* kClearFlags[] = {"Skybox", "SolidColor", "Depth", "Nothing"};
            f.ReadEnum("clearFlags", c.clearFlags, kClearFlags);
            f.Read("backgroundColor", c.backgroundColor);
        }),
    };
    return readers;
}

std::map<std::string, SceneDescription::ComponentReader>& ExtraReaders() {
    // A function-local static exists from the first call on, so types can be registered even while
    // other static objects are being initialised.
    static std::map<std::string, SceneDescription::ComponentReader> readers;
    return readers;
}

// Builds one description and is then thrown away. Each nested prefab gets a Builder of its own,
// with its own root and queue, and shares only the depth count. After an exception depth and later
// are left as they are, so the object must not be reused.
class Builder {
public:
    GameObject* root = nullptr;
    std::vector<std::function<void()>> later;
    int depth = 0;

    // Creates one node with everything below it and returns null if there is nothing to create.
    // The root slot, the queue and the depth are shared by the whole recursion, so each normal
    // return must undo the increment of depth.
    GameObject* Node(const json& j, Transform* parent) {
        if (!j.is_object()) return nullptr;
        // Level 64 is still built and level 65 is dropped with a warning. The limit also ends a
        // prefab that contains itself, which would otherwise recurse without end.
        if (++depth > 64) {
            Debug::LogWarning("[SceneDescription] Nesting too deep");
            --depth;
            return nullptr;
        }
        GameObject* go = nullptr;
        if (auto p = j.find("prefab"); p != j.end() && p->is_string()) {
            auto prefab = engine::Assets::LoadJson(p->get<std::string>());
            if (!prefab || !prefab->contains("root")) {
                Debug::LogWarning("[SceneDescription] Missing prefab " + p->get<std::string>());
                --depth;
                return nullptr;
            }
            // The prefab's references resolve against the prefab's own root.
            Builder inner;
            // Carries the count on into the prefab; starting again at 0 would defeat the limit for
            // prefabs that include each other.
            inner.depth = depth;
            // The prefab is finished here, references included, before the overrides below touch
            // it. If its JSON throws, the inner Builder removes the prefab's objects and the
            // exception goes on to this one.
            go = inner.BuildOrDiscard((*prefab)["root"], parent);
            if (!go) {
                --depth;
                return nullptr;
            }
        } else {
            // value() falls back to "Node" only if the name is absent; a name that is not a string
            // throws.
            go = GameObject::Create(j.value("name", std::string("Node")), parent);
            // Scene objects placed in 3D carry a plain transform, not a rectangle.
            if (!j.contains("transform")) go->AddComponent<RectTransform>();
        }
        // Set before anything else is read from the node, so that a throw further down still
        // leaves BuildOrDiscard a root to destroy. The first object made becomes the root;
        // children never replace it.
        if (!root) root = go;
        // Overrides count only on prefab instances. They work on the finished prefab but queue
        // references in this Builder, so a reference path in an override starts at the outer root,
        // not at the prefab's.
        if (auto o = j.find("overrides"); o != j.end() && o->is_array() && j.contains("prefab"))
            for (const json& entry : *o) {
                const std::string path = entry.value("path", ".");
                // The path to the node is relative to the prefab instance and defaults to its own
                // root. A path that is not found skips just this entry.
                Transform* t = path == "." ? &go->transform() : go->transform().Find(path);
                if (!t) {
                    Debug::LogWarning("[SceneDescription] Override path not found " + path);
                    continue;
                }
                ApplyComponent(entry, t->gameObject());
            }
        // For a prefab instance this replaces the name that came from the prefab. It follows the
        // overrides because their paths are meant for the prefab as built.
        if (j.contains("name") && j["name"].is_string()) go->SetName(j["name"].get<std::string>());
        if (j.contains("tag") && j["tag"].is_string()) go->SetTag(j["tag"].get<std::string>());
        if (j.contains("layer") && j["layer"].is_number_integer()) go->SetLayer(ToInt(j["layer"]));
        // RectTransform::Of gives null for a node with a plain transform, whose "rect" block is
        // then ignored.
        if (auto* rt = RectTransform::Of(*go)) ApplyRect(j, *rt);
        // Runs after the rectangle, so where a prefab instance has both blocks, rotation and scale
        // from "transform" win.
        ApplyTransform(j, go->transform());
        if (auto c = j.find("components"); c != j.end() && c->is_array()) {
            for (const json& entry : *c) ApplyComponent(entry, *go);
        }
        // A child that could not be built is left out and its siblings still follow. Only an
        // exception stops the whole tree.
        if (auto c = j.find("children"); c != j.end() && c->is_array())
            for (const json& child : *c) Node(child, &go->transform());
        // Comes last, so components are added and children attached before the object is switched
        // off. Queued references are still resolved after this.
        if (j.contains("active") && j["active"].is_boolean()) go->SetActive(j["active"].get<bool>());
        --depth;
        return go;
    }

    GameObject* Build(const json& node, Transform* parent) {
        GameObject* go = Node(node, parent);
        // By now each node of this description exists, so a reference may point forward, backward
        // or to a sibling's child. The queue holds raw addresses of component members and must run
        // before anything here is destroyed.
        for (auto& f : later) f();
        later.clear();
        return go;
    }

    // As Build; a field of the wrong type (a number for a name) throws, and then nothing of the
    // description is left in the scene.
    GameObject* BuildOrDiscard(const json& node, Transform* parent) {
        try {
            return Build(node, parent);
        } catch (const json::exception&) {
            // The root may still be null if the throw came before the first object was made.
            // Destroying it takes the partly built children along, and rethrowing lets an
            // enclosing Builder do the same with its own tree.
            if (root) engine::DestroyImmediate(root);
            throw;
        }
    }

private:
    void ApplyComponent(const json& entry, GameObject& go) {
        // value() throws if the entry is not an object or "type" is not a string, which discards
        // the description. An absent type becomes "" and normally ends in the warning below.
        const std::string type = entry.value("type", "");
        auto it = Readers().find(type);
        if (it == Readers().end()) {
            // Reached only when the built-in table has no such name, so a registered reader cannot
            // replace a built-in one. It gets the raw JSON entry and no access to the reference
            // queue.
            if (auto extra = ExtraReaders().find(type); extra != ExtraReaders().end()) {
                extra->second(go, entry);
                return;
            }
            Debug::LogWarning("[SceneDescription] Unknown component type " + type + " on " + go.name());
            return;
        }
        // The Fields object lives only for this call; a reader must not store it.
        it->second(go, Fields(entry, later, root));
    }

    // "transform": { "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z] }
    static void ApplyTransform(const json& j, engine::Transform& t) {
        auto b = j.find("transform");
        if (b == j.end() || !b->is_object()) return;
        // Stricter than Fields::Read: all three elements are checked first, so a bad vector is
        // ignored as a whole instead of throwing. The result tells whether out was written.
        auto vec = [&](const char* key, engine::Vector3& out) {
            auto v = b->find(key);
            if (v == b->end() || !v->is_array() || v->size() != 3) return false;
            for (const auto& n : *v)
                if (!n.is_number()) return false;
            out = {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>()};
            return true;
        };
        vec("position", t.localPosition);
        // Euler angles are converted only if the vector was read, so a missing "rotation" keeps
        // the present one.
        if (engine::Vector3 euler; vec("rotation", euler)) t.localRotation = engine::Quaternion::Euler(euler);
        vec("scale", t.localScale);
    }

    static void ApplyRect(const json& j, RectTransform& rt) {
        auto r = j.find("rect");
        if (r == j.end() || !r->is_object()) return;
        // A rectangle has no references, so the queue and root passed to Fields are dummies.
        std::vector<std::function<void()>> none;
        GameObject* noRoot = nullptr;
        Fields f(*r, none, noRoot);
        f.Read("anchorMin", rt.anchorMin);
        f.Read("anchorMax", rt.anchorMax);
        f.Read("pivot", rt.pivot);
        f.Read("anchoredPosition", rt.anchoredPosition);
        f.Read("sizeDelta", rt.sizeDelta);
        // The offsets come after anchors, pivot, position and size, so their setters work on the
        // values just stored. The setter is called only if the key is present.
        if (f.Find("offsetMin")) {
            Vector2 v = rt.offsetMin();
            f.Read("offsetMin", v);
            rt.SetOffsetMin(v);
        }
        if (f.Find("offsetMax")) {
            Vector2 v = rt.offsetMax();
            f.Read("offsetMax", v);
            rt.SetOffsetMax(v);
        }
        float rotation = 0;
        f.Read("rotation", rotation);
        // Unlike "transform", a rectangle takes a single angle in degrees, about the z axis.
        // Without the key, the rotation a prefab may have set is kept.
        if (f.Find("rotation")) rt.transform().localRotation = engine::Quaternion::Euler(0, 0, rotation);
        // Only x and y can be given: [2, 3] results in (2, 3, 1). The z scale becomes 1 whenever a
        // "rect" object is present, even if it has no "scale".
        Vector2 scale{rt.transform().localScale.x, rt.transform().localScale.y};
        f.Read("scale", scale);
        rt.transform().localScale = {scale.x, scale.y, 1};
    }
};

}  // namespace

GameObject* SceneDescription::Instantiate(const json& description, Transform* parent) {
    // A description without "root" gives null without a log entry.
    if (!description.is_object() || !description.contains("root")) return nullptr;
    Builder builder;
    try {
        // Anything already built is gone when an exception arrives here, including the parts made
        // by nested prefabs. It ends as a log entry and null, so callers need to check the result
        // and not catch JSON errors.
        return builder.BuildOrDiscard(description["root"], parent);
    } catch (const json::exception& error) {
        Debug::LogError(std::string("[SceneDescription] Unreadable scene description: ") + error.what());
        return nullptr;
    }
}

GameObject* SceneDescription::Instantiate(std::string_view assetName, Transform* parent) {
    auto description = engine::Assets::LoadJson(assetName);
    if (!description) {
        Debug::LogWarning("[SceneDescription] Missing scene description " + std::string(assetName));
        return nullptr;
    }
    // The loaded JSON is held by the local variable until the build returns. That is long enough,
    // since queued references copy their path strings and the queue has run by then.
    return Instantiate(*description, parent);
}

void SceneDescription::RegisterComponentType(std::string typeName, ComponentReader reader) {
    // Registering a name again replaces the earlier reader. Names are looked up as each entry is
    // applied, so a type must be registered before the description that uses it is built.
    ExtraReaders()[std::move(typeName)] = std::move(reader);
}

void SceneDescription::RegisterScene(std::string sceneName, std::string assetName) {
    // Only the asset's name is stored, and the JSON is loaded each time the scene's function runs.
    // The explicit string_view picks the overload that takes a name: a std::string would also
    // convert to json and make the call ambiguous.
    engine::SceneManager::Register(std::move(sceneName),
                                   [assetName = std::move(assetName)](engine::Scene&) { Instantiate(std::string_view(assetName)); });
}

}  // namespace virel::ui
