/*
 * Wires behaviour onto an existing object tree for the timeline editor, the scent creator and the
 * full-screen player, finding objects by name or tag and adding components whose fields point at
 * each other. AttachEditorPanels is the entry: it creates an inactive managers object, puts the
 * shared playback manager on it, hands that to the Attach helpers, and activates the object last.
 * The helpers share state through the playback manager's tempScentData and through the pointers
 * they store back into it and into the media manager. A lookup that finds nothing generally skips
 * its part or leaves a null field, so a renamed object shows up as a control that does nothing
 * rather than as a build error.
 */
#include "admin/scene/AdminEditorPanels.h"

#include <memory>
#include <string>
#include <utility>

#include "admin/data/EditableScentManager.h"
#include "admin/editor/CreatorToolButtons.h"
#include "admin/editor/EditSceneButton.h"
#include "admin/editor/FullscreenMediaPlayback.h"
#include "admin/editor/MediaPlaybackManager.h"
#include "admin/editor/MediaScreenHolder.h"
#include "admin/editor/MediaThumbnails.h"
#include "admin/editor/PopUpButtons.h"
#include "admin/editor/ScentCreatorTools.h"
#include "admin/editor/ScentPlaybackManager.h"
#include "admin/editor/TimelineManager.h"
#include "admin/editor/TimelineSlider.h"
#include "admin/scene/SceneParts.h"
#include "admin/shell/Binding.h"
#include "admin/shell/MainPanels.h"
#include "admin/shell/Navigation.h"
#include "platform/engine/Log.h"
#include "platform/ui/style/TypeScale.h"
#include "session/catalog/OdorCatalogDatabase.h"

