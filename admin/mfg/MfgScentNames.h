#pragma once
// The Scents manufacturing page: the cartridge's scent pack name, each channel's scent name with
// how much of it is left, the authored packs the operator can pick from, and optionally a reset of
// the burst counts with a new fill date.
#include <string>
#include <string_view>
#include <vector>

#include "admin/mfg/MfgPage.h"
#include "platform/ui/controls/InputField.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/text/Label.h"

namespace virel::admin {

struct ScentPack {
    std::string name;
    // One channel name per channel, channel order.
    std::vector<std::string> scents;
};

class MfgScentName_UI final : public engine::Component {
    VIREL_COMPONENT("Virel.MfgScentName_UI")
public:
    static constexpr float FillSeconds = 2;
    // What is left of a channel with that many bursts fired.
    static float FillAmount(int burstCount);

    void Init(int i);
    void SetSentName(std::string_view text);
    void Clear();

    engine::Ref<ui::Label> tubeNumTF;
    engine::Ref<ui::InputField> scentNameTF;
    int tube = 0;
    engine::Ref<ui::Label> burstCountTF;
    engine::Ref<ui::Image> fill;
};

class MfgScentNames final : public MfgPage {
    VIREL_COMPONENT("Virel.MfgScentNames")
public:
    static constexpr std::string_view Prompt = "Select ScentPack";
    static MfgScentNames* instance();

    void Init() override;
    void ClearData();
    void LoadComplete() override;
    void OnScentPackChange(const std::string& name);
    void ToggleBursts();
    void Submit();

    std::vector<ScentPack> scentPackList;
    std::vector<engine::Ref<engine::GameObject>> scentList;
    engine::Ref<engine::GameObject> scentPackSelectButton;
    engine::Ref<ui::InputField> customScentPackInput;
    std::string activeScentPack;
    bool resetBurstCount = false;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    std::vector<MfgScentName_UI*> Rows() const;
    engine::Routine Load();
    engine::Routine Write();

    engine::ListenerId packListener_ = 0;
};

}  // namespace virel::admin
