/*
 * Exposes the scene's widgets, list containers and card templates as public Refs, with methods
 * that act on them. The list methods come in three kinds: builders that fill a container, rebuilds
 * that empty it first, and piecemeal updates that add, refresh or remove one card. As a Singleton
 * it is reached from elsewhere through Instance(), for example by the scent delete button. The
 * containers hold the only record of which cards exist, so a card's position is its identity.
 */
#pragma once
// The older app's switchboard (pop-ups, background theme, footer, top menu, timeline outline
// state, save-scene inputs, the hand-over to full-screen playback) and the builder of every
// library list: media library, Explore, My Scenes, Bookmarks, My Scents and the user scents of
// the scent library. In My Scenes and Bookmarks child i of the container is the card of entry i.
#include <memory>
#include <string>

#include "admin/shell/AppStateMachine.h"
#include "admin/shell/Media.h"
#include "firmware/Singleton.h"
#include "platform/engine/Object.h"
#include "platform/ui/controls/Dropdown.h"
#include "platform/ui/controls/InputField.h"
#include "platform/ui/graphics/Graphic.h"
#include "platform/ui/rect/RectTransform.h"

namespace virel::admin {

class StaticFooterTransitioner;
class ScenePreview;

// Describes what the timeline holds. UpdateTimelineState maps each value to a full set of visible
// and interactable widgets.
enum class TimelineState { Clear = 0, AddedMedia = 1, AddedScents = 2 };

class UIManager final : public engine::Component, public firmware::Singleton<UIManager> {
    VIREL_COMPONENT("Kyt.UIManager")
public:
    engine::Ref<ui::Graphic> dynamicBackground;
    ui::Color lightModeColor{1, 1, 1, 1}, darkModeColor{0, 0, 0, 1};
    engine::Ref<engine::GameObject> savePopUp, deleteSceneModal, resetDataPopUp, overWritePopUp, discardPopUp,
        loadingPopUp, discardScentPopUp, fullscreenScentPreview;
    engine::Ref<engine::GameObject> topMenu;
    engine::Ref<StaticFooterTransitioner> _staticFooter;
    // The save and cancel buttons are held as game objects because their methods look up
    // TimelineSaveButton and TimelineCancelButton on them; without that component the call does
    // nothing.
    engine::Ref<engine::GameObject> timelineSaveButton, timelineCancelButton, mediaTimelineOutline,
        scentTimelineOutline;
    engine::Ref<ui::Button> timelineAddMediaButton, timelineAddScentButton, timelineAddScentBackgroundButton;
    engine::Ref<ui::InputField> sceneNameInput;
    engine::Ref<ui::Dropdown> categoryDropdown;
    engine::Ref<engine::GameObject> ScentEditorDelete, ScentEditorSpacer, MyScents;

    // Lists.
    engine::Ref<ui::RectTransform> VideoLibraryUI, AudioLibraryUI;
    engine::Ref<engine::GameObject> videoPreviewElement, audioPreviewElement;
    // New scenes enter at child 0, in step with the front of MyScenes. Anything else put into this
    // container would shift the index that UpdateEditedScene relies on.
    engine::Ref<ui::RectTransform> MySceneLibraryUI;
    engine::Ref<engine::GameObject> noScenesWarning;
    engine::Ref<ui::RectTransform> UserScentLibraryUI;
    // userScentPreviewElement is cloned once per saved scent, newScentElement once per build as
    // the closing card.
    engine::Ref<engine::GameObject> userScentPreviewElement, newScentElement;
    engine::Ref<engine::GameObject> myScenePreviewElement;
    engine::Ref<ui::RectTransform> MyScentRoot;
    // The template for the My Scents cards. Inside this class the field hides the component type
    // of the same name, which is why the code writes admin::MyScentPreview for the type.
    engine::Ref<engine::GameObject> MyScentPreview;
    engine::Ref<ui::RectTransform> exploreScenesRoot, bookmarkRoot;
    engine::Ref<ui::RectTransform> kytLibraryScentsRoot;
    engine::Ref<engine::GameObject> kytLibraryScentElement;

