/*
 * Ties three components together: a Slice reports its selection to PieMixer, PieMixer keeps the
 * lists that group actions work on, and a ScalerHandle drives InitScale and then Scale over one
 * drag. They reach the mixer through PieMixer::instance() and skip the call when there is none.
 */
#pragma once
// The pie mixer: one slice per channel whose fill grows with the channel's share, selected one
// at a time or several together, filled, cleared, randomised or scaled, and played on the device
// as a repeating test mix.
#include <memory>
#include <vector>

#include "admin/mfg/MfgMixer.h"
#include "link/odor/OdorAsset.h"
#include "link/odor/OdorantCommand.h"
#include "spatial/Odorant.h"

namespace virel::admin {

// The share lives in currentPercent; the fill's scale only pictures it, and the two differ because
// of MinScale.
class Slice final : public engine::Component,
                    public ui::PointerDownHandler,
                    public ui::BeginDragHandler,
                    public ui::DragHandler,
                    public ui::EndDragHandler {
    VIREL_COMPONENT("Virel.Slice")
public:
    static constexpr std::string_view NamePrefix = "Slice_";
    // Scale that SetScalePercent gives a share of 0; Clear goes below it, to 0.
    static constexpr float MinScale = 0.15f;
    // A press closer than this empties the slice. It lies inside the first ring, which ends at
    // 79.7 with the default sizes.
    static constexpr float ClearDistance = 70;
    static constexpr double DragStep = 0.02;

    void OnPointerDown(ui::PointerEventData& data) override;
    void OnBeginDrag(ui::PointerEventData& data) override;
    void OnDrag(ui::PointerEventData& data) override;
    void OnEndDrag(ui::PointerEventData& data) override;

    void Select();
    void Deselect();
    void DeselecActiveSlice();
    void Fill();
    void Fill(float share);
    void Clear();
    void SetScale(float distance);
    void SetScaleFine(float distance);
    void SetScalePercent(float share);
    void SetRandomColor();
    // The fill image's scale.
    float FillScale() const;

    int sliceNum = -1;
    engine::Ref<MixerRow> mixerRow;
    engine::Ref<ui::Image> slice;
    engine::Ref<ui::Image> fill;
    engine::Ref<engine::GameObject> selected, grayed;
    bool isActive = false;
    engine::Color color{1, 1, 1, 1};
    float currentPercent = 0;
    // Distance that counts as share 0 in a drag; maxDist is the one for share 1.
    float innerCircle = 50;
    float maxDist = 347;
    int steps = 10;
    // Outer ring edges in rising order, which the first-match search in SetScale relies on.
    std::vector<float> sliceSteps;
    double timeCount = 0;

protected:
    void Awake() override;
    void Start() override;

private:
    float DistanceOf(const ui::PointerEventData& data) const;
    void ScaleFill(float scale);
    void Pass(float share);
};

// A slice with its share at the start of a scaling drag, ordered by share so that Scale can read
// off the smallest and largest.
struct SlicePercent {
    engine::Ref<engine::GameObject> slice;
    float percent = 0;
    bool operator<(const SlicePercent& other) const { return percent < other.percent; }
};

class PieMixer final : public Kyt::Components::Odorant {
    VIREL_COMPONENT("Virel.PieMixer")
public:
    static PieMixer* instance();

    void Init();
    void ToggleSelectMultiple();
    void SetActiveSlice(Slice& slice);
    void DeselectActiveSlice(Slice& slice);
    void DeselctAllActiveSlices();
    void FillAll();
    void ClearAll();
    void CreateRandomColor();
    void InitScale();
    void Scale(float offset);
    void PlayMixer();
    void StopMixer();
    void Clear();
    void PlayScent();

    std::vector<engine::Ref<engine::GameObject>> slices;
    // In order of selection; SetActiveSlice leaves one entry here unless selectMultiple is on.
    std::vector<engine::Ref<engine::GameObject>> activeSlices;
    bool selectMultiple = false;
    engine::Ref<engine::GameObject> x;
    engine::Ref<ui::Image> qimButtonImage;
    std::vector<SlicePercent> slicePercents;
    // The sMaxT that counts as a full share and is sent as intensity 255.
    int maxValue = 200;
    float maxTPercent = 0.5f;
    // Seconds between rounds of the test loop, read again before each wait.
    float BurstUpdateInterval = 0.05f;
    std::vector<std::shared_ptr<const Kyt::OdorAsset>> odorAssets;
    std::vector<Kyt::OdorantCommand> odorantCommands;
    bool isTesting = false;
    // Ends the loop itself, while a false isTesting only keeps it from sending.
    bool shouldStop = false;

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Routine TestLoop();
    // The slices a group action works on.
    std::vector<Slice*> Targets() const;

    // Must be cleared wherever the loop is stopped, or Init will not start it again.
    bool looping_ = false;
};

class ScalerHandle final : public engine::Component,
                           public ui::BeginDragHandler,
                           public ui::DragHandler,
                           public ui::EndDragHandler {
    VIREL_COMPONENT("Virel.ScalerHandle")
public:
    // Travel either way from the centre; a full pull gives Scale an offset of 1 or -1.
    static constexpr float Range = 150;
    void OnBeginDrag(ui::PointerEventData& data) override;
    void OnDrag(ui::PointerEventData& data) override;
    void OnEndDrag(ui::PointerEventData& data) override;

    engine::Ref<ui::RectTransform> rt;
    engine::Vector2 position;
    engine::Vector2 origPosition;

private:
    // Pointer position at the start of the drag, in the same parent coordinates that OnDrag uses.
    engine::Vector2 startPointer_;
};

}  // namespace virel::admin
