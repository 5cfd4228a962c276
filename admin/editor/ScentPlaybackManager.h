#pragma once
// The scene editor's scent side: the channel odors the cartridge reports, the editor loop that
// plays the block under the media time every send interval, and the formula previews.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "admin/editor/ScentData.h"
#include "admin/editor/ScentTimeline.h"
#include "firmware/Singleton.h"
#include "link/media/SavedFormula.h"
#include "link/odor/OdorAsset.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace virel::ui {
class InputField;
}

namespace virel::admin {

class ScentCreatorTools;
class ScentVisualizer;

class ScentPlaybackManager final : public engine::Component, public firmware::Singleton<ScentPlaybackManager> {
    VIREL_COMPONENT("Kyt.ScentPlaybackManager")
public:
    static constexpr float kMinSendRate = 0.25f;
    static constexpr float kMaxSendRate = 2.0f;
    static constexpr float kScentNameRequestGap = 0.03f;

    ScentTimeline* scentTimeline = nullptr;
    engine::Ref<ScentCreatorTools> scentCreatorTools;
    // A debug read-out of the block handed to the creator tools; none in the authored scene.
    engine::Ref<ScentVisualizer> scentVisualizer;
    std::shared_ptr<ScentData> tempScentData = std::make_shared<ScentData>();
    // Index = channel; the scent-name replies replace the entries, the array keeps its length.
    std::vector<std::shared_ptr<const Kyt::OdorAsset>> coreOdorAssets;
    bool shouldPlay = false;
    float BurstUpdateInterval = 0.95f;
    ui::InputField* SendRateInput = nullptr;
    ui::InputField* PlayBurstInputField = nullptr;
    bool bCanPlay = true;
    std::string CartridgeName = "NotSet";
    // Where the editor loop reads the media time; none reads 0.
    IMediaClock* mediaClock = nullptr;

    // At most one editor loop: a running one is stopped first.
    void StartSmellPlayback();
    void StopSmellPlayback();
    bool IsSmellPlaybackRunning() const { return smellLoopRunning_; }
    void PlayScentBlock(ScentBlock* block);
    ScentBlock* GetScentBlock(float t) const;
    void PlayScentPreview(const Kyt::Data::SavedFormula& formula, float duration);
    void PlayOdorPreview(const Kyt::Data::SavedFormula& formula, float duration, int channelIndex);
    std::optional<Kyt::Data::FormulaData> GetFormulaDataFromChannelIndex(const Kyt::Data::SavedFormula& formula,
                                                                         int channelIndex) const;
    float GetPreviewDuration() const { return BurstUpdateInterval; }
    void UpdateSendRate(float rate);
    void UpdateBurstCount(int count);
    // Applies a formula to the block under the playhead and to the editing record.
    void AdjustScentWithFormula(const Kyt::Data::SavedFormula& formula);
    void RemoveScentFromTimeline();
    void CreateScentOnTimeline();
    // The creator tools show the block under t, or reset when there is none.
    void UpdateScentCreatorTools(float t);
    void UpdateScentCreatorTools(float t, ScentBlock* block);

    void OnDeviceConnected();
    void OnScentNameReceived(const std::string& name, int channel);
    void OnCartridgeNameReceived(const std::string& name) { CartridgeName = name; }
    // The send-rate field's text: bounded to 0.25..2.0 (the field is rewritten), then applied.
    void ApplySendRateText(const std::string& text);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    engine::Routine SmellPlaybackLoop();
    engine::Routine ScentNameSequence();
    engine::Routine CoolDown();
    engine::Routine FormulaPreview(Kyt::Data::SavedFormula formula, float duration);
    engine::Routine ChannelPreview(Kyt::Data::SavedFormula formula, float duration, int channelIndex);
    static bool LinkConnected();

    engine::Coroutine smellLoop_, scentPreview_, odorPreview_;
    bool smellLoopRunning_ = false;
    bool listenersBound_ = false;
    engine::ListenerId scentNameListener_ = 0, cartridgeNameListener_ = 0, connectedListener_ = 0;
};

}  // namespace virel::admin
