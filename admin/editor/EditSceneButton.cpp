/*
 * Carries a clip from a card into the editor. The edit button loads the scene's media first, then
 * its cues, and finally marks the timeline as editing an existing scene. Library cards find their
 * entry by media type and title, and either hand it to the editor or play its file full screen.
 * The media manager supplies the entries, and a lookup that finds none ends the action.
 */
#include "admin/editor/EditSceneButton.h"

#include "admin/data/SavedDataManager.h"
#include "admin/editor/MediaPlaybackManager.h"
#include "admin/editor/ScentPlaybackManager.h"
#include "admin/editor/TimelineManager.h"
#include "platform/engine/Handheld.h"
#include "platform/engine/Log.h"
#include "platform/engine/PackedFiles.h"

namespace virel::admin {

using Kyt::Data::MediaType;

void EditSceneButton::Awake() {
    if (!button) button = gameObject().GetComponent<ui::Button>();
    // The scene data is taken from a parent, so the button has to sit inside the card unless
    // mySceneData was assigned.
    if (!mySceneData) mySceneData = gameObject().GetComponentInParent<ScenePreview>();
}

void EditSceneButton::OnEnable() {
    clicks_.Clear();
    clicks_.Add(button, *this, [this] { EditOMD(); });
}

void EditSceneButton::EditOMD() {
    if (!mySceneData) return;
    // A copy, so the steps below work on one fixed scene even if the card is given another.
    const Kyt::Data::OMD scene = mySceneData->SceneOmd;
    const KytMedia* entry = MediaManager::Instance()->GetSceneMedia(scene);
    if (!entry) {
        engine::Debug::LogWarning("No library media for the scene " + engine::LogSafe(scene.OMDSceneName));
        return;
    }
    // Found before loading starts and captured by value, so the callback still has it when the
    // video is ready.
    const int index = SavedDataManager::Instance()->GetOMDIndexByName(scene.OMDSceneName);
    MediaPlaybackManager* media = MediaPlaybackManager::Instance();
    // Anything but a video is handled as audio, and its cues are loaded directly after the clip is
    // set, without a callback.
    if (scene.MediaType != MediaType::Video) {
        media->SetAudioClip(*entry, entry->GetThumbnail());
        LoadingMediaComplete(index);
        return;
    }
    // The cues wait for the video: loading it clears the timeline.
    engine::Ref<EditSceneButton> self(this);
    // The button may be destroyed while the video loads. The captured reference then tests false
    // and the completion step is skipped.
    media->SetVideoClip(*entry, entry->GetThumbnail(), [self, index] {
        if (self) self->LoadingMediaComplete(index);
    });
}

// Runs after the clip is set, for audio and video alike. The cues come from the card as it is now,
// while the index is the one found when the edit began.
void EditSceneButton::LoadingMediaComplete(int index) {
    engine::Debug::Log("CURRENT SCENE " + std::to_string(index));
    if (ScentTimeline* timeline = ScentPlaybackManager::Instance()->scentTimeline; timeline && mySceneData)
        timeline->LoadScents(mySceneData->SceneOmd);
    TimelineManager* manager = TimelineManager::Instance();
    // The flag and the index belong together: one says that an existing scene is being edited, the
    // other says which.
    manager->isEditingScene = true;
    manager->indexToEdit = index;
    // Comes last, once the cues and the edit fields are in place.
    UIManager::Instance()->UpdateTimelineState(TimelineState::AddedScents);
}

// References that were already assigned are kept; the others are found by object name, so renaming
// those objects breaks the lookup.
void MediaLibraryPreview::Awake() {
    if (!title) title = FindNamedComponent<ui::Label>(gameObject(), "mediaTitle");
    if (!addToSceneButton) addToSceneButton = FindNamedComponent<ui::Button>(gameObject(), "addToSceneButton");
    if (!previewButton) previewButton = FindNamedComponent<ui::Button>(gameObject(), "previewButton");
}

void MediaLibraryPreview::OnEnable() {
    clicks_.Clear();
    clicks_.Add(addToSceneButton, *this, [this] { SendToTimeline(); });
    clicks_.Add(previewButton, *this, [this] { PreviewMedia(); });
}

void MediaLibraryPreview::PreviewMedia() {
    // The title's text is the lookup key as well as the caption, so changing what is displayed
    // changes which entry is found.
    if (!title) return;
    const KytMedia* entry = MediaManager::Instance()->GetMediaByNameAndType(mediaType, title->text);
    if (!entry) return;
    const auto folder = engine::PackedFiles::FolderPath();
    if (!folder) {
        engine::Debug::LogWarning("No packed files to preview " + engine::LogSafe(entry->FilePath) + " from");
        return;
    }
    // The entry's path is relative to the packed files' folder, and the player is given the joined
    // path as a file address.
    const std::string address = "file://" + (*folder / entry->FilePath).string();
    engine::Debug::Log(engine::LogSafe(address));
    engine::Handheld::PlayFullScreenMovie(address);
}

// No completion callback is passed here, because a library entry brings no cues to load
// afterwards.
void MediaLibraryPreview::SendToTimeline() {
    if (!title) return;
    const KytMedia* entry = MediaManager::Instance()->GetMediaByNameAndType(mediaType, title->text);
    if (!entry) return;
    MediaPlaybackManager* media = MediaPlaybackManager::Instance();
    if (mediaType == MediaType::Video) {
        media->SetVideoClip(*entry, entry->GetThumbnail());
    } else {
        media->SetAudioClip(*entry, entry->GetThumbnail());
    }
}

}  // namespace virel::admin
