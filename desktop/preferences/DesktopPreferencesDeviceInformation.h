#pragma once
// The Device Information section of the Device Settings tab: the info rows, the rename editor and the
// regulatory request row. It owns their widgets and whether the rename editor is open.
#include "platform/engine/Object.h"
#include "platform/ui/controls/InputField.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Label.h"

namespace virel::desktop {

class DesktopPreferencesController;

class DesktopPreferencesDeviceInformationSection {
public:
    explicit DesktopPreferencesDeviceInformationSection(DesktopPreferencesController& page) : page_(page) {}
    DesktopPreferencesDeviceInformationSection(const DesktopPreferencesDeviceInformationSection&) = delete;
    DesktopPreferencesDeviceInformationSection& operator=(const DesktopPreferencesDeviceInformationSection&) = delete;

    // Builds the section at y and returns the y of its bottom edge; the model row only when the page
    // was built to show it.
    float Build(engine::Transform* parent, float y);
    void CreateRenameEditor(engine::Transform* parent, float x, float y, float w, float h);
    ui::Label* AddRegulatoryRequestRow(engine::Transform* parent, float y);
    // The device's name, model, serial, firmware and last connection, then the rename controls.
    void Refresh();
    void RefreshRenameControls();
    void HandleRenameEditClicked();
    void HandleRenameSaveClicked();
    void HandleRegulatoryCertificationsClicked();

    bool RenameEditMode() const { return renameEditMode_; }
    const engine::Ref<ui::Label>& DeviceNameValueText() const { return deviceNameValueText_; }
    const engine::Ref<ui::Label>& DeviceModelValueText() const { return deviceModelValueText_; }
    const engine::Ref<ui::Label>& DeviceSerialValueText() const { return deviceSerialValueText_; }
    const engine::Ref<ui::Label>& FirmwareVersionValueText() const { return firmwareVersionValueText_; }
    const engine::Ref<ui::Label>& LastConnectedValueText() const { return lastConnectedValueText_; }
    const engine::Ref<ui::Label>& RegulatoryCertificationsStatusText() const {
        return regulatoryCertificationsStatusText_;
    }
    const engine::Ref<ui::RectTransform>& RenameDisplayRoot() const { return renameDisplayRoot_; }
    const engine::Ref<ui::RectTransform>& RenameEditorRoot() const { return renameEditorRoot_; }
    const engine::Ref<ui::Label>& DeviceNameDisplayText() const { return deviceNameDisplayText_; }
    const engine::Ref<ui::InputField>& DeviceNameInput() const { return deviceNameInput_; }
    const engine::Ref<ui::Button>& RenameEditButton() const { return renameEditButton_; }
    const engine::Ref<ui::Button>& RenameSaveButton() const { return renameSaveButton_; }

private:
    DesktopPreferencesController& page_;
    bool renameEditMode_ = false;
    engine::Ref<ui::Label> deviceNameValueText_, deviceModelValueText_, deviceSerialValueText_,
        firmwareVersionValueText_, lastConnectedValueText_, regulatoryCertificationsStatusText_;
    engine::Ref<ui::RectTransform> renameDisplayRoot_, renameEditorRoot_;
    engine::Ref<ui::Label> deviceNameDisplayText_;
    engine::Ref<ui::InputField> deviceNameInput_;
    engine::Ref<ui::Button> renameEditButton_, renameSaveButton_;
};

}  // namespace virel::desktop
