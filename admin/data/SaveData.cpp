/*
 * Turns the four lists into one JSON object and back. Writing appends straight to one string,
 * while reading parses the whole text into a tree first; both leave the form of a single scene or
 * scent to OlfactoryMediaDataHandler.
 */
#include "admin/data/SaveData.h"

#include <nlohmann/json.hpp>

#include "link/media/OlfactoryMediaDataHandler.h"
#include "platform/engine/BoundedJson.h"

namespace virel::admin {

using Kyt::Data::OlfactoryMediaDataHandler;
using Kyt::Data::OmdFormatError;
using Kyt::Data::OmdJson;

namespace {

// The key is written without escaping, so it must be plain text. An empty list still yields its
// key with an empty array.
template <class T, class Write>
void AppendList(std::string& out, std::string_view key, const std::vector<T>& items, Write write) {
    out += '"';
    out += key;
    out += "\":[";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += ',';
        write(out, items[i]);
    }
    out += ']';
}

// A missing or null key returns false and leaves the target untouched, while an empty array
// empties it. If an item makes the reader throw, the target is left partly filled, which is why
// the caller passes a scratch copy.
template <class T, class Read>
bool ReadList(const OmdJson& root, const char* key, std::vector<T>& out, Read read) {
    auto it = root.find(key);
    if (it == root.end() || it->is_null()) return false;
    if (!it->is_array()) throw OmdFormatError(std::string("The save file's \"") + key + "\" is not a list.");
    out.clear();
    out.reserve(it->size());
    for (const auto& item : *it) out.push_back(read(item));
    return true;
}

}  // namespace

namespace {

// A rough size from the counts (a cue with a three-odor formula takes about 350 bytes) spares the
// regrowth copies of a text of several megabytes.
std::size_t EstimatedSize(const std::vector<Kyt::Data::OMD>& scenes) {
    // A scene with two cues of three odors each counts 300 + 2 * (220 + 45 * 3) = 1010 bytes.
    std::size_t size = 0;
    for (const auto& scene : scenes) {
        size += 300;
        for (const auto& cue : scene.TimedOdors) size += 220 + 45 * cue.formula.formulaDataList.size();
    }
    return size;
}

}  // namespace

std::string SaveData::ToJson() const {
    std::string out = "{";
    // Only a reservation: a wrong guess costs a regrowth or some spare memory, never a wrong text.
    std::size_t size = 80 + EstimatedSize(UserScenes) + EstimatedSize(BookmarkedScenes) + EstimatedSize(PublishedScenes);
    for (const auto& scent : UserScents) size += 200 + 45 * scent.formulaDataList.size();
    out.reserve(size);
    AppendList(out, "UserScenes", UserScenes, OlfactoryMediaDataHandler::AppendOMDJSON);
    out += ',';
    AppendList(out, "UserScents", UserScents, OlfactoryMediaDataHandler::AppendFormulaJSON);
    out += ',';
    AppendList(out, "BookmarkedScenes", BookmarkedScenes, OlfactoryMediaDataHandler::AppendOMDJSON);
    out += ',';
    AppendList(out, "PublishedScenes", PublishedScenes, OlfactoryMediaDataHandler::AppendOMDJSON);
    out += '}';
    return out;
}

void SaveData::LoadFromJson(std::string_view json) {
    OmdJson root;
    try {
        root = virel::engine::ParseBoundedJson<OmdJson>(json);
    } catch (const nlohmann::json::exception& error) {
        // Parser errors are rethrown as the format error, so callers meet the same type for broken
        // text and for a wrong structure.
        throw OmdFormatError(std::string("The save file is not JSON: ") + error.what());
    }
    if (!root.is_object()) throw OmdFormatError("The save file is not a JSON object.");
    // Starts from the current record, not a blank one, so lists whose key is absent survive. A
    // throw in one of the reads below discards only this copy.
    SaveData loaded = *this;
    ReadList(root, "UserScenes", loaded.UserScenes, OlfactoryMediaDataHandler::JSONValueToOMD);
    ReadList(root, "UserScents", loaded.UserScents, OlfactoryMediaDataHandler::JSONValueToFormula);
    ReadList(root, "BookmarkedScenes", loaded.BookmarkedScenes, OlfactoryMediaDataHandler::JSONValueToOMD);
    ReadList(root, "PublishedScenes", loaded.PublishedScenes, OlfactoryMediaDataHandler::JSONValueToOMD);
    *this = std::move(loaded);
}

}  // namespace virel::admin
