#pragma once
// The scene editor's saves: the clip and the timeline's blocks as a scene of My Scenes, new or
// over the scene being edited; and the editor's edit state. The save and cancel buttons of the
// timeline show whether there is anything to save or discard.
#include <optional>

#include "admin/shell/Binding.h"
#include "admin/shell/UIManager.h"
#include "firmware/Singleton.h"
#include "link/media/OMD.h"
#include "platform/engine/Object.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/text/Label.h"

namespace virel::admin {

class TimelineManager final : public engine::Component, public firmware::Singleton<TimelineManager> {
    VIREL_COMPONENT("Kyt.TimelineManager")
public:
    bool isEditingScene = false;
    int indexToEdit = 0;
    TimelineState CurrentTimelineState = TimelineState::Clear;

    // The scene the editor holds now, named and categorised as given; none for a media type
    // other than video and audio.
    std::optional<Kyt::Data::OMD> BuildScene(std::string name, Kyt::Data::CategoryType category) const;
    void SaveNewScene();
    void SaveExistingScene();
    // Replaces the stored scene at index with this one, keeping its publishing and owner.
    void StoreOverExisting(int index, Kyt::Data::OMD scene);
};

class TimelineSaveButton final : public engine::Component {
    VIREL_COMPONENT("Kyt.TimelineSaveButton")
public:
    engine::Ref<ui::Label> saveText;
    ui::Color readyToSaveColor{1, 1, 1, 1}, disabledColor{0.5f, 0.5f, 0.5f, 1};
    void SetSaveReady(bool ready);

protected:
    void Awake() override { SetSaveReady(false); }
};

class TimelineCancelButton final : public engine::Component {
    VIREL_COMPONENT("Kyt.TimelineCancelButton")
public:
    engine::Ref<engine::GameObject> DiscardChangesPopUp;
    engine::Ref<engine::Component> navigationButton;
    bool possibleDiscard = false;
    void Cancel();
    void SetPossibleDiscard(bool pending);

protected:
    void OnEnable() override;
    void OnDisable() override { clicks_.Clear(); }

private:
    ClickBindings clicks_;
};

// The timeline's save and overwrite buttons.
class SaveButton final : public engine::Component {
    VIREL_COMPONENT("Kyt.SaveButton")
protected:
    void OnEnable() override;
    void OnDisable() override { clicks_.Clear(); }

private:
    ClickBindings clicks_;
};

class OverwriteButton final : public engine::Component {
    VIREL_COMPONENT("Kyt.OverwriteButton")
protected:
    void OnEnable() override;
    void OnDisable() override { clicks_.Clear(); }

private:
    ClickBindings clicks_;
};

// The editor's resets: a new scene, the discard pop-up's confirm, a clear of the media and flags.
class CreateSceneButton final : public engine::Component {
    VIREL_COMPONENT("Kyt.CreateSceneButton")
public:
    void ClearTimelineScene();

protected:
    void OnEnable() override;
    void OnDisable() override { clicks_.Clear(); }

private:
    ClickBindings clicks_;
};

class DiscardSceneButton final : public engine::Component {
    VIREL_COMPONENT("Kyt.DiscardSceneButton")
public:
    void ClearTimeline();

protected:
    void OnEnable() override;
    void OnDisable() override { clicks_.Clear(); }

private:
    ClickBindings clicks_;
};

class ClearTimelineButton final : public engine::Component {
    VIREL_COMPONENT("Kyt.ClearTimelineButton")
public:
    void ClearTimelineMediaAndSaveDataFlags();

protected:
    void OnEnable() override;
    void OnDisable() override { clicks_.Clear(); }

private:
    ClickBindings clicks_;
};

class OverwritePopUpButton final : public engine::Component {
    VIREL_COMPONENT("Kyt.OverwritePopUpButton")
public:
    bool setInactiveOnClick = false;

protected:
    void OnEnable() override;
    void OnDisable() override { clicks_.Clear(); }

private:
    ClickBindings clicks_;
};

// The delete-scene modal's confirm: the scene its card armed leaves My Scenes, Explore and the
// bookmarks.
class RemoveUserSceneButton final : public engine::Component {
    VIREL_COMPONENT("Kyt.RemoveUserSceneButton")
public:
    void TryDeleteScene();

protected:
    void OnEnable() override;
    void OnDisable() override { clicks_.Clear(); }

private:
    ClickBindings clicks_;
};

}  // namespace virel::admin
