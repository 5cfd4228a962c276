#pragma once
// A scene card: title, category, duration, date, thumbnail and author of one scene record, with
// full-screen playback, bookmarking, the options modal, deletion and export. Every list of the
// library instantiates the one card template; the parts are bound by their field names.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "admin/shell/Binding.h"
#include "link/media/OMD.h"
#include "platform/engine/Clone.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/graphics/Sprite.h"
#include "platform/ui/text/Label.h"

namespace virel::admin {

class ScenePreview final : public engine::Component {
    VIREL_COMPONENT("Kyt.ScenePreview")
    VIREL_CLONEABLE(ScenePreview)
public:
    engine::Ref<ui::Label> categoryText, dateText, durationText, sceneTitle, usernameText;
    engine::Ref<ui::Image> previewImage, iconImage;
    engine::Ref<ui::Button> previewMediaButton, optionsModalButton, detailsBookmarkButton, modalBookmarkButton,
        publishButton, saveButton;
    engine::Ref<engine::GameObject> categoryElement, myScenesModal, bookmarkModal;
    engine::Ref<ui::Image> bookmarkImage, modalBookmarkImage;
    std::shared_ptr<ui::Sprite> activeSprite, inactiveSprite, detailsActiveSprite, detailsInactiveSprite;
    ui::Color modalActiveColors{1, 1, 1, 1}, modalInactiveColors{1, 1, 1, 1};
    Kyt::Data::OMD SceneOmd;
    bool isBranded = false, isBookmarked = false, isPublished = false, isUserContent = false;

    // Binds every part by its field name under this card.
    void BindParts();
    void SetupVisuals(const Kyt::Data::OMD& scene, const std::string& title, const std::string& category,
                      const std::string& duration, const std::string& date, std::shared_ptr<ui::Sprite> thumbnail,
                      std::shared_ptr<ui::Sprite> icon, const std::string& userName, bool userScene);
    void PlayPreview();
    void OpenModal();
    void BookmarkScene();
    void SetBookmarked();
    void RemoveBookmark();
    bool SceneExistsInBookmarks() const;
    void SetupBookmark();
    void FixMemoryBoosting();
    void DisableCategoryPreview();
    // The archive export of the card's scene (built in admin/data/SceneArchiveExport.cpp): the
    // archive is rebuilt on every export and the dialog opens only when it was built.
    void OnSaveMediaToDevice();
    bool OnSuccessExport(const std::vector<std::string>& paths);
    void OnCancelExport() {}
    // Waits 2 s, then deletes the folder when it lies inside "<data>/Temp".
    engine::Routine DeleteDirectory(std::filesystem::path folder);

protected:
    void Awake() override { BindParts(); }
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { DeletePendingStaging(); }
    void Start() override;
    void OnCloned(const engine::CloneMap& map) override;

private:
    // A card that stops before its clean-up ran deletes its staging folders at once.
    void DeletePendingStaging();

    ClickBindings clicks_;
    std::vector<std::filesystem::path> pendingStaging_;
};

// Plays a scene record full screen: the cards' preview and the demo button.
void PlaySceneFullscreen(const Kyt::Data::OMD& scene);
// The first bookmark with that scene name, or -1.
int BookmarkIndex(const std::string& sceneName);
// A card's category at its start: "Memory Boosting" spelled out, no chip for None.
void ApplyCategoryLook(ui::Label* categoryText, engine::GameObject* categoryElement, Kyt::Data::CategoryType category);

class DeleteSceneConfirmationButton final : public engine::Component {
    VIREL_COMPONENT("Kyt.DeleteSceneConfirmationButton")
    VIREL_CLONEABLE(DeleteSceneConfirmationButton)
public:
    engine::Ref<ScenePreview> previewScene;
    void OpenConfirmAndPrepOMDToDelete();

protected:
    // A card made from the template arms its own scene, not the template's.
    void OnCloned(const engine::CloneMap& map) override {
        Component::OnCloned(map);
        map.Remap(previewScene);
    }
    void OnEnable() override;
    void OnDisable() override { clicks_.Clear(); }

private:
    ClickBindings clicks_;
};

class PlayDemoButton final : public engine::Component {
    VIREL_COMPONENT("Kyt.PlayDemoButton")
public:
    Kyt::Data::OMD DemoScene;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { clicks_.Clear(); }

private:
    ClickBindings clicks_;
};

// A like counter starting at a random count from 0 to 299.
class LikeIncreaser final : public engine::Component {
    VIREL_COMPONENT("Kyt.LikeIncreaser")
    VIREL_CLONEABLE(LikeIncreaser)
public:
    std::shared_ptr<ui::Sprite> likedSprite;
    ui::Color likedColor{1, 0.35f, 0.45f, 1};
    engine::Ref<ui::Image> image;
    void Click();
    int Count() const { return count_; }
    bool Liked() const { return _hasBeenLiked; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { clicks_.Clear(); }

private:
    engine::Ref<ui::Label> _text;
    std::shared_ptr<ui::Sprite> _unlikedSprite;
    int _startingLikeCount = 0, count_ = 0;
    bool _hasBeenLiked = false;
    ClickBindings clicks_;
};

class DynamicViewCount final : public engine::Component {
    VIREL_COMPONENT("Kyt.DynamicViewCount")
    VIREL_CLONEABLE(DynamicViewCount)
public:
    int maxCount = 5000, minCount = 100;
    // Below 1000 the count; from 1000 on the thousands and hundreds digits, cut: 4567 reads "4.5K".
    static std::string Format(int count);

protected:
    void Awake() override;
};

class DynamicDateText final : public engine::Component {
    VIREL_COMPONENT("Kyt.DynamicDateText")
    VIREL_CLONEABLE(DynamicDateText)
protected:
    void Awake() override;
};

}  // namespace virel::admin
