/*
 * Converts scent files to saved formulas and back. On import, the extension of the picked file
 * chooses a parser; the parsers fill _importedFormula, which is checked, clamped and only then
 * stored in the user's library. On export, the formula is first turned into JSON in
 * jsonDataForExport, and the converters build the file's text from that, so it must be set before
 * OnSuccessExport runs. Parsers report a wrong shape by returning false and a bad number by
 * throwing, and the import turns both into one notice to the user.
 */
#include "admin/data/ImportCSV.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include "admin/data/ExportFileName.h"
#include "admin/data/PickImportFile.h"
#include "admin/data/SavedDataManager.h"
#include "admin/shell/NoticePopUp.h"
#include "admin/shell/UIManager.h"
#include "link/media/OlfactoryMediaDataHandler.h"
#include "platform/engine/Application.h"
#include "platform/engine/BoundedJson.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/files/NativeFilePicker.h"
#include "platform/storage/AtomicFile.h"
#include "session/status/DeviceStatus.h"

namespace virel::admin {

namespace fs = std::filesystem;
namespace text = engine::text;
using engine::Debug;
using engine::LogSafe;
using files::NativeFilePicker;
using Kyt::Data::FormulaData;
using Kyt::Data::OlfactoryMediaDataHandler;
using Kyt::Data::OmdJson;
using Kyt::Data::SavedFormula;

namespace {

std::vector<std::string> SplitLines(std::string_view content) {
    // Starts with one empty line, so empty content gives one line and "a\n" gives "a" and "".
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < content.size(); ++i) {
        const char c = content[i];
        if (c == '\r' || c == '\n') {
            // Steps over the second half of "\r\n", which would otherwise count as another, empty
            // line.
            if (c == '\r' && i + 1 < content.size() && content[i + 1] == '\n') ++i;
            lines.emplace_back();
        } else {
            lines.back().push_back(c);
        }
    }
    return lines;
}

// Throws rather than returning a default, so that one bad number refuses the whole import. The
// range is not checked here; OnSuccessImport clamps it.
int ParseIntensity(const std::string& piece) {
    int value = 0;
    if (!text::TryParseInt(piece, value)) throw std::invalid_argument("Not an integer intensity: " + piece);
    return value;
}

// The index counts from 0 while the message counts lines from 1. A line that is absent is treated
// like one that holds no number.
float ParseRate(const std::vector<std::string>& lines, std::size_t index) {
    double value = 0;
    if (index >= lines.size() || !text::TryParseDouble(lines[index], value))
        throw std::invalid_argument("Missing or invalid rate on line " + std::to_string(index + 1));
    return static_cast<float>(value);
}

// The formula keys as the save file spells them, so a file may spell them in any letter case.
void CanonicalKeys(OmdJson& object, std::initializer_list<std::string_view> keys) {
    if (!object.is_object()) return;
    OmdJson renamed = OmdJson::object();
    for (auto& [key, value] : object.items()) {
        std::string name = key;
        for (std::string_view known : keys)
            if (text::EqualsIgnoreCase(key, known)) name = std::string(known);
        // If two keys differ only in case, the first one met is kept and the later one dropped.
        // Keys not in the list keep their own spelling.
        if (!renamed.contains(name)) renamed[name] = std::move(value);
    }
    object = std::move(renamed);
}

// Reads a formula from JSON for the import and for each export converter. Syntax errors are
// rethrown as the format error; a value that is not an object passes through unrenamed to
// JSONValueToFormula.
SavedFormula ParseFormulaAnyCase(std::string_view json) {
    OmdJson value;
    try {
        value = virel::engine::ParseBoundedJson<OmdJson>(json);
    } catch (const nlohmann::json::exception& error) {
        throw Kyt::Data::OmdFormatError(std::string("A scent formula could not be read: ") + error.what());
    }
    CanonicalKeys(value, {"cartridgeName", "name", "formulaDataList", "hideScent", "SendRateInternal",
                          "BurstCountInternal"});
    // CanonicalKeys renames one level only, so each ingredient needs its own pass. This must
    // follow the pass above, because the lookup here uses the exact spelling.
    if (value.is_object() && value.contains("formulaDataList") && value["formulaDataList"].is_array())
        for (OmdJson& item : value["formulaDataList"]) CanonicalKeys(item, {"odor", "intensity", "notes"});
    return OlfactoryMediaDataHandler::JSONValueToFormula(value);
}

std::string CurrentCartridgeName() {
    if (const session::DeviceStatus* status = session::DeviceStatus::instance())
        if (!status->scentPackName.empty()) return status->scentPackName;
    return "Default";
}

}  // namespace

