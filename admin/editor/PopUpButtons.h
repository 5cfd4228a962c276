#pragma once
// The timeline's buttons that open or close the scene-save, overwrite and discard pop-ups.
#include "admin/shell/Binding.h"
#include "platform/engine/Object.h"

namespace virel::admin {

class SavePopUpButton final : public engine::Component {
    VIREL_COMPONENT("Kyt.SavePopUpButton")
public:
    bool setInactiveOnClick = false;
    void OnClick();

protected:
    void OnEnable() override;
    void OnDisable() override { clicks_.Clear(); }

private:
    ClickBindings clicks_;
};

class DiscardPopUpButton final : public engine::Component {
    VIREL_COMPONENT("Kyt.DiscardPopUpButton")
public:
    bool setInactiveOnClick = false;
    void OnClick();

protected:
    void OnEnable() override;
    void OnDisable() override { clicks_.Clear(); }

private:
    ClickBindings clicks_;
};

}  // namespace virel::admin
