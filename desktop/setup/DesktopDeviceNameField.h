#pragma once
// The Personalize page's name field: kept within the name limit; while the name is fetched it is
// greyed and locked and what the app says shows in its placeholder (the text itself stays empty);
// it tells whether the user typed since the app last filled it.
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Values.h"
#include "platform/ui/controls/InputField.h"
#include "platform/ui/text/Label.h"

namespace virel::desktop {

class DesktopDeviceNameField {
public:
    // screen is the setup screen the field lies under and the owner of its change listener.
    explicit DesktopDeviceNameField(engine::Component& screen) : screen_(screen) {}
    DesktopDeviceNameField(const DesktopDeviceNameField&) = delete;
    DesktopDeviceNameField& operator=(const DesktopDeviceNameField&) = delete;

    // Finds the field by its path below the screen, else the first field under inputArea.
    void Bind(engine::GameObject* inputArea);
    // onChanged hears every change of the text.
    void WireEvents(std::function<void(const std::string&)> onChanged);
    const engine::Ref<ui::InputField>& Input() const { return deviceNameInput_; }
    ui::Label* PlaceholderLabel() const;

    // A longer text is cut to limit.
    void ApplyLimit(int limit);
    // Fills the field (cut to limit) without its change event; it counts as not edited.
    void SetText(std::string_view text, int limit);
    // Empty: the designed placeholder again.
    void SetPlaceholder(std::string_view text);
    void SetFetchLook(bool fetching, engine::Color fetchingColor);

    bool Edited() const { return deviceNameInputEdited_; }
    void SetEdited(bool edited) { deviceNameInputEdited_ = edited; }

private:
    engine::Component& screen_;
    engine::Ref<ui::InputField> deviceNameInput_;
    bool deviceNameInputEdited_ = false;
    bool deviceNameInputColorCaptured_ = false;
    engine::Color deviceNameInputNormalColor_;
    bool placeholderCaptured_ = false;
    std::string placeholderDefault_;
    engine::Subscription changed_;
};

}  // namespace virel::desktop