void ImportCSV::Start() {
    csvFileType = NativeFilePicker::ConvertExtensionToFileType("csvi");
    Debug::Log("Permission result: " + std::string(files::PermissionName(NativeFilePicker::CheckPermission())));
}

void ImportCSV::OnImportBtnClicked() {
    PickImportFile(*this, {"image/*", "text/*"});
}

void ImportCSV::OnCancelImport() { Debug::Log("Import Canceled"); }

// The text after the last dot: "mix.v2.odor" gives "odor". Without a dot it is empty, which the
// import reads as JSON and the export turns down.
std::string ImportCSV::GetExension(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(path.substr(dot + 1));
}

bool ImportCSV::IsNumeric(std::string_view piece) {
    int value = 0;
    return text::TryParseInt(piece, value);
}

// Reads the cartridge name, the mix count, the odor name and the ingredients, one line each;
// further lines are ignored. The mix count is not compared with the number of ingredients found.
bool ImportCSV::ParseFileContent(const std::vector<std::string>& lines, Kyt::OdorAsset& asset) {
    if (lines.size() < 4) {
        Debug::LogError("An .odor file needs four lines.");
        return false;
    }
    int mixCount = 0;
    if (!text::TryParseInt(lines[1], mixCount)) {
        Debug::LogError("The mix count of an .odor file is not an integer: " + LogSafe(lines[1]));
        return false;
    }
    asset.cartridgeName = lines[0];
    // A negative count would wrap to a huge number in the unsigned field.
    asset.mixCount = static_cast<std::uint32_t>(std::max(mixCount, 0));
    asset.odorName = lines[2];
    asset.formulasData.clear();
    // Blanks around a piece are the writer's separators; blanks inside belong to the odor's name.
    std::string pending;
    // A name waits in pending until a positive number completes it. "Rose, 120, soft, Mint, 60"
    // gives Rose 120, then "soft" waits, is replaced by "Mint", and Mint 60 follows; this is how
    // notes drop out. A number with no name waiting is skipped, and in "Rose, 0, Mint, 60" Rose is
    // replaced before it gets an intensity.
    for (const std::string& raw : text::Split(lines[3], ",", true)) {
        const std::string piece = text::Trim(raw);
        int intensity = 0;
        if (!piece.empty() && text::TryParseInt(piece, intensity)) {
            if (!pending.empty() && intensity > 0) {
                asset.formulasData.emplace_back(pending, intensity);
                pending.clear();
            }
        } else {
            pending = piece;
        }
    }
    return true;
}

bool ImportCSV::LoadOdorAsset(const Kyt::OdorAsset& asset) {
    _importedFormula.name = asset.odorName;
    _importedFormula.cartridgeName = asset.cartridgeName;
    // Appends, so it relies on OnSuccessImport having emptied the formula first. The same holds
    // for LoadCSV and LoadCSVi.
    for (const FormulaData& data : asset.formulasData) _importedFormula.formulaDataList.push_back(data);
    return true;
}

// Reads a name followed by pairs of odor and intensity, over the whole content and not line by
// line.
bool ImportCSV::LoadCSV(std::string_view content) {
    const std::vector<std::string> pieces = text::Split(content, ",");
    _importedFormula.name = pieces[0];
    // The name plus pairs makes an odd count: "Calm, Rose, 120, Mint, 60" has 5 pieces, and 4
    // divides by 2. A name alone, or an odor without its intensity, is refused.
    if (pieces.size() < 3 || (pieces.size() - 1) % 2 != 0) return false;
    // Collected apart, so an intensity that throws halfway leaves no partial list in the formula.
    std::vector<FormulaData> read;
    for (std::size_t i = 1; i + 1 < pieces.size(); i += 2) {
        FormulaData data(text::Trim(pieces[i]), ParseIntensity(text::Trim(pieces[i + 1])));
        read.push_back(std::move(data));
    }
    for (FormulaData& data : read) _importedFormula.formulaDataList.push_back(std::move(data));
    return true;
}

