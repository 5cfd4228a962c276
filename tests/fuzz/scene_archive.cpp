// A scene archive (zip) picked for import: listed, checked against the import's limits, extracted
// and its scene file read, as the admin app's import does it. Whatever the archive holds, nothing is
// written outside the staging folder and nothing beyond what its entries declare.
#include <filesystem>

#include "admin/data/AddSceneButton.h"
#include "link/media/OlfactoryMediaDataHandler.h"
#include "platform/storage/ZipArchive.h"
#include "tests/fuzz/FuzzTarget.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    virel::fuzz::Quiet();
    using virel::admin::AddSceneButton;
    const fs::path archive = virel::fuzz::ScratchFolder() / "scene.zip";
    const fs::path staging = virel::fuzz::ScratchFolder() / "staging";
    fs::remove_all(staging);
    virel::fuzz::WriteBytes(archive, data, size);

    const auto entries = virel::storage::ListZipEntries(archive);
    if (!entries) return 0;
    // The import's own limits, with the total held small so a run never fills the disk.
    const virel::storage::ZipLimits limits{.maxEntries = 64, .maxTotalBytes = std::uint64_t{64} << 20,
                                           .maxCompressionRatio = AddSceneButton::MaxCompressionRatio};
    if (virel::storage::RefuseZipEntries(*entries, limits)) return 0;
    // A folder entry holds no data, whatever size it declares.
    std::uint64_t declared = 0;
    for (const auto& entry : *entries)
        if (entry.kind == virel::storage::ZipEntryKind::File) declared += entry.size;

    if (!virel::storage::ExtractZip(archive, staging, limits)) {
        FUZZ_CHECK(!fs::exists(staging));
        return 0;
    }
    std::uint64_t written = 0;
    for (const auto& item : fs::recursive_directory_iterator(staging)) {
        FUZZ_CHECK(!item.is_symlink());
        const fs::path relative = fs::relative(item.path(), staging);
        FUZZ_CHECK(!relative.empty() && *relative.begin() != "..");
        if (item.is_regular_file()) written += item.file_size();
    }
    FUZZ_CHECK(written == declared);

    Kyt::Data::OMD scene;
    try {
        Kyt::Data::OlfactoryMediaDataHandler::LoadOMDFile(staging / "scene.omd", scene);
    } catch (const std::exception&) {
        // Refused with its reason on screen.
    }
    fs::remove_all(staging);
    return 0;
}