namespace virel::admin {

using engine::GameObject;

// A scent's position here is its channel position: ChannelAssets walks the list in this order, and
// the 16 hues in AuthorChannelColors line up with these 16 names. Adding, removing or moving a
// name means changing the hues too. The list is built on the first call and lives until the
// program ends, so holding the reference is fine.
const std::vector<const char*>& DefaultChannelScents() {
    static const std::vector<const char*> scents = {"Rose",  "Mint",  "Lavender", "Ocean",   "Pine",  "Citrus",
                                                    "Vanilla", "Smoke", "Coffee",  "Rain",    "Cedar", "Floral",
                                                    "Sweet", "Leather", "Grass",   "Amber"};
    return scents;
}

namespace {

// Returns the first object the walk meets whose tag matches, or null. The callback's result says
// whether to go on, so it turns false as soon as found is set.
GameObject* FindTagged(GameObject& root, std::string_view tag) {
    GameObject* found = nullptr;
    root.VisitSubtree(true, [&](GameObject& go) {
        if (go.tag() == tag) found = &go;
        return found == nullptr;
    });
    return found;
}

// The catalogue's asset of each channel scent; one of the scent's own name where it has none.
std::vector<std::shared_ptr<const Kyt::OdorAsset>> ChannelAssets(const session::OdorCatalogDatabase& catalog) {
    std::vector<std::shared_ptr<const Kyt::OdorAsset>> assets;
    for (const char* scent : DefaultChannelScents()) {
        session::OdorAssetPtr found;
        // Both tests are needed: the lookup has to report success and also deliver a non-null
        // asset, otherwise the scent gets the made-up asset below.
        if (catalog.TryGetOdorAsset(scent, found) && found) {
            assets.push_back(found);
            continue;
        }
        auto made = std::make_shared<Kyt::OdorAsset>(scent);
        made->odorName = scent;
        made->mixCount = 1;
        made->formulasData = {Kyt::Data::FormulaData(scent, 255)};
        assets.push_back(std::move(made));
    }
    return assets;
}

// The colour of each channel position on the timeline's blocks (the default cartridge's hues) and
// a text colour that reads over it.
void AuthorChannelColors(EditableScentManager& editor) {
    // Channels are written as 0 to 255 and scaled when stored; darkText marks the lighter hues,
    // which get near-black lettering instead of white.
    struct Hue {
        int r, g, b;
        bool darkText;
    };
    static const Hue hues[] = {{220, 40, 90, false},   {40, 200, 140, true},   {150, 110, 210, false}, {30, 120, 200, false},
                               {30, 110, 60, false},   {250, 180, 30, true},   {240, 220, 170, true},  {110, 110, 110, false},
                               {110, 70, 40, false},   {120, 160, 190, true},  {160, 100, 60, false},  {250, 245, 220, true},
                               {200, 40, 40, false},   {120, 60, 30, false},   {90, 190, 60, true},    {230, 140, 40, true}};
    for (const Hue& hue : hues) {
        // Both lists grow by one in each pass, so colors[k] and textColors[k] belong to the same
        // channel. The first hue, 220, 40, 90, becomes about 0.86, 0.16, 0.35 and takes white
        // text. The lists are appended to, not cleared, so a second call on the same editor would
        // double them.
        editor.colors.emplace_back(hue.r / 255.0f, hue.g / 255.0f, hue.b / 255.0f, 1.0f);
        editor.textColors.push_back(hue.darkText ? engine::Color(0.1f, 0.1f, 0.12f, 1) : engine::Color(1, 1, 1, 1));
    }
}

// Turns each child that carries a slider into an editable channel row: its slider is registered
// with the editor, and a ScentSliderElement ties the slider to the row's intensity field, note
// field and preview button.
void AttachSliderRows(EditableScentManager& editor, GameObject& parent) {
    for (int k = 0; k < parent.transform().childCount(); ++k) {
        GameObject& row = parent.transform().GetChild(k)->gameObject();
        auto* slider = row.GetComponent<ui::Slider>();
        // A child without a slider is passed over, yet k still counts it. Keep such children after
        // the slider rows, so that a row's channelIndex equals its slider's place in scentSliders:
        // with a heading as child 0, the first slider would be entry 0 but its preview would carry
        // channel 1.
        if (!slider) continue;
        editor.scentSliders.emplace_back(slider);
        auto* element = row.AddComponent<ScentSliderElement>();
        element->_slider = slider;
        element->IntensityInput = FindNamedComponent<ui::InputField>(row, "Intensity Input");
        element->ChannelNoteInput = FindNamedComponent<ui::InputField>(row, "Note Input");
        if (GameObject* preview = FindNamed(row, "Preview Button")) {
            element->playPreviewButton = preview->GetComponent<ui::Button>();
            preview->AddComponent<TubePreviewButton>()->channelIndex = k;
        }
    }
}

// Marks an object as a main panel with its screen state, light theme and hidden footer, and
// appends it to the list that AttachEditorPanels returns. A panel that skips this call is not in
// that list.
void AsPanel(GameObject& panel, ScreenState state, std::vector<GameObject*>& panels) {
    auto* info = panel.AddComponent<MainPanelInfo>();
    info->screenState = state;
    info->themeState = ThemeState::Light;
    info->footerState = FooterState::HideFooter;
    panel.AddComponent<MainPanelTransitioner>();
    panels.push_back(&panel);
}

// Shared set-up for the duration and intensity sliders. The type passed in must have the fields
// filled below. The result is null when tools has no object of that name, so callers test it
// before using it; the ui::Slider and the value label may be null as well.
template <class Slider>
Slider* AttachToolSlider(GameObject& tools, const char* name, ScentPlaybackManager& playback, float defaultValue) {
    GameObject* object = FindNamed(tools, name);
    if (!object) return nullptr;
    auto* slider = object->AddComponent<Slider>();
    slider->slider = object->GetComponent<ui::Slider>();
    slider->valueField = FindNamedComponent<ui::Label>(*object, "valueField");
    slider->tempScentData = playback.tempScentData;
    slider->defaultValue = defaultValue;
    slider->isValueRounded = true;
    return slider;
}

// The creator tools' scent choice opens the user's scent library; a card's add there takes its
// scent back to the timeline, and the library's back button returns without one.
void AttachScentLibraryWay(GameObject& root, GameObject& timeline) {
    using namespace scene_parts;
    // Without a library there is nowhere to go or come back from, so the selection button, the
    // card's add button and the back button are all left alone.
    GameObject* library = FindNamed(root, "Scent Library");
    if (!library) return;
    if (GameObject* selection = FindNamed(timeline, "scentSelectionButton")) {
        auto* button = selection->AddComponent<ui::Button>();
        button->targetGraphic = selection->GetComponent<ui::Graphic>();
        // The selection button gets its destination as a pointer, while the card's add button
        // below gets it as the name "Timeline". That string has to stay equal to the object name
        // AttachEditorPanels looks up.
        selection->AddComponent<NavigationButton>()->targetPanel = library;
    }
    if (GameObject* card = FindNamed(root, "userScentPreviewElement"))
        if (GameObject* add = FindNamed(*card, "addButton"))
            add->AddComponent<InstantiatedNavigationButton>()->_targetPanelName = "Timeline";
    // The back button is created here rather than looked up, so each call adds another one to the
    // library.
    GameObject* back = TopRightNode("ScentLibraryBackButton", *library, {-100, -52}, {72, 32});
    ButtonOn(*back, "Back", kCard, ui::type::Body);
    auto* navigation = back->AddComponent<NavigationButton>();
    navigation->isBackButton = true;
    navigation->targetPanel = &timeline;
}

// The modal under the timeline, the instruction button that opens it and the strip that does too.
void AttachCreatorTools(GameObject& panel, ScentPlaybackManager& playback) {
    // With no modal the function ends before its last line, so playback.scentCreatorTools is not
    // set, and the instruction button and the strip get no background-button component either.
    GameObject* object = FindNamed(panel, "ScentCreatorTools");
    if (!object) return;
    auto* tools = object->AddComponent<ScentCreatorTools>();
    tools->tempScentData = playback.tempScentData;
    tools->scentCreatorStateLabel = FindNamedComponent<ui::Label>(*object, "scentCreatorStateLabel");
    // This label is searched for in the whole panel, not in the modal, because it belongs to the
    // instruction button, which reuses it below as its text.
    tools->scentInstructionButtonStateLabel = FindNamedComponent<ui::Label>(panel, "scentInstructionButtonStateLabel");
    if (GameObject* selection = FindNamed(*object, "scentSelectionButton")) {
        tools->scentSelectionButton = selection->AddComponent<ScentSelectionButton>();
        tools->scentSelectionButton->selectionNameField = FindNamedComponent<ui::Label>(*selection, "selectionNameField");
    }
    // Starts at 3 and is shown with the postfix "s". The notches are collected in child order, so
    // their order in the scene is their order in DurationNotches.
    if (auto* duration = AttachToolSlider<ScentDurationSlider>(*object, "scentDurationSlider", playback, 3)) {
        duration->unitsPostfix = "s";
        if (GameObject* notches = FindNamed(duration->gameObject(), "Notches"))
            for (int k = 0; k < notches->transform().childCount(); ++k)
                duration->DurationNotches.emplace_back(&notches->transform().GetChild(k)->gameObject());
        tools->scentDurationSlider = duration;
    }
    // Starts at 5 and has no unit postfix. The field becomes null if the slider object is absent.
    tools->scentIntensitySlider = AttachToolSlider<ScentIntensitySlider>(*object, "scentIntensitySlider", playback, 5);
    if (GameObject* create = FindNamed(*object, "scentCreateButton")) {
        auto* button = create->AddComponent<ScentCreateButton>();
        button->buttonText = FindNamedComponent<ui::Label>(*create, "Label");
        // The button and its label are stored in the tools as well as in the ScentCreateButton, so
        // both components refer to the same two objects.
        tools->scentCreateButton = create->GetComponent<ui::Button>();
        tools->scentCreateButtonText = button->buttonText;
    }
    if (GameObject* remove = FindNamed(*object, "scentRemoveButton")) {
        remove->AddComponent<ScentRemoveButton>();
        tools->scentRemoveButton = remove->GetComponent<ui::Button>();
    }
    if (GameObject* cancel = FindNamed(*object, "scentModalCancelButton")) cancel->AddComponent<ScentModalCancelButton>();
    if (GameObject* instruction = FindNamed(panel, "scentAddInstructionButton")) {
        auto* look = instruction->AddComponent<ScentAddInstructionButton>();
        look->text = tools->scentInstructionButtonStateLabel;
        // The hex bytes are divided by 255 to get the 0 to 1 range: 0x6C is 108, which gives about
        // 0.42 for red.
        look->interactableColor = engine::Color(0x6C / 255.0f, 0x4C / 255.0f, 0xF5 / 255.0f, 1);
        look->nonInteractableColor = engine::Color(0xB9 / 255.0f, 0xB3 / 255.0f, 0xCC / 255.0f, 1);
        instruction->AddComponent<ScentTimelineBackgroundButton>();
        tools->scentAddInstructionButton = instruction->GetComponent<ui::Button>();
    }
    // The strip carries the same component as the instruction button, which makes it a second way
    // to open the modal.
    if (GameObject* strip = FindNamed(panel, "Scent Strip")) strip->AddComponent<ScentTimelineBackgroundButton>();
    // Links the manager back to the tools once their fields have been filled.
    playback.scentCreatorTools = tools;
}

// The editor's leave, new-scene, save and add-media buttons, and the confirms of its pop-ups.
void AttachTimelineButtons(GameObject& root, GameObject& panel) {
    // The save button carries two components: one holds the label it writes to, the other deals
    // with the save pop-up.
    if (GameObject* save = FindNamed(panel, "timelineSaveButton")) {
        save->AddComponent<TimelineSaveButton>()->saveText = FindNamedComponent<ui::Label>(*save, "Label");
        save->AddComponent<SavePopUpButton>();
    }
    if (GameObject* cancel = FindNamed(panel, "timelineCancelButton")) {
        // The back navigation is created first because the cancel guard needs a pointer to it,
        // along with the discard pop-up. No target panel is set on it here, unlike the library's
        // back button.
        auto* back = cancel->AddComponent<NavigationButton>();
        back->isBackButton = true;
        auto* guard = cancel->AddComponent<TimelineCancelButton>();
        guard->navigationButton = back;
        guard->DiscardChangesPopUp = FindNamed(root, "discardPopUp");
    }
    if (GameObject* create = FindNamed(panel, "CreateSceneButton")) create->AddComponent<CreateSceneButton>();
    if (GameObject* add = FindNamed(panel, "timelineAddMediaButton"))
        add->AddComponent<NavigationButton>()->targetPanel = FindNamed(root, "Media Library");
    // Looks for the button inside its own pop-up, so a button of the same name elsewhere under
    // root is not picked up. Gives null if either the pop-up or the button is missing.
    auto confirm = [&root](const char* popup, const char* button) {
        GameObject* modal = FindNamed(root, popup);
        return modal ? FindNamed(*modal, button) : nullptr;
    };
    if (GameObject* popup = FindNamed(root, "savePopUp")) {
        // May be null. The default-input and guard components then receive a null field, and the
        // test further down keeps the wiggle target from being read through it.
        auto* name = FindNamedComponent<ui::InputField>(*popup, "sceneNameInput");
        popup->AddComponent<SaveSceneDefaultInputs>()->inputField = name;
        if (GameObject* save = FindNamed(*popup, "Save")) {
            save->AddComponent<SaveButton>();
            auto* guard = save->AddComponent<InputFieldConditionalButton>();
            guard->inputField = name;
            guard->warningObject = FindNamed(*popup, "sceneNameWarning");
            if (name) guard->componentToWiggle = name->gameObject().GetComponent<ui::RectTransform>();
        }
    }
    if (GameObject* overwrite = confirm("overWritePopUp", "Overwrite")) overwrite->AddComponent<OverwriteButton>();
    if (GameObject* discard = confirm("discardPopUp", "Discard")) discard->AddComponent<DiscardSceneButton>();
    if (GameObject* remove = confirm("deleteSceneModal", "DeleteSceneButton")) {
        remove->AddComponent<RemoveUserSceneButton>();
        // Confirming a deletion also has to close the modal, hence the second component. The
        // lookup by name is repeated because confirm returns the button, not the pop-up around it.
        remove->AddComponent<CloseModalButton>()->modalToClose = FindNamed(root, "deleteSceneModal");
    }
}

// The scene editor: media screen, second marks, scent strip, playhead and play button.
void AttachTimeline(GameObject& root, GameObject& panel, GameObject& editorManagers, ScentPlaybackManager& playback) {
    // The timeline, video, audio and media managers sit on the inactive managers object, so their
    // fields can be filled step by step below before they wake.
    editorManagers.AddComponent<TimelineManager>();
    auto* video = editorManagers.AddComponent<media::VideoPlayer>();
    // The managers object is activated when wiring ends; with this off, here and on the audio
    // source, that activation does not start playback.
    video->playOnAwake = false;
    // The picture is shown small; a modest target keeps painting cheap.
    video->targetTexture = std::make_shared<ui::Texture2D>(320, 180);
    auto* audio = editorManagers.AddComponent<audio::AudioSource>();
    audio->playOnAwake = false;
    auto* media = editorManagers.AddComponent<MediaPlaybackManager>();
    media->videoPlayer = video;
    media->audioSource = audio;

    if (GameObject* strip = FindNamed(panel, "Scent Strip")) {
        auto* timeline = strip->AddComponent<ScentTimeline>();
        if (GameObject* content = FindNamed(*strip, "contentRoot")) timeline->contentRoot = &content->transform();
        // The block template is searched for in the whole panel, so it need not lie inside the
        // strip.
        if (GameObject* block = FindNamed(panel, "ScentBlock")) timeline->blockTemplate = block->AddComponent<ScentBlock>();
        timeline->tempScentData = playback.tempScentData;
        timeline->contentBackgroundImage = strip->GetComponent<ui::Image>();
        // Two buttons lead to choosing a scent: the strip itself is the alternative one, and the
        // instruction button below is the main one.
        timeline->altSelectScentButton = strip->GetComponent<ui::Button>();
        timeline->selectScentButton = FindNamedComponent<ui::Button>(panel, "scentAddInstructionButton");
        playback.scentTimeline = timeline;
    }
    if (GameObject* screen = FindNamed(panel, "MediaScreenHolder")) {
        auto* holder = screen->AddComponent<MediaScreenHolder>();
        holder->rectTransform = screen->GetComponent<ui::RectTransform>();
        holder->videoPlayerScreen = FindNamedComponent<ui::RawImage>(*screen, "videoPlayerScreen");
        // The player draws into targetTexture and this image shows that same texture. Replacing
        // the texture later on the player alone would leave the screen on the old one; the
        // thumbnail template further down shares it too.
        if (holder->videoPlayerScreen) holder->videoPlayerScreen->texture = video->targetTexture;
        holder->audioPlayerScreen = FindNamedComponent<ui::Image>(*screen, "audioPlayerScreen");
        holder->emptyScreen = FindNamed(*screen, "emptyScreen");
        if (GameObject* open = FindNamed(*screen, "fullscreenButton")) open->AddComponent<FullscreenMediaOpenButton>();
        // The full-screen parent is found by tag from the root since it lies outside what this
        // panel's names cover. If it is missing, the background, the preview controls and the
        // close button stay unwired, but the holder still works with the small screen's fields.
        if (GameObject* parent = FindTagged(root, MediaPlaybackManager::kFullScreenParentTag)) {
            holder->BlackBackground = FindNamed(*parent, "BlackBackground");
            holder->FullScreenPreviewControls = FindNamed(*parent, "FullScreenPreviewControls");
            if (GameObject* close = FindNamed(*parent, "FullscreenMediaCloseButton"))
                close->AddComponent<FullscreenMediaCloseButton>();
        }
        media->mediaScreenHolder = holder;
    }
    // Declared outside the block because the time slider takes it later; it stays null when there
    // is no "Second Marks" object. The play button further down follows the same pattern, so both
    // blocks must stay ahead of the slider's.
    TimelineDotGenerator* dots = nullptr;
    if (GameObject* marks = FindNamed(panel, "Second Marks")) {
        dots = marks->AddComponent<TimelineDotGenerator>();
        dots->dotScrollRect = marks->GetComponent<ui::ScrollRect>();
        // One rect transform fills both roles: parent of the dots and the transform whose width
        // follows the content. The thumbnails below are set up likewise.
        if (auto* content = FindNamedComponent<ui::RectTransform>(*marks, "Marks")) dots->contentParent = dots->contentWidthTransform = content;
        if (GameObject* dot = FindNamed(panel, "TimelineDot")) {
            auto* look = dot->AddComponent<TimelineDot>();
            look->dotImage = FindNamedComponent<ui::Image>(*dot, "dotImage");
            look->timeStampText = FindNamedComponent<ui::Label>(*dot, "timeStampText");
            dots->dotTemplate = look;
        }
        media->timelineDotGenerator = dots;
    }
    if (GameObject* strip = FindNamed(panel, "Thumbnail Strip")) {
        auto* thumbnails = strip->AddComponent<MediaThumbnailGenerator>();
        thumbnails->dotScrollRect = strip->GetComponent<ui::ScrollRect>();
        if (auto* content = FindNamedComponent<ui::RectTransform>(*strip, "Thumbnails"))
            thumbnails->contentParent = thumbnails->contentWidthTransform = content;
        if (GameObject* templ = FindNamed(panel, "MediaThumbnail")) {
            auto* look = templ->AddComponent<MediaThumbnail>();
            look->videoThumbnail = FindNamed(*templ, "videoThumbnail");
            look->audioThumbnail = FindNamed(*templ, "audioThumbnail");
            // Yields the raw image only if the videoThumbnail object exists and has one; otherwise
            // picture is null and the texture step is skipped.
            if (auto* picture = look->videoThumbnail ? look->videoThumbnail->GetComponent<ui::RawImage>() : nullptr)
                picture->texture = video->targetTexture;
            thumbnails->thumbnailTemplate = look;
        }
        strip->AddComponent<MediaThumbnailScroller>();
        thumbnails->button = strip->GetComponent<ui::Button>();
        media->mediaThumbnailGenerator = thumbnails;
    }
    MediaPlaybackButton* play = nullptr;
    if (GameObject* button = FindNamed(panel, "MediaPlaybackButton")) {
        play = button->AddComponent<MediaPlaybackButton>();
        play->playIcon = ui::Sprite::Load("sprites/admin/icons/play");
        play->pauseIcon = ui::Sprite::Load("sprites/admin/icons/pause");
        play->buttonImage = FindNamedComponent<ui::Image>(*button, "buttonImage");
    }
    if (GameObject* sliderObject = FindNamed(panel, "Time Slider")) {
        auto* slider = sliderObject->AddComponent<TimelineSlider>();
        slider->slider = sliderObject->GetComponent<ui::Slider>();
        slider->timeStampField = FindNamedComponent<ui::Label>(panel, "timeStampField");
        slider->timeStampField227 = FindNamedComponent<ui::Label>(panel, "timeStampField227");
        slider->tempScentData = playback.tempScentData;
        slider->mediaPlaybackButton = play;
        slider->timelineDotGenerator = dots;
        // Each pair joins a strip's name to the address of the slider field that should receive
        // its horizontal scrollbar. A strip that is missing or has no ScrollRect leaves its field
        // untouched.
        for (auto [name, bar] : {std::pair{"Thumbnail Strip", &slider->mediaThumbnailScrollbar},
                                 std::pair{"Scent Strip", &slider->scentScrollbar}})
            if (GameObject* strip = FindNamed(panel, name))
                if (auto* scroll = strip->GetComponent<ui::ScrollRect>()) *bar = scroll->horizontalScrollbar;
        media->timelineSlider = slider;
    }
    if (GameObject* select = FindNamed(panel, "SelectTimelineMediaButton")) select->AddComponent<SelectTimelineMediaButton>();
    if (GameObject* zoom = FindNamed(panel, "TimelineScalingSlider"))
        zoom->AddComponent<TimelineScalingSlider>()->tempScentData = playback.tempScentData;
    AttachCreatorTools(panel, playback);
    AttachScentLibraryWay(root, panel);
    AttachTimelineButtons(root, panel);
    // A media card's add sends its clip here.
    for (auto [card, type] : {std::pair{"videoPreviewElement", Kyt::Data::MediaType::Video},
                              std::pair{"audioPreviewElement", Kyt::Data::MediaType::Audio}})
        if (GameObject* templ = FindNamed(root, card)) {
            // The media type is what separates the two card kinds: the video card's template is
            // marked Video, the audio card's Audio, and the rest of the wiring is the same.
            templ->AddComponent<MediaLibraryPreview>()->mediaType = type;
            if (GameObject* add = FindNamed(*templ, "addToSceneButton"))
                add->AddComponent<InstantiatedNavigationButton>()->_targetPanelName = "Timeline";
        }
    // A saved scene's edit opens it here.
    if (GameObject* card = FindNamed(root, "myScenePreviewElement"))
        if (GameObject* modal = FindNamed(*card, "myScenesModal"))
            if (GameObject* edit = FindNamed(*modal, "editButton")) {
                // The edit button needs both components: one for the scene to be edited, the other
                // for the move to the "Timeline" panel.
                edit->AddComponent<EditSceneButton>();
                edit->AddComponent<InstantiatedNavigationButton>()->_targetPanelName = "Timeline";
            }
}

// A saved scene played full screen with its cues.
void AttachFullscreenPlayback(GameObject& panel) {
    // This player has its own video player, audio source and 320 by 180 texture on the panel
    // itself, so it shares no playback state with the editor's media manager.
    auto* player = panel.AddComponent<FullscreenMediaPlayback>();
    player->videoPlayer = panel.AddComponent<media::VideoPlayer>();
    player->videoPlayer->playOnAwake = false;
    player->videoPlayer->targetTexture = std::make_shared<ui::Texture2D>(320, 180);
    player->audioPlayer = panel.AddComponent<audio::AudioSource>();
    player->audioPlayer->playOnAwake = false;
    // The image may be absent; the texture is then not assigned, though the player still has its
    // target.
    player->videoImage = FindNamedComponent<ui::RawImage>(panel, "videoImage");
    if (player->videoImage) player->videoImage->texture = player->videoPlayer->targetTexture;
    player->audioImage = FindNamedComponent<ui::Image>(panel, "audioImage");
    player->controlsCanvasGroup = FindNamedComponent<ui::CanvasGroup>(panel, "Controls");
    player->backgroundButton = FindNamedComponent<ui::Button>(panel, "backgroundButton");
    player->closeButton = FindNamedComponent<ui::Button>(panel, "closeButton");
    player->timelineSlider = FindNamedComponent<ui::Slider>(panel, "timelineSlider");
    player->currentTimeField = FindNamedComponent<ui::Label>(panel, "currentTimeField");
    player->timeLeftField = FindNamedComponent<ui::Label>(panel, "timeLeftField");
    if (GameObject* play = FindNamed(panel, "playButton")) {
        auto* button = play->AddComponent<FullScreenMediaPlayButton>();
        // The link runs both ways: the button knows its player here, and the player gets the
        // button at the end of the block.
        button->fullScreenPlaybackManager = player;
        button->playIcon = ui::Sprite::Load("sprites/admin/icons/play");
        button->pauseIcon = ui::Sprite::Load("sprites/admin/icons/pause");
        button->buttonImage = FindNamedComponent<ui::Image>(*play, "buttonImage");
        player->playButton = button;
    }
}

}  // namespace

// Returns the panels that were found, Timeline before Scent Creator. Either may be missing, so the
// list can hold zero, one or two entries and a position in it does not identify a panel; use the
// panel's screenState for that.
std::vector<GameObject*> AttachEditorPanels(GameObject& root, GameObject& managers) {
    std::vector<GameObject*> panels;
    // The editor's managers wake together once wired.
    GameObject* editorManagers = GameObject::Create("Editor Managers", &managers.transform());
    // Has to happen before the first component is added, or the managers would wake with their
    // fields still empty.
    editorManagers->SetActive(false);

    // A catalogue already in the scene is preferred, so a second one is added only when the search
    // finds none.
    auto* catalog = engine::FindObjectOfType<session::OdorCatalogDatabase>(true);
    if (!catalog) catalog = editorManagers->AddComponent<session::OdorCatalogDatabase>();
    auto* playback = editorManagers->AddComponent<ScentPlaybackManager>();
    // Filled in channel order before any panel is wired, with one asset per default scent even if
    // the catalogue lacks some.
    playback->coreOdorAssets = ChannelAssets(*catalog);

    // The full-screen player does not pass through AsPanel, so it is missing from the returned
    // list, and no warning is logged if it is not found.
    if (GameObject* fullscreen = FindNamed(root, "fullscreenScentPreview")) AttachFullscreenPlayback(*fullscreen);

    if (GameObject* timelinePanel = FindNamed(root, "Timeline")) {
        AsPanel(*timelinePanel, ScreenState::Timeline, panels);
        AttachTimeline(root, *timelinePanel, *editorManagers, *playback);
    } else {
        // A missing panel is logged and the rest goes on; the scent creator below can still be
        // wired without the timeline.
        engine::Debug::LogWarning("[AdminApp] No object named Timeline");
    }

    GameObject* creator = FindNamed(root, "Scent Creator");
    if (creator) {
        AsPanel(*creator, ScreenState::ScentCreator, panels);

        // The playback manager's two input fields lie on this panel, so they stay unset when there
        // is no Scent Creator.
        playback->SendRateInput = FindNamedComponent<ui::InputField>(*creator, "SendRateInput");
        playback->PlayBurstInputField = FindNamedComponent<ui::InputField>(*creator, "PlayBurstInputField");

        // The formula editor exists only together with its panel, whereas the playback manager
        // above is added in either case.
        auto* editor = editorManagers->AddComponent<EditableScentManager>();
        AuthorChannelColors(*editor);
        editor->previewButton = FindNamedComponent<ui::Button>(*creator, "previewButton");
        editor->saveButton = FindNamedComponent<ui::Button>(*creator, "saveButton");
        editor->backButton = FindNamedComponent<ui::Button>(*creator, "backButton");
        editor->zeroButton = FindNamedComponent<ui::Button>(*creator, "zeroButton");
        editor->_inputField = FindNamedComponent<ui::InputField>(*creator, "_inputField");
        editor->scentSlidersParent = FindNamed(*creator, "scentSlidersParent");
        // Runs after the colours are in place and fills scentSliders from the rows under this
        // parent; without the parent that list gets no entries here.
        if (editor->scentSlidersParent) AttachSliderRows(*editor, *editor->scentSlidersParent);

        if (editor->saveButton) {
            // Saving starts out disabled. The guard is given the name field, its warning and the
            // object to wiggle.
            editor->saveButton->SetInteractable(false);
            auto* guard = editor->saveButton->gameObject().AddComponent<EditableScentConditionalButton>();
            guard->inputField = editor->_inputField;
            guard->warningObject = FindNamed(*creator, "Name Warning");
            if (editor->_inputField) guard->componentToWiggle = editor->_inputField->gameObject().GetComponent<ui::RectTransform>();
        }
        if (GameObject* clear = FindNamed(*creator, "ClearNameButton"))
            clear->AddComponent<ClearScentInputFieldButton>()->_inputField = editor->_inputField;
        // May be null. The back button is then still marked as one but has no target panel, and
        // the Create button lookup below is skipped.
        GameObject* myScents = FindNamed(root, "My Scents (New)");
        if (editor->backButton) {
            auto* back = editor->backButton->gameObject().AddComponent<NavigationButton>();
            back->isBackButton = true;
            back->targetPanel = myScents;
        }
        if (GameObject* create = myScents ? FindNamed(*myScents, "Create Button") : nullptr)
            create->AddComponent<NavigationButton>()->targetPanel = creator;
        // A scent card's edit opens the formula here.
        for (auto [card, button] : {std::pair{"MyScentPreview", "openScentButton"}, std::pair{"userScentPreviewElement", "editButton"}})
            if (GameObject* templ = FindNamed(root, card))
                if (GameObject* edit = FindNamed(*templ, button))
                    edit->AddComponent<InstantiatedNavigationButton>()->_targetPanelName = "Scent Creator";
    } else {
        engine::Debug::LogWarning("[AdminApp] No object named Scent Creator");
    }
    // Must stay the last step of the wiring: this is where the managers wake, and they should find
    // the fields set above already filled.
    editorManagers->SetActive(true);
    return panels;
}

}  // namespace virel::admin
