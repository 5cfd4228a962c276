// Target lookup, elements and the UI census.
#include <algorithm>

#include "platform/engine/Application.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Text.h"
#include "platform/ui/controls/InputField.h"
#include "platform/ui/controls/ScrollRect.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/rect/Canvas.h"
#include "platform/ui/text/Label.h"
#include "qa/PlexoQaDriver.h"

namespace virel::qa {

using engine::GameObject;
using engine::Transform;
namespace text = engine::text;

namespace {

// One object met during a scene walk. The pointer is not owned, and a candidate list lives only
// for the query that collected it, so no list is kept from one query to the next.
struct Candidate {
    GameObject* object;
    std::string path;
    std::string sortKey;  // the path upper-cased: ordinal order ignoring case
};

// Census test: a RectTransform alone is not enough, the object also needs a component from one of
// these families. Failing it leaves out the object only; Collect still goes down to its children.
bool IsRelevantUiObject(const GameObject& object) {
    if (!ui::RectTransform::Of(object)) return false;
    // Labels are graphics and input fields selectables, so these cover every UI kind.
    for (const auto& c : object.components()) {
        const engine::Component* p = c.get();
        if (dynamic_cast<const ui::Selectable*>(p) || dynamic_cast<const ui::ScrollRect*>(p) ||
            dynamic_cast<const ui::Graphic*>(p) || dynamic_cast<const ui::Canvas*>(p) ||
            dynamic_cast<const ui::CanvasGroup*>(p))
            return true;
    }
    return false;
}

// Narrower than the census test, and judged on the object's own components alone. A label below a
// button fails here, and so does a Selectable that is none of the listed controls.
bool IsDirectlyOperable(const GameObject& object) {
    for (const auto& c : object.components()) {
        const engine::Component* p = c.get();
        if (dynamic_cast<const ui::Button*>(p) || dynamic_cast<const ui::Toggle*>(p) ||
            dynamic_cast<const ui::Slider*>(p) || dynamic_cast<const ui::Scrollbar*>(p) ||
            dynamic_cast<const ui::ScrollRect*>(p) || dynamic_cast<const ui::InputField*>(p) ||
            dynamic_cast<const ui::PointerClickHandler*>(p))
            return true;
    }
    return false;
}

// Walks depth first and adds a parent before its children. A hidden object cuts off its whole
// subtree, as does an inactive one unless inactive objects are wanted; an object that merely fails
// the UI test is still descended.
void Collect(GameObject& object, const std::string& parentPath, bool includeInactive, bool requireUiElement,
             std::vector<Candidate>& out) {
    if (object.hiddenFromLookups()) return;
    if (!includeInactive && !object.activeInHierarchy()) return;
    // A root's path is its bare name. Below "Canvas/Menu", a child named "Play" becomes
    // "Canvas/Menu/Play", the same form that BuildPath gives when climbing from the child.
    std::string path = parentPath.empty() ? object.name() : parentPath + "/" + object.name();
    if (!requireUiElement || IsRelevantUiObject(object)) out.push_back({&object, path, text::ToUpperInvariant(path)});
    const Transform& t = object.transform();
    for (int i = 0; i < t.childCount(); ++i)
        Collect(t.GetChild(i)->gameObject(), path, includeInactive, requireUiElement, out);
}

// The candidates in path order (a stable sort: equal paths keep the scene order).
std::vector<Candidate> CollectCandidateObjects(bool includeInactive, bool requireUiElement) {
    std::vector<Candidate> out;
    for (GameObject* root : engine::AllRootObjects()) Collect(*root, {}, includeInactive, requireUiElement, out);
    // FindTarget's index counts in this order, so changing the sort changes which object an index
    // picks. The order is that of plain text, not of the tree: "MENU-2" comes before "MENU/PLAY"
    // because '-' sorts below '/'.
    std::stable_sort(out.begin(), out.end(),
                     [](const Candidate& a, const Candidate& b) { return a.sortKey < b.sortKey; });
    return out;
}

// An empty needle would be found in any text. Matches avoids that by passing only a needle that
// Given has found not blank.
bool ContainsIgnoreCase(std::string_view haystack, std::string_view needle) {
    return text::ToUpperInvariant(haystack).find(text::ToUpperInvariant(needle)) != std::string::npos;
}

// A blank field counts as absent, so a path or name of mere spaces filters nothing instead of
// matching nothing.
bool Given(const std::optional<std::string>& field) { return field && !text::IsBlank(*field); }

template <class T>
bool Has(const GameObject& object) {
    return object.GetComponent<T>() != nullptr;
}

// The list follows the order of these checks, not the order of the components, and names a kind
// once however many components of it the object has.
std::vector<std::string> ComponentKinds(const GameObject& object) {
    std::vector<std::string> kinds;
    auto add = [&](bool present, std::string_view typeName) {
        if (present) kinds.emplace_back(PlexoQaDriver::ShortTypeName(typeName));
    };
    add(Has<ui::Canvas>(object), ui::Canvas::StaticTypeName);
    add(Has<ui::CanvasGroup>(object), ui::CanvasGroup::StaticTypeName);
    add(Has<ui::Button>(object), ui::Button::StaticTypeName);
    add(Has<ui::Toggle>(object), ui::Toggle::StaticTypeName);
    add(Has<ui::Slider>(object), ui::Slider::StaticTypeName);
    add(Has<ui::Scrollbar>(object), ui::Scrollbar::StaticTypeName);
    add(Has<ui::ScrollRect>(object), ui::ScrollRect::StaticTypeName);
    add(Has<ui::InputField>(object), ui::InputField::StaticTypeName);
    add(Has<ui::RichTextLabel>(object), ui::RichTextLabel::StaticTypeName);
    add(Has<ui::TextLabel>(object), ui::TextLabel::StaticTypeName);
    add(Has<ui::Image>(object), ui::Image::StaticTypeName);
    add(Has<ui::RawImage>(object), ui::RawImage::StaticTypeName);
    // Image and RawImage have entries of their own, so they do not set this. Any other Graphic
    // does, labels included, which means a label is listed under its own kind and as a Graphic
    // too.
    bool otherGraphic = false;
    for (const ui::Graphic* g : object.GetComponents<ui::Graphic>())
        otherGraphic = otherGraphic || (!dynamic_cast<const ui::Image*>(g) && !dynamic_cast<const ui::RawImage*>(g));
    add(otherGraphic, ui::Graphic::StaticTypeName);
    return kinds;
}

// All given criteria must hold together, and absent ones are skipped, so an empty spec matches
// every candidate. The spec's index plays no part here; FindTarget applies it to the objects that
// pass.
bool Matches(const Candidate& c, const PlexoQaTargetSpec& target) {
    GameObject& object = *c.object;
    if (target.instanceId && object.GetInstanceID() != *target.instanceId) return false;
    // Both sides are normalized and compared whole, so "\Canvas\Play/" finds "Canvas/Play", while
    // "Play" alone does not.
    if (Given(target.path) &&
        !text::EqualsIgnoreCase(PlexoQaDriver::NormalizePath(c.path), PlexoQaDriver::NormalizePath(*target.path)))
        return false;
    if (Given(target.name) && !text::EqualsIgnoreCase(object.name(), *target.name)) return false;
    // The text is fetched only when a criterion needs it, since for a control it can mean
    // searching the children.
    if (Given(target.text) || Given(target.containsText)) {
        const std::optional<std::string> shown = PlexoQaDriver::GetDisplayText(&object);
        if (Given(target.text) && !(shown && text::EqualsIgnoreCase(*shown, *target.text))) return false;
        // Only this needle is trimmed; the exact comparison above takes its text as given. An
        // object without text fails both, because an empty string cannot contain a needle that is
        // not blank.
        if (Given(target.containsText) && !ContainsIgnoreCase(shown.value_or(""), text::Trim(*target.containsText)))
            return false;
    }
    if (Given(target.component) && !PlexoQaDriver::HasComponentNamed(&object, *target.component)) return false;
    return true;
}

PlexoQaSnapshot Snapshot(bool includeInactive, int maxItems, const std::optional<std::string>& rootPath,
                         bool operableOnly) {
    // Zero or a negative count asks for the default; a larger request is cut to the maximum.
    const int limit =
        maxItems <= 0 ? PlexoQaDriver::DefaultMaxItems : std::min(maxItems, PlexoQaDriver::MaxSnapshotItems);
    const bool rooted = Given(rootPath);
    const std::string root = rooted ? PlexoQaDriver::NormalizePath(*rootPath) : std::string();
    PlexoQaSnapshot snapshot;
    snapshot.screenWidth = engine::Screen::Width();
    snapshot.screenHeight = engine::Screen::Height();
    for (const Candidate& c : CollectCandidateObjects(includeInactive, true)) {
        if (operableOnly && !IsDirectlyOperable(*c.object)) continue;
        // The root is compared as a text prefix, ignoring case, so the root object itself belongs
        // to the result.
        if (rooted && !text::StartsWithIgnoreCase(PlexoQaDriver::NormalizePath(c.path), root)) continue;
        // Every match counts; only those within the limit are turned into elements.
        ++snapshot.totalMatches;
        if (static_cast<int>(snapshot.elements.size()) < limit)
            if (auto element = PlexoQaDriver::CreateElement(c.object)) snapshot.elements.push_back(std::move(*element));
    }
    // With a limit of 2 and 5 matches, the snapshot holds 2 elements, reports 5 in total and is
    // marked truncated.
    snapshot.truncated = snapshot.totalMatches > limit;
    return snapshot;
}

}  // namespace

// Climbs from the object to its root, then joins the names in reverse. The result is empty only
// for a null transform.
std::optional<std::string> PlexoQaDriver::BuildPath(const Transform* transform) {
    if (!transform) return std::nullopt;
    std::vector<const Transform*> chain;
    for (const Transform* t = transform; t; t = t->parent()) chain.push_back(t);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (it != chain.rbegin()) path += '/';
        path += (*it)->gameObject().name();
    }
    return path;
}

