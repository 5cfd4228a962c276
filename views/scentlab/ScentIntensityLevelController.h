#pragma once
// A row of four buttons that picks a scent intensity level from 1 (lowest) to 4 (highest). The
// level is stored at once under a settable key of the key-value store; by default the app-wide
// level "virel_scent_intensity_level". The selector never talks to the device.
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Sprite.h"
#include "session/preferences/VirelPreferenceKeys.h"
#include "views/widgets/ViewSubscriptions.h"

namespace virel::views {

class ScentIntensityLevelController final : public engine::Component {
    VIREL_COMPONENT("ScentIntensityLevelController")
    VIREL_CLONEABLE(ScentIntensityLevelController)
public:
    static constexpr std::string_view DefaultPrefsKey = session::VirelPreferenceKeys::ScentIntensityLevelKey;
    static constexpr int LevelCount = 4;

    // --- Settings ---
    std::string levelStoreKey = std::string(DefaultPrefsKey);
    int defaultLevel = 4;
    bool saveImmediately = true;
    engine::Ref<ui::Button> level1Button, level2Button, level3Button, level4Button;
    bool autoWireByName = true;
    bool autoAssignDesktopSprites = true;  // no effect
    std::shared_ptr<ui::Sprite> level1SelectedSprite, level2SelectedSprite, level3SelectedSprite, level4SelectedSprite;
    std::shared_ptr<ui::Sprite> level1UnselectedSprite, level2UnselectedSprite, level3UnselectedSprite,
        level4UnselectedSprite;

    // After every change of level; UserLevelChanged only after a click, after LevelChanged.
    engine::Event<int> LevelChanged;
    engine::Event<int> UserLevelChanged;

    int CurrentLevel() const { return currentLevel_; }
    const std::string& LevelStoreKey() const { return levelStoreKey; }
    void SetLevel(int level);
    // A blank key is ignored.
    void SetLevelStoreKey(std::string_view key, bool applySavedLevel);
    static int GetSavedLevel(std::string_view key, int fallbackLevel);
    static int ClampLevel(int level);

protected:
    void OnCloned(const engine::CloneMap& map) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // Level L at index L - 1.
    engine::Ref<ui::Button>& ButtonOf(int index);
    const std::shared_ptr<ui::Sprite>& SelectedSpriteOf(int index) const;
    const std::shared_ptr<ui::Sprite>& UnselectedSpriteOf(int index) const;
    void FindButtons();
    void PrepareButtons();
    void BindClicks();
    void UnbindClicks();
    void ApplyLevel(int level, bool store);
    void ApplyButtonVisual(int index, bool selected);
    ui::Image* ButtonImage(ui::Button& button) const;
    void StoreDefaultWhenMissing();
    engine::Routine ApplySavedLevelAfterTwoFrames();

    int currentLevel_ = 4;
    engine::Coroutine deferredApplyRoutine_;
    ViewSubscriptions clickSubscriptions_;
};

}  // namespace virel::views
