#include "link/media/OlfactoryMediaDataHandler.h"

#include <cerrno>
#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/engine/Files.h"

namespace Kyt::Data {
namespace {

// Ordered members, and floats written in their own shortest form ("0.1", not 0.10000000149...).
using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t, std::uint64_t,
                                  float>;

Json FormulaToJson(const SavedFormula& formula) {
    Json ingredients = Json::array();
    for (const auto& data : formula.formulaDataList)
        ingredients.push_back(Json{{"odor", data.odor}, {"intensity", data.intensity}, {"notes", data.notes}});
    return Json{{"cartridgeName", formula.cartridgeName},
                {"name", formula.name},
                {"formulaDataList", std::move(ingredients)},
                {"hideScent", formula.hideScent},
                {"SendRateInternal", formula.SendRateInternal},
                {"BurstCountInternal", formula.BurstCountInternal}};
}

template <class T>
void Read(const Json& object, const char* key, T& field) {
    auto it = object.find(key);
    if (it != object.end()) it->get_to(field);
}

const Json& Member(const Json& object, const char* key) {
    static const Json kMissing;
    auto it = object.find(key);
    return it == object.end() ? kMissing : *it;
}

void RequireObject(const Json& value, std::string_view what) {
    if (!value.is_object()) throw OmdFormatError("An .omd " + std::string(what) + " must be a JSON object.");
}

SavedFormula FormulaFromJson(const Json& object) {
    RequireObject(object, "formula");
    SavedFormula formula;
    Read(object, "cartridgeName", formula.cartridgeName);
    Read(object, "name", formula.name);
    if (const Json& list = Member(object, "formulaDataList"); !list.is_null()) {
        for (const Json& item : list.get_ref<const Json::array_t&>()) {
            RequireObject(item, "formula ingredient");
            FormulaData data;
            Read(item, "odor", data.odor);
            Read(item, "intensity", data.intensity);
            Read(item, "notes", data.notes);
            formula.formulaDataList.push_back(std::move(data));
        }
    }
    Read(object, "hideScent", formula.hideScent);
    Read(object, "SendRateInternal", formula.SendRateInternal);
    Read(object, "BurstCountInternal", formula.BurstCountInternal);
    return formula;
}

TimedOdor CueFromJson(const Json& object) {
    RequireObject(object, "cue");
    TimedOdor cue;
    Read(object, "odorName", cue.odorName);
    if (const Json& formula = Member(object, "formula"); !formula.is_null()) cue.formula = FormulaFromJson(formula);
    Read(object, "intensity", cue.intensity);
    Read(object, "duration", cue.duration);
    Read(object, "timeStamp", cue.timeStamp);
    return cue;
}

void RequirePlainName(const std::string& name, const char* key) {
    if (!OlfactoryMediaDataHandler::IsPlainFileName(name))
        throw OmdFormatError(std::string("The .omd field '") + key + "' must be a plain file name.");
}

[[noreturn]] void ThrowFileError(const char* what, const std::filesystem::path& path) {
    const int error = errno != 0 ? errno : EIO;
    throw std::filesystem::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

}  // namespace

std::string OlfactoryMediaDataHandler::OMDToJSON(const OMD& scene) {
    Json cues = Json::array();
    for (const auto& cue : scene.TimedOdors)
        cues.push_back(Json{{"odorName", cue.odorName},
                            {"formula", FormulaToJson(cue.formula)},
                            {"intensity", cue.intensity},
                            {"duration", cue.duration},
                            {"timeStamp", cue.timeStamp}});
    const Json root{{"OMDSceneName", scene.OMDSceneName},
                    {"TimedOdors", std::move(cues)},
                    {"MediaType", static_cast<int>(scene.MediaType)},
                    {"CategoryType", static_cast<int>(scene.CategoryType)},
                    {"DateCreated", scene.DateCreated},
                    {"MediaFileName", scene.MediaFileName},
                    {"MediaFileExtension", scene.MediaFileExtension},
                    {"MediaDirectory", scene.MediaDirectory},
                    {"IsPublished", scene.IsPublished},
                    {"username", scene.username},
                    {"userContent", scene.userContent}};
    // Text that is not valid UTF-8 is written with replacement characters rather than failing.
    return root.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string OlfactoryMediaDataHandler::FormulaToJSON(const SavedFormula& formula) {
    return FormulaToJson(formula).dump(-1, ' ', false, Json::error_handler_t::replace);
}

SavedFormula OlfactoryMediaDataHandler::JSONToFormula(std::string_view payload) {
    try {
        return FormulaFromJson(Json::parse(payload));
    } catch (const nlohmann::json::exception& error) {
        throw OmdFormatError(std::string("A scent formula could not be read: ") + error.what());
    }
}

OMD OlfactoryMediaDataHandler::JSONToOMD(std::string_view payload) {
    try {
        const Json root = Json::parse(payload);
        RequireObject(root, "scene");
        OMD scene;
        Read(root, "OMDSceneName", scene.OMDSceneName);
        if (const Json& cues = Member(root, "TimedOdors"); !cues.is_null())
            for (const Json& cue : cues.get_ref<const Json::array_t&>()) scene.TimedOdors.push_back(CueFromJson(cue));
        int mediaType = 0;
        int categoryType = 0;
        Read(root, "MediaType", mediaType);
        Read(root, "CategoryType", categoryType);
        scene.MediaType = static_cast<Data::MediaType>(mediaType);
        scene.CategoryType = static_cast<Data::CategoryType>(categoryType);
        Read(root, "DateCreated", scene.DateCreated);
        Read(root, "MediaFileName", scene.MediaFileName);
        Read(root, "MediaFileExtension", scene.MediaFileExtension);
        Read(root, "MediaDirectory", scene.MediaDirectory);
        Read(root, "IsPublished", scene.IsPublished);
        Read(root, "username", scene.username);
        Read(root, "userContent", scene.userContent);

        RequirePlainName(scene.OMDSceneName, "OMDSceneName");
        RequirePlainName(scene.MediaFileName, "MediaFileName");
        RequirePlainName(scene.MediaFileExtension, "MediaFileExtension");
        RequirePlainName(scene.GetNameWithExtension(), "MediaFileName");
        return scene;
    } catch (const nlohmann::json::exception& error) {
        throw OmdFormatError(std::string("An .omd scene could not be read: ") + error.what());
    }
}

bool OlfactoryMediaDataHandler::SaveOMDAsByteFile(const OMD& scene, const std::filesystem::path& path) {
    const std::string text = OMDToJSON(scene);
    return SaveFile(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

bool OlfactoryMediaDataHandler::SaveFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) ThrowFileError("Could not open the file for writing", path);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (out.fail()) ThrowFileError("Could not write the file", path);
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

bool OlfactoryMediaDataHandler::LoadOMDFile(const std::filesystem::path& path, OMD& scene) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return false;
    errno = 0;
    const auto text = virel::engine::ReadFile(path);
    if (!text) ThrowFileError("Could not read the file", path);
    OMD loaded = JSONToOMD(*text);
    loaded.userAvatar = scene.userAvatar;
    scene = std::move(loaded);
    return true;
}

bool OlfactoryMediaDataHandler::IsPlainFileName(std::string_view name) {
    if (name == "." || name == "..") return false;
    return name.find_first_of("/\\") == std::string_view::npos;
}

}  // namespace Kyt::Data