std::string PlexoQaDriver::PathOf(const GameObject* object) {
    return object ? BuildPath(&object->transform()).value_or("") : std::string();
}

// "A.B.Button" gives "Button", and a name without a dot comes back whole. The result is a view
// into the argument, so it must not outlive that text.
std::string_view PlexoQaDriver::ShortTypeName(std::string_view fullName) {
    const size_t dot = fullName.rfind('.');
    return dot == std::string_view::npos ? fullName : fullName.substr(dot + 1);
}

// One hidden ancestor is enough, which agrees with Collect, where a hidden object takes its
// subtree out of the walk.
bool PlexoQaDriver::IsHidden(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (t->gameObject().hiddenFromLookups()) return true;
    return false;
}

// Turns backslashes into slashes, then trims spaces, then strips slashes at both ends. Letter case
// and doubled inner slashes stay as they are, so callers compare the results ignoring case.
std::string PlexoQaDriver::NormalizePath(std::string_view path) {
    std::string s = text::Trim(text::Replace(path, "\\", "/"));
    const size_t first = s.find_first_not_of('/');
    // A path of nothing but slashes, or an empty one, ends here; substr would throw if it were
    // given npos as its start.
    if (first == std::string::npos) return {};
    // For "/A/B/" the first kept index is 1 and the last is 3, so the length is 3 and the result
    // "A/B".
    return s.substr(first, s.find_last_not_of('/') - first + 1);
}

