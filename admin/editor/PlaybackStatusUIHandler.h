#pragma once
// The play/pause status of a scent preview on a card or a channel row. While a preview shows its
// pause icon the app's navigation is locked; showing the play icon again frees it and the scent
// editor's one-preview-at-a-time flag.
#include <memory>

#include "link/media/SavedFormula.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/ui/graphics/Image.h"

namespace virel::admin {

class PlaybackStatusUIHandler final : public engine::Component {
    VIREL_COMPONENT("Kyt.PlaybackStatusUIHandler")
    VIREL_CLONEABLE(PlaybackStatusUIHandler)
public:
    std::shared_ptr<ui::Sprite> playIcon, pauseIcon;
    engine::Ref<ui::Image> spriteRenderer;
    bool isPlaying = false;

    void ShowPlayIcon();
    void ShowPlayIconInSeconds(float delay, bool playing);
    void ShowPauseIconInSeconds(float delay, bool playing);
    void PlayScentPreview(const Kyt::Data::SavedFormula& formula);
    void PlayOdorPreview(const Kyt::Data::SavedFormula& formula, int channelIndex, float duration);

protected:
    void Awake() override;
    // A card switched off mid-preview never reaches the play icon: let go of the lock and the flag.
    void OnDisable() override;

private:
    engine::Routine ShowUI(std::shared_ptr<ui::Sprite> icon, float delay, bool playing);
    void Release();
    // Between a started preview and the play icon that ends it.
    bool previewPending_ = false;
};

}  // namespace virel::admin
