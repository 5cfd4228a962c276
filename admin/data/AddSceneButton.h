#pragma once
// The My Scenes button that imports a scene archive (".omf") picked through the native file
// picker: the whole archive is checked first, extracted into a staging folder under
// "<data>/ImportedContent" and renamed to its own folder only when every entry was written.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "admin/shell/Binding.h"
#include "platform/engine/Object.h"
#include "platform/ui/controls/Selectable.h"

namespace virel::admin {

class AddSceneButton final : public engine::Component {
    VIREL_COMPONENT("Kyt.AddSceneButton")
    VIREL_CLONEABLE(AddSceneButton)
public:
    static constexpr std::string_view ImportedContentFolder = "ImportedContent";
    static constexpr std::size_t MaxSceneFileBytes = std::size_t{1} << 20;
    // An entry above 1 MiB inflating more than this is refused: no clip compresses so well.
    static constexpr std::uint64_t MaxCompressionRatio = 100;
    // Kept free beyond the archive's own files.
    static constexpr std::uint64_t FreeSpaceReserveBytes = std::uint64_t{64} << 20;
    // The sum of the declared entry sizes an archive may have.
    std::uint64_t maxArchiveBytes = std::uint64_t{4} << 30;

    engine::Ref<ui::Button> _button;
    std::string omfFileType;

    void AddScene();
    void OnSuccessImport(const std::vector<std::string>& paths);
    void OnCancelImport();
    static std::string GetFileName(std::string_view path);
    // An archive is being extracted; its import ends on a later frame.
    bool IsImporting() const { return extracting_; }

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override { clicks_.Clear(); }

private:
    void FinishImport(const std::filesystem::path& imported, const std::filesystem::path& staging,
                      const std::string& sceneFile, const std::string& name);

    ClickBindings clicks_;
    bool extracting_ = false;
};

}  // namespace virel::admin
