/*
 * Converts scenes and formulas between records and JSON text, and stores them in files. Writing
 * appends straight to a string through the Append helpers, while reading parses a tree and copies
 * members out by key through the Read helpers. Both directions spell the key names separately, so
 * a new or renamed field has to be changed in each. Library exceptions caught while reading are
 * rethrown as OmdFormatError, and file failures go through ThrowFileError. No state is shared
 * between calls apart from a constant null value.
 */
#include "link/media/OlfactoryMediaDataHandler.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <fstream>
#include <cstdint>
#include <limits>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/engine/BoundedJson.h"
#include "platform/engine/Files.h"
#include "platform/engine/Text.h"

namespace Kyt::Data {
namespace {

using Json = OmdJson;

// The writer emits the library's own compact form directly (no tree per entry): strings escaped
// as it escapes them, floats in its shortest form ("0.1", not 0.10000000149...), so files keep
// their bytes.
bool IsAscii(std::string_view text) {
    // A byte of 0x80 or more leaves its high bit set in the combined value, so one comparison
    // after the loop answers for the whole text. The bytes C3 A9 combine to EB, which is not
    // ASCII; an empty text is.
    unsigned char any = 0;
    for (const char c : text) any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

// Copies stretches that need no escape in one piece; run marks where the current stretch begins.
// For a"b the loop appends a, then the escaped quote, and sets run to 2; the append after the loop
// adds b.
void AppendString(std::string& out, std::string_view text) {
    if (!IsAscii(text) && !virel::engine::text::IsValidUtf8(text)) {
        // Rare: the library writes its replacement characters, as these files always had.
        out += Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
        return;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Unsigned, so that UTF-8 bytes from 0x80 up do not compare as negative and get treated as
        // control characters.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text.data() + run, i - run);
        run = i + 1;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            default:
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 15];
        }
    }
    out.append(text.data() + run, text.size() - run);
    out += '"';
}

void AppendFloat(std::string& out, float value) {
    // JSON has no notation for NaN or infinity, and the conversion below requires a finite value.
    // ReadFloat accepts the null again.
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buffer[64];
    // The result has no terminating zero, so the length comes from the returned end. Whole values
    // keep a fraction: 2 is written as 2.0.
    const char* end = nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, static_cast<std::size_t>(end - buffer));
}

