/*
 * Every change of level, whether from a click, SetLevel or the stored value, runs through
 * ApplyLevel, which clamps it, redraws all four buttons, stores it when asked and then raises
 * LevelChanged. Awake and OnEnable look for the buttons before they restyle them, because
 * restyling and click binding skip a slot without a button. The stored level is not shown at once:
 * OnEnable starts a coroutine that applies it two frames later, and OnDisable stops that coroutine
 * and drops the click handlers.
 */
#include "views/scentlab/ScentIntensityLevelController.h"

#include "platform/engine/Clone.h"
#include "platform/engine/Text.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/events/EventSystem.h"
#include "platform/ui/graphics/Image.h"

namespace virel::views {

using engine::GameObject;

namespace {

// Both name tables are indexed by level - 1, like the switches below; FindButtons tries the
// partial names only as a second choice.
constexpr const char* kExactNames[] = {"btn - Button Level 1 Scent Inten", "btn - Button Level 2 Scent Inten",
                                       "btn - Button Level 3 Scent Inten", "btn - Button Level 4 Scent Inten"};
constexpr const char* kPartialNames[] = {"Level 1 Scent Inten", "Level 2 Scent Inten", "Level 3 Scent Inten",
                                         "Level 4 Scent Inten"};

// Compares the squared distance, which saves a square root: 1e-10 stands for a distance of
// 0.00001. A change of 0.001 in one component gives 1e-6 and counts as different, while rounding
// noise does not.
bool Differs(engine::Color a, engine::Color b) {
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da >= 1e-10f;
}

bool Differs(engine::Vector3 a, engine::Vector3 b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz >= 1e-10f;
}

}  // namespace

// Returns the field itself, so FindButtons can fill it and OnCloned can remap it. Index 3 falls to
// the default branch; callers pass 0 to 3.
engine::Ref<ui::Button>& ScentIntensityLevelController::ButtonOf(int index) {
    switch (index) {
        case 0: return level1Button;
        case 1: return level2Button;
        case 2: return level3Button;
        default: return level4Button;
    }
}

const std::shared_ptr<ui::Sprite>& ScentIntensityLevelController::SelectedSpriteOf(int index) const {
    switch (index) {
        case 0: return level1SelectedSprite;
        case 1: return level2SelectedSprite;
        case 2: return level3SelectedSprite;
        default: return level4SelectedSprite;
    }
}

const std::shared_ptr<ui::Sprite>& ScentIntensityLevelController::UnselectedSpriteOf(int index) const {
    switch (index) {
        case 0: return level1UnselectedSprite;
        case 1: return level2UnselectedSprite;
        case 2: return level3UnselectedSprite;
        default: return level4UnselectedSprite;
    }
}

// Values below the range become 1 and values above it 4, so -3 gives 1 and 9 gives 4.
int ScentIntensityLevelController::ClampLevel(int level) { return level > 4 ? 4 : (level < 2 ? 1 : level); }

// The clamp covers the fallback as well as a stored number outside 1 to 4.
int ScentIntensityLevelController::GetSavedLevel(std::string_view key, int fallbackLevel) {
    return ClampLevel(storage::Prefs::GetInt(key, fallbackLevel));
}

// ---- buttons ----

void ScentIntensityLevelController::FindButtons() {
    if (!autoWireByName) return;
    for (int i = 0; i < LevelCount; ++i) {
        engine::Ref<ui::Button>& button = ButtonOf(i);
        // A button that is already set is kept; the name search fills empty slots only.
        if (button) continue;
        GameObject* exact = nullptr;
        GameObject* partial = nullptr;
        gameObject().VisitSubtree(true, [&](GameObject& go) {
            if (go.name() == kExactNames[i]) {
                exact = &go;
                return false;
            }
            if (!partial && go.name().find(kPartialNames[i]) != std::string::npos) partial = &go;
            return true;
        });
        // An exact name wins even when a partial match was met earlier in the walk.
        GameObject* found = exact ? exact : partial;
        if (found) button = found->GetComponent<ui::Button>();
    }
}

// Picks the image to draw on: the button's own target first, then an Image on an object below it,
// and last the Image on the button object itself. The walk passes over the button object so that
// this order holds.
ui::Image* ScentIntensityLevelController::ButtonImage(ui::Button& button) const {
    if (ui::Image* target = button.image()) return target;
    ui::Image* found = nullptr;
    button.gameObject().VisitSubtree(true, [&](GameObject& go) {
        if (&go != &button.gameObject()) found = go.GetComponent<ui::Image>();
        return found == nullptr;
    });
    return found ? found : button.gameObject().GetComponent<ui::Image>();
}

void ScentIntensityLevelController::PrepareButtons() {
    for (int i = 0; i < LevelCount; ++i) {
        ui::Button* button = ButtonOf(i).Get();
        ui::Image* image = button ? ButtonImage(*button) : nullptr;
        if (!image) continue;
        button->targetGraphic = image;
        // With its own transition left on, the button could change the look that ApplyButtonVisual
        // sets.
        button->transition = ui::Selectable::Transition::None;
        if (UnselectedSpriteOf(i)) image->sprite = UnselectedSpriteOf(i);
        // No button looks selected from here until ApplyLevel puts the override sprite back on one
        // of them.
        image->overrideSprite = nullptr;
        image->color = engine::Color::white;
        image->transform().localScale = {1, 1, 1};
    }
}

void ScentIntensityLevelController::ApplyButtonVisual(int index, bool selected) {
    ui::Button* button = ButtonOf(index).Get();
    ui::Image* image = button ? ButtonImage(*button) : nullptr;
    if (!image) return;
    if (button->targetGraphic.Get() != image) button->targetGraphic = image;
    if (button->transition != ui::Selectable::Transition::None) button->transition = ui::Selectable::Transition::None;
    // The normal sprite comes from the settings, else from the button's disabled sprite, else it
    // stays as it is. The selected look lies over it as an override, so deselecting only has to
    // clear the override. Each property is compared first and written only when it differs.
    std::shared_ptr<ui::Sprite> normal = UnselectedSpriteOf(index);
    if (!normal) normal = button->spriteState.disabledSprite;
    if (!normal) normal = image->sprite;
    if (image->sprite != normal) image->sprite = normal;
    std::shared_ptr<ui::Sprite> over;
    if (selected) {
        over = SelectedSpriteOf(index);
        if (!over) over = button->spriteState.selectedSprite;
    }
    if (image->overrideSprite != over) image->overrideSprite = over;
    if (Differs(image->color, engine::Color::white)) image->color = engine::Color::white;
    if (Differs(image->transform().localScale, {1, 1, 1})) image->transform().localScale = {1, 1, 1};
}

void ScentIntensityLevelController::BindClicks() {
    // Clearing first keeps a second call from leaving two handlers on one button.
    UnbindClicks();
    for (int i = 0; i < LevelCount; ++i) {
        ui::Button* button = ButtonOf(i).Get();
        if (!button) continue;
        const int level = i + 1;
        clickSubscriptions_.Add(button->onClick.Subscribe(*this, [this, level] {
            ApplyLevel(level, true);
            // Reads currentLevel_ again, so if a LevelChanged listener has set another level, that
            // later one is reported. A click on the level already chosen raises both events too.
            UserLevelChanged.Raise(currentLevel_);
        }));
    }
}

void ScentIntensityLevelController::UnbindClicks() { clickSubscriptions_.Clear(); }

// ---- levels ----

void ScentIntensityLevelController::ApplyLevel(int level, bool store) {
    // Set before the drawing, storing and raising below, so a listener that asks CurrentLevel gets
    // the new value.
    currentLevel_ = ClampLevel(level);
    ui::Button* selected = ButtonOf(currentLevel_ - 1).Get();
    if (ui::EventSystem* events = ui::EventSystem::current(); selected && events && selected->gameObject().activeInHierarchy())
        events->SetSelectedGameObject(&selected->gameObject());
    for (int i = 0; i < LevelCount; ++i) ApplyButtonVisual(i, i == currentLevel_ - 1);
    // Callers that have just read the level from the store pass false, which avoids writing the
    // same value back.
    if (store) {
        storage::Prefs::SetInt(levelStoreKey, currentLevel_);
        if (saveImmediately) storage::Prefs::Save();
    }
    LevelChanged.Raise(currentLevel_);
}

void ScentIntensityLevelController::SetLevel(int level) { ApplyLevel(level, true); }

void ScentIntensityLevelController::StoreDefaultWhenMissing() {
    if (storage::Prefs::HasKey(levelStoreKey)) return;
    storage::Prefs::SetInt(levelStoreKey, ClampLevel(defaultLevel));
    if (saveImmediately) storage::Prefs::Save();
}

// The default is stored under the new key before the level is read. Without applySavedLevel, the
// buttons and currentLevel_ keep the level they had under the old key.
void ScentIntensityLevelController::SetLevelStoreKey(std::string_view key, bool applySavedLevel) {
    if (engine::text::IsBlank(key)) return;
    levelStoreKey = std::string(key);
    StoreDefaultWhenMissing();
    if (applySavedLevel) ApplyLevel(GetSavedLevel(levelStoreKey, defaultLevel), false);
}

engine::Routine ScentIntensityLevelController::ApplySavedLevelAfterTwoFrames() {
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    // Cleared before ApplyLevel raises its event, so a listener that disables this selector does
    // not make OnDisable stop the routine that is running.
    deferredApplyRoutine_ = {};
    // The key is read only now, so one set during the two frames is the one that counts.
    ApplyLevel(GetSavedLevel(levelStoreKey, defaultLevel), false);
}

// ---- life cycle ----

void ScentIntensityLevelController::OnCloned(const engine::CloneMap& map) {
    // The copied references still point at the original's buttons and must be moved to the clone's
    // own.
    for (int i = 0; i < LevelCount; ++i) map.Remap(ButtonOf(i));
    deferredApplyRoutine_ = {};
}

void ScentIntensityLevelController::Awake() {
    FindButtons();
    PrepareButtons();
    StoreDefaultWhenMissing();
}

void ScentIntensityLevelController::OnEnable() {
    FindButtons();
    PrepareButtons();
    BindClicks();
    // Stops an apply that is still waiting, so only one is pending at a time.
    if (deferredApplyRoutine_) StopCoroutine(deferredApplyRoutine_);
    deferredApplyRoutine_ = StartCoroutine(ApplySavedLevelAfterTwoFrames());
}

void ScentIntensityLevelController::OnDisable() {
    if (deferredApplyRoutine_) StopCoroutine(deferredApplyRoutine_);
    deferredApplyRoutine_ = {};
    UnbindClicks();
}

}  // namespace virel::views
