#pragma once
// The General manufacturing page: the device's and the cartridge's identity, written back only
// where the operator changed it, and the set-defaults action for a fresh cartridge.
#include <string>
#include <string_view>

#include "admin/mfg/MfgPage.h"
#include "platform/ui/controls/InputField.h"
#include "platform/ui/text/Label.h"

namespace virel::admin {

// One value row of the page.
class MfgGeneral_UI final : public engine::Component {
    VIREL_COMPONENT("Virel.MfgGeneral_UI")
public:
    void Init(std::string_view value);
    engine::Ref<ui::InputField> valueTF;
};

class MfgGeneral final : public MfgPage {
    VIREL_COMPONENT("Virel.MfgGeneral")
public:
    static constexpr std::string_view NoUpdates = "There are no updates!";
    static MfgGeneral* instance();
    static std::string ComposeName(std::string_view version, std::string_view serial);

    void Init() override;
    void ClearData();
    void LoadComplete() override;
    void Submit();
    void SetDefaults();

    engine::Ref<ui::Label> deviceNameTF;
    engine::Ref<ui::Label> firmwareVersionTF;
    engine::Ref<ui::InputField> qimSerialTF;
    engine::Ref<ui::InputField> deviceVersionTF;
    engine::Ref<ui::InputField> cartridgeSerialTF;
    engine::Ref<ui::InputField> catridgeFillDateTF;
    float messageDelay = 0.1f;
    int defaultFrequency = 256000;
    int defaultMaxT = 10000;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine Load();
    engine::Routine Write();
    engine::Routine WriteDefaults();
};

}  // namespace virel::admin