void AppendInt(std::string& out, long long value) {
    // The longest 64-bit value takes 20 characters with its sign, so the conversion always fits
    // and its error code needs no test.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

void AppendBool(std::string& out, bool value) { out += value ? "true" : "false"; }

// The order of the keys decides the bytes of the file but not whether it loads, since
// FormulaFromJson looks members up by name.
void AppendFormula(std::string& out, const SavedFormula& formula) {
    out += "{\"cartridgeName\":";
    AppendString(out, formula.cartridgeName);
    out += ",\"name\":";
    AppendString(out, formula.name);
    out += ",\"formulaDataList\":[";
    for (std::size_t i = 0; i < formula.formulaDataList.size(); ++i) {
        const auto& data = formula.formulaDataList[i];
        if (i) out += ',';
        out += "{\"odor\":";
        AppendString(out, data.odor);
        out += ",\"intensity\":";
        AppendInt(out, data.intensity);
        out += ",\"notes\":";
        AppendString(out, data.notes);
        out += '}';
    }
    out += "],\"hideScent\":";
    AppendBool(out, formula.hideScent);
    out += ",\"SendRateInternal\":";
    AppendFloat(out, formula.SendRateInternal);
    out += ",\"BurstCountInternal\":";
    AppendFloat(out, formula.BurstCountInternal);
    out += '}';
}

// A missing key leaves the field at its default, but a key that is present with the wrong type
// throws, and here null counts as a wrong type for text and booleans.
template <class T>
void Read(const Json& object, const char* key, T& field) {
    auto it = object.find(key);
    if (it != object.end()) it->get_to(field);
}

// A float the writer could not represent (NaN, infinity) was saved as null: it reads as unset, so
// one bad cue never makes the whole save file unreadable.
void ReadFloat(const Json& object, const char* key, float& field) {
    auto it = object.find(key);
    if (it != object.end() && !it->is_null()) it->get_to(field);
}

// A number beyond an int (1e30 in a hand-made file) is held to the int's range rather than wrapped.
void ReadIntensity(const Json& object, int& field) {
    auto it = object.find("intensity");
    if (it == object.end() || it->is_null()) return;
    constexpr auto low = std::numeric_limits<int>::min(), high = std::numeric_limits<int>::max();
    // Must come before the integer test, which is also true for unsigned numbers. The parser
    // stores non-negative integers as unsigned, so 3000000000 arrives here and becomes 2147483647.
    if (it->is_number_unsigned()) {
        field = static_cast<int>(std::min<std::uint64_t>(it->get<std::uint64_t>(), high));
    } else if (it->is_number_integer()) {
        field = static_cast<int>(std::clamp<std::int64_t>(it->get<std::int64_t>(), low, high));
    } else if (it->is_number_float()) {
        const double value = it->get<double>();
        // The fraction is dropped towards zero: 2.9 gives 2 and -2.9 gives -2. The limits are held
        // as double because a float would round 2147483647 up to 2147483648, which no longer fits
        // an int. NaN is handled first since clamping would let it through to the cast.
        field = std::isnan(value) ? 0 : static_cast<int>(std::clamp(std::trunc(value), double{low}, double{high}));
    } else {
        // A boolean is the exception: it converts, so true reads as 1.
        it->get_to(field);  // the library's own type error
    }
}

// An enumeration is written as its number: a number that names none of its values (or is no whole
// number at all, such as 1e20) keeps the default rather than converting out of range.
template <class Enum>
void ReadEnum(const Json& object, const char* key, Enum& field, Enum last) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return;
    if (!it->is_number()) {
        // Text, arrays and objects throw here. A boolean converts without an error, so the field
        // keeps its default.
        int ignored = 0;
        it->get_to(ignored);  // the library's own type error
        return;
    }
    const bool whole = it->is_number_integer() || std::trunc(it->get<double>()) == it->get<double>();
    const double value = it->get<double>();
    // The range is checked before the cast, and it assumes values running from 0 to last without
    // gaps. For MediaType, 1.0 reads as Audio, while 1.5, -1 and 2 leave the default.
    if (whole && value >= 0 && value <= static_cast<int>(last)) field = static_cast<Enum>(static_cast<int>(value));
}

// Returns a shared null for a missing key, so callers treat absent and null alike. Otherwise the
// reference points into object and is valid only as long as that is.
const Json& Member(const Json& object, const char* key) {
    static const Json kMissing;
    auto it = object.find(key);
    return it == object.end() ? kMissing : *it;
}

// Needed because looking up a key in a non-object simply finds nothing: without this check an
// array would load as a record full of defaults.
void RequireObject(const Json& value, std::string_view what) {
    if (!value.is_object()) throw OmdFormatError("An .omd " + std::string(what) + " must be a JSON object.");
}

SavedFormula FormulaFromJson(const Json& object) {
    RequireObject(object, "formula");
    SavedFormula formula;
    Read(object, "cartridgeName", formula.cartridgeName);
    Read(object, "name", formula.name);
    if (const Json& list = Member(object, "formulaDataList"); !list.is_null()) {
        // get_ref throws unless the value is an array. Iterating the value directly would also
        // accept an object and walk through its members.
        for (const Json& item : list.get_ref<const Json::array_t&>()) {
            RequireObject(item, "formula ingredient");
            FormulaData data;
            Read(item, "odor", data.odor);
            ReadIntensity(item, data.intensity);
            Read(item, "notes", data.notes);
            formula.formulaDataList.push_back(std::move(data));
        }
    }
    Read(object, "hideScent", formula.hideScent);
    ReadFloat(object, "SendRateInternal", formula.SendRateInternal);
    ReadFloat(object, "BurstCountInternal", formula.BurstCountInternal);
    return formula;
}

