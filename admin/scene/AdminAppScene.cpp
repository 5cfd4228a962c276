/*
 * Builds the admin app's scene from a JSON description by finding objects by name and adding the
 * components that make them work. RegisterAdminAppScene registers the loader, which instantiates
 * the description and hands its root to AttachAdminApp. That function switches the screens off,
 * adds the data managers, wires panels, cards, buttons, pop-ups and landscape layouts, then fills
 * AppManager and UIManager with references and switches the screens on again. The order matters,
 * because later steps look up components and manager instances that earlier ones created. An
 * object name missing from the description costs a warning and that one feature, except for
 * "Screens" and "Managers", without which nothing is attached.
 */
#include "admin/scene/AdminAppScene.h"

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "admin/data/AddMediaButton.h"
#include "admin/data/AddSceneButton.h"
#include "admin/data/ImportCSV.h"
#include "admin/data/ResetPage.h"
#include "admin/data/SavedDataManager.h"
#include "admin/device/LoginManager.h"
#include "admin/device/Orientation.h"
#include "admin/editor/MediaPlaybackManager.h"
#include "admin/scene/AdminDeviceScreens.h"
#include "admin/scene/AdminEditorPanels.h"
#include "admin/scene/SceneParts.h"
#include "admin/shell/AppManager.h"
#include "admin/shell/AuthoredSceneCards.h"
#include "admin/editor/PlaybackStatusUIHandler.h"
#include "admin/shell/EventManager.h"
#include "admin/shell/FooterTabMarker.h"
#include "admin/shell/NoticePopUp.h"
#include "admin/shell/MainPanels.h"
#include "admin/shell/Media.h"
#include "admin/shell/Navigation.h"
#include "admin/shell/PublishButton.h"
#include "admin/shell/ScenePreview.h"
#include "admin/shell/ScentCards.h"
#include "admin/shell/ScentLibraryEditing.h"
#include "admin/shell/Toggles.h"
#include "admin/shell/UIManager.h"
#include "admin/widgets/OrientedLayout.h"
#include "minigames/screens/ScreenManager.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/ui/controls/InputField.h"
#include "platform/ui/controls/ScrollRect.h"
#include "platform/ui/scene/SceneDescription.h"
#include "platform/ui/style/TypeScale.h"

namespace virel::admin {

namespace {

using engine::GameObject;
using nlohmann::json;

// Used twice: to instantiate the objects and, in AttachAdminApp, to read the "settings" block of
// the same description.
constexpr std::string_view kDescription = "scenes/AdminApp";
constexpr std::string_view kIcons = "sprites/admin/icons/";

// What a panel's MainPanelInfo is filled with; the name must match the object in the description
// exactly.
struct PanelLook {
    const char* name;
    ScreenState state;
    ThemeState theme;
    FooterState footer;
};

// Several panels may share a state: both scent libraries are ScreenState::ScentLibrary and differ
// in theme and footer. The state alone therefore does not identify a panel.
constexpr PanelLook kPanels[] = {
    {"Home", ScreenState::Home, ThemeState::Light, FooterState::ShowFooter},
    {"Explore", ScreenState::Explore, ThemeState::Light, FooterState::ShowFooter},
    {"My Scenes (New)", ScreenState::MyScenes, ThemeState::Light, FooterState::ShowFooter},
    {"My Scents (New)", ScreenState::MyScents, ThemeState::Light, FooterState::ShowFooter},
    {"Scent Library (New)", ScreenState::ScentLibrary, ThemeState::Light, FooterState::ShowFooter},
    {"Scent Library", ScreenState::ScentLibrary, ThemeState::Dark, FooterState::HideFooter},
    {"Settings", ScreenState::Settings, ThemeState::Light, FooterState::ShowFooter},
    // A page of Settings: the state machine has no state of its own for it.
    {"Account", ScreenState::Settings, ThemeState::Light, FooterState::ShowFooter},
    {"Media Library", ScreenState::MediaLibrary, ThemeState::Dark, FooterState::HideFooter},
};

// A button and the panel it opens, both given as object names that are looked up when the scene is
// wired.
struct NavTarget {
    const char* button;
    const char* panel;
};

// Also the source of the footer tabs: AttachAdminApp goes through this table again and keeps the
// buttons that sit directly under "Nav Buttons", in this order.
constexpr NavTarget kNavigation[] = {
    {"Nav Home", "Home"},           {"Nav Explore", "Explore"},        {"Nav My Scenes", "My Scenes (New)"},
    {"Nav My Scents", "My Scents (New)"}, {"Nav Settings", "Settings"}, {"Browse Scenes", "Explore"},
    {"Create Scent", "My Scents (New)"}, {"AccountButton", "Account"},
};

// Kept apart from kNavigation because these buttons are also marked with isBackButton.
constexpr NavTarget kBackNavigation[] = {{"AccountBackButton", "Settings"}, {"MediaBackButton", "Timeline"}};

// Reads settings.colors[key] as four numbers. White stands in when the block or key is missing or
// the value is not an array of four, so a mistyped key shows up as white rather than as an error.
ui::Color ColorOf(const json& settings, const char* key) {
    const json* c = settings.contains("colors") ? &settings["colors"] : nullptr;
    // The contains check has to come first: indexing a const json object with an absent key is
    // undefined in nlohmann::json.
    if (!c || !c->contains(key) || !(*c)[key].is_array() || (*c)[key].size() != 4) return {1, 1, 1, 1};
    const json& v = (*c)[key];
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
}

// Takes the bare icon name, so "heart" loads sprites/admin/icons/heart.
std::shared_ptr<ui::Sprite> Icon(std::string_view name) { return ui::Sprite::Load(std::string(kIcons) + std::string(name)); }

// Looks objects up by name under one root, so the wiring code can chain lookups without repeating
// the null check and the warning. It keeps a reference to the root and must not outlive it.
class Binder {
public:
    explicit Binder(GameObject& root) : root_(root) {}

