#pragma once
// The My Scenes button that imports a scene archive (".omf") picked through the native file
// picker: the whole archive is checked first, extracted into a staging folder under
// "<data>/ImportedContent" and renamed to its own folder only when every entry was written.
#include <cstdint>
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
    // The sum of the declared entry sizes an archive may have.
    std::uint64_t maxArchiveBytes = std::uint64_t{4} << 30;

    engine::Ref<ui::Button> _button;
    std::string omfFileType;

    void AddScene();
    void OnSuccessImport(const std::vector<std::string>& paths);
    void OnCancelImport();
    static std::string GetFileName(std::string_view path);

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override { clicks_.Clear(); }

private:
    ClickBindings clicks_;
};

}  // namespace virel::admin