// No value means that no label was found, while an empty string is a label with no text. The
// object's own label comes first, and a rich one wins over a plain one.
std::optional<std::string> PlexoQaDriver::GetDisplayText(GameObject* object) {
    if (!object) return std::nullopt;
    if (auto* rich = object->GetComponent<ui::RichTextLabel>()) return rich->text;
    if (auto* plain = object->GetComponent<ui::TextLabel>()) return plain->text;
    // A control names itself by the first label below it.
    if (object->GetComponent<ui::Selectable>()) {
        // The rich labels below are searched before the plain ones, so a rich label wins even
        // where a plain one comes earlier in the tree.
        if (auto* rich = object->GetComponentInChildren<ui::RichTextLabel>(true)) return rich->text;
        if (auto* plain = object->GetComponentInChildren<ui::TextLabel>(true)) return plain->text;
    }
    return std::nullopt;
}

// Judges activity, transparency and size only. An object that lies outside the screen or is
// covered by another still counts as visible.
bool PlexoQaDriver::IsVisible(GameObject& object) {
    if (!object.activeInHierarchy()) return false;
    // Only the one group that the lookup returns is tested; the alphas of nested groups are not
    // multiplied.
    if (auto* group = object.GetComponentInParent<ui::CanvasGroup>(); group && group->alpha <= 0.001f) return false;
    if (auto* rect = ui::RectTransform::Of(object)) {
        const engine::Rect r = rect->rect();
        // Both sides must be empty to fail: a rectangle of 100 by 0 still passes. An object with
        // no RectTransform skips the test.
        if (r.width <= 0 && r.height <= 0) return false;
    }
    if (object.GetComponent<ui::Graphic>()) {
        // Read, never added: a query must not change the scene.
        if (auto* renderer = object.GetComponent<ui::CanvasRenderer>(); renderer && renderer->GetAlpha() <= 0.001f)
            return false;
    }
    return true;
}