// The first line holds a name followed by triples of odor, intensity and note; the second line is
// the send rate and the third the burst count.
bool ImportCSV::LoadCSVi(std::string_view content) {
    const std::vector<std::string> lines = text::Split(content, "\n");
    const std::vector<std::string> pieces = text::Split(lines[0], ",");
    _importedFormula.name = pieces[0];
    // "Calm, Rose, 120, soft" has 4 pieces, and the 3 after the name make one ingredient.
    if (pieces.size() < 4 || (pieces.size() - 1) % 3 != 0) return false;
    std::vector<FormulaData> read;
    for (std::size_t i = 1; i + 2 < pieces.size(); i += 3) {
        FormulaData data(text::Trim(pieces[i]), ParseIntensity(text::Trim(pieces[i + 1])));
        data.notes = pieces[i + 2];
        read.push_back(std::move(data));
    }
    // Both rates are read before the formula is changed, since either may throw.
    const float sendRate = ParseRate(lines, 1);
    const float burstCount = ParseRate(lines, 2);
    for (FormulaData& data : read) _importedFormula.formulaDataList.push_back(std::move(data));
    _importedFormula.SendRateInternal = sendRate;
    _importedFormula.BurstCountInternal = burstCount;
    return true;
}

void ImportCSV::OnSuccessImport(const std::vector<std::string>& paths) {
    if (paths.empty() || paths.front().empty()) {
        Debug::Log("Import File: NO valid File Path");
        return;
    }
    // Only the first picked file is imported.
    const std::string& path = paths.front();
    // Nothing of an earlier import carries over.
    _importedFormula = SavedFormula();
    std::error_code code;
    // The size is asked for first so that a file over the limit is not loaded into memory. If it
    // cannot be found out, the read below decides.
    const auto size = fs::file_size(path, code);
    const std::string file = fs::path(path).filename().string();
    // Logs the reason and shows it to the user. Each caller returns right after, so nothing has
    // been stored when an import is refused.
    const auto refuse = [&](const std::string& reason) {
        Debug::LogError("Import File: " + LogSafe(reason));
        NoticePopUp::Inform("Import failed", "\"" + file + "\" is not a scent file this app can read: " + reason);
    };
    if (!code && size > MaxFileBytes) return refuse("it is larger than 1 MiB.");
    std::optional<std::string> content = engine::ReadFile(path);
    if (!content) return refuse("it cannot be read.");
    // A byte-order mark is no part of the name.
    if (content->starts_with("\xEF\xBB\xBF")) content->erase(0, 3);
    const std::string extension = GetExension(path);
    try {
        bool read = true;
        if (extension == "odor") {
            Kyt::OdorAsset asset;
            read = ParseFileContent(SplitLines(*content), asset) && LoadOdorAsset(asset);
        } else if (extension == "csv") {
            read = LoadCSV(*content);
        } else if (extension == "csvi") {
            read = LoadCSVi(*content);
        } else {
            // Any other extension, or none, is read as formula JSON, which replaces the whole
            // formula instead of adding to it.
            _importedFormula = ParseFormulaAnyCase(*content);
        }
        if (!read) return refuse("its ingredients are incomplete.");
    } catch (const std::exception& error) {
        return refuse(std::string(error.what()) + ".");
    }
    // A file can be well formed and still end up here, such as an .odor file whose intensities are
    // all 0.
    if (_importedFormula.formulaDataList.empty()) return refuse("it names no ingredients.");
    // Brings the numbers of every format into one byte: 300 becomes 255 and -5 becomes 0.
    for (FormulaData& ingredient : _importedFormula.formulaDataList) ingredient.intensity = std::clamp(ingredient.intensity, 0, 255);
    SavedDataManager* data = SavedDataManager::Instance();
    data->SaveScentToUserLibrary(_importedFormula);
    data->SaveJsonData();
    UIManager::Instance()->AddNewUserScent();
    // Only once the scent is stored.
    Debug::Log("Import Success");
}

