/*
 * Fills the library lists with cards cloned from templates and switches the older app's shared
 * widgets. Start builds the lists once from the media library, the presets and SavedDataManager;
 * afterwards callers either rebuild a list (empty the container, then build again) or change a
 * single card. The single-card methods find a card by its position, so the order of children has
 * to follow the order of the saved entries. They read the saved data and do not change it, so the
 * data must be updated before they are called. Unassigned widgets and templates are skipped.
 */
#include "admin/shell/UIManager.h"

#include "admin/data/SavedDataManager.h"
#include "admin/editor/FullscreenMediaPlayback.h"
#include "admin/editor/TimelineManager.h"
#include "admin/shell/AppManager.h"
#include "admin/shell/MainPanels.h"
#include "admin/shell/ScenePreview.h"
#include "admin/shell/ScentCards.h"
#include <optional>

#include "platform/engine/Clone.h"
#include "platform/engine/Log.h"
#include "platform/engine/WallClock.h"
#include "platform/ui/tween/Tween.h"

namespace virel::admin {

using engine::Debug;
using Kyt::Data::CategoryType;
using Kyt::Data::OMD;

namespace {

// Indexed by the numeric value of CategoryType, so the order must follow the enum: "Sleep" sits at
// 7, "MemoryBoosting" at 8. The limit of 10 in CategoryName and GetSavedSceneCategory is this
// table's length and has to change with it.
constexpr const char* kCategoryNames[] = {"Focus",      "Relaxation", "Motivation", "Positivity",     "Joy",
                                          "Energize",   "Confidence", "Sleep",      "MemoryBoosting", "None"};

}  // namespace

// A value outside 0 to 9 gives "None" instead of reading past the table; 12, for example, fails
// the range check.
std::string UIManager::CategoryName(CategoryType category) {
    const int i = static_cast<int>(category);
    return i >= 0 && i < 10 ? kCategoryNames[i] : "None";
}

std::string UIManager::Today() { return engine::WallClock::Now().ToString("MM/dd/yyyy"); }

// The branded scenes go in before the user's published ones because both builders append to
// exploreScenesRoot. Apart from InitializeMyScentPreviews, the list builders do not empty their
// container, so calling one again on a filled list doubles its cards; use the rebuild methods for
// that.
void UIManager::Start() {
    PrepareMediaLibraryVisuals();
    InitializeBrandedLibrary();
    InitializeUserPublishedLibrary();
    InitializeKytLibraryFormulas();
    InitializeUserSceneLibrary();
    InitializeMyScentPreviews();
    InitializeUserFormulas();
    InitializeBookmarksLibrary();
}

// Hands over the clip and the scene only; making the pop-up visible is the job of
// SetFullscreenMediaPopUpActive. The clip is moved on, so this method keeps no share in it.
void UIManager::ShowFullscreenVideoScentPreview(std::shared_ptr<const media::VideoClip> clip, const OMD& scene) {
    if (!fullscreenScentPreview) return;
    if (auto* playback = fullscreenScentPreview->GetComponent<FullscreenMediaPlayback>())
        playback->SetupPlayingVideo(std::move(clip), scene);
}

void UIManager::ShowFullscreenVideoScentPreview(std::shared_ptr<const audio::AudioClip> clip, const OMD& scene) {
    if (!fullscreenScentPreview) return;
    if (auto* playback = fullscreenScentPreview->GetComponent<FullscreenMediaPlayback>())
        playback->SetupPlayingAudio(std::move(clip), scene);
}

// Fades to the new colour over 0.33 seconds. A theme other than Light or Dark starts no tween and
// leaves the background alone.
void UIManager::SetBackgroundTheme(ThemeState theme) {
    if (!dynamicBackground) return;
    if (theme == ThemeState::Light) ui::Tweens::ColorTo(*dynamicBackground, lightModeColor, 0.33f);
    if (theme == ThemeState::Dark) ui::Tweens::ColorTo(*dynamicBackground, darkModeColor, 0.33f);
}

void UIManager::SetFooterActive(bool show) {
    StaticFooterTransitioner* footer = _staticFooter.Get();
    if (!footer) return;
    if (show)
        footer->TransitionFooterEnter();
    else
        footer->TransitionFooterExit();
}

TimelineState UIManager::CurrentTimelineState() const { return TimelineManager::Instance()->CurrentTimelineState; }

void UIManager::SetTimelineSaveButtonActive(bool on) {
    if (timelineSaveButton)
        if (auto* save = timelineSaveButton->GetComponent<TimelineSaveButton>()) save->SetSaveReady(on);
}

void UIManager::NotifyTimelineHasPendingChanges(bool pending) {
    if (timelineCancelButton)
        if (auto* cancel = timelineCancelButton->GetComponent<TimelineCancelButton>()) cancel->SetPossibleDiscard(pending);
}

// Stores the state in TimelineManager, where CurrentTimelineState reads it back, and then sets the
// widgets to match. The widgets depend on the new state alone, not on the previous one, so states
// can be set in any order or repeated.
void UIManager::UpdateTimelineState(TimelineState state) {
    TimelineManager::Instance()->CurrentTimelineState = state;
    auto show = [](const engine::Ref<engine::GameObject>& object, bool on) {
        if (object) object->SetActive(on);
    };
    // The shown argument has three cases: true and false set the visibility, nullopt leaves it as
    // it is. The test on shown asks whether a value is present, so a passed false still reaches
    // SetActive and hides the button.
    auto button = [](const engine::Ref<ui::Button>& b, std::optional<bool> shown, bool interactable) {
        if (!b) return;
        if (shown) b->gameObject().SetActive(*shown);
        b->SetInteractable(interactable);
    };
    switch (state) {
        case TimelineState::Clear:
            Debug::Log("Clear");
            show(mediaTimelineOutline, true);
            show(scentTimelineOutline, true);
            button(timelineAddScentButton, false, false);
            if (timelineAddMediaButton) timelineAddMediaButton->gameObject().SetActive(true);
            // The background button only loses its interactability here; nullopt keeps it visible
            // or hidden as it was.
            button(timelineAddScentBackgroundButton, std::nullopt, false);
            break;
        case TimelineState::AddedMedia:
        case TimelineState::AddedScents:
            show(mediaTimelineOutline, false);
            // The only widget on which the two states differ: after AddedMedia the scent outline
            // stays up, after AddedScents both outlines are gone.
            show(scentTimelineOutline, state == TimelineState::AddedMedia);
            button(timelineAddScentButton, true, true);
            if (timelineAddMediaButton) timelineAddMediaButton->gameObject().SetActive(false);
            button(timelineAddScentBackgroundButton, std::nullopt, true);
            break;
    }
}

// Raises onEndEdit by hand, so its listeners run even if the user never left the field. The text
// is copied first, so the caller gets what was typed even if a listener changes the field. Without
// an input field the name is empty.
std::string UIManager::GetSavedSceneName() {
    if (!sceneNameInput) return {};
    const std::string text = sceneNameInput->text();
    sceneNameInput->onEndEdit.Raise(text);
    return text;
}

// Turns the chosen option's text back into a category, so the options may be listed in any order.
// A missing dropdown, an empty list, an index out of range or an unknown text all give None.
CategoryType UIManager::GetSavedSceneCategory() const {
    if (!categoryDropdown || categoryDropdown->options.empty()) return CategoryType::None;
    const int value = categoryDropdown->value();
    if (value < 0 || static_cast<size_t>(value) >= categoryDropdown->options.size()) return CategoryType::None;
    const std::string& text = categoryDropdown->options[static_cast<size_t>(value)].text;
    // The option has a space that the table entry "MemoryBoosting" lacks, so the loop below would
    // miss it. Other names match directly: "Sleep" is found at i = 7 and becomes the category with
    // value 7.
    if (text == "Memory Boosting") return CategoryType::MemoryBoosting;
    for (int i = 0; i < 10; ++i)
        if (text == kCategoryNames[i]) return static_cast<CategoryType>(i);
    return CategoryType::None;
}

void UIManager::ScentEditorCancelDeleteReset() {
    Show(ScentEditorDelete, false);
    Show(ScentEditorSpacer, true);
}

// Clones the template as a child of the container and activates the clone, so the template itself
// may stay inactive. Returns null if the template or container is missing; callers must check.
engine::GameObject* UIManager::Spawn(engine::GameObject* templateObject, ui::RectTransform* container) {
    if (!templateObject || !container) return nullptr;
    engine::GameObject* card = engine::Instantiate(templateObject, &container->transform());
    if (card) card->SetActive(true);
    return card;
}

void UIManager::DestroyChildren(ui::RectTransform* container) {
    if (!container) return;
    // Counts down because each detach shortens the child list: with 3 children it visits 2, 1, 0.
    // Counting up would skip every second child. Detaching also matters to a rebuild in the same
    // frame, which would otherwise still find the old cards ahead of the new ones.
    for (int i = container->transform().childCount(); i-- > 0;) {
        engine::GameObject& child = container->transform().GetChild(i)->gameObject();
        // Out of the list at once; destroyed at the end of the frame.
        child.transform().SetParent(nullptr);
        engine::Destroy(&child);
    }
}

// Fills a new card or refreshes an existing one. If the scene's media cannot be found the card
// stays untouched but remains in its list, so the cards after it keep their positions.
void UIManager::SetupSceneCard(ScenePreview& card, const OMD& scene, const std::string& date, Fallbacks fallbacks,
                               bool userScene) {
    const KytMedia* media = MediaManager::Instance()->GetSceneMedia(scene);
    if (!media) return;
    const AppManager* app = AppManager::Instance();
    std::string user = scene.username;
    std::shared_ptr<ui::Sprite> icon;
    // With Use, an empty username becomes the app's fallback name and the fallback icon is passed
    // whether or not the name was empty. With None, the name goes through as it is and the icon is
    // null.
    if (fallbacks == Fallbacks::Use) {
        if (user.empty()) user = app->fallbackUsername;
        icon = app->fallbackIcon;
    }
    // Binding first means SetupVisuals does not depend on the card's own start-up having run.
    card.BindParts();
    card.SetupVisuals(scene, scene.OMDSceneName, CategoryName(scene.CategoryType), DurationText(media->GetDuration()),
                      date, media->GetThumbnail(), icon, user, userScene);
}

// Appends one scene card to the end of the container. Returns null if nothing was spawned or the
// template has no ScenePreview; in the second case the clone still takes a place in the list.
ScenePreview* UIManager::AddSceneCard(ui::RectTransform& container, const OMD& scene, const std::string& date,
                                      Fallbacks fallbacks, bool userScene, bool nameSpawn) {
    engine::GameObject* object = Spawn(myScenePreviewElement.Get(), &container);
    if (!object) return nullptr;
    if (nameSpawn) object->SetName("spawn");
    ScenePreview* card = object->GetComponent<ScenePreview>();
    if (card) SetupSceneCard(*card, scene, date, fallbacks, userScene);
    return card;
}

// Media not marked publishToLibrary get no card. Everything that is not Audio goes to the video
// list.
void UIManager::PrepareMediaLibraryVisuals() {
    for (const KytMedia& media : MediaManager::Instance()->mediaLibrary) {
        if (!media.publishToLibrary) continue;
        if (media.CurrentMediaType == MediaType::Audio)
            AddAudioPreviewElement(media);
        else
            AddVideoPreviewElement(media);
    }
}

namespace {
// Finds the card's parts by object name, so renaming "mediaTitle", "durationText" or "thumbnail"
// in a template leaves that part unfilled without an error. When the media has no thumbnail, the
// template's own sprite stays.
void SetupMediaCard(engine::GameObject* card, const KytMedia& media, bool withThumbnail) {
    if (!card) return;
    if (auto* title = FindNamedComponent<ui::Label>(*card, "mediaTitle")) title->text = media.mediaTitle;
    if (auto* duration = FindNamedComponent<ui::Label>(*card, "durationText"))
        duration->text = DurationText(media.GetDuration());
    if (withThumbnail)
        if (auto* thumbnail = FindNamedComponent<ui::Image>(*card, "thumbnail"); thumbnail && media.GetThumbnail())
            thumbnail->sprite = media.GetThumbnail();
}
}  // namespace

void UIManager::AddVideoPreviewElement(const KytMedia& media) {
    SetupMediaCard(Spawn(videoPreviewElement.Get(), VideoLibraryUI.Get()), media, true);
}

void UIManager::AddAudioPreviewElement(const KytMedia& media) {
    SetupMediaCard(Spawn(audioPreviewElement.Get(), AudioLibraryUI.Get()), media, false);
}

// The date is formatted once, so all cards of one build show the same day.
void UIManager::InitializeBrandedLibrary() {
    if (!exploreScenesRoot) return;
    const std::string today = Today();
    for (const OMD& scene : PresetLibraryManager::Instance()->GetBrandedLibrary())
        AddSceneCard(*exploreScenesRoot, scene, today, Fallbacks::Use, false);
}

// Adds the published entries of MyScenes behind whatever Explore already holds. As unpublished
// scenes are skipped, a card's position here says nothing about its index in MyScenes.
void UIManager::InitializeUserPublishedLibrary() {
    if (!exploreScenesRoot) return;
    const std::string today = Today();
    for (const OMD& scene : SavedDataManager::Instance()->MyScenes)
        if (scene.IsPublished) AddSceneCard(*exploreScenesRoot, scene, today, Fallbacks::None, false, true);
}

void UIManager::InitializeKytLibraryFormulas() { PresetLibraryManager::Instance(); }

// With no saved scenes it returns before it touches noScenesWarning, which then keeps its state.
void UIManager::InitializeUserSceneLibrary() {
    const auto& scenes = SavedDataManager::Instance()->MyScenes;
    if (scenes.empty() || !MySceneLibraryUI) return;
    Show(noScenesWarning, false);
    for (const OMD& scene : scenes) AddSceneCard(*MySceneLibraryUI, scene, scene.DateCreated, Fallbacks::Use, true);
}

void UIManager::InitializeBookmarksLibrary() {
    if (!bookmarkRoot) return;
    for (const OMD& scene : SavedDataManager::Instance()->BookmarkedScenes)
        AddSceneCard(*bookmarkRoot, scene, scene.DateCreated, Fallbacks::Use, false);
}

// Empties its own container first, so it can be called again directly without doubling cards.
void UIManager::InitializeMyScentPreviews() {
    DestroyChildren(MyScentRoot.Get());
    for (const auto& formula : SavedDataManager::Instance()->UserScents)
        if (engine::GameObject* card = Spawn(MyScentPreview.Get(), MyScentRoot.Get()))
            if (auto* preview = card->GetComponent<admin::MyScentPreview>()) {
                preview->BindParts();
                preview->InitializeUserPreviewScent(formula.name, formula);
            }
}

void UIManager::InitializeUserFormulas() {
    for (const auto& formula : SavedDataManager::Instance()->UserScents)
        if (engine::GameObject* card = Spawn(userScentPreviewElement.Get(), UserScentLibraryUI.Get()))
            if (auto* preview = card->GetComponent<UserScentLibraryPreview>()) {
                preview->BindParts();
                preview->InitializeUserScentPreview(formula.name, formula);
            }
    // Added last, after the n scent cards, so those keep positions 0 to n-1 and this card sits at
    // n. Putting it first would shift every index used by UpdateExistingScent.
    Spawn(newScentElement.Get(), UserScentLibraryUI.Get());
}

void UIManager::ReinitalizeExplore() {
    DestroyChildren(exploreScenesRoot.Get());
    InitializeBrandedLibrary();
    InitializeUserPublishedLibrary();
}

// With no scenes left the container simply stays empty, since the builder returns early.
void UIManager::ReinitalizeUserScenes() {
    DestroyChildren(MySceneLibraryUI.Get());
    InitializeUserSceneLibrary();
}

void UIManager::ReinitalizeBookmarks() {
    DestroyChildren(bookmarkRoot.Get());
    InitializeBookmarksLibrary();
}

// Both lists show the same UserScents and are rebuilt together, so that one index means the same
// scent in each.
void UIManager::ReinitializeFormulas() {
    DestroyChildren(UserScentLibraryUI.Get());
    DestroyChildren(MyScentRoot.Get());
    InitializeUserFormulas();
    InitializeMyScentPreviews();
}

// Removes cards only; the saved data stays as it is. Explore is not emptied here, so published
// user scenes remain there until ReinitalizeExplore runs.
void UIManager::ClearUserContent() {
    DestroyChildren(MySceneLibraryUI.Get());
    DestroyChildren(UserScentLibraryUI.Get());
    DestroyChildren(MyScentRoot.Get());
    DestroyChildren(bookmarkRoot.Get());
}

// Expects the new scene at the front of MyScenes already. Its card moves to position 0, which
// pushes the older cards up by one, just as the entries were pushed, so card i still shows scene
// i.
void UIManager::AddNewSceneToSceneLibrary() {
    const auto& scenes = SavedDataManager::Instance()->MyScenes;
    if (scenes.empty() || !MySceneLibraryUI) return;
    if (noScenesWarning && noScenesWarning->activeInHierarchy()) noScenesWarning->SetActive(false);
    engine::GameObject* object = Spawn(myScenePreviewElement.Get(), MySceneLibraryUI.Get());
    if (!object) return;
    object->transform().SetSiblingIndex(0);
    if (auto* card = object->GetComponent<ScenePreview>())
        SetupSceneCard(*card, scenes.front(), scenes.front().DateCreated, Fallbacks::None, true);
    // Moves the list back to its origin so that the new first card is in view.
    MySceneLibraryUI->anchoredPosition = {0, 0};
}

// Refreshes the card in place, so its position is kept. The index is checked against both the
// saved scenes and the cards, since either may be shorter; an index that fails does nothing.
void UIManager::UpdateEditedScene(int sceneIndex) {
    const auto& scenes = SavedDataManager::Instance()->MyScenes;
    if (!MySceneLibraryUI || sceneIndex < 0 || static_cast<size_t>(sceneIndex) >= scenes.size() ||
        sceneIndex >= MySceneLibraryUI->transform().childCount())
        return;
    engine::GameObject& child = MySceneLibraryUI->transform().GetChild(sceneIndex)->gameObject();
    if (auto* card = child.GetComponent<ScenePreview>())
        SetupSceneCard(*card, scenes[static_cast<size_t>(sceneIndex)], scenes[static_cast<size_t>(sceneIndex)].DateCreated,
                       Fallbacks::None, true);
}

// Unlike scenes and scents, a new bookmark is taken from the back of its list and its card is
// appended, which keeps the two orders equal.
void UIManager::AddNewBookmark() {
    const auto& bookmarks = SavedDataManager::Instance()->BookmarkedScenes;
    if (bookmarks.empty() || !bookmarkRoot) return;
    AddSceneCard(*bookmarkRoot, bookmarks.back(), bookmarks.back().DateCreated, Fallbacks::Use, false);
}

// Detaching closes the gap at once: removing card 1 of 4 moves cards 2 and 3 to positions 1 and 2.
// The positions match BookmarkedScenes only when the same entry is taken out there too.
void UIManager::RemoveBookmarkAtIndex(int index) {
    if (!bookmarkRoot || index < 0 || index >= bookmarkRoot->transform().childCount()) return;
    engine::GameObject& child = bookmarkRoot->transform().GetChild(index)->gameObject();
    child.transform().SetParent(nullptr);
    engine::Destroy(&child);
}

// Expects the new scent at the front of UserScents. One card goes to position 0 of each list, so
// indices stay equal in both and the new-scent card stays last in the library.
void UIManager::AddNewUserScent() {
    const auto& scents = SavedDataManager::Instance()->UserScents;
    if (scents.empty()) return;
    if (engine::GameObject* card = Spawn(userScentPreviewElement.Get(), UserScentLibraryUI.Get())) {
        card->transform().SetSiblingIndex(0);
        if (auto* preview = card->GetComponent<UserScentLibraryPreview>()) {
            preview->BindParts();
            preview->InitializeUserScentPreview(scents.front().name, scents.front());
        }
    }
    if (engine::GameObject* card = Spawn(MyScentPreview.Get(), MyScentRoot.Get())) {
        card->transform().SetSiblingIndex(0);
        if (auto* preview = card->GetComponent<admin::MyScentPreview>()) {
            preview->BindParts();
            preview->InitializeUserPreviewScent(scents.front().name, scents.front());
        }
    }
    if (UserScentLibraryUI) UserScentLibraryUI->anchoredPosition = {0, 0};
    if (MyScentRoot) MyScentRoot->anchoredPosition = {0, 0};
}

// The check against UserScents also keeps the new-scent card out of reach: with 3 scents the
// library has 4 children, but index 3 is refused. Each container is then checked on its own, so
// one missing or shorter list does not stop the other from being updated.
void UIManager::UpdateExistingScent(int index) {
    const auto& scents = SavedDataManager::Instance()->UserScents;
    if (index < 0 || static_cast<size_t>(index) >= scents.size()) return;
    const auto& formula = scents[static_cast<size_t>(index)];
    if (UserScentLibraryUI && index < UserScentLibraryUI->transform().childCount())
        if (auto* preview = UserScentLibraryUI->transform().GetChild(index)->gameObject().GetComponent<UserScentLibraryPreview>())
            preview->InitializeUserScentPreview(formula.name, formula);
    if (MyScentRoot && index < MyScentRoot->transform().childCount())
        if (auto* preview = MyScentRoot->transform().GetChild(index)->gameObject().GetComponent<admin::MyScentPreview>())
            preview->InitializeUserPreviewScent(formula.name, formula);
}

}  // namespace virel::admin
