/*
 * Fills a scene card from one record and answers its buttons. SetupVisuals stores the record in
 * SceneOmd, and playback, bookmarking and deletion all work from that copy. OnEnable compares
 * SceneOmd with the saved lists to derive the bookmarked and published state, so a record set
 * while the card is already enabled does not refresh that state until the next enable. The small
 * widgets at the end (likes, views, date) are independent of the record.
 */
#include "admin/shell/ScenePreview.h"

#include <algorithm>

#include "admin/data/SavedDataManager.h"
#include "admin/shell/AppManager.h"
#include "admin/shell/Media.h"
#include "admin/shell/PublishButton.h"
#include "admin/shell/UIManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/WallClock.h"
#include "platform/ui/tween/Tween.h"

namespace virel::admin {

using engine::Debug;
using Kyt::Data::CategoryType;
using Kyt::Data::OMD;

void PlaySceneFullscreen(const OMD& scene) {
    UIManager* ui = UIManager::Instance();
    ui->SetFullscreenMediaPopUpActive(true);
    const KytMedia* media = MediaManager::Instance()->GetSceneMedia(scene);
    if (!media) return;
    // Audio records pass their audio clip; every other media type passes the video clip.
    if (scene.MediaType == Kyt::Data::MediaType::Audio)
        ui->ShowFullscreenVideoScentPreview(media->audioClip, scene);
    else
        ui->ShowFullscreenVideoScentPreview(media->videoClip, scene);
}

void ScenePreview::BindParts() {
    engine::GameObject& root = gameObject();
    auto label = [&](engine::Ref<ui::Label>& field, std::string_view name) {
        field = FindNamedComponent<ui::Label>(root, name);
    };
    auto image = [&](engine::Ref<ui::Image>& field, std::string_view name) {
        field = FindNamedComponent<ui::Image>(root, name);
    };
    auto button = [&](engine::Ref<ui::Button>& field, std::string_view name) {
        field = FindNamedComponent<ui::Button>(root, name);
    };
    auto object = [&](engine::Ref<engine::GameObject>& field, std::string_view name) {
        field = FindNamed(root, name);
    };
    label(categoryText, "categoryText");
    label(dateText, "dateText");
    label(durationText, "durationText");
    label(sceneTitle, "sceneTitle");
    label(usernameText, "usernameText");
    image(previewImage, "previewImage");
    image(iconImage, "iconImage");
    button(previewMediaButton, "previewMediaButton");
    button(optionsModalButton, "optionsModalButton");
    button(detailsBookmarkButton, "detailsBookmarkButton");
    button(modalBookmarkButton, "modalBookmarkButton");
    button(publishButton, "publishButton");
    button(saveButton, "saveButton");
    object(categoryElement, "categoryElement");
    object(myScenesModal, "myScenesModal");
    object(bookmarkModal, "bookmarkModal");
    image(bookmarkImage, "bookmarkImage");
    image(modalBookmarkImage, "modalBookmarkImage");
}

// Each part is optional, and a missing label or image is skipped. The method only stores the
// record and fills the visible parts; it leaves isBookmarked and isPublished as they were.
void ScenePreview::SetupVisuals(const OMD& scene, const std::string& title, const std::string& category,
                                const std::string& duration, const std::string& date,
                                std::shared_ptr<ui::Sprite> thumbnail, std::shared_ptr<ui::Sprite> icon,
                                const std::string& userName, bool userScene) {
    SceneOmd = scene;
    if (categoryText) categoryText->text = category;
    if (dateText) dateText->text = date;
    if (sceneTitle) sceneTitle->text = title;
    // Without a thumbnail the card keeps the picture it already shows.
    if (previewImage && thumbnail) previewImage->sprite = std::move(thumbnail);
    if (durationText) durationText->text = duration;
    if (usernameText) usernameText->text = userName;
    isUserContent = userScene;
    // The icon is only swapped, never added: an image that has no sprite yet stays empty even when
    // an icon is passed.
    if (iconImage && iconImage->sprite && icon) iconImage->sprite = std::move(icon);
}

void ScenePreview::OnEnable() {
    SetupBookmark();
    // Cleared before binding so that one click cannot run the same handler twice.
    clicks_.Clear();
    clicks_.Add(optionsModalButton, *this, [this] { OpenModal(); });
    clicks_.Add(previewMediaButton, *this, [this] { PlayPreview(); });
    clicks_.Add(detailsBookmarkButton, *this, [this] { BookmarkScene(); });
    clicks_.Add(modalBookmarkButton, *this, [this] { BookmarkScene(); });
    clicks_.Add(saveButton, *this, [this] { OnSaveMediaToDevice(); });
    // Either branch sets both the look and isBookmarked, so a bookmark removed through another
    // card while this one was disabled is corrected here.
    if (SceneExistsInBookmarks())
        SetBookmarked();
    else
        RemoveBookmark();
    const auto& mine = SavedDataManager::Instance()->MyScenes;
    // Stricter than the bookmark test: the saved scene must be flagged as published and equal the
    // whole record, while bookmarks are matched by scene name alone.
    isPublished = std::any_of(mine.begin(), mine.end(),
                              [this](const OMD& scene) { return scene.IsPublished && scene == SceneOmd; });
    if (isPublished && publishButton)
        if (auto* publish = publishButton->gameObject().GetComponent<PublishButton>()) publish->SetPublishedVisuals();
}

void ScenePreview::OnDisable() {
    clicks_.Clear();
    DeletePendingStaging();
}

void ScenePreview::OnCloned(const engine::CloneMap& map) {
    Component::OnCloned(map);
    // The staging folders belong to the card that made them. If a copy kept the list, disabling or
    // destroying the copy would delete folders the source card may still be using.
    pendingStaging_.clear();
}

void ScenePreview::Start() {
    FixMemoryBoosting();
    DisableCategoryPreview();
}

void ScenePreview::SetupBookmark() {
    if (!detailsBookmarkButton) return;
    // The screen state is read only when the card is enabled. On My Scenes the details bookmark
    // button is hidden; on every other screen it is shown.
    const bool onMyScenes = AppManager::Instance()->appStateMachine.screenState == ScreenState::MyScenes;
    detailsBookmarkButton->gameObject().SetActive(!onMyScenes);
}

bool ScenePreview::SceneExistsInBookmarks() const {
    const auto& bookmarks = SavedDataManager::Instance()->BookmarkedScenes;
    return std::any_of(bookmarks.begin(), bookmarks.end(),
                       [this](const OMD& scene) { return scene.OMDSceneName == SceneOmd.OMDSceneName; });
}

// Changes only the look and the flag, not the saved bookmarks, which is why OnEnable can call it
// to mirror the saved state. A missing sprite leaves the current one in place, but the modal image
// still gets its colour.
void ScenePreview::SetBookmarked() {
    if (bookmarkImage && detailsActiveSprite) bookmarkImage->sprite = detailsActiveSprite;
    if (modalBookmarkImage) {
        if (activeSprite) modalBookmarkImage->sprite = activeSprite;
        modalBookmarkImage->color = modalActiveColors;
    }
    isBookmarked = true;
}

void ScenePreview::RemoveBookmark() {
    if (bookmarkImage && detailsInactiveSprite) bookmarkImage->sprite = detailsInactiveSprite;
    if (modalBookmarkImage) {
        if (inactiveSprite) modalBookmarkImage->sprite = inactiveSprite;
        modalBookmarkImage->color = modalInactiveColors;
    }
    isBookmarked = false;
}

// Toggles on isBookmarked, which therefore has to match the saved list. The card's look changes
// first, then the saved data and the UI follow.
void ScenePreview::BookmarkScene() {
    SavedDataManager* data = SavedDataManager::Instance();
    if (!isBookmarked) {
        SetBookmarked();
        data->SaveBookmark(SceneOmd);
        UIManager::Instance()->AddNewBookmark();
        return;
    }
    RemoveBookmark();
    // One index serves both the saved list and the UI's list, so the two must keep the same order.
    // With bookmarks A, B and C, removing B finds 1 and passes 1 to both calls. The index is taken
    // before the removal, since afterwards the name would no longer be found there.
    const int index = BookmarkIndex(SceneOmd.OMDSceneName);
    Debug::Log("trying to remove " + engine::LogSafe(SceneOmd.OMDSceneName) + " at " + std::to_string(index));
    // The scene was not in the saved list, so there is nothing to remove beyond the look already
    // reset above.
    if (index < 0) return;
    data->RemoveBookmarkFromList(index);
    UIManager::Instance()->RemoveBookmarkAtIndex(index);
}

void ScenePreview::OpenModal() {
    // The user's own scenes and all other scenes have separate options modals; isUserContent comes
    // from SetupVisuals.
    engine::GameObject* modal = isUserContent ? myScenesModal.Get() : bookmarkModal.Get();
    if (modal) modal->SetActive(true);
}

void ScenePreview::PlayPreview() { PlaySceneFullscreen(SceneOmd); }

int BookmarkIndex(const std::string& sceneName) {
    const auto& bookmarks = SavedDataManager::Instance()->BookmarkedScenes;
    for (size_t i = 0; i < bookmarks.size(); ++i)
        if (bookmarks[i].OMDSceneName == sceneName) return static_cast<int>(i);
    return -1;
}

void ApplyCategoryLook(ui::Label* categoryText, engine::GameObject* categoryElement, CategoryType category) {
    if (categoryText && category == CategoryType::MemoryBoosting) categoryText->text = "Memory Boosting";
    if (categoryElement) categoryElement->SetActive(category != CategoryType::None);
}

void ScenePreview::FixMemoryBoosting() { ApplyCategoryLook(categoryText.Get(), nullptr, SceneOmd.CategoryType); }

void ScenePreview::DisableCategoryPreview() { ApplyCategoryLook(nullptr, categoryElement.Get(), SceneOmd.CategoryType); }

void DeleteSceneConfirmationButton::OnEnable() {
    clicks_.Clear();
    clicks_.Add(gameObject().GetComponent<ui::Button>(), *this, [this] { OpenConfirmAndPrepOMDToDelete(); });
}

void DeleteSceneConfirmationButton::OpenConfirmAndPrepOMDToDelete() {
    // An empty scene name means the card was never given a record, so no deletion is armed and the
    // modal stays closed.
    if (!previewScene || previewScene->SceneOmd.OMDSceneName.empty()) {
        Debug::LogError("You are trying to remove a scene that does not exist. Check Scene Data");
        return;
    }
    // Nothing is deleted here. The record is stored as pending before the modal opens, so the
    // confirmation already has its target when the user sees it.
    SavedDataManager::Instance()->SetPendingSceneToDelete(previewScene->SceneOmd);
    UIManager::Instance()->SetDeleteSceneModalActive(true);
}

void PlayDemoButton::Awake() { DemoScene = LoadDemoScene(); }

void PlayDemoButton::OnEnable() {
    clicks_.Clear();
    clicks_.Add(gameObject().GetComponent<ui::Button>(), *this, [this] {
        // The demo is loaded once in Awake; an empty name counts as no demo and the click does
        // nothing.
        if (!DemoScene.OMDSceneName.empty()) PlaySceneFullscreen(DemoScene);
    });
}

void LikeIncreaser::Awake() {
    _text = gameObject().GetComponentInChildren<ui::Label>(true);
    // Remembered before any click can replace it, because Click needs it to take a like back.
    if (image) _unlikedSprite = image->sprite;
    _startingLikeCount = engine::Random::Range(0, 300);
    count_ = _startingLikeCount;
    if (_text) _text->text = std::to_string(count_);
}

void LikeIncreaser::OnEnable() {
    clicks_.Clear();
    clicks_.Add(gameObject().GetComponent<ui::Button>(), *this, [this] { Click(); });
}

// Each click flips the like, so the count is only ever the starting count or one more: 120 becomes
// 121, then 120 again. Taking a like back sets the image to plain white, not to a remembered
// colour.
void LikeIncreaser::Click() {
    if (_hasBeenLiked) {
        if (image) {
            image->sprite = _unlikedSprite;
            image->color = {1, 1, 1, 1};
        }
        --count_;
    } else {
        if (image) {
            image->sprite = likedSprite;
            image->color = likedColor;
        }
        ++count_;
    }
    _hasBeenLiked = !_hasBeenLiked;
    if (_text) _text->text = std::to_string(count_);
    if (image) ui::Tweens::PunchScale(image->transform(), {0.3f, 0.3f, 0.3f}, 0.12f, 0, 0);
}

std::string DynamicViewCount::Format(int count) {
    if (count < 1000) return std::to_string(count);
    // Integer division cuts instead of rounding: 1999 gives 1 and 19 % 10 = 9, so "1.9K". Exactly
    // 1000 reads "1.0K", and 12345 reads "12.3K".
    return std::to_string(count / 1000) + "." + std::to_string(count / 100 % 10) + "K";
}

void DynamicViewCount::Awake() {
    // The upper bound is exclusive, so the default limits give 100 to 4999.
    const int count = engine::Random::Range(minCount, maxCount);
    if (auto* text = gameObject().GetComponent<ui::Label>()) text->text = Format(count);
}

void DynamicDateText::Awake() {
    // Weekday, short month and day, read once on waking; a card left open past midnight keeps the
    // old text.
    if (auto* text = gameObject().GetComponent<ui::Label>()) text->text = engine::WallClock::Now().ToString("dddd, MMM d");
}

}  // namespace virel::admin
