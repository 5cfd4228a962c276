// Click, text entry, scrolling and the raw hit test.
#include <algorithm>

#include "platform/engine/Application.h"
#include "platform/engine/Text.h"
#include "platform/ui/controls/InputField.h"
#include "platform/ui/controls/ScrollRect.h"
#include "platform/ui/events/EventSystem.h"
#include "qa/PlexoQaDriver.h"

namespace virel::qa {

using engine::GameObject;
using engine::Ref;
using Result = PlexoQaActionResult;
namespace text = engine::text;
namespace events = ui::ExecuteEvents;

// Shared by Click and AssertClickable so that both report the point under the same keys.
Json PlexoQaDriver::ClickPointJson(ui::Vector2 point) {
    Json j;
    j["clickX"] = FloatJson(point.x);
    j["clickY"] = FloatJson(point.y);
    return j;
}

// Climbs from the object towards the root and returns the nearest click handler, so a label inside
// a button resolves to the button. A null object gives null.
GameObject* PlexoQaDriver::FindClickableObject(GameObject* object) {
    // Buttons and toggles are pointer-click handlers themselves.
    for (GameObject* go = object; go; go = go->transform().parent() ? &go->transform().parent()->gameObject() : nullptr)
        if (go->GetComponent<ui::PointerClickHandler>()) return go;
    return nullptr;
}

// No screen rect means no centre, and the callers choose what follows: ClickPoint tries its second
// object, Click falls back to the middle of the screen and AssertClickable fails.
std::optional<ui::Vector2> PlexoQaDriver::GetScreenCenter(const ui::RectTransform* rect) {
    const auto r = GetScreenRect(rect);
    if (!r) return std::nullopt;
    return ui::Vector2(r->centerX, r->centerY);
}

// Looks both ways because a ray may land on a label inside the button or on an object that
// contains it. Siblings do not count, and null is related to nothing, so a missed ray is not taken
// for a match.
bool PlexoQaDriver::IsSelfAncestorOrDescendant(const GameObject* first, const GameObject* second) {
    if (!first || !second) return false;
    return first->transform().IsChildOf(second->transform()) || second->transform().IsChildOf(first->transform());
}

// Prefers the clickable object, since it receives the events; the target's centre serves only when
// the clickable has none.
std::optional<ui::Vector2> PlexoQaDriver::ClickPoint(GameObject* clickable, GameObject* target) {
    if (auto center = GetScreenCenter(clickable ? ui::RectTransform::Of(*clickable) : nullptr)) return center;
    return GetScreenCenter(target ? ui::RectTransform::Of(*target) : nullptr);
}

// Takes the first raycast hit as the topmost. Without an event system or a hit, topHit stays null
// and unblocked is false. The probe holds a plain pointer, so read it before handlers run.
PlexoQaDriver::RaycastProbe PlexoQaDriver::Probe(ui::Vector2 point, GameObject* clickable, GameObject* target) {
    RaycastProbe probe;
    probe.point = point;
    if (ui::EventSystem* system = ui::EventSystem::current()) probe.hits = system->RaycastAll(point);
    if (!probe.hits.empty()) probe.topHit = probe.hits.front().gameObject.Get();
    probe.unblocked = IsSelfAncestorOrDescendant(probe.topHit, clickable) || IsSelfAncestorOrDescendant(probe.topHit, target);
    return probe;
}

// Sends enter, down, up and click to one receiver at a computed point. With strictRaycast, a miss
// or a blocking object fails before the first event; without it, the events are sent anyway and
// the blocker is only named in the result.
Result PlexoQaDriver::Click(const PlexoQaTargetSpec& query, bool strictRaycast) {
    if (!engine::Application::IsPlaying())
        return Result::Fail("Click requires Play Mode so edit-time scene data is not mutated.");
    // Checked up front because Probe would report a missing event system as a plain miss.
    if (!ui::EventSystem::current()) return Result::Fail(kNoEventSystem);
    GameObject* target = FindTarget(query, true);
    if (!target) return Result::Fail("Target was not found.");
    GameObject* clickableObject = FindClickableObject(target);
    if (!clickableObject) return Result::Fail("Target '" + PathOf(target) + "' is not clickable.", CreateElement(target));
    // Handlers may destroy what they are given; everything after the first event reads through refs.
    const Ref<GameObject> clickable(clickableObject);
    // Taken now because the messages below still need the path after a handler has destroyed the
    // object.
    const std::string path = PathOf(clickableObject);
    // A click handler without a Selectable has no interactable state and passes.
    if (auto* selectable = clickableObject->GetComponent<ui::Selectable>(); selectable && !selectable->interactable())
        return Result::Fail("Target '" + path + "' is not interactable.", CreateElement(clickableObject));

    // With no rect to aim at, a 1024x640 screen gives (512, 320).
    const ui::Vector2 point = ClickPoint(clickableObject, target)
                                  .value_or(ui::Vector2(engine::Screen::Width() / 2.0f, engine::Screen::Height() / 2.0f));
    ui::PointerEventData data;
    data.button = ui::InputButton::Left;
    data.clickCount = 1;
    data.eligibleForClick = true;
    // Press and current position are equal, so handlers see a click without movement.
    data.position = data.pressPosition = point;

    const RaycastProbe probe = Probe(point, clickableObject, target);
    // Stays empty when the ray hit nothing, so the result then carries no raycast data.
    std::optional<Json> record;
    GameObject* eventObject = clickableObject;
    if (probe.hits.empty()) {
        if (strictRaycast)
            return Result::Fail("Target '" + path + "' did not receive a UI raycast hit.", CreateElement(clickableObject),
                                ClickPointJson(point));
    } else {
        data.pointerCurrentRaycast = data.pointerPressRaycast = probe.hits.front();
        Json j = ClickPointJson(point);
        j["topHit"] = probe.topHit ? Json(PathOf(probe.topHit)) : Json(nullptr);
        j["targetPath"] = path;
        record = std::move(j);
        // Tested after the record is filled, so the failure can show what was on top.
        if (!probe.unblocked && strictRaycast)
            return Result::Fail("Target '" + path + "' appears blocked by '" + PathOf(probe.topHit) + "'.",
                                CreateElement(clickableObject), record);
        // The top hit is often a graphic inside the button, so its handler is resolved first. A
        // handler unrelated to the clickable is passed over, which keeps a non-strict click from
        // going to the blocker.
        GameObject* handler = events::GetEventHandler<ui::PointerClickHandler>(probe.topHit);
        if (handler && IsSelfAncestorOrDescendant(handler, clickableObject)) eventObject = handler;
    }

    // Asked again before each phase, since the previous handler may have destroyed the object.
    const Ref<GameObject> receiver(eventObject);
    // Enter may be taken by an ancestor, and the object that took it is stored. The lambdas
    // capture data by reference, so later handlers see the fields set so far.
    if (GameObject* entered = events::ExecuteHierarchy<ui::PointerEnterHandler>(
            receiver.Get(), [&](ui::PointerEnterHandler& h) { h.OnPointerEnter(data); }))
        data.pointerEnter = entered;
    events::Execute<ui::PointerDownHandler>(receiver.Get(), [&](ui::PointerDownHandler& h) { h.OnPointerDown(data); });
    // Set after the down phase, so the up and click handlers know which object was pressed.
    data.pointerPress = data.rawPointerPress = receiver;
    events::Execute<ui::PointerUpHandler>(receiver.Get(), [&](ui::PointerUpHandler& h) { h.OnPointerUp(data); });
    const bool clickTaken = events::Execute<ui::PointerClickHandler>(
        receiver.Get(), [&](ui::PointerClickHandler& h) { h.OnPointerClick(data); });
    // No handler took the click, for example because the receiver has gone. A surviving Button on
    // the original object is then raised directly; otherwise the call fails.
    if (!clickTaken) {
        ui::Button* button = clickable ? clickable->GetComponent<ui::Button>() : nullptr;
        if (!button)
            return Result::Fail("No pointer-click handler accepted '" + path + "'.", CreateElement(clickable.Get()),
                                record);
        button->onClick.Raise();
    }
    // Describes the object as the click left it. If the click destroyed it, the message still
    // names it through the saved path.
    return Result::Ok("Clicked '" + path + "'.", CreateElement(clickable.Get()), record);
}

Result PlexoQaDriver::SetText(const PlexoQaTargetSpec& query, const std::optional<std::string>& value, bool submit) {
    if (!engine::Application::IsPlaying())
        return Result::Fail("SetText requires Play Mode so edit-time scene data is not mutated.");
    GameObject* target = FindTarget(query, true);
    if (!target) return Result::Fail("Target was not found.");
    // Looks upwards first, so naming the text inside a field finds the field, then downwards for a
    // wrapper that contains one.
    ui::InputField* found = target->GetComponentInParent<ui::InputField>();
    if (!found) found = target->GetComponentInChildren<ui::InputField>(true);
    if (!found) return Result::Fail("Target '" + PathOf(target) + "' is not an input field.", CreateElement(target));

    // Listeners may destroy the field, so it is held through refs, and its path is taken before
    // the first event.
    const Ref<ui::InputField> field(found);
    const Ref<GameObject> fieldObject(&found->gameObject());
    const std::string path = PathOf(fieldObject.Get());
    // Written silently and then announced by hand, so this call raises the change event once even
    // if the text was the same. No value clears the field. Listeners get the text as the field now
    // holds it, not the raw argument.
    field->SetTextWithoutNotify(value.value_or(""));
    field->onValueChanged.Raise(field->text());
    // The ref is tested again before each step because the listener before it may have removed the
    // field. The text is read afresh too, so a listener's correction reaches the next event. End
    // of edit comes before submit.
    if (submit && field) field->onEndEdit.Raise(field->text());
    if (submit && field) field->onSubmit.Raise(field->text());
    if (field) field->ForceLabelUpdate();
    return Result::Ok("Set " + std::string(ShortTypeName(ui::InputField::StaticTypeName)) + " input text on '" + path +
                          "'.",
                      CreateElement(fieldObject.Get()));
}

// Moves the normalized position by amount, where 1 is the whole range. Without a matching target
// it falls back to a scroll view in use, but a target that was found and has no scroll view fails.
Result PlexoQaDriver::Scroll(const PlexoQaTargetSpec& query, float amount, const std::optional<std::string>& axis) {
    if (!engine::Application::IsPlaying())
        return Result::Fail("Scroll requires Play Mode so edit-time scene data is not mutated.");
    GameObject* target = FindTarget(query, false);
    ui::ScrollRect* scroll = nullptr;
    if (target) {
        scroll = target->GetComponentInParent<ui::ScrollRect>();
        if (!scroll) scroll = target->GetComponentInChildren<ui::ScrollRect>(true);
    } else {
        // Nothing matched: the first scroll view that is running.
        for (ui::ScrollRect* candidate : engine::FindObjectsOfType<ui::ScrollRect>(false))
            if (candidate->isActiveAndEnabled() && !IsHidden(candidate->gameObject())) {
                scroll = candidate;
                break;
            }
    }
    if (!scroll) {
        // Names the object that was found, or else the path that was asked for, which may be
        // empty.
        const std::string described = target ? PathOf(target) : NormalizePath(query.path.value_or(""));
        return Result::Fail("No active ScrollRect was found for '" + described + "'.");
    }

    // A missing or blank axis means vertical; " Horizontal " becomes "horizontal".
    const std::string axisName =
        !axis || text::IsBlank(*axis) ? std::string("vertical") : text::ToLowerInvariant(text::Trim(*axis));
    const bool horizontal = axisName == "horizontal";
    const float before = horizontal ? scroll->horizontalNormalizedPosition() : scroll->verticalNormalizedPosition();
    // A positive amount raises the horizontal position but lowers the vertical one. From 0.9 with
    // 0.25, horizontal gives 1 after clamping and vertical gives 0.65.
    const float after = std::clamp(horizontal ? before + amount : before - amount, 0.0f, 1.0f);
    if (horizontal)
        scroll->SetHorizontalNormalizedPosition(after);
    else
        scroll->SetVerticalNormalizedPosition(after);
    // Updates the layout now, so the element described below is read after the scroll.
    ui::Canvas::ForceUpdateCanvases();

    Json data;
    data["axis"] = axisName;
    data["before"] = FloatJson(before);
    // The clamped value that was requested, not one read back from the scroll view.
    data["after"] = FloatJson(after);
    data["amount"] = FloatJson(amount);
    GameObject& scrollObject = scroll->gameObject();
    return Result::Ok("Scrolled '" + PathOf(&scrollObject) + "'.", CreateElement(&scrollObject), std::move(data));
}

// Reports what the raycast returns at a point, in its order and without filtering or sending
// events.
Result PlexoQaDriver::HitTest(float x, float y, int maxHits) {
    ui::EventSystem* system = ui::EventSystem::current();
    if (!system) return Result::Fail(kNoEventSystem);
    const std::vector<ui::RaycastResult> hits = system->RaycastAll({x, y});
    // Zero or less means 20, and 500 is cut to 100. The sign is dealt with before the cast, as a
    // negative number would become a huge size_t.
    const size_t limit = static_cast<size_t>(maxHits <= 0 ? 20 : std::min(maxHits, 100));
    Json list = Json::array();
    for (size_t i = 0; i < hits.size() && i < limit; ++i) {
        const ui::RaycastResult& hit = hits[i];
        // The object may be gone by now; the hit is still listed, with id 0 and a null name and
        // path.
        const GameObject* object = hit.gameObject.Get();
        Json h;
        h["instanceId"] = object ? object->GetInstanceID() : 0;
        h["name"] = object ? Json(object->name()) : Json(nullptr);
        h["path"] = object ? Json(PathOf(object)) : Json(nullptr);
        h["module"] = hit.module ? Json(std::string(ShortTypeName(hit.module->TypeName()))) : Json(nullptr);
        h["distance"] = FloatJson(hit.distance);
        h["depth"] = hit.depth;
        h["sortingLayer"] = hit.sortingLayer;
        h["sortingOrder"] = hit.sortingOrder;
        list.push_back(std::move(h));
    }
    Json data;
    data["x"] = FloatJson(x);
    data["y"] = FloatJson(y);
    // Counted before the limit: 30 hits with a limit of 20 give totalHits 30 and 20 entries.
    data["totalHits"] = hits.size();
    data["hits"] = std::move(list);
    return Result::Ok("Found " + std::to_string(hits.size()) + " UI hit(s).", std::nullopt, std::move(data));
}

}  // namespace virel::qa