TimedOdor CueFromJson(const Json& object) {
    RequireObject(object, "cue");
    TimedOdor cue;
    Read(object, "odorName", cue.odorName);
    // A cue without a formula, or with a null one, keeps an empty formula; anything else has to be
    // a valid formula object or the whole read fails.
    if (const Json& formula = Member(object, "formula"); !formula.is_null()) cue.formula = FormulaFromJson(formula);
    ReadFloat(object, "intensity", cue.intensity);
    ReadFloat(object, "duration", cue.duration);
    ReadFloat(object, "timeStamp", cue.timeStamp);
    return cue;
}

void RequirePlainName(const std::string& name, const char* key) {
    if (!OlfactoryMediaDataHandler::IsPlainFileName(name))
        throw OmdFormatError(std::string("The .omd field '") + key + "' must be a plain file name.");
}

[[noreturn]] void ThrowFileError(const char* what, const std::filesystem::path& path) {
    // Read before anything else can change errno. Callers set it to 0 before their file operation
    // so that an older error is not reported, and a failure that leaves it at 0 is reported as a
    // general I/O error.
    const int error = errno != 0 ? errno : EIO;
    throw std::filesystem::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

}  // namespace

// Adds to whatever out already holds, without clearing it or writing a separator; the caller
// places commas between scenes.
void OlfactoryMediaDataHandler::AppendOMDJSON(std::string& out, const OMD& scene) {
    out += "{\"OMDSceneName\":";
    AppendString(out, scene.OMDSceneName);
    out += ",\"TimedOdors\":[";
    for (std::size_t i = 0; i < scene.TimedOdors.size(); ++i) {
        const auto& cue = scene.TimedOdors[i];
        if (i) out += ',';
        out += "{\"odorName\":";
        AppendString(out, cue.odorName);
        out += ",\"formula\":";
        AppendFormula(out, cue.formula);
        out += ",\"intensity\":";
        AppendFloat(out, cue.intensity);
        out += ",\"duration\":";
        AppendFloat(out, cue.duration);
        out += ",\"timeStamp\":";
        AppendFloat(out, cue.timeStamp);
        out += '}';
    }
    out += "],\"MediaType\":";
    // Enumerations are stored by number, so renumbering their values would change the meaning of
    // files already saved.
    AppendInt(out, static_cast<int>(scene.MediaType));
    out += ",\"CategoryType\":";
    AppendInt(out, static_cast<int>(scene.CategoryType));
    out += ",\"DateCreated\":";
    AppendString(out, scene.DateCreated);
    out += ",\"MediaFileName\":";
    AppendString(out, scene.MediaFileName);
    out += ",\"MediaFileExtension\":";
    AppendString(out, scene.MediaFileExtension);
    out += ",\"MediaDirectory\":";
    AppendString(out, scene.MediaDirectory);
    out += ",\"IsPublished\":";
    AppendBool(out, scene.IsPublished);
    out += ",\"username\":";
    AppendString(out, scene.username);
    out += ",\"userContent\":";
    AppendBool(out, scene.userContent);
    out += '}';
}

std::string OlfactoryMediaDataHandler::OMDToJSON(const OMD& scene) {
    std::string out;
    AppendOMDJSON(out, scene);
    return out;
}

void OlfactoryMediaDataHandler::AppendFormulaJSON(std::string& out, const SavedFormula& formula) {
    AppendFormula(out, formula);
}

std::string OlfactoryMediaDataHandler::FormulaToJSON(const SavedFormula& formula) {
    std::string out;
    AppendFormula(out, formula);
    return out;
}