    // Null with a warning when the name is not found; callers have to cope with null.
    GameObject* Object(std::string_view name) const {
        GameObject* found = FindNamed(root_, name);
        if (!found) engine::Debug::LogWarning("[AdminApp] No object named " + std::string(name));
        return found;
    }
    template <class T>
    T* Get(std::string_view name) const {
        // Only a missing object is logged; an object that lacks the component gives a silent null.
        GameObject* go = Object(name);
        return go ? go->GetComponent<T>() : nullptr;
    }
    ui::RectTransform* Rect(std::string_view name) const { return Get<ui::RectTransform>(name); }
    template <class T>
    T* Add(std::string_view name) const {
        // Adds a new component, unlike Get, which finds an existing one. Null comes back only for
        // want of the object, which is why callers wrap the result in an if before setting fields.
        GameObject* go = Object(name);
        return go ? go->AddComponent<T>() : nullptr;
    }

private:
    GameObject& root_;
};

// Equips the scene and scent preview cards with their behaviour. AttachAdminApp later hands these
// same objects to UIManager, so the names here and there have to stay in step.
void AttachTemplates(const Binder& in, const json& settings) {
    if (GameObject* card = in.Object("myScenePreviewElement")) {
        auto* preview = card->AddComponent<ScenePreview>();
        // The list view and the details view share one pair of bookmark icons.
        preview->activeSprite = preview->detailsActiveSprite = Icon("bookmark");
        preview->inactiveSprite = preview->detailsInactiveSprite = Icon("bookmark_outline");
        preview->modalActiveColors = ColorOf(settings, "active");
        preview->modalInactiveColors = ColorOf(settings, "inactive");
        // Searched inside the card, so that the button is tied to this card's own preview.
        if (GameObject* del = FindNamed(*card, "DeleteSceneConfirmationButton"))
            del->AddComponent<DeleteSceneConfirmationButton>()->previewScene = preview;
        if (GameObject* publish = FindNamed(*card, "publishButton"))
            publish->AddComponent<PublishButton>()->inactiveColor = ColorOf(settings, "inactive");
        for (const char* modal : {"myScenesModal", "bookmarkModal"})
            if (GameObject* go = FindNamed(*card, modal)) go->AddComponent<SceneOptionsModal>();
    }
    // The two scent cards share the playback status part but get different preview components;
    // only MyScentPreview also takes ImportCSV.
    for (const char* name : {"MyScentPreview", "userScentPreviewElement"}) {
        GameObject* card = in.Object(name);
        if (!card) continue;
        if (GameObject* status = FindNamed(*card, "PlaybackStatusUIHandler")) status->AddComponent<PlaybackStatusUIHandler>();
        if (std::string_view(name) == "MyScentPreview") {
            card->AddComponent<ImportCSV>();
            card->AddComponent<MyScentPreview>();
        } else {
            card->AddComponent<UserScentLibraryPreview>();
        }
    }
}

// Pairs the cards already laid out in the list with the built-in scents by position.
// PresetLibraryManager must have been added before, since its instance is used unchecked.
void AttachBuiltInScents(const Binder& in) {
    ui::RectTransform* list = in.Rect("kytLibraryScentsRoot");
    if (!list) return;
    const auto& scents = PresetLibraryManager::Instance()->GetBuiltInScents();
    for (int i = 0; i < list->transform().childCount(); ++i) {
        GameObject& card = list->transform().GetChild(i)->gameObject();
        if (GameObject* status = FindNamed(card, "PlaybackStatusUIHandler")) status->AddComponent<PlaybackStatusUIHandler>();
        auto* preview = card.AddComponent<KytLibraryScentPreivew>();
        // More cards than scents: with six cards and four scents, the last two are hidden. Scents
        // beyond the last card are not shown, as no cards are created here.
        if (static_cast<size_t>(i) >= scents.size()) {
            card.SetActive(false);
            continue;
        }
        // The parts are bound before the preview is filled in with the scent's name and data.
        preview->BindParts();
        preview->InitializeUserScentPreview(scents[static_cast<size_t>(i)].name, scents[static_cast<size_t>(i)]);
    }
}

// Fills the Explore page's featured card with the branded scene named in the settings, then adds
// the bookmark toggles, the like button and the view count. Both PresetLibraryManager and
// MediaManager must already exist.
void AttachFeatured(const Binder& in, const json& settings) {
    auto* card = in.Add<ExploreScenePreview>("ExploreScenePreview");
    if (!card) return;
    card->isBranded = true;
    card->kytUserAvatar = Icon("avatar");
    card->BindParts();
    const std::string wanted = settings.value("featuredScene", "");
    // No break after a match, so if two branded scenes share the name, the later one stays on the
    // card. If none matches, the visuals are left as they were authored.
    for (const auto& scene : PresetLibraryManager::Instance()->GetBrandedLibrary()) {
        if (scene.OMDSceneName != wanted) continue;
        // The media may be unknown; the card then shows "..." for the duration and gets no
        // thumbnail.
        const KytMedia* media = MediaManager::Instance()->GetMediaByName(scene.MediaFileName);
        card->InitializeExploreSceneVisuals(scene, scene.OMDSceneName, UIManager::CategoryName(scene.CategoryType),
                                            media ? DurationText(media->GetDuration()) : "...", UIManager::Today(),
                                            media ? media->GetThumbnail() : nullptr);
        card->SwapAssetsForUser();
    }
    // The same toggle is used on the card and in its options pop-up; isOptionsButton tells the two
    // apart.
    for (const char* name : {"bookmarkButton", "modalBookmarkButton"}) {
        GameObject* go = FindNamed(card->gameObject(), name);
        if (!go) continue;
        auto* toggle = go->AddComponent<BrandedBookmarkButton>();
        toggle->buttonActiveSprite = Icon("bookmark");
        toggle->inactiveSprite = Icon("bookmark_outline");
        toggle->image = FindNamedComponent<ui::Image>(*go, "Image");
        toggle->isOptionsButton = std::string_view(name) == "modalBookmarkButton";
        toggle->activeColor = ColorOf(settings, "active");
        toggle->inactiveColor = ColorOf(settings, "inactive");
    }
    // Bound a second time because the bookmark toggles did not exist at the first call.
    card->BindParts();
    if (GameObject* modal = FindNamed(card->gameObject(), "sceneOptionsModal")) modal->AddComponent<SceneOptionsModal>();
    if (auto* like = in.Add<LikeIncreaser>("LikeIncreaser")) {
        like->likedSprite = Icon("heart");
        like->likedColor = ColorOf(settings, "liked");
        like->image = FindNamedComponent<ui::Image>(like->gameObject(), "Heart");
    }
    // The settings give the range as a pair, minimum first. Without a pair of exactly two entries,
    // the component keeps its own limits.
    if (auto* views = in.Add<DynamicViewCount>("DynamicViewCount"))
        if (settings.contains("viewCount") && settings["viewCount"].size() == 2) {
            views->minCount = settings["viewCount"][0].get<int>();
            views->maxCount = settings["viewCount"][1].get<int>();
        }
}

// Adds the small behaviours that need little more than an object name, then walks the panels and
// pop-ups for parts that occur many times. The panel list must already include the editor panels,
// or their lists would go without ScrollableState.
void AttachWidgets(const Binder& in, const json& settings, const std::vector<GameObject*>& panels) {
    // A button whose panel is not found still gets its component, with a null target.
    for (const NavTarget& nav : kNavigation)
        if (auto* button = in.Add<NavigationButton>(nav.button)) button->targetPanel = in.Object(nav.panel);
    for (const NavTarget& nav : kBackNavigation)
        if (auto* button = in.Add<NavigationButton>(nav.button)) {
            button->isBackButton = true;
            button->targetPanel = in.Object(nav.panel);
        }
    in.Add<PlayDemoButton>("PlayDemoButton");
    in.Add<DynamicDateText>("DynamicDateText");
    in.Add<VersionText>("VersionText");
    in.Add<UpdateQimName>("UpdateQimName");
    in.Add<PrivacyPolicyButton>("PrivacyPolicyButton");
    in.Add<OpenResetModalButton>("OpenResetModalButton");
    in.Add<EmailSender>("resetDataPopUp");
    if (auto* toggle = in.Add<SpecialToggle>("SpecialToggle")) {
        toggle->truePanel = in.Object("truePanel");
        toggle->falsePanel = in.Object("falsePanel");
    }
    // The texts, buttons and underlays are searched within the control itself, while the two
    // contents it switches between are looked up from the scene's root.
    if (auto* tabs = in.Add<TwoToggleElementController>("TwoToggleElementController")) {
        GameObject& t = tabs->gameObject();
        tabs->toggleOneText = FindNamedComponent<ui::Label>(t, "toggleOneText");
        tabs->toggleTwoText = FindNamedComponent<ui::Label>(t, "toggleTwoText");
        tabs->toggleOneButton = FindNamedComponent<ui::Button>(t, "toggleOneButton");
        tabs->toggleTwoButton = FindNamedComponent<ui::Button>(t, "toggleTwoButton");
        tabs->underlayOne = FindNamed(t, "underlayOne");
        tabs->underlayTwo = FindNamed(t, "underlayTwo");
        tabs->toggleOneContent = in.Object("toggleOneContent");
        tabs->toggleTwoContent = in.Object("toggleTwoContent");
        tabs->activeColor = ColorOf(settings, "active");
        tabs->disabledColor = ColorOf(settings, "inactive");
    }
    // Every pop-up's close button closes its own pop-up; every list reports its drags.
    for (GameObject* panelOrPopup : panels) {
        panelOrPopup->VisitSubtree(true, [&](GameObject& go) {
            if (go.GetComponent<ui::ScrollRect>()) go.AddComponent<ScrollableState>();
            return true;
        });
    }
    if (GameObject* popups = in.Object("Popups"))
        for (int i = 0; i < popups->transform().childCount(); ++i) {
            // The loop is over the direct children of "Popups", so each of them counts as one
            // pop-up and its nested close buttons, however deep, all point to it.
            GameObject& popup = popups->transform().GetChild(i)->gameObject();
            popup.VisitSubtree(true, [&](GameObject& go) {
                if (go.name() == "CloseModalButton") go.AddComponent<CloseModalButton>()->modalToClose = &popup;
                return true;
            });
        }
    if (GameObject* explore = in.Object("Explore"))
        if (GameObject* scroll = FindNamed(*explore, "Scroll")) scroll->AddComponent<LockScrollingToAppState>();
}

// Scene archives, videos and scent files come in through these three.
void AttachFileButtons(const Binder& in) {
    in.Add<AddSceneButton>("AddSceneButton");
    // The button shares the video player of the MediaPlaybackManager; when none is found, the
    // player stays unset. AttachEditorPanels runs earlier, so whatever it adds can be found here.
    if (auto* media = in.Add<AddMediaButton>("AddMediaButton"))
        if (auto* editor = engine::FindObjectOfType<MediaPlaybackManager>(true)) media->videoPlayer = editor->videoPlayer;
    // Here the click handler is attached by hand, and only if the object carries a Button.
    if (auto* scents = in.Add<ImportCSV>("ImportScentButton")) {
        auto* button = scents->gameObject().GetComponent<ui::Button>();
        if (button) button->onClick.Add(*scents, [scents] { scents->OnImportBtnClicked(); });
    }
}

// The pop-up that informs (OK) or asks first (Cancel and the step's own button).
void BuildNoticePopUp(GameObject& root) {
    using namespace scene_parts;
    // Created directly under the root and not under "Popups", so the close-button loop in
    // AttachWidgets does not reach it; its two buttons are wired here instead.
    GameObject* dim = Stretched(std::string(NoticePopUp::ObjectName), root);
    dim->AddComponent<ui::Image>()->color = {0, 0, 0, 0.55f};
    GameObject* card = Node("NoticeCard", *dim);
    auto& cr = Rect(*card);
    // Stretched across the width and centred in height: the -48 leaves 24 on either side, so a
    // parent 390 wide gives a card 342 wide and 210 high.
    cr.anchorMin = {0, 0.5f};
    cr.anchorMax = {1, 0.5f};
    cr.pivot = {0.5f, 0.5f};
    cr.sizeDelta = {-48, 210};
    Card(*card, kCard, 16);
    auto* notice = dim->AddComponent<NoticePopUp>();
    notice->titleText =
        TextRow("NoticeTitle", *card, 20, 26, "", ui::type::Title, kText, ui::TextAlignment::MidlineLeft, "Inter-Bold");
    notice->messageText = TextRow("NoticeText", *card, 54, 86, "", ui::type::Body, kMuted, ui::TextAlignment::TopLeft);
    GameObject* buttons = Row("NoticeButtons", *card, 154, 40);
    GameObject* cancel = Node("NoticeCancelButton", *buttons);
    auto& lr = Rect(*cancel);
    lr.anchorMin = {0, 0};
    lr.anchorMax = {0.5f, 1};
    // Each button takes half of the row less 6, and is shifted 3 outwards. With centred pivots in
    // a row 300 wide, Cancel spans 0 to 144 and OK 156 to 300, which leaves a gap of 12 between
    // them.
    lr.sizeDelta = {-6, 0};
    lr.anchoredPosition = {-3, 0};
    ButtonOn(*cancel, "Cancel", kBackground)->onClick.Add(*notice, [notice] { notice->Close(); });
    GameObject* ok = Node("NoticeOkButton", *buttons);
    auto& rr = Rect(*ok);
    rr.anchorMin = {0.5f, 0};
    rr.anchorMax = {1, 1};
    rr.sizeDelta = {-6, 0};
    rr.anchoredPosition = {3, 0};
    ButtonOn(*ok, "OK", kAccent)->onClick.Add(*notice, [notice] { notice->OnConfirm(); });
    // The pop-up gets the OK button's label and the whole Cancel object, so it can reach both when
    // it switches between informing and asking.
    notice->confirmText = FindNamedComponent<ui::Label>(*ok, "Label");
    notice->cancelButton = cancel;
    // Hidden only after its fields and buttons are set, so it starts closed but ready to be shown.
    dim->SetActive(false);
}

// The scent library's edit switch (its cards' delete buttons) and the delete pop-up's "Delete".
void AttachScentDeleting(const Binder& in) {
    using namespace scene_parts;
    GameObject* library = in.Object("Scent Library");
    if (library) {
        // This button is not part of the description; it is created here in the panel's top right
        // corner.
        GameObject* edit = TopRightNode("EditUserScentsButton", *library, {-20, -52}, {72, 32});
        auto* button = ButtonOn(*edit, "Edit", kAccent, ui::type::Body);
        auto* editing = edit->AddComponent<EditUserLibraryScentsButton>();
        editing->_button = button;
        editing->label = FindNamedComponent<ui::Label>(*edit, "Label");
        editing->userScentLibraryRoot = in.Object("UserScentLibraryUI");
    }
    // "Delete" is searched within this pop-up alone, since so plain a name could also occur
    // elsewhere in the tree. The same pop-up object is later given to UIManager.
    if (GameObject* popUp = in.Object("discardScentPopUp"))
        if (GameObject* remove = FindNamed(*popUp, "Delete")) {
            auto* removing = remove->AddComponent<RemoveUserScentButton>();
            removing->_button = remove->GetComponent<ui::Button>();
            removing->popUp = popUp;
        }
}

// The account panel signs in and up against the cloud account service.
void AttachAccount(const Binder& in) {
    // All parts of the form are looked up inside the panel. Apart from the panel itself, a missing
    // part raises no warning here and leaves its field null.
    GameObject* panel = in.Object("Account");
    if (!panel) return;
    auto* login = panel->AddComponent<LoginManager>();
    login->usernameField = FindNamedComponent<ui::InputField>(*panel, "usernameField");
    login->passwordField = FindNamedComponent<ui::InputField>(*panel, "passwordField");
    login->loginButton = FindNamedComponent<ui::Button>(*panel, "loginButton");
    login->createAccountButton = FindNamedComponent<ui::Button>(*panel, "createAccountButton");
    login->feedbackText = FindNamedComponent<ui::Label>(*panel, "feedbackText");
    login->formContainer = FindNamed(*panel, "SignUpForm");
    // The hint and the back button lie outside the form and are handed over separately, as objects
    // to hide.
    for (const char* name : {"Account Hint", "AccountBackButton"})
        if (GameObject* go = FindNamed(*panel, name)) login->objectsToHide.emplace_back(go);
}

using LandscapePlacements = std::span<const std::pair<const char*, RectPlacement>>;

// Gives the named children of the object their landscape placements, turned with the screen.
void TurnWithTheScreen(GameObject& object, Orientation& orientation, LandscapePlacements landscape) {
    auto* turning = object.AddComponent<TurningLayout>();
    for (const auto& [name, placement] : landscape)
        if (engine::Transform* child = object.transform().Find(name))
            if (auto* rect = child->gameObject().GetComponent<ui::RectTransform>()) turning->layout.Add(*rect, placement);
    orientation.turningLayouts.emplace_back(turning);
}

// My Scenes in landscape: the title, tabs and import in a column on the left and the lists on the
// right from near the top, so a whole card and its options pop-up lie above the footer.
void AttachMyScenesLayout(const Binder& in, Orientation& orientation) {
    GameObject* panel = in.Object("My Scenes (New)");
    if (!panel) return;
    // Share of the width given to the left column; the lists take the rest, from 0.4 to 1. The
    // rows in the column are placed by fixed numbers that build on each other: the title's 52 and
    // 36 add up to the subtitle's 88, so moving one row means moving those below it.
    constexpr float kHeader = 0.4f;
    const std::pair<const char*, RectPlacement> landscape[] = {
        {"Title", RectPlacement::Strip(0, kHeader, 52, 36, 20)},
        {"Subtitle", RectPlacement::Strip(0, kHeader, 88, 22, 20)},
        {"TwoToggleElementController", RectPlacement::Strip(0, kHeader, 120, 40, 20)},
        {"AddSceneButton", RectPlacement::TopLeft(20, 180, 104, 34)},
        {"toggleOneContent", RectPlacement::Column(kHeader, 1, 16, 0)},
        {"toggleTwoContent", RectPlacement::Column(kHeader, 1, 16, 0)},
    };
    TurnWithTheScreen(*panel, orientation, landscape);
}

// The Timeline in landscape: the title and the video on the left, the strips, the play controls and
// the cancel, new-scene and save buttons in a column on the right, all above the screen's bottom.
// The editor area keeps its own scaled units, in which the strips move up to its top and the video
// moves out to the left.
void AttachTimelineLayout(const Binder& in, Orientation& orientation) {
    GameObject* panel = in.Object("Timeline");
    // Without the editor area and its rectangle the whole Timeline keeps its one layout, title and
    // buttons included.
    engine::Transform* area = panel ? panel->transform().Find("Editor Area") : nullptr;
    auto* areaRect = area ? area->gameObject().GetComponent<ui::RectTransform>() : nullptr;
    if (!areaRect) return;
    constexpr float kColumn = 0.72f;  // the right column's middle, as a fraction of the width
    // Starts from a copy of the present placement so that size, pivot and scale carry over; only
    // the anchor and the offset change. This has to be read before any turning has moved the area.
    RectPlacement editor = RectPlacement::Of(*areaRect);
    editor.anchorMin = editor.anchorMax = {kColumn, 1};
    editor.anchoredPosition = {0, -16};
    // Places a button by its middle, relative to the right column's middle, 12 above the bottom
    // and 36 high. Cancel spans -183 to -87, the new-scene button -55 to 55 and save 87 to 183,
    // which leaves gaps of 32.
    const auto bottom = [](float x, float width) {
        return RectPlacement{{kColumn, 0}, {kColumn, 0}, {0.5f, 0}, {x, 12}, {width, 36}, {1, 1, 1}};
    };
    // These names are looked up from the panel, and a slash leads to a nested child. That remove
    // button is anchored to the bottom right corner and spans from 276 to 176 left of it.
    const std::pair<const char*, RectPlacement> panelLandscape[] = {
        {"Title", RectPlacement::Strip(0, 0.4f, 12, 34, 20)},
        {"Editor Area", editor},
        {"timelineCancelButton", bottom(-135, 96)},
        {"CreateSceneButton", bottom(0, 110)},
        {"timelineSaveButton", bottom(135, 96)},
        // The creator tools' remove beside their create, clear of the banner on the left.
        {"ScentCreatorTools/scentRemoveButton", RectPlacement{{1, 0}, {1, 0}, {1, 0}, {-176, 20}, {100, 40}, {1, 1, 1}}},
    };
    TurnWithTheScreen(*panel, orientation, panelLandscape);
    // In the editor's units: the thumbnail strip's top is its top, and the video, a little smaller,
    // lies under the title and above the no-device banner, its holder's left edge on the screen's.
    constexpr float kStripsUp = 628, kVideoX = -1144, kVideoY = -109;
    // A 16:9 frame: 880 / 16 = 55 and 55 * 9 = 495. Change both numbers together to keep the
    // shape.
    constexpr engine::Vector2 kVideoSize{880, 495};
    std::vector<std::pair<const char*, RectPlacement>> editorLandscape;
    for (const char* name : {"Thumbnail Strip", "Second Marks", "Scent Strip", "timeStampField", "timeStampField227", "Time Slider",
                             "SelectTimelineMediaButton", "Zoom Label", "TimelineScalingSlider", "MediaPlaybackButton",
                             "scentAddInstructionButton", "timelineAddMediaButton"})
        if (engine::Transform* child = area->Find(name))
            if (auto* rect = child->gameObject().GetComponent<ui::RectTransform>()) {
                // Every strip and control gets the same upward shift on top of its present
                // position, so their spacing stays as authored.
                RectPlacement moved = RectPlacement::Of(*rect);
                moved.anchoredPosition.y += kStripsUp;
                editorLandscape.emplace_back(name, moved);
            }
    if (engine::Transform* video = area->Find("MediaScreenHolder"))
        if (auto* rect = video->gameObject().GetComponent<ui::RectTransform>()) {
            // Unlike the strips, the video gets an absolute position and size; only its anchors,
            // pivot and scale are kept.
            RectPlacement moved = RectPlacement::Of(*rect);
            moved.anchoredPosition = {kVideoX, kVideoY};
            moved.sizeDelta = kVideoSize;
            editorLandscape.emplace_back("MediaScreenHolder", moved);
        }
    // A second TurningLayout, on the area itself: the panel's layout moves the area as a whole,
    // this one arranges the children in the area's own units.
    TurnWithTheScreen(area->gameObject(), orientation, editorLandscape);
}

// The no-device banner in landscape: in the left column above the footer, clear of the Timeline's
// video and of the lists on the right.
void AttachNoConnectionLayout(const Binder& in, Orientation& orientation) {
    GameObject* banner = in.Object("noConnectionUI");
    // The layout goes on the banner's parent because TurnWithTheScreen looks names up among an
    // object's children.
    engine::Transform* parent = banner ? banner->transform().parent() : nullptr;
    if (!parent) return;
    // Spans the left 0.4 of the width less 32, and lies 96 above the bottom with a height of 44.
    // On a screen 800 wide that is 320 - 32 = 288.
    const std::pair<const char*, RectPlacement> landscape[] = {
        {"noConnectionUI", RectPlacement{{0, 0}, {0.4f, 0}, {0.5f, 0}, {0, 96}, {-32, 44}, {1, 1, 1}}},
    };
    TurnWithTheScreen(parent->gameObject(), orientation, landscape);
}

// The panels laid out anew when the screen turns to landscape.
void AttachLandscapeLayouts(const Binder& in, GameObject& screens) {
    // The Orientation component must already be on "Screens"; without it none of the landscape
    // layouts is attached.
    auto* orientation = screens.GetComponent<Orientation>();
    if (!orientation) return;
    AttachMyScenesLayout(in, *orientation);
    AttachTimelineLayout(in, *orientation);
    AttachNoConnectionLayout(in, *orientation);
}

}  // namespace

// Wires an instantiated scene description. Meant to run once per root, since a second run would
// add the components again.
void AttachAdminApp(GameObject& root) {
    const auto description = engine::Assets::LoadJson(kDescription);
    // A missing description or settings block becomes an empty object, so the lookups below fall
    // back to their defaults.
    const json settings = description && description->contains("settings") ? (*description)["settings"] : json::object();
    const Binder in(root);
    GameObject* screens = in.Object("Screens");
    GameObject* managers = in.Object("Managers");
    if (!screens || !managers) return;
    // Everything under the stack wakes once it is wired, when the stack shows it.
    screens->SetActive(false);

    // Added ahead of the cards and panels, because AttachBuiltInScents and AttachFeatured use the
    // instances of PresetLibraryManager and MediaManager without a null check.
    managers->AddComponent<SavedDataManager>();
    managers->AddComponent<MediaManager>();
    managers->AddComponent<PresetLibraryManager>();
    managers->AddComponent<EventManager>();

    std::vector<GameObject*> panels;
    for (const PanelLook& look : kPanels) {
        GameObject* panel = in.Object(look.name);
        // A panel missing from the description is left out of the list, so the code that walks the
        // list needs no null check for it.
        if (!panel) continue;
        auto* info = panel->AddComponent<MainPanelInfo>();
        info->screenState = look.state;
        info->themeState = look.theme;
        info->footerState = look.footer;
        panel->AddComponent<MainPanelTransitioner>();
        panels.push_back(panel);
    }
    // Added here so that UIManager can fetch the same component further down with Get.
    if (auto* footer = in.Add<StaticFooterTransitioner>("_staticFooter")) {
        footer->panelRect = in.Rect("panelRect");
        footer->shadowRect = in.Rect("shadowRect");
    }
    // The editor panels join the same list, which feeds both the widget wiring and AppManager's
    // appPanels.
    for (GameObject* panel : AttachEditorPanels(root, *managers)) panels.push_back(panel);
    BuildDeviceScreens(root, *screens);
    // Runs after the editor panels and device screens are in place, because it reads their present
    // rectangles and the Orientation on "Screens".
    AttachLandscapeLayouts(in, *screens);
    AttachTemplates(in, settings);
    AttachBuiltInScents(in);
    AttachFeatured(in, settings);
    AttachWidgets(in, settings, panels);
    AttachFileButtons(in);
    AttachAccount(in);
    BuildNoticePopUp(root);
    AttachScentDeleting(in);

    auto* app = managers->AddComponent<AppManager>();
    if (auto* marker = in.Add<FooterTabMarker>("Nav Buttons")) {
        marker->app = app;
        for (const NavTarget& nav : kNavigation) {
            GameObject* button = in.Object(nav.button);
            // An entry of kNavigation becomes a tab only if its button is a direct child of the
            // marker; buttons placed elsewhere navigate but are not marked.
            if (!button || button->transform().parent() != &marker->transform()) continue;
            marker->tabs.push_back({in.Object(nav.panel), FindNamedComponent<ui::Image>(*button, "Icon"),
                                    FindNamedComponent<ui::Label>(*button, "Label")});
        }
    }
    for (GameObject* panel : panels) app->appPanels.emplace_back(panel);
    app->fallbackUsername = settings.value("fallbackUsername", "");
    app->fallbackIcon = ui::Sprite::Load(settings.value("fallbackIcon", ""));
    app->noConnectionUI = in.Object("noConnectionUI");
    app->connectBtn = in.Object("connectBtn");
    app->disconnectBtn = in.Object("disconnectBtn");
    app->qorSettings = in.Object("Settings");
    // Developer mode names the scents tab "Create" and shows the create button.
    app->DevModeFeaturedObjectList = {in.Object("Nav My Scents"), in.Object("Create Button")};

    // The references UIManager works with, looked up by object name. A name that no longer matches
    // leaves its field null and logs a warning, so renaming an object in the description means
    // changing it here as well.
    auto* ui = managers->AddComponent<UIManager>();
    ui->dynamicBackground = in.Get<ui::Graphic>("dynamicBackground");
    ui->timelineAddScentButton = in.Get<ui::Button>("scentAddInstructionButton");
    ui->timelineAddMediaButton = in.Get<ui::Button>("timelineAddMediaButton");
    // The scent strip is a button too, so its background can serve for adding a scent.
    ui->timelineAddScentBackgroundButton = in.Get<ui::Button>("Scent Strip");
    ui->timelineSaveButton = in.Object("timelineSaveButton");
    ui->timelineCancelButton = in.Object("timelineCancelButton");
    ui->sceneNameInput = in.Get<ui::InputField>("sceneNameInput");
    ui->lightModeColor = ColorOf(settings, "lightMode");
    ui->darkModeColor = ColorOf(settings, "darkMode");
    ui->savePopUp = in.Object("savePopUp");
    ui->deleteSceneModal = in.Object("deleteSceneModal");
    ui->resetDataPopUp = in.Object("resetDataPopUp");
    ui->overWritePopUp = in.Object("overWritePopUp");
    ui->discardPopUp = in.Object("discardPopUp");
    ui->loadingPopUp = in.Object("loadingPopUp");
    ui->discardScentPopUp = in.Object("discardScentPopUp");
    ui->fullscreenScentPreview = in.Object("fullscreenScentPreview");
    ui->topMenu = in.Object("topMenu");
    // Relies on the StaticFooterTransitioner added above; fetched any earlier, this would be null.
    ui->_staticFooter = in.Get<StaticFooterTransitioner>("_staticFooter");
    ui->MyScents = in.Object("My Scents (New)");
    ui->VideoLibraryUI = in.Rect("VideoLibraryUI");
    ui->AudioLibraryUI = in.Rect("AudioLibraryUI");
    ui->videoPreviewElement = in.Object("videoPreviewElement");
    ui->audioPreviewElement = in.Object("audioPreviewElement");
    ui->MySceneLibraryUI = in.Rect("MySceneLibraryUI");
    ui->noScenesWarning = in.Object("noScenesWarning");
    ui->UserScentLibraryUI = in.Rect("UserScentLibraryUI");
    ui->userScentPreviewElement = in.Object("userScentPreviewElement");
    ui->newScentElement = in.Object("newScentElement");
    ui->myScenePreviewElement = in.Object("myScenePreviewElement");
    ui->MyScentRoot = in.Rect("MyScentRoot");
    ui->MyScentPreview = in.Object("MyScentPreview");
    ui->exploreScenesRoot = in.Rect("exploreScenesRoot");
    ui->bookmarkRoot = in.Rect("bookmarkRoot");
    // The list whose cards AttachBuiltInScents has already filled.
    ui->kytLibraryScentsRoot = in.Rect("kytLibraryScentsRoot");

    auto* stack = screens->AddComponent<minigames::ScreenManager>();
    // The stack takes the direct children whose names start with "Screen_", in sibling order;
    // other children of "Screens" stay outside it.
    for (int i = 0; i < screens->transform().childCount(); ++i) {
        GameObject& screen = screens->transform().GetChild(i)->gameObject();
        if (screen.name().starts_with("Screen_")) stack->screens.emplace_back(&screen);
    }
    stack->defaultScreen = in.Object("Screen_QorDemo");
    // Must stay the last step: it wakes the components under "Screens", which should find their
    // fields, the managers and the stack's default screen already set.
    screens->SetActive(true);
}

// Only registers a loader under the name "AdminApp"; the objects are built when that loader runs.
// If the description cannot be instantiated, nothing is wired.
void RegisterAdminAppScene() {
    engine::SceneManager::Register("AdminApp", [](engine::Scene&) {
        if (GameObject* root = ui::SceneDescription::Instantiate(kDescription)) AttachAdminApp(*root);
    });
}

}  // namespace virel::admin
