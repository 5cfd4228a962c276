/*
 * Collects the editor's media and scent blocks into a scene, stores it, and connects the editor's
 * buttons to saving, clearing and deleting. Both ways of saving build the scene with BuildScene: a
 * new one is added to the library, while an edited one replaces the entry at indexToEdit through
 * StoreOverExisting, after a question if it would lose content. The buttons act through the shared
 * manager instances and report the new timeline state to UIManager, which ScentTimeline reads when
 * it is enabled.
 */
#include "admin/editor/TimelineManager.h"

#include <filesystem>

#include "admin/data/SavedDataManager.h"
#include "admin/editor/MediaPlaybackManager.h"
#include "admin/editor/ScentPlaybackManager.h"
#include "admin/editor/ScentTimeline.h"
#include "admin/editor/TimelineSlider.h"
#include "admin/shell/AppManager.h"
#include "admin/shell/NoticePopUp.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Log.h"

namespace virel::admin {

using engine::Debug;
using Kyt::Data::MediaType;
using Kyt::Data::OMD;

// Returns nothing unless the current media is video or audio. Publication state, user name and
// avatar are left for the caller to fill in, since they differ between a new scene and an
// overwritten one.
std::optional<OMD> TimelineManager::BuildScene(std::string name, Kyt::Data::CategoryType category) const {
    MediaPlaybackManager* media = MediaPlaybackManager::Instance();
    OMD scene;
    scene.OMDSceneName = std::move(name);
    scene.CategoryType = category;
    if (ScentTimeline* timeline = ScentPlaybackManager::Instance()->scentTimeline)
        for (const ScentBlock* block : timeline->GetScentBlocks()) scene.TimedOdors.push_back(block->timedOdor);
    scene.MediaType = media->CurrentMediaType;
    if (media->CurrentMediaType == MediaType::Video) {
        const media::VideoPlayer* player = media->GetVideoPlayer();
        std::string path;
        if (player && player->source == media::VideoSource::Url) {
            constexpr std::string_view kScheme = "file://";
            path = player->url.starts_with(kScheme) ? player->url.substr(kScheme.size()) : player->url;
            scene.MediaFileName = std::filesystem::path(path).stem().string();
        } else if (player && player->clip) {
            scene.MediaFileName = player->clip->name();
            // A clip unknown to the media library still gives the scene its name, but leaves path,
            // extension and directory empty.
            if (const KytMedia* entry = MediaManager::Instance()->GetMediaByClip(*player->clip)) path = entry->FilePath;
        }
        scene.MediaFileExtension = std::filesystem::path(path).extension().string();
        scene.MediaDirectory = path;
    } else if (media->CurrentMediaType == MediaType::Audio) {
        const audio::AudioSource* source = media->GetAudioSource();
        scene.MediaFileName = source && source->clip ? source->clip->name() : std::string();
        scene.MediaFileExtension = ".extension";
        scene.MediaDirectory = "Audio directory";
    } else {
        return std::nullopt;
    }
    scene.DateCreated = UIManager::Today();
    scene.userContent = true;
    return scene;
}

void TimelineManager::SaveNewScene() {
    UIManager* ui = UIManager::Instance();
    const std::string name = ui->GetSavedSceneName();
    const auto category = ui->GetSavedSceneCategory();
    // Both name checks run before the pop-up is closed, so after a refusal it stays open for
    // another name.
    if (name.empty()) {
        Debug::Log("Cannot save an empty scene");
        return;
    }
    SavedDataManager* data = SavedDataManager::Instance();
    // Names have to be unique because TryDeleteScene finds a scene's bookmark by name alone.
    if (data->CheckForExistingSceneName(name)) {
        Debug::Log("This scene already exists, denying");
        return;
    }
    auto scene = BuildScene(name, category);
    ui->SetSaveScenePopUpActive(false);
    // With no video or audio the pop-up has closed and nothing is stored.
    if (!scene) return;
    Debug::Log(scene->MediaType == MediaType::Video ? "Saving video" : "Saving audio");
    AppManager* app = AppManager::Instance();
    scene->IsPublished = false;
    scene->username = app->Username;
    scene->userAvatar = app->userIcon ? app->userIcon->texture : nullptr;
    data->SaveOMDToLibrary(*scene);
    ui->AddNewSceneToSceneLibrary();
}

void TimelineManager::SaveExistingScene() {
    SavedDataManager* data = SavedDataManager::Instance();
    if (indexToEdit < 0 || static_cast<size_t>(indexToEdit) >= data->MyScenes.size()) return;
    const OMD old = data->MyScenes[static_cast<size_t>(indexToEdit)];
    // Overwriting keeps the stored name and category; only the media, cues and date come from the
    // editor.
    auto scene = BuildScene(old.OMDSceneName, old.CategoryType);
    UIManager* ui = UIManager::Instance();
    ui->SetOverwritePopUpActive(false);
    if (!scene) return;
    // A version without its media or its scents replaces the stored one only once the user says so.
    const bool noMedia = scene->MediaFileName.empty();
    // Counts as a loss only if the stored scene had scents, so one that was always without them is
    // saved with no question.
    const bool lostCues = scene->TimedOdors.empty() && !old.TimedOdors.empty();
    if (noMedia || lostCues) {
        // The answer arrives later, so the index and the built scene are copied into the callback.
        // Changes to indexToEdit or the editor in the meantime do not alter what gets stored.
        const int index = indexToEdit;
        std::string loses = noMedia ? "no video or audio" : "no scents";
        if (noMedia && lostCues) loses = "no video or audio and no scents";
        // With 3 stored scents and none now, the text reads "This version has no scents.
        // Overwriting replaces the saved scene and its 3 scents."
        NoticePopUp::Confirm("Overwrite \"" + old.OMDSceneName + "\"?",
                             "This version has " + loses + ". Overwriting replaces the saved scene" +
                                 (old.TimedOdors.empty() ? "." : " and its " + std::to_string(old.TimedOdors.size()) + " scents."),
                             "Overwrite", [index, scene = *scene] { TimelineManager::Instance()->StoreOverExisting(index, scene); });
        return;
    }
    StoreOverExisting(indexToEdit, *scene);
}

void TimelineManager::StoreOverExisting(int index, OMD scene) {
    SavedDataManager* data = SavedDataManager::Instance();
    // Checked again because the list may have shrunk while the question was open.
    if (index < 0 || static_cast<size_t>(index) >= data->MyScenes.size()) return;
    const OMD& old = data->MyScenes[static_cast<size_t>(index)];
    Debug::Log(scene.MediaType == MediaType::Video ? "Saving video" : "Saving audio");
    // These must be copied before the replacement below: old refers to the very entry that is
    // about to be overwritten.
    scene.IsPublished = old.IsPublished;
    scene.username = old.username;
    scene.userAvatar = old.userAvatar;
    data->ReplaceOMDAtIndex(scene, index);
    UIManager::Instance()->UpdateEditedScene(index);
    // Editing ends only once the scene is stored; declining the question leaves the flag as it
    // was.
    isEditingScene = false;
}

void TimelineSaveButton::SetSaveReady(bool ready) {
    if (auto* button = gameObject().GetComponent<ui::Button>()) button->SetInteractable(ready);
    if (saveText) saveText->color = ready ? readyToSaveColor : disabledColor;
}

void TimelineCancelButton::OnEnable() {
    // Handlers are dropped before adding one, so a button enabled several times still acts once
    // per click. The other buttons below do the same.
    clicks_.Clear();
    clicks_.Add(gameObject().GetComponent<ui::Button>(), *this, [this] { Cancel(); });
}

void TimelineCancelButton::Cancel() {
    if (possibleDiscard && DiscardChangesPopUp) DiscardChangesPopUp->SetActive(true);
}

// One click has two possible outcomes: with changes pending the navigation is switched off and
// Cancel opens the discard pop-up; without them Cancel does nothing and the navigation works.
void TimelineCancelButton::SetPossibleDiscard(bool pending) {
    possibleDiscard = pending;
    if (navigationButton) navigationButton->SetEnabled(!pending);
}

void SaveButton::OnEnable() {
    clicks_.Clear();
    clicks_.Add(gameObject().GetComponent<ui::Button>(), *this, [] { TimelineManager::Instance()->SaveNewScene(); });
}

void OverwriteButton::OnEnable() {
    clicks_.Clear();
    clicks_.Add(gameObject().GetComponent<ui::Button>(), *this, [] { TimelineManager::Instance()->SaveExistingScene(); });
}

namespace {

// The editor's media and picture gone and its blocks removed.
void ClearEditorMedia(bool picture) {
    MediaPlaybackManager* media = MediaPlaybackManager::Instance();
    media->ClearSceneMedia();
    // Starting a new scene clears the picture as well; discarding leaves it.
    if (picture) media->ClearRenderTexture();
    if (ScentTimeline* timeline = ScentPlaybackManager::Instance()->scentTimeline) timeline->ClearScentTimeline();
}

}  // namespace

void CreateSceneButton::OnEnable() {
    clicks_.Clear();
    clicks_.Add(gameObject().GetComponent<ui::Button>(), *this, [this] { ClearTimelineScene(); });
}

void CreateSceneButton::ClearTimelineScene() {
    // Dropping the editing flag makes what follows count as a new scene rather than a change to a
    // stored one.
    TimelineManager::Instance()->isEditingScene = false;
    ClearEditorMedia(true);
    if (TimelineSlider* slider = MediaPlaybackManager::Instance()->timelineSlider.Get()) slider->AdjustTimeSlider(0);
    UIManager::Instance()->UpdateTimelineState(TimelineState::Clear);
}

void DiscardSceneButton::OnEnable() {
    clicks_.Clear();
    clicks_.Add(gameObject().GetComponent<ui::Button>(), *this, [this] { ClearTimeline(); });
}

void DiscardSceneButton::ClearTimeline() {
    ClearEditorMedia(false);
    UIManager* ui = UIManager::Instance();
    ui->SetDiscardScenePopUpActive(false);
    ui->UpdateTimelineState(TimelineState::Clear);
}

void ClearTimelineButton::OnEnable() {
    clicks_.Clear();
    clicks_.Add(gameObject().GetComponent<ui::Button>(), *this, [this] { ClearTimelineMediaAndSaveDataFlags(); });
}

// Blocks are not removed here. The Clear state set at the end makes ScentTimeline empty itself the
// next time it is enabled.
void ClearTimelineButton::ClearTimelineMediaAndSaveDataFlags() {
    MediaPlaybackManager::Instance()->ClearRenderTexture();
    UIManager* ui = UIManager::Instance();
    ui->SetTimelineSaveButtonActive(false);
    ui->NotifyTimelineHasPendingChanges(false);
    TimelineManager::Instance()->isEditingScene = false;
    ui->UpdateTimelineState(TimelineState::Clear);
}

void OverwritePopUpButton::OnEnable() {
    clicks_.Clear();
    // One class serves both directions: with setInactiveOnClick set the button closes the pop-up,
    // otherwise it opens it.
    clicks_.Add(gameObject().GetComponent<ui::Button>(), *this,
                [this] { UIManager::Instance()->SetOverwritePopUpActive(!setInactiveOnClick); });
}

void RemoveUserSceneButton::OnEnable() {
    clicks_.Clear();
    clicks_.Add(gameObject().GetComponent<ui::Button>(), *this, [this] { TryDeleteScene(); });
}

void RemoveUserSceneButton::TryDeleteScene() {
    SavedDataManager* data = SavedDataManager::Instance();
    // The name is copied first, as it is still needed for the bookmark after the pending scene has
    // been removed.
    const std::string name = data->GetPendingSceneToDelete().OMDSceneName;
    data->RemovePendingScene();
    UIManager* ui = UIManager::Instance();
    ui->ReinitalizeUserScenes();
    ui->ReinitalizeExplore();
    // Only the first bookmark of that name is removed, and the loop stops there because the
    // removal changes the list it is walking. The bookmark view is rebuilt afterwards so that it
    // shows the shorter list.
    const auto& bookmarks = data->BookmarkedScenes;
    for (size_t i = 0; i < bookmarks.size(); ++i)
        if (bookmarks[i].OMDSceneName == name) {
            data->RemoveBookmarkFromList(static_cast<int>(i));
            break;
        }
    ui->ReinitalizeBookmarks();
}

}  // namespace virel::admin
