#include "admin/shell/AuthoredSceneCards.h"

#include <algorithm>

#include "admin/data/SavedDataManager.h"
#include "admin/shell/PublishButton.h"
#include "admin/shell/ScenePreview.h"
#include "admin/shell/UIManager.h"
#include "platform/engine/Log.h"

namespace virel::admin {

using engine::Debug;
using Kyt::Data::OMD;

namespace {

struct CardParts {
    engine::Ref<ui::Label>* categoryText;
    engine::Ref<ui::Label>* dateText;
    engine::Ref<ui::Label>* durationText;
    engine::Ref<ui::Label>* title;
    engine::Ref<ui::Image>* previewImage;
    engine::Ref<ui::Button>* previewMediaButton;
    engine::Ref<ui::Button>* additionalOptionsButton;
    engine::Ref<engine::GameObject>* sceneOptionsModal;
    engine::Ref<engine::GameObject>* categoryElement;
};

void Bind(engine::GameObject& root, const CardParts& parts) {
    *parts.categoryText = FindNamedComponent<ui::Label>(root, "categoryText");
    *parts.dateText = FindNamedComponent<ui::Label>(root, "dateText");
    *parts.durationText = FindNamedComponent<ui::Label>(root, "durationText");
    *parts.title = FindNamedComponent<ui::Label>(root, "title");
    *parts.previewImage = FindNamedComponent<ui::Image>(root, "previewImage");
    *parts.previewMediaButton = FindNamedComponent<ui::Button>(root, "previewMediaButton");
    *parts.additionalOptionsButton = FindNamedComponent<ui::Button>(root, "additionalOptionsButton");
    *parts.sceneOptionsModal = FindNamed(root, "sceneOptionsModal");
    *parts.categoryElement = FindNamed(root, "categoryElement");
}

void SetTexts(const CardParts& parts, const std::string& title, const std::string& category,
              const std::string& duration, const std::string& date, std::shared_ptr<ui::Sprite> thumbnail) {
    if (*parts.categoryText) (*parts.categoryText)->text = category;
    if (*parts.dateText) (*parts.dateText)->text = date;
    if (*parts.title) (*parts.title)->text = title;
    if (*parts.durationText) (*parts.durationText)->text = duration;
    if (*parts.previewImage && thumbnail) (*parts.previewImage)->sprite = std::move(thumbnail);
}

// At start: the category look, then the card goes away when it carries no record.
void StartCard(engine::Component& card, const OMD& scene, ui::Label* categoryText, engine::GameObject* categoryElement) {
    ApplyCategoryLook(categoryText, categoryElement, scene.CategoryType);
    if (scene.OMDSceneName.empty()) engine::Destroy(&card.gameObject());
}

void ShowModal(const engine::Ref<engine::GameObject>& modal) {
    if (modal) modal->SetActive(true);
}

}  // namespace

void ExploreScenePreview::BindParts() {
    Bind(gameObject(), {&categoryText, &dateText, &durationText, &title, &previewImage, &previewMediaButton,
                        &additionalOptionsButton, &sceneOptionsModal, &categoryElement});
    bookmarkButton = FindNamedComponent<BrandedBookmarkButton>(gameObject(), "bookmarkButton");
    modalBookmarkButton = FindNamedComponent<BrandedBookmarkButton>(gameObject(), "modalBookmarkButton");
    userIcon = FindNamedComponent<ui::Image>(gameObject(), "userIcon");
    username = FindNamedComponent<ui::Label>(gameObject(), "username");
}

void ExploreScenePreview::InitializeExploreSceneVisuals(const OMD& scene, const std::string& titleText,
                                                        const std::string& category, const std::string& duration,
                                                        const std::string& date, std::shared_ptr<ui::Sprite> thumbnail) {
    SceneOmd = scene;
    SetTexts({&categoryText, &dateText, &durationText, &title, &previewImage, nullptr, nullptr, nullptr, nullptr},
             titleText, category, duration, date, std::move(thumbnail));
}

void ExploreScenePreview::SwapAssetsForUser() {
    if (userIcon && kytUserAvatar) userIcon->sprite = kytUserAvatar;
    if (username) username->text = "KytTechnology";
}

void ExploreScenePreview::SetBookMarkActive() {
    if (bookmarkButton) bookmarkButton->SetBookmarked();
    if (modalBookmarkButton) modalBookmarkButton->SetBookmarked();
    isBookmarked = true;
}

void ExploreScenePreview::SetBookmarkInactive() {
    if (bookmarkButton) bookmarkButton->RemoveBookmark();
    if (modalBookmarkButton) modalBookmarkButton->RemoveBookmark();
    isBookmarked = false;
}

void ExploreScenePreview::PlayPreview() { PlaySceneFullscreen(SceneOmd); }
void ExploreScenePreview::OpenModal() { ShowModal(sceneOptionsModal); }

void ExploreScenePreview::Start() { StartCard(*this, SceneOmd, categoryText.Get(), categoryElement.Get()); }

void ExploreScenePreview::OnEnable() {
    clicks_.Clear();
    clicks_.Add(additionalOptionsButton, *this, [this] { OpenModal(); });
    clicks_.Add(previewMediaButton, *this, [this] { PlayPreview(); });
}

void UserScenePreview::BindParts() {
    Bind(gameObject(), {&categoryText, &dateText, &durationText, &title, &previewImage, &previewMediaButton,
                        &additionalOptionsButton, &sceneOptionsModal, &categoryElement});
    publishButton = FindNamedComponent<PublishButton>(gameObject(), "publishButton");
}

void UserScenePreview::InitializeUserSceneVisuals(const OMD& scene, const std::string& titleText,
                                                  const std::string& category, const std::string& duration,
                                                  const std::string& date, std::shared_ptr<ui::Sprite> thumbnail) {
    SceneOmd = scene;
    SetTexts({&categoryText, &dateText, &durationText, &title, &previewImage, nullptr, nullptr, nullptr, nullptr},
             titleText, category, duration, date, std::move(thumbnail));
}

void UserScenePreview::PlayPreview() { PlaySceneFullscreen(SceneOmd); }
void UserScenePreview::OpenModal() { ShowModal(sceneOptionsModal); }

void UserScenePreview::Start() { StartCard(*this, SceneOmd, categoryText.Get(), categoryElement.Get()); }

void UserScenePreview::OnEnable() {
    const auto& mine = SavedDataManager::Instance()->MyScenes;
    _isPublished = std::any_of(mine.begin(), mine.end(),
                               [this](const OMD& scene) { return scene.IsPublished && scene == SceneOmd; });
    if (_isPublished && publishButton) publishButton->SetPublishedVisuals();
    clicks_.Clear();
    clicks_.Add(additionalOptionsButton, *this, [this] { OpenModal(); });
    clicks_.Add(previewMediaButton, *this, [this] { PlayPreview(); });
}

void BrandedBookmarkButton::Awake() {
    _button = gameObject().GetComponent<ui::Button>();
    _preview = gameObject().GetComponentInParent<ExploreScenePreview>();
    if (_preview) tempOmd = _preview->SceneOmd;
}

void BrandedBookmarkButton::OnEnable() {
    if (BookmarkIndex(tempOmd.OMDSceneName) >= 0)
        SetBookmarked();
    else
        RemoveBookmark();
    clicks_.Clear();
    clicks_.Add(_button, *this, [this] { BookmarkScene(); });
}

void BrandedBookmarkButton::Look(bool bookmarked) {
    isBookmarked = bookmarked;
    if (!image) return;
    if (const auto& sprite = bookmarked ? buttonActiveSprite : inactiveSprite) image->sprite = sprite;
    if (isOptionsButton) image->color = bookmarked ? activeColor : inactiveColor;
}

void BrandedBookmarkButton::SetBookmarked() { Look(true); }
void BrandedBookmarkButton::RemoveBookmark() { Look(false); }

void BrandedBookmarkButton::BookmarkScene() {
    SavedDataManager* data = SavedDataManager::Instance();
    if (isBookmarked) {
        const int index = BookmarkIndex(tempOmd.OMDSceneName);
        Debug::Log("trying to remove " + engine::LogSafe(tempOmd.OMDSceneName) + " at " + std::to_string(index));
        if (index >= 0) {
            data->RemoveBookmarkFromList(index);
            UIManager::Instance()->RemoveBookmarkAtIndex(index);
        }
        if (_preview)
            _preview->SetBookmarkInactive();
        else
            Look(false);
        return;
    }
    data->SaveBookmark(tempOmd);
    UIManager::Instance()->AddNewBookmark();
    if (_preview)
        _preview->SetBookMarkActive();
    else
        Look(true);
}

}  // namespace virel::admin
