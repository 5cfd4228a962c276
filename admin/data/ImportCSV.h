#pragma once
// Scent files in and out of the library: ".odor", ".csv", "csvi" and JSON (any other extension).
// Import goes through the native file picker into My Scents; export writes ".odor" into the data
// folder and hands it to the export dialog.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "link/media/SavedFormula.h"
#include "link/odor/OdorAsset.h"
#include "platform/engine/Object.h"

namespace virel::admin {

class ImportCSV final : public engine::Component {
    VIREL_COMPONENT("Kyt.ImportCSV")
    VIREL_CLONEABLE(ImportCSV)
public:
    // Scent files are a few lines; anything bigger is not one.
    static constexpr std::size_t MaxFileBytes = std::size_t{1} << 20;

    Kyt::Data::SavedFormula _importedFormula;
    std::string jsonDataForExport;
    std::string csvFileType;

    void Start() override;

    void OnImportBtnClicked();
    void OnSuccessImport(const std::vector<std::string>& paths);
    void OnCancelImport();

    static std::string GetExension(std::string_view path);
    // The ".odor" reader; false (error logged) for fewer than four lines or a mix count that is
    // not an integer.
    static bool ParseFileContent(const std::vector<std::string>& lines, Kyt::OdorAsset& asset);
    bool LoadOdorAsset(const Kyt::OdorAsset& asset);
    // False when the pieces do not pair up (or form triples); the name is taken either way. An
    // intensity or rate that is not a number throws std::invalid_argument.
    bool LoadCSV(std::string_view text);
    bool LoadCSVi(std::string_view text);

    void OnExportBtnClicked(const Kyt::Data::SavedFormula& formula);
    // Writes jsonDataForExport to the first path in the format its extension names; whether a
    // file was written.
    bool OnSuccessExport(const std::vector<std::string>& paths);
    void OnCancelExport() {}

    static Kyt::OdorAsset JSONtoOdorAsset(std::string_view json);
    static bool WriteOdorToFile(const std::filesystem::path& path, const Kyt::OdorAsset& asset);
    static std::string JSONtoCSV(std::string_view json);
    static std::string JSONtoCSVi(std::string_view json);
    static bool IsNumeric(std::string_view text);
};

}  // namespace virel::admin