    void SetSaveScenePopUpActive(bool on) { Show(savePopUp, on); }
    void SetDeleteSceneModalActive(bool on) { Show(deleteSceneModal, on); }
    void SetResetDataPopUp(bool on) { Show(resetDataPopUp, on); }
    void SetOverwritePopUpActive(bool on) { Show(overWritePopUp, on); }
    void SetDiscardScenePopUpActive(bool on) { Show(discardPopUp, on); }
    void SetLoadingPopUpActive(bool on) { Show(loadingPopUp, on); }
    void SetDiscardScentActive(bool on) { Show(discardScentPopUp, on); }
    void SetFullscreenMediaPopUpActive(bool on) { Show(fullscreenScentPreview, on); }
    // The overload is picked by the clip's type; both go to the same FullscreenMediaPlayback
    // component on fullscreenScentPreview.
    void ShowFullscreenVideoScentPreview(std::shared_ptr<const media::VideoClip> clip, const Kyt::Data::OMD& scene);
    void ShowFullscreenVideoScentPreview(std::shared_ptr<const audio::AudioClip> clip, const Kyt::Data::OMD& scene);
    void TurnOnTopMenu() { Show(topMenu, true); }
    void TurnOffTopMenu() { Show(topMenu, false); }
    void SetBackgroundTheme(ThemeState theme);
    void SetFooterActive(bool show);
    // Needs a live TimelineManager, since the state is kept there and not in this class.
    void UpdateTimelineState(TimelineState state);
    // The editor's state as last set.
    TimelineState CurrentTimelineState() const;
    void SetTimelineSaveButtonActive(bool on);
    void NotifyTimelineHasPendingChanges(bool pending);
    // More than a getter: it also raises the input field's onEndEdit, so each call runs those
    // listeners.
    std::string GetSavedSceneName();
    Kyt::Data::CategoryType GetSavedSceneCategory() const;
    void ScentEditorCancelDeleteReset();

    // Builds.
    void PrepareMediaLibraryVisuals();
    void AddVideoPreviewElement(const KytMedia& media);
    void AddAudioPreviewElement(const KytMedia& media);
    void InitializeBrandedLibrary();
    void InitializeUserPublishedLibrary();
    void InitializeKytLibraryFormulas();
    void InitializeUserSceneLibrary();
    void InitializeMyScentPreviews();
    void InitializeUserFormulas();
    void InitializeBookmarksLibrary();
    // Rebuilds.
    void ReinitalizeExplore();
    void ReinitalizeUserScenes();
    void ReinitalizeBookmarks();
    void ReinitializeFormulas();
    void ClearUserContent();
    // Piecemeal updates.
    void AddNewSceneToSceneLibrary();
    // Takes an index into MyScenes, which is also the child index of the card.
    void UpdateEditedScene(int sceneIndex);
    void AddNewBookmark();
    // Takes an index into BookmarkedScenes as it was before the removal; later cards move down by
    // one.
    void RemoveBookmarkAtIndex(int index);
    void AddNewUserScent();
    // Takes an index into UserScents and refreshes the matching card in both scent lists.
    void UpdateExistingScent(int index);

    // The category's value name ("MemoryBoosting"), as the cards show it before their start.
    static std::string CategoryName(Kyt::Data::CategoryType category);
    // Month first, as in 03/09/2024; used as the date on Explore cards in place of the scene's own
    // DateCreated.
    static std::string Today();

protected:
    // Ties the top menu to this component: it is hidden while the manager is enabled and comes
    // back when it is disabled.
    void OnEnable() override { TurnOffTopMenu(); }
    void OnDisable() override { TurnOnTopMenu(); }
    void Start() override;

private:
    // Lets the pop-up setters run when a scene has no such object assigned.
    static void Show(const engine::Ref<engine::GameObject>& object, bool on) {
        if (object) object->SetActive(on);
    }
    // Says whether a scene card may borrow the app's fallback username and icon.
    enum class Fallbacks { Use, None };
    // The container is a reference, so callers check their Ref before the call. nameSpawn renames
    // the clone to "spawn"; only the published user scenes in Explore ask for it.
    ScenePreview* AddSceneCard(ui::RectTransform& container, const Kyt::Data::OMD& scene, const std::string& date,
                               Fallbacks fallbacks, bool userScene, bool nameSpawn = false);
    void SetupSceneCard(ScenePreview& card, const Kyt::Data::OMD& scene, const std::string& date, Fallbacks fallbacks,
                        bool userScene);
    // Detaches the children at once, so the container can be refilled straight after the call.
    static void DestroyChildren(ui::RectTransform* container);
    static engine::GameObject* Spawn(engine::GameObject* templateObject, ui::RectTransform* container);
};

}  // namespace virel::admin
