#pragma once
// The ".omd" scene file: one compact JSON object in UTF-8 with its keys in a fixed order.
#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "link/media/OMD.h"

namespace Kyt::Data {

// A text that is not a scene of the ".omd" layout.
class OmdFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A parsed JSON value of the layout: members in file order, numbers read as float like the
// records' fields.
using OmdJson =
    nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

class OlfactoryMediaDataHandler {
public:
    // Keys in the file's order; the avatar is left out.
    static std::string OMDToJSON(const OMD& OlfactoryMediaData);
    // The same text appended to out, for files that hold many scenes.
    static void AppendOMDJSON(std::string& out, const OMD& OlfactoryMediaData);
    // Keys in any order, unknown keys skipped, missing ones left at their defaults. Throws
    // OmdFormatError for text that is not JSON of the layout, and for a scene or media file name
    // that could reach outside its folder (see IsPlainFileName).
    static OMD JSONToOMD(std::string_view JSONPayLoad);
    // As JSONToOMD, from a value already parsed (an entry of a larger file).
    static OMD JSONValueToOMD(const OmdJson& value);
    // A formula alone (a ".scent" file, an entry of the save file), in the same layout as inside
    // a scene's cues.
    static std::string FormulaToJSON(const SavedFormula& formula);
    static void AppendFormulaJSON(std::string& out, const SavedFormula& formula);
    static SavedFormula JSONToFormula(std::string_view JSONPayLoad);
    static SavedFormula JSONValueToFormula(const OmdJson& value);

    // Creates or replaces the file; whether it exists afterwards. A write error throws
    // std::filesystem::filesystem_error.
    static bool SaveOMDAsByteFile(const OMD& OlfactoryMediaData, const std::filesystem::path& FilePath);
    static bool SaveFile(const std::filesystem::path& FilePath, std::span<const std::uint8_t> bArray);
    // False, leaving the record as it was, when there is no file; otherwise the record becomes the
    // file's scene, keeping its avatar. A file that cannot be read throws
    // std::filesystem::filesystem_error; one that is not a scene throws OmdFormatError.
    static bool LoadOMDFile(const std::filesystem::path& FilePath, OMD& OlfactoryMediaData);

    // A name read from a file may name a file in its folder and nothing else: no "/" or "\", and
    // not "." or "..". The empty name passes (an absent text).
    static bool IsPlainFileName(std::string_view name);
};

}  // namespace Kyt::Data
