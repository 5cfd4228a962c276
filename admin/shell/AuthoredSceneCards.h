#pragma once
// Scene cards placed in the authored scene with their record set there: the Explore card with its
// two bookmark toggles, and the user-scene card. A card without a record removes itself at start.
#include <memory>
#include <string>

#include "admin/shell/Binding.h"
#include "link/media/OMD.h"
#include "platform/engine/Object.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/graphics/Sprite.h"
#include "platform/ui/text/Label.h"

namespace virel::admin {

class BrandedBookmarkButton;
class PublishButton;

class ExploreScenePreview final : public engine::Component {
    VIREL_COMPONENT("Kyt.ExploreScenePreview")
public:
    engine::Ref<ui::Label> categoryText, dateText, durationText, title;
    engine::Ref<ui::Image> previewImage;
    engine::Ref<ui::Button> previewMediaButton, additionalOptionsButton;
    engine::Ref<engine::GameObject> sceneOptionsModal, categoryElement;
    engine::Ref<BrandedBookmarkButton> bookmarkButton, modalBookmarkButton;
    engine::Ref<ui::Image> userIcon;
    engine::Ref<ui::Label> username;
    std::shared_ptr<ui::Sprite> kytUserAvatar;
    Kyt::Data::OMD SceneOmd;
    bool isBranded = false, isBookmarked = false;

    void BindParts();
    void InitializeExploreSceneVisuals(const Kyt::Data::OMD& scene, const std::string& titleText,
                                       const std::string& category, const std::string& duration,
                                       const std::string& date, std::shared_ptr<ui::Sprite> thumbnail);
    void SwapAssetsForUser();
    void SetBookMarkActive();
    void SetBookmarkInactive();
    void PlayPreview();
    void OpenModal();

protected:
    void Awake() override { BindParts(); }
    void Start() override;
    void OnEnable() override;
    void OnDisable() override { clicks_.Clear(); }

private:
    ClickBindings clicks_;
};

class UserScenePreview final : public engine::Component {
    VIREL_COMPONENT("Kyt.UserScenePreview")
public:
    engine::Ref<ui::Label> categoryText, dateText, durationText, title;
    engine::Ref<ui::Image> previewImage;
    engine::Ref<ui::Button> previewMediaButton, additionalOptionsButton;
    engine::Ref<PublishButton> publishButton;
    engine::Ref<engine::GameObject> sceneOptionsModal, categoryElement;
    Kyt::Data::OMD SceneOmd;

    void BindParts();
    void InitializeUserSceneVisuals(const Kyt::Data::OMD& scene, const std::string& titleText,
                                    const std::string& category, const std::string& duration, const std::string& date,
                                    std::shared_ptr<ui::Sprite> thumbnail);
    void PlayPreview();
    void OpenModal();
    bool IsPublished() const { return _isPublished; }

protected:
    void Awake() override { BindParts(); }
    void Start() override;
    void OnEnable() override;
    void OnDisable() override { clicks_.Clear(); }

private:
    bool _isPublished = false;
    ClickBindings clicks_;
};

// Bookmark toggle of an Explore card; the one in the options modal also changes colour.
class BrandedBookmarkButton final : public engine::Component {
    VIREL_COMPONENT("Kyt.BrandedBookmarkButton")
public:
    std::shared_ptr<ui::Sprite> buttonActiveSprite, inactiveSprite;
    engine::Ref<ui::Image> image;
    ui::Color activeColor{1, 1, 1, 1}, inactiveColor{1, 1, 1, 1};
    bool isBookmarked = false;
    bool isOptionsButton = false;

    void SetBookmarked();
    void RemoveBookmark();
    void BookmarkScene();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { clicks_.Clear(); }

private:
    void Look(bool bookmarked);
    engine::Ref<ExploreScenePreview> _preview;
    engine::Ref<ui::Button> _button;
    Kyt::Data::OMD tempOmd;
    ClickBindings clicks_;
};

}  // namespace virel::admin
