// A scent file picked for import, read by each of the admin app's four readers (".odor", ".csv",
// ".csvi" and JSON for any other extension). The app exports the first three: a formula read from
// JSON and exported reads back with the same ingredients, when its texts fit the line format.
#include <algorithm>

#include "admin/data/ImportCSV.h"
#include "link/media/OlfactoryMediaDataHandler.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/engine/Text.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

using virel::admin::ImportCSV;
using Kyt::Data::FormulaData;
using Kyt::Data::SavedFormula;
namespace text = virel::engine::text;

std::vector<std::string> Lines(std::string_view content) {
    std::vector<std::string> lines(1);
    for (const char c : content) {
        if (c == '\n') lines.emplace_back();
        else if (c != '\r') lines.back().push_back(c);
    }
    return lines;
}

// The line formats have no quoting: a text with a separator, outer blanks or a number's shape
// cannot come back as it went.
bool FitsTheLineFormats(const SavedFormula& formula) {
    const auto plain = [](const std::string& s) {
        int number = 0;
        return !s.empty() && s.find_first_of(",\r\n") == std::string::npos && text::Trim(s) == s &&
               !text::TryParseInt(s, number);
    };
    if (!plain(formula.name) || formula.formulaDataList.empty()) return false;
    return std::all_of(formula.formulaDataList.begin(), formula.formulaDataList.end(), [&](const FormulaData& d) {
        return plain(d.odor) && (d.notes.empty() || plain(d.notes)) && d.intensity > 0;
    });
}

std::vector<std::pair<std::string, int>> Ingredients(const SavedFormula& formula) {
    std::vector<std::pair<std::string, int>> out;
    for (const auto& d : formula.formulaDataList) out.emplace_back(d.odor, d.intensity);
    return out;
}

// Reads content as the import does for the extension; false when it is refused.
bool Import(ImportCSV& importer, std::string_view extension, const std::string& content) {
    importer._importedFormula = SavedFormula();
    try {
        if (extension == "odor") {
            Kyt::OdorAsset asset;
            return ImportCSV::ParseFileContent(Lines(content), asset) && importer.LoadOdorAsset(asset);
        }
        if (extension == "csv") return importer.LoadCSV(content);
        if (extension == "csvi") return importer.LoadCSVi(content);
        // Any other extension: the formula's JSON, its keys in any letter case.
        return importer.LoadOdorAsset(ImportCSV::JSONtoOdorAsset(content));
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    virel::fuzz::Quiet();
    if (size > ImportCSV::MaxFileBytes) return -1;
    static ImportCSV* importer = [] {
        virel::engine::Engine::Boot({virel::engine::ClockKind::Virtual, virel::engine::RuntimePlatform::WindowsPlayer});
        auto* object = virel::engine::GameObject::Create("Import");
        object->SetActive(false);
        return object->AddComponent<ImportCSV>();
    }();
    const std::string content(virel::fuzz::Text(data, size));
    for (const char* extension : {"odor", "csv", "csvi"}) Import(*importer, extension, content);
    if (!Import(*importer, "json", content)) return 0;

    const SavedFormula read = importer->_importedFormula;
    if (!FitsTheLineFormats(read)) return 0;
    importer->jsonDataForExport = Kyt::Data::OlfactoryMediaDataHandler::FormulaToJSON(read);
    for (const char* extension : {"odor", "csv", "csvi"}) {
        const auto file = virel::fuzz::ScratchFolder() / (std::string("export.") + extension);
        FUZZ_CHECK(importer->OnSuccessExport({file.string()}));
        const auto exported = virel::engine::ReadFile(file);
        FUZZ_CHECK(exported.has_value());
        FUZZ_CHECK(Import(*importer, extension, *exported));
        FUZZ_CHECK(Ingredients(importer->_importedFormula) == Ingredients(read));
    }
    return 0;
}
