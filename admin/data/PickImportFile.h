#pragma once
// The import buttons' one picker round: opens the native picker unless it is already open and
// hands the picked path to the importer's OnSuccessImport while the importer still exists.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/files/NativeFilePicker.h"

namespace virel::admin {

template <class Importer>
void PickImportFile(Importer& importer, std::vector<std::string> fileTypes) {
    using files::NativeFilePicker;
    if (NativeFilePicker::IsFilePickerBusy()) return;
    engine::Ref<Importer> self(&importer);
    const files::Permission permission = NativeFilePicker::PickFile(
        [self](const std::optional<std::string>& path) {
            if (!path) {
                engine::Debug::Log("Operation cancelled");
                return;
            }
            engine::Debug::Log("Picked file: " + engine::LogSafe(*path));
            if (self) self->OnSuccessImport({*path});
        },
        std::move(fileTypes));
    engine::Debug::Log("Permission result: " + std::string(files::PermissionName(permission)));
}

}  // namespace virel::admin