SavedFormula OlfactoryMediaDataHandler::JSONToFormula(std::string_view payload) {
    try {
        // Layout errors arrive from JSONValueToFormula as OmdFormatError, which is not a library
        // exception, so they pass the handler below without being wrapped twice. The handler is
        // for parse errors.
        return JSONValueToFormula(virel::engine::ParseBoundedJson<Json>(payload));
    } catch (const nlohmann::json::exception& error) {
        throw OmdFormatError(std::string("A scent formula could not be read: ") + error.what());
    }
}

SavedFormula OlfactoryMediaDataHandler::JSONValueToFormula(const OmdJson& value) {
    try {
        return FormulaFromJson(value);
    } catch (const nlohmann::json::exception& error) {
        throw OmdFormatError(std::string("A scent formula could not be read: ") + error.what());
    }
}

OMD OlfactoryMediaDataHandler::JSONToOMD(std::string_view payload) {
    try {
        return JSONValueToOMD(virel::engine::ParseBoundedJson<Json>(payload));
    } catch (const nlohmann::json::exception& error) {
        throw OmdFormatError(std::string("An .omd scene could not be read: ") + error.what());
    }
}

OMD OlfactoryMediaDataHandler::JSONValueToOMD(const OmdJson& root) {
    try {
        RequireObject(root, "scene");
        OMD scene;
        Read(root, "OMDSceneName", scene.OMDSceneName);
        if (const Json& cues = Member(root, "TimedOdors"); !cues.is_null())
            for (const Json& cue : cues.get_ref<const Json::array_t&>()) scene.TimedOdors.push_back(CueFromJson(cue));
        // The last argument must stay the highest enumerator; a value added after it would be read
        // as unknown and dropped to the default.
        ReadEnum(root, "MediaType", scene.MediaType, Data::MediaType::Audio);
        ReadEnum(root, "CategoryType", scene.CategoryType, Data::CategoryType::None);
        Read(root, "DateCreated", scene.DateCreated);
        Read(root, "MediaFileName", scene.MediaFileName);
        Read(root, "MediaFileExtension", scene.MediaFileExtension);
        Read(root, "MediaDirectory", scene.MediaDirectory);
        Read(root, "IsPublished", scene.IsPublished);
        Read(root, "username", scene.username);
        Read(root, "userContent", scene.userContent);

        // Names are checked before the scene is handed out, so a name such as "../x" makes the
        // whole read fail. Absent names are empty and pass.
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
    // The span only points into text, which therefore has to outlive the call.
    return SaveFile(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

bool OlfactoryMediaDataHandler::SaveFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    errno = 0;
    // Binary mode keeps line ends from being translated, and trunc ensures that no tail of a
    // longer old file remains behind a shorter new text.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) ThrowFileError("Could not open the file for writing", path);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so a late error such as a full disk shows up in the test
    // below. Left to the destructor, it would go unnoticed.
    out.close();
    if (out.fail()) ThrowFileError("Could not write the file", path);
    std::error_code ignored;
    // With the error code overload, a failed query returns false instead of throwing.
    return std::filesystem::exists(path, ignored);
}

bool OlfactoryMediaDataHandler::LoadOMDFile(const std::filesystem::path& path, OMD& scene) {
    std::error_code error;
    // A path whose existence cannot be determined also counts as absent here.
    if (!std::filesystem::exists(path, error)) return false;
    errno = 0;
    const auto text = virel::engine::ReadFile(path);
    if (!text) ThrowFileError("Could not read the file", path);
    // Parsed into a separate record, so an exception leaves the caller's scene untouched. The
    // avatar is carried over before the assignment because that replaces every field.
    OMD loaded = JSONToOMD(*text);
    loaded.userAvatar = scene.userAvatar;
    scene = std::move(loaded);
    return true;
}

bool OlfactoryMediaDataHandler::IsPlainFileName(std::string_view name) {
    if (name == "." || name == "..") return false;
    // Both separators are refused on every platform. Dots inside a longer name are allowed, so
    // "a..b" passes.
    return name.find_first_of("/\\") == std::string_view::npos;
}

}  // namespace Kyt::Data
