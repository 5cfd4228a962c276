/*
 * Connects entries of a scene description to UI components: registration gives the reader a
 * function for each of the two type names, and that function applies an entry to its node. A
 * document entry is laid over the component the node already has, so keys it leaves out keep their
 * current values.
 */
#include "platform/uidoc/SceneComponents.h"

#include "platform/engine/Log.h"
#include "platform/ui/scene/SceneDescription.h"
#include "platform/uidoc/InputBridge.h"
#include "platform/uidoc/UiDocument.h"

namespace virel::uidoc {
namespace {

using nlohmann::json;

// A missing key or a value that is not a number leaves out as it was, without a warning.
void ReadNumber(const json& entry, const char* key, float& out) {
    if (auto it = entry.find(key); it != entry.end() && it->is_number()) out = it->get<float>();
}

void ReadDocument(engine::GameObject& node, const json& entry) {
    auto* document = node.GetComponent<UiDocument>();
    if (!document) document = node.AddComponent<UiDocument>();
    // The root is built from the layout when the document is enabled: rebuild it with the settings.
    const bool wasEnabled = document->enabled();
    document->SetEnabled(false);
    if (auto it = entry.find("layoutName"); it != entry.end() && it->is_string()) document->layoutName = it->get<std::string>();
    if (auto it = entry.find("sortingOrder"); it != entry.end() && it->is_number_integer())
        document->sortingOrder = it->get<int>();
    ReadNumber(entry, "scale", document->scale);
    ReadNumber(entry, "match", document->match);
    if (auto it = entry.find("referenceResolution"); it != entry.end()) {
        if (it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number())
            document->referenceResolution = {(*it)[0].get<float>(), (*it)[1].get<float>()};
        else
            engine::Debug::LogWarning("[SceneDescription] Bad referenceResolution on " + node.name());
    }
    // Restores the earlier state instead of enabling outright, so a document that was disabled
    // stays disabled with its new settings.
    document->SetEnabled(wasEnabled);
}

}  // namespace

void RegisterSceneComponentTypes() {
    ui::SceneDescription::RegisterComponentType(std::string(UiDocument::StaticTypeName), ReadDocument);
    // A bridge entry has no settings, so its JSON is ignored.
    ui::SceneDescription::RegisterComponentType(std::string(UiDocumentInputBridge::StaticTypeName),
                                                [](engine::GameObject& node, const json&) { UiDocumentInputBridge::EnsureOn(node); });
}

}  // namespace virel::uidoc
