#pragma once
// Designed scenes and prefabs as data files under assets/ (JSON), loaded by name and instantiated
// under a parent. A node is
//   { "name": "Card", "tag": "Cards" (optional), "layer": 5 (optional, 0 .. 31), "active": true,
//     "rect": { "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
//               "anchoredPosition": [0, -8], "sizeDelta": [0, 120], "rotation": 0, "scale": [1, 1] },
//     "components": [ { "type": "UI.Image", "color": "#FFFFFF" }, ... ],
//     "children": [ ... ] }
// or { "prefab": "prefabs/Card", "name": ..., "rect": ..., "active": ... }, which instantiates that
// prefab's root there and then applies the given name, tag, layer, rectangle fields and activity,
// and the "overrides": [ { "path": "Title", "type": "UI.RichText", "text": "..." } ] (component
// fields set on the node at that path below the instance; the component is added when missing).
// A node placed in 3D has instead "transform": { "position": [x, y, z], "rotation": [x, y, z]
// (Euler degrees), "scale": [x, y, z] } and no rectangle. A description file holds { "root": node }
// and may hold a "settings" block that the scene's own code reads, { "Controller": { "field": value } },
// with its values in the one format of SceneSettings.h (booleans true/false, numbers, texts,
// colours "#RRGGBBAA", vectors [x, y]). Component fields are named as the components' own
// fields (colours as "#RRGGBB[AA]" or [r, g, b, a]; enumerations by their names; sprites, textures
// and fonts by asset name); fields that refer to other nodes ("targetGraphic", "content", ...) are
// paths from the instantiated root ("List/Viewport/Content"; "." is the root). Unknown component
// types and unresolved references are logged and skipped. Components that carry app logic are
// attached by code after loading. Libraries above this one (the UI documents) add their own
// component types with RegisterComponentType.
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/engine/Object.h"
#include "platform/ui/rect/RectTransform.h"

namespace virel::ui {

class SceneDescription {
public:
    // Instantiates the description asset of that name under parent (a root when null); null when
    // the asset is missing or has no root node.
    static engine::GameObject* Instantiate(std::string_view assetName, engine::Transform* parent = nullptr);
    // The same from a parsed description.
    static engine::GameObject* Instantiate(const nlohmann::json& description, engine::Transform* parent = nullptr);
    // Registers an engine scene whose builder instantiates the description asset at the root.
    static void RegisterScene(std::string sceneName, std::string assetName);

    // Reads one component entry ({"type": ..., fields}) onto a node, adding the component when
    // missing. Node references are not resolved for these types.
    using ComponentReader = std::function<void(engine::GameObject& node, const nlohmann::json& entry)>;
    // Adds or replaces the reader of a type that is not one of the UI toolkit's own.
    static void RegisterComponentType(std::string typeName, ComponentReader reader);
};

}  // namespace virel::ui