// Takes the bounds of all four corners, because under rotation or mirroring no fixed corner is the
// lowest or leftmost. World coordinates are used as screen pixels directly, with no camera
// conversion.
std::optional<PlexoQaScreenRect> PlexoQaDriver::GetScreenRect(const ui::RectTransform* rect) {
    if (!rect) return std::nullopt;
    ui::Vector3 corners[4];
    rect->GetWorldCorners(corners);
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const ui::Vector3& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    PlexoQaScreenRect r;
    r.x = minX;
    r.y = minY;
    r.width = std::max(0.0f, maxX - minX);
    r.height = std::max(0.0f, maxY - minY);
    // The y above counts up from the bottom, this one down from the top. With a screen height of
    // 1080 and maxY of 1000 it is 80; a rectangle reaching past the top edge gives 0.
    r.topLeftY = std::max(0.0f, static_cast<float>(engine::Screen::Height()) - maxY);
    r.centerX = (minX + maxX) / 2;
    r.centerY = (minY + maxY) / 2;
    return r;
}

// Compares text only, ignoring case, with either the full type name or its last part. Base classes
// are not consulted.
bool PlexoQaDriver::HasComponentNamed(const GameObject* object, std::string_view name) {
    if (!object || text::IsBlank(name)) return false;
    const std::string wanted = text::Trim(name);
    for (const auto& c : object->components()) {
        const std::string_view full = c->TypeName();
        if (text::EqualsIgnoreCase(full, wanted) || text::EqualsIgnoreCase(PlexoQaDriver::ShortTypeName(full), wanted)) return true;
    }
    return false;
}

std::optional<PlexoQaElement> PlexoQaDriver::CreateElement(GameObject* object) {
    if (!object) return std::nullopt;
    PlexoQaElement e;
    e.instanceId = object->GetInstanceID();
    e.name = object->name();
    e.path = PathOf(object);
    if (const engine::Scene* scene = object->scene(); scene && scene->isLoaded) e.scene = scene->name;
    e.text = GetDisplayText(object);
    e.activeSelf = object->activeSelf();
    e.activeInHierarchy = object->activeInHierarchy();
    const auto* selectable = object->GetComponent<ui::Selectable>();
    // A missing component counts as no obstacle: an object without a Selectable is reported as
    // interactable, and one without a Graphic as a raycast target.
    e.interactable = !selectable || selectable->interactable();
    const auto* graphic = object->GetComponent<ui::Graphic>();
    e.raycastTarget = !graphic || graphic->raycastTarget;
    e.visible = IsVisible(*object);
    e.components = ComponentKinds(*object);
    e.screenRect = GetScreenRect(ui::RectTransform::Of(*object));
    return e;
}

// Collects and sorts the scene anew on each call, so an index refers to the matches of that
// moment. A negative index counts as 0.
GameObject* PlexoQaDriver::FindTarget(const PlexoQaTargetSpec& target, bool requireUiElement) {
    int skip = std::max(target.index, 0);
    for (const Candidate& c : CollectCandidateObjects(target.includeInactive, requireUiElement)) {
        if (!Matches(c, target)) continue;
        // With index 1, the first match lowers the counter from 1 to 0 and the second is returned.
        // Fewer matches than the index asks for end in null.
        if (skip-- == 0) return c.object;
    }
    return nullptr;
}

PlexoQaSnapshot PlexoQaDriver::GetUiSnapshot(bool includeInactive, int maxItems,
                                             const std::optional<std::string>& rootPath) {
    return Snapshot(includeInactive, maxItems, rootPath, false);
}

PlexoQaSnapshot PlexoQaDriver::GetClickableSnapshot(bool includeInactive, int maxItems,
                                                    const std::optional<std::string>& rootPath) {
    return Snapshot(includeInactive, maxItems, rootPath, true);
}

PlexoQaActionResult PlexoQaDriver::GetElement(const PlexoQaTargetSpec& target) {
    GameObject* object = FindTarget(target, true);
    if (!object) return PlexoQaActionResult::Fail("Target was not found.");
    auto element = CreateElement(object);
    // Copied first because the next statement moves the element away while it also builds the
    // message.
    const std::string path = element->path;
    return PlexoQaActionResult::Ok("Resolved '" + path + "'.", std::move(element));
}

}  // namespace virel::qa