// Writes the scent as an .odor file in the persistent data folder, then hands that file to the
// picker.
void ImportCSV::OnExportBtnClicked(const SavedFormula& formula) {
    jsonDataForExport = OlfactoryMediaDataHandler::FormulaToJSON(formula);
    if (jsonDataForExport.empty()) {
        Debug::Log("JSON Data Failed to Load from _formula, export failed");
        return;
    }
    Debug::Log("Wants to export");
    if (NativeFilePicker::IsFilePickerBusy()) return;
    const fs::path folder = engine::Application::PersistentDataPath();
    const std::optional<std::string> stem = SanitizeExportFileName(formula.name);
    // The empty fallback only lets the path be built; a name that gives no stem is refused by the
    // next check.
    const fs::path target = folder / (stem.value_or("") + ".odor");
    if (!stem || !IsStrictlyInside(target, folder)) {
        Debug::LogError("Export refused: the scent name " + LogSafe(formula.name) + " makes no file name");
        return;
    }
    // The file must be complete before the picker is given its path, so a failed write ends the
    // export here.
    if (!OnSuccessExport({target.string()})) return;
    const files::Permission permission =
        NativeFilePicker::ExportFile(target.string(), [](bool) { Debug::Log("Exported File"); });
    Debug::Log("Permission result: " + std::string(files::PermissionName(permission)));
}

// Picks the converter by the extension of the first path and writes the result of the last
// OnExportBtnClicked. An unknown extension gives false without a log entry.
bool ImportCSV::OnSuccessExport(const std::vector<std::string>& paths) {
    if (paths.empty() || paths.front().empty()) {
        Debug::Log("Attempted To Export with null path.");
        return false;
    }
    const std::string& path = paths.front();
    const std::string extension = GetExension(path);
    try {
        if (extension == "odor") return WriteOdorToFile(path, JSONtoOdorAsset(jsonDataForExport));
        std::string content;
        if (extension == "csv") content = JSONtoCSV(jsonDataForExport);
        else if (extension == "csvi") content = JSONtoCSVi(jsonDataForExport);
        else return false;
        if (storage::WriteFileAtomically(path, content)) return true;
        Debug::LogError("Export failed: cannot write " + LogSafe(path));
    } catch (const std::exception& error) {
        // The converters parse the JSON again and may throw; the error ends here as a false
        // result.
        Debug::LogError("Export failed: " + LogSafe(error.what()));
    }
    return false;
}

Kyt::OdorAsset ImportCSV::JSONtoOdorAsset(std::string_view json) {
    const SavedFormula formula = ParseFormulaAnyCase(json);
    Kyt::OdorAsset asset;
    // Taken from the device status, not from the cartridge name stored in the formula.
    asset.cartridgeName = CurrentCartridgeName();
    asset.odorName = formula.name;
    asset.mixCount = static_cast<std::uint32_t>(formula.formulaDataList.size());
    asset.formulasData = formula.formulaDataList;
    return asset;
}

// Writes the four lines ParseFileContent expects, with no break after the last. Calm with Rose 120
// and the note "soft" becomes "Default", "1", "Calm" and "Rose, 120, soft" when no cartridge name
// is known.
bool ImportCSV::WriteOdorToFile(const fs::path& path, const Kyt::OdorAsset& asset) {
    std::string content = asset.cartridgeName + "\n" + std::to_string(asset.mixCount) + "\n" + asset.odorName + "\n";
    for (std::size_t i = 0; i < asset.formulasData.size(); ++i) {
        const FormulaData& data = asset.formulasData[i];
        if (i > 0) content += ", ";
        content += data.odor + ", " + std::to_string(data.intensity) + ", " + data.notes;
    }
    if (storage::WriteFileAtomically(path, content)) return true;
    Debug::LogError("Export failed: cannot write " + LogSafe(path.string()));
    return false;
}

std::string ImportCSV::JSONtoCSV(std::string_view json) {
    const SavedFormula formula = ParseFormulaAnyCase(json);
    std::string content = formula.name;
    for (const FormulaData& data : formula.formulaDataList)
        content += ", " + data.odor + ", " + std::to_string(data.intensity);
    return content;
}

std::string ImportCSV::JSONtoCSVi(std::string_view json) {
    const SavedFormula formula = ParseFormulaAnyCase(json);
    std::string content = formula.name;
    for (const FormulaData& data : formula.formulaDataList)
        content += ", " + data.odor + ", " + std::to_string(data.intensity) + ", " + data.notes;
    // The rates go on the second and third lines, where LoadCSVi looks for them.
    content += "\n" + text::ToInvariantString(formula.SendRateInternal);
    content += "\n" + text::ToInvariantString(formula.BurstCountInternal);
    return content;
}

}  // namespace virel::admin
