#pragma once
// The records of the QA automation driver: what a test tool asks for (a target) and what it gets
// back (elements, snapshots, results). Each record serialises by field name, fields in a fixed
// order, absent ones as null; the tool's transport prints these as they are.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace virel::qa {

using Json = nlohmann::ordered_json;

// A float as JSON: its shortest text (0.1f prints 0.1, not 0.100000001); null when not finite.
Json FloatJson(float value);
// null when absent.
Json OptionalJson(const std::optional<std::string>& value);

// Selects one UI object. Blank text fields and an absent id do not filter.
struct PlexoQaTargetSpec {
    std::optional<int> instanceId;
    std::optional<std::string> path;
    std::optional<std::string> name;
    std::optional<std::string> text;          // the whole display text, untrimmed
    std::optional<std::string> containsText;  // trimmed before the search
    std::optional<std::string> component;     // short ("Button") or full ("UI.Button") type name
    bool includeInactive = false;
    int index = 0;  // matches to skip

    Json ToJson() const;
};

// Screen pixels; x and y are the lower-left corner from the bottom-left of the screen, topLeftY
// the distance from the top edge of the screen to the rectangle's top edge.
struct PlexoQaScreenRect {
    float x = 0;
    float y = 0;
    float topLeftY = 0;
    float width = 0;
    float height = 0;
    float centerX = 0;
    float centerY = 0;

    Json ToJson() const;
};

// One UI object as the tool sees it.
struct PlexoQaElement {
    int instanceId = 0;
    std::string name;
    std::string path;
    std::optional<std::string> scene;  // absent when the object's scene is not loaded
    std::optional<std::string> text;   // the display text
    bool activeSelf = false;
    bool activeInHierarchy = false;
    bool interactable = true;   // its selectable's flag; true without one
    bool raycastTarget = true;  // its graphic's flag; true without one
    bool visible = false;
    std::vector<std::string> components;  // relevant component kinds, in a fixed order
    std::optional<PlexoQaScreenRect> screenRect;  // absent without a rectangle

    Json ToJson() const;
};

struct PlexoQaSnapshot {
    int screenWidth = 0;
    int screenHeight = 0;
    int totalMatches = 0;  // before truncation
    bool truncated = false;
    std::vector<PlexoQaElement> elements;  // in path order

    Json ToJson() const;
};

// The answer of every QA operation; data is the operation's own record, by field name.
class PlexoQaActionResult {
public:
    static PlexoQaActionResult Ok(std::string message, std::optional<PlexoQaElement> element = std::nullopt,
                                  std::optional<Json> data = std::nullopt);
    static PlexoQaActionResult Fail(std::string message, std::optional<PlexoQaElement> element = std::nullopt,
                                    std::optional<Json> data = std::nullopt);

    bool success = false;
    std::string message;
    std::optional<PlexoQaElement> element;
    std::optional<Json> data;

    Json ToJson() const;

private:
    PlexoQaActionResult() = default;
};

}  // namespace virel::qa
