#pragma once
// The Mixer manufacturing page: per channel a row with a share in % and a slider handle, and a
// slice of the pie mixer; a share p is written to the device at once as S-max-T round(p * 200).
#include <string>
#include <string_view>
#include <vector>

#include "admin/mfg/MfgPage.h"
#include "platform/engine/Values.h"
#include "platform/ui/controls/InputField.h"
#include "platform/ui/events/EventData.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Label.h"

namespace virel::admin {

class Slice;
class MixerRow;

// The number after the last "_" of an object's name; -1 when there is none.
int ChannelOfName(std::string_view name);
// The object of that name anywhere in the scene tree the component belongs to.
engine::GameObject* FindInTree(const engine::Component& from, std::string_view name);

class MixerHandle final : public engine::Component,
                          public ui::BeginDragHandler,
                          public ui::DragHandler,
                          public ui::EndDragHandler {
    VIREL_COMPONENT("Virel.MixerHandle")
public:
    static constexpr float Width = 400;
    void OnBeginDrag(ui::PointerEventData& data) override;
    void OnDrag(ui::PointerEventData& data) override;
    void OnEndDrag(ui::PointerEventData& data) override;

    engine::Ref<ui::RectTransform> rt;
    engine::Vector2 position;
    engine::Ref<MixerRow> mixerRow;

private:
    engine::Vector2 startPointer_;
};

class MixerRow final : public engine::Component {
    VIREL_COMPONENT("Virel.MixerRow")
public:
    static constexpr std::string_view NamePrefix = "Mixer_Row_";
    // S-max-T of a full share.
    static constexpr int FullSMaxT = 200;

    // The channel's name and its share as the device holds it (S-max-T over a full share).
    void Init(std::string_view scentName, float share);
    void UpdateInput(float value);
    void UpdateSlice(float share);
    void UpdateHandle(float share);
    void UpdateFromSlice(float share);
    void UpdateSliceAndHandle(const std::string& text);

    engine::Ref<ui::Label> scentNameTF;
    engine::Ref<ui::InputField> scentValueIF;
    engine::Ref<MixerHandle> mixerHandle;
    engine::Ref<ui::Image> bar, handle;
    engine::Ref<Slice> slice;
    int rowNum = -1;
    engine::Color color{1, 1, 1, 1};

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::ListenerId valueListener_ = 0;
};

class MFGMixer final : public MfgPage {
    VIREL_COMPONENT("Virel.MFGMixer")
public:
    static MFGMixer* instance();

    void Init() override;
    void LoadComplete() override;

    std::vector<engine::Ref<engine::GameObject>> scentRowArray;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine Load();
};

}  // namespace virel::admin
