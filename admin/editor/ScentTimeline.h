#pragma once
// The scene editor's scent strip: blocks that start on a whole second, last whole seconds and never
// share a second, one occupied flag per second of the clip, and the block that plays at a media time.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "admin/editor/ScentData.h"
#include "link/media/OMD.h"
#include "link/media/SavedFormula.h"
#include "link/odor/OdorAsset.h"
#include "link/odor/OdorantCommand.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/events/EventData.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Label.h"
#include "spatial/Odorant.h"

namespace virel::admin {

class ScentBlock final : public Kyt::Components::Odorant, public ui::PointerClickHandler {
    VIREL_COMPONENT("Kyt.ScentBlock")
    VIREL_CLONEABLE(ScentBlock)
public:
    Kyt::Data::TimedOdor timedOdor;
    // One per ingredient above 0 that the cassette holds, on the channel of that name.
    std::vector<Kyt::OdorantCommand> OdorantCommands;
    engine::Ref<ui::RectTransform> rectTransform;
    engine::Ref<ui::Label> scentNameField;
    engine::Ref<ui::Image> scentColorImage;
    float startPositionX = 0;
    float width = 0;

private:
    bool warnedMissingOdors_ = false;

public:

    void CreatedOdor(std::string name, Kyt::Data::SavedFormula formula, float intensity, float duration, float timeStamp);
    void InitializeScentCommand();
    // The commands, rebuilt from the cassette's current channels, to the device.
    void PlayScent();
    void SetPositionAndWidth(float x, float newWidth);
    void SetName(std::string name);
    void SetFormula(Kyt::Data::SavedFormula formula);
    void SetIntensity(float value);
    void SetDuration(float value) { timedOdor.duration = value; }
    void SetTimeStamp(float value) { timedOdor.timeStamp = value; }
    float GetDuration() const { return timedOdor.duration; }
    float GetTimeStamp() const { return timedOdor.timeStamp; }
    // On the intensity slider's scale, 0..10.
    float GetIntensity() const { return timedOdor.intensity * 10; }
    // The zoomed strip: the block keeps its place and width in strip units while its label is
    // widened against the squeeze (3 at 0.25 and below, 1 at 1 and above).
    void ChangeTimelineScale(float scale);
    static float LabelScaleFor(float scale);
    // The block takes the colour of its formula's strongest component (the first of equals).
    void ChangeHueBasedOnFormula();
    // Position of the first greatest component above 0; none when every component is 0.
    static std::optional<size_t> DominantComponent(const Kyt::Data::SavedFormula& formula);
    void Init();
    // Tapping a block seeks the editor there and opens the creator tools.
    void OnPointerClick(ui::PointerEventData& data) override;

protected:
    void Start() override;
};

class ScentTimeline final : public engine::Component {
    VIREL_COMPONENT("Kyt.ScentTimeline")
public:
    static constexpr float ONE_SECOND_BLOCK_WIDTH = 228.89f;
    static constexpr float ONE_SECOND_BLOCK_HEIGHT = 115;
    static constexpr float X_OFFSET = 460;

    engine::Transform* contentRoot = nullptr;
    engine::Ref<ui::Image> contentBackgroundImage;
    // Made usable and shown once a clip is set.
    engine::Ref<ui::Button> selectScentButton, altSelectScentButton;
    ScentBlock* blockTemplate = nullptr;
    std::shared_ptr<ScentData> tempScentData;
    std::vector<ScentBlock*> scentBlocks;
    std::vector<bool> hasOverlapArray;
    int mediaClipDurationInSeconds = 0;
    // The strip's size.
    float contentWidth = 0;
    float contentHeight = ONE_SECOND_BLOCK_HEIGHT;
    engine::Color emptyBackgroundColor{48 / 255.0f, 49 / 255.0f, 52 / 255.0f, 1};
    engine::Color filledBackgroundColor{80 / 255.0f, 84 / 255.0f, 108 / 255.0f, 1};

    // A new strip for a clip of that length.
    void Initialize(double clipSeconds);
    void ClearScentTimeline();
    // A block from the editing record; false when refused (no scent chosen, seconds taken, past the end).
    bool AddScentBlock();
    void RemoveScentBlock(ScentBlock* block);
    void EditScentBlockDuration(ScentBlock* block, int seconds);
    ScentBlock* GetCurrentScentBlock(float t) const;
    int FindMaxDuration(int start, int duration) const;
    bool CheckOverlap(const ScentData& record);
    bool CheckOverlap(int start, int duration);
    bool CheckOverlapWithoutSettingArray(int start, int duration) const;
    void AddOverlap(int start, int duration) { SetFlags(start, duration, true); }
    void ClearOverlap(int start, int duration) { SetFlags(start, duration, false); }
    // Rebuilds the strip from a scene's cues; a cue on taken seconds is skipped.
    void LoadScents(const Kyt::Data::OMD& scene);
    // The strip's background: filled while it holds blocks, empty when it holds none.
    void FillBackground();
    void EmptyBackground();
    const std::vector<ScentBlock*>& GetScentBlocks() const { return scentBlocks; }
    int GetNumberofScentBlocks() const { return static_cast<int>(scentBlocks.size()); }

protected:
    void OnEnable() override;

private:
    void SetFlags(int start, int duration, bool value);
};

}  // namespace virel::admin
