#include "admin/data/SaveData.h"

#include <nlohmann/json.hpp>

#include "link/media/OlfactoryMediaDataHandler.h"

namespace virel::admin {

using Kyt::Data::OlfactoryMediaDataHandler;
using Kyt::Data::OmdFormatError;

namespace {

template <class T, class Write>
void AppendList(std::string& out, std::string_view key, const std::vector<T>& items, Write write) {
    out += '"';
    out += key;
    out += "\":[";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += ',';
        out += write(items[i]);
    }
    out += ']';
}

template <class T, class Read>
bool ReadList(const nlohmann::json& root, const char* key, std::vector<T>& out, Read read) {
    auto it = root.find(key);
    if (it == root.end() || it->is_null()) return false;
    if (!it->is_array()) throw OmdFormatError(std::string("The save file's \"") + key + "\" is not a list.");
    out.clear();
    for (const auto& item : *it) out.push_back(read(item.dump()));
    return true;
}

}  // namespace

std::string SaveData::ToJson() const {
    std::string out = "{";
    AppendList(out, "UserScenes", UserScenes, OlfactoryMediaDataHandler::OMDToJSON);
    out += ',';
    AppendList(out, "UserScents", UserScents, OlfactoryMediaDataHandler::FormulaToJSON);
    out += ',';
    AppendList(out, "BookmarkedScenes", BookmarkedScenes, OlfactoryMediaDataHandler::OMDToJSON);
    out += ',';
    AppendList(out, "PublishedScenes", PublishedScenes, OlfactoryMediaDataHandler::OMDToJSON);
    out += '}';
    return out;
}

void SaveData::LoadFromJson(std::string_view json) {
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(json);
    } catch (const nlohmann::json::exception& error) {
        throw OmdFormatError(std::string("The save file is not JSON: ") + error.what());
    }
    if (!root.is_object()) throw OmdFormatError("The save file is not a JSON object.");
    SaveData loaded = *this;
    ReadList(root, "UserScenes", loaded.UserScenes, OlfactoryMediaDataHandler::JSONToOMD);
    ReadList(root, "UserScents", loaded.UserScents, OlfactoryMediaDataHandler::JSONToFormula);
    ReadList(root, "BookmarkedScenes", loaded.BookmarkedScenes, OlfactoryMediaDataHandler::JSONToOMD);
    ReadList(root, "PublishedScenes", loaded.PublishedScenes, OlfactoryMediaDataHandler::JSONToOMD);
    *this = std::move(loaded);
}

}  // namespace virel::admin
