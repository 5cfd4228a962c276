/*
 * Builds the QA action results and turns the QA records into JSON. Nested records serialise from
 * the inside out: a snapshot calls ToJson on its elements, and an element calls it on its screen
 * rectangle. Screen coordinates pass through FloatJson and optional texts through OptionalJson, so
 * both look the same in every record. Json is an ordered type, so the order of the assignments is
 * the order of the output.
 */
#include "qa/PlexoQaRecords.h"

#include <charconv>
#include <cmath>

namespace virel::qa {

Json FloatJson(float value) {
    if (!std::isfinite(value)) return nullptr;
    // A float widened to double prints all its binary digits; going through the float's shortest
    // decimal text keeps the value the tool reads the one the float stands for.
    char buffer[32];
    const auto printed = std::to_chars(buffer, buffer + sizeof buffer, value);
    // from_chars leaves its target untouched when it cannot parse, so the plain widening stands as
    // the fallback.
    double widened = value;
    std::from_chars(buffer, printed.ptr, widened);
    return widened;
}

Json OptionalJson(const std::optional<std::string>& value) {
    return value ? Json(*value) : Json(nullptr);
}

Json PlexoQaTargetSpec::ToJson() const {
    Json j;
    // Written out by hand because OptionalJson takes texts only. An id of 0 is still an id and
    // prints as 0.
    j["instanceId"] = instanceId ? Json(*instanceId) : Json(nullptr);
    j["path"] = OptionalJson(path);
    j["name"] = OptionalJson(name);
    j["text"] = OptionalJson(text);
    j["containsText"] = OptionalJson(containsText);
    j["component"] = OptionalJson(component);
    j["includeInactive"] = includeInactive;
    j["index"] = index;
    return j;
}

Json PlexoQaScreenRect::ToJson() const {
    Json j;
    j["x"] = FloatJson(x);
    j["y"] = FloatJson(y);
    j["topLeftY"] = FloatJson(topLeftY);
    j["width"] = FloatJson(width);
    j["height"] = FloatJson(height);
    j["centerX"] = FloatJson(centerX);
    j["centerY"] = FloatJson(centerY);
    return j;
}

Json PlexoQaElement::ToJson() const {
    Json j;
    j["instanceId"] = instanceId;
    j["name"] = name;
    j["path"] = path;
    j["scene"] = OptionalJson(scene);
    j["text"] = OptionalJson(text);
    j["activeSelf"] = activeSelf;
    j["activeInHierarchy"] = activeInHierarchy;
    j["interactable"] = interactable;
    j["raycastTarget"] = raycastTarget;
    j["visible"] = visible;
    j["components"] = components;
    j["screenRect"] = screenRect ? screenRect->ToJson() : Json(nullptr);
    return j;
}

Json PlexoQaSnapshot::ToJson() const {
    Json j;
    j["screenWidth"] = screenWidth;
    j["screenHeight"] = screenHeight;
    j["totalMatches"] = totalMatches;
    j["truncated"] = truncated;
    // Starts as an array so that a snapshot without elements prints [] rather than null.
    Json list = Json::array();
    for (const PlexoQaElement& e : elements) list.push_back(e.ToJson());
    j["elements"] = std::move(list);
    return j;
}

PlexoQaActionResult PlexoQaActionResult::Ok(std::string message, std::optional<PlexoQaElement> element,
                                            std::optional<Json> data) {
    PlexoQaActionResult r;
    r.success = true;
    r.message = std::move(message);
    r.element = std::move(element);
    r.data = std::move(data);
    return r;
}

PlexoQaActionResult PlexoQaActionResult::Fail(std::string message, std::optional<PlexoQaElement> element,
                                              std::optional<Json> data) {
    // Goes through Ok so both kinds of result are filled in the same way. The flag must be cleared
    // afterwards, since Ok sets it.
    PlexoQaActionResult r = Ok(std::move(message), std::move(element), std::move(data));
    r.success = false;
    return r;
}

Json PlexoQaActionResult::ToJson() const {
    Json j;
    j["success"] = success;
    j["message"] = message;
    j["element"] = element ? element->ToJson() : Json(nullptr);
    j["data"] = data ? *data : Json(nullptr);
    return j;
}

}  // namespace virel::qa
