#pragma once
// Lets scene descriptions (platform/ui/scene) hold UI documents:
//   { "type": "UI.UiDocument", "layoutName": "ScentMatchApp", "sortingOrder": 10, "scale": 1,
//     "referenceResolution": [844, 390], "match": 0.5 }
//   { "type": "UI.UiDocumentInputBridge" }
#include <string>

#include "platform/engine/Object.h"

namespace virel::uidoc {

// Registers both types with the scene description reader; calling it again changes nothing.
void RegisterSceneComponentTypes();

}  // namespace virel::uidoc
