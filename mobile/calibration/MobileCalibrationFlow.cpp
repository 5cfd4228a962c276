// Calibration: where it starts and ends, the scent previews, the level choice and its save, the
// level cards' look while the device is busy, the responsive fit and the positioning videos.
#include <algorithm>
#include <cmath>

#include "mobile/calibration/MobileCalibrationFlow.h"

#include "mobile/flow/MainMobileFlowController.h"
#include "mobile/pages/MobileOnboardingFrame.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/engine/WallClock.h"
#include "platform/media/VideoClip.h"
#include "platform/ui/controls/ScrollRect.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/graphics/Sprite.h"
#include "platform/ui/rect/Canvas.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Label.h"
#include "session/catalog/OdorCatalogDatabase.h"
#include "session/preferences/VirelPreferencesService.h"
#include "views/scentlab/CalibrationScentPreview.h"
#include "views/widgets/AssemblyGuideVideoPlayer.h"

namespace virel::mobile {
namespace {

using L = MobileSceneLookup;
using C = MainMobileFlowController;
using engine::Debug;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;

// Leads the user through positioning, the flower check and the intensity cards, then to a
// completion page, or to an exit page when a close button is pressed. Pages are looked up in the
// controller's page table and their parts by object name, so a renamed object is no longer found.
// Button presses call handlers that ask the controller for the next page. OnPageChanged then
// starts or stops the videos and refits and redraws the cards.
// EnsureMobileCalibrationFlowAvailable has to succeed before StartCalibrationFlow when the scene
// has no calibration pages of its own.
constexpr std::string_view kSurface = "mobile_calibration";
// Has to stay below 1: ApplyCanvasGroupAlpha treats a lower alpha as a request to switch input
// off, so this value both dims a card and stops its taps.
constexpr float kBlockedAlpha = 0.55f;

// Replaces the listeners instead of adding one, so binding the same button again leaves a single
// action and one press is not handled twice.
void Rebind(ui::Button* button, std::function<void()> action) {
    if (!button) return;
    button->onClick.RemoveAll();
    button->onClick.Add(std::move(action));
}

// Alpha and input move together. At 1 the group takes taps; at 0.55 it neither reacts nor blocks
// raycasts. An existing group is reused, so repeated redraws add no second one.
void ApplyCanvasGroupAlpha(GameObject& target, float alpha) {
    auto* group = target.GetComponent<ui::CanvasGroup>();
    if (!group) group = target.AddComponent<ui::CanvasGroup>();
    group->alpha = alpha;
    group->interactable = alpha >= 1;
    group->blocksRaycasts = alpha >= 1;
}

// Passes an absent page on as a null transform instead of dereferencing it.
Transform* Tr(GameObject* o) { return o ? &o->transform() : nullptr; }

}  // namespace

// ---- binding ----

void MobileCalibrationFlow::Bind() {
    // Starts from empty references and no scroll subscription, because Bind runs again after
    // missing pages have been built and must not keep objects or a listener from the earlier run.
    scene_ = {};
    positioningScrollSubscription_.Reset();
    struct Name {
        Page page;
        std::string_view name;
        engine::Ref<ui::Button> Scene::*button;
    };
    // Each row pairs a page and an object name with the Scene member to fill. The null member
    // marks the one row that is a scroll view and not a button.
    const Name names[] = {
        {Page::CalibrationPositioning, "btn - Calibration Positioning Close", &Scene::positionCloseBtn},
        {Page::CalibrationPositioning, "btn - Calibration Flower Play", &Scene::flowerPlayBtn},
        {Page::CalibrationPositioning, "scroll - Calibration Positioning", nullptr},
        {Page::CalibrationFlowerCheck, "btn - Calibration Flower Wait", &Scene::flowerRetryBtn},
        {Page::CalibrationFlowerCheck, "btn - Calibration Flower Smells Great", &Scene::flowerConfirmBtn},
        {Page::CalibrationIntensity, "btn - Calibration Intensity Close", &Scene::intensityCloseBtn},
        {Page::CalibrationIntensity, "btn - Calibration Intensity Proceed", &Scene::intensityProceedBtn},
    };
    std::string missing;
    for (const auto& entry : names) {
        // A page the scene lacks is the page table's to report.
        Transform* page = Tr(PageObject(entry.page));
        if (!page) continue;
        Transform* node = L::FindDeepExact(page, entry.name);
        bool found = false;
        // Finding the node is not enough: without the expected component the reference stays null
        // and the name is listed as missing, just like an absent node.
        if (node && entry.button) {
            scene_.*entry.button = node->gameObject().GetComponent<ui::Button>();
            found = static_cast<bool>(scene_.*entry.button);
        } else if (node) {
            scene_.positioningScrollRect = node->gameObject().GetComponent<ui::ScrollRect>();
            found = static_cast<bool>(scene_.positioningScrollRect);
        }
        if (!found) missing += (missing.empty() ? "" : ", ") + std::string(entry.name);
    }
    if (!missing.empty())
        Debug::LogWarning("[MobileCalibrationFlow] Objects not found on the calibration pages: " + missing, &flow_);
    // Scrolling changes which videos are in view, so each move triggers the unforced refresh,
    // which touches only players whose state differs. The subscription is kept in a member so that
    // Bind and the video release can end it.
    if (auto* scroll = scene_.positioningScrollRect.Get())
        positioningScrollSubscription_ =
            scroll->onValueChanged.Subscribe(flow_, [this](Vector2) { RefreshCalibrationPositioningVisibleVideos(false); });
    ResolveCalibrationIntensityButtons();
}

// Releases the players while the bindings still list them, then drops the button references. The
// accessors return null until Bind has run again; the completion and exit pages are kept.
void MobileCalibrationFlow::ReleasePages() {
    ReleaseCalibrationPositioningVideoResources();
    scene_ = {};
    calibrationIntensityButtons_.clear();
}

// ---- entry and exit ----

void MobileCalibrationFlow::HandleAlmostThereCalibratePressed() {
    // The switch blocks calibration only while the positioning page is absent. Once that page is
    // in the table, the flag has no effect and the press goes on.
    if (flow_.disableAlmostThereCalibrateUntilImplemented && !PageObject(Page::CalibrationPositioning)) {
        Debug::LogWarning("[MainMobileFlowController] Almost There Calibrate is disabled until calibration routing is "
                          "implemented.",
                          &flow_);
        return;
    }
    StartCalibrationFlow(Page::AllDone, Page::AlmostThere);
}

// Builds just the pages that are absent, so a page designed in the scene is kept. If all three are
// there it returns at once, without binding or resizing anything.
bool MobileCalibrationFlow::EnsureMobileCalibrationFlowAvailable() {
    auto present = [&] {
        return PageObject(Page::CalibrationPositioning) && PageObject(Page::CalibrationFlowerCheck) &&
               PageObject(Page::CalibrationIntensity);
    };
    if (present()) return true;
    if (!flow_.bleRoot) return false;
    auto* parent = ui::RectTransform::Of(*flow_.bleRoot);
    auto& pages = flow_.pages;
    if (!PageObject(Page::CalibrationPositioning))
        pages[int(Page::CalibrationPositioning)] = CreateCalibrationPositioningPage(parent);
    if (!PageObject(Page::CalibrationFlowerCheck))
        pages[int(Page::CalibrationFlowerCheck)] = CreateCalibrationFlowerCheckOverlay(parent);
    if (!PageObject(Page::CalibrationIntensity))
        pages[int(Page::CalibrationIntensity)] = CreateCalibrationIntensityPage(parent);
    // A creator may return null, so presence is tested again. Pages that were built stay in the
    // table, and a later call has to build only the rest.
    if (!present()) return false;
    Bind();
    // These two pages take the controller's page size as it is. The intensity page below takes a
    // size whose non-positive axes are replaced by the reference resolution.
    for (Page page : {Page::CalibrationPositioning, Page::CalibrationFlowerCheck})
        MobileOnboardingFrame::NormalizeRectTransform(ui::RectTransform::Of(*PageObject(page)), flow_.mobilePageSize());
    MobileOnboardingFrame::NormalizeRectTransform(ui::RectTransform::Of(*PageObject(Page::CalibrationIntensity)),
                                                  ResolveCalibrationPageSize());
    // The fit reads the page's rect, so it has to follow the resize above; the run made while the
    // page was being created saw the earlier size.
    ApplyCalibrationIntensityResponsiveFit();
    RebindCalibrationButtons();
    return true;
}

// Brings the saved level into the controller's selection and redraws the cards. Without a
// preferences service the current selection stays.
void MobileCalibrationFlow::LoadMobileCalibrationIntensityFromPreferences() {
    auto* preferences = session::VirelPreferencesService::EnsureInstance();
    if (!preferences) return;
    flow_.SelectIntensity(preferences->CalibrationIntensityLevel());
    UpdateCalibrationIntensitySelectionVisuals();
}

// Both destinations are stored first: the close buttons go to exitPage, and Proceed on the
// intensity page goes to completionPage. They last until the next start, so each entry point must
// pass its own pair.
void MobileCalibrationFlow::StartCalibrationFlow(Page completionPage, Page exitPage) {
    calibrationCompletionPage_ = completionPage;
    calibrationExitPage_ = exitPage;
    RebindCalibrationButtons();
    UpdateCalibrationIntensitySelectionVisuals();
    flow_.SetPage(Page::CalibrationPositioning, true);
    if (auto* scrollNode = L::FindDeepExact(Tr(PageObject(Page::CalibrationPositioning)), "scroll - Calibration Positioning"))
        if (auto* scroll = scrollNode->gameObject().GetComponent<ui::ScrollRect>()) {
            // Ends any glide left from an earlier visit, which could carry the page away from the
            // top. The layout is then brought up to date, because the normalized position depends
            // on the content's height; 1 is the top.
            scroll->StopMovement();
            ui::Canvas::ForceUpdateCanvases();
            scroll->SetVerticalNormalizedPosition(1);
        }
}

void MobileCalibrationFlow::RebindCalibrationButtons() {
    Transform* ble = Tr(flow_.bleRoot.Get());
    // Without bleRoot nothing is rebound, including the two buttons at the end that belong to
    // other pages of the controller.
    if (!ble) return;
    const std::pair<std::string_view, std::function<void()>> bindings[] = {
        {"btn - Calibration Positioning Close", [this] { HandleCalibrationClosePressed(); }},
        {"btn - Calibration Intensity Close", [this] { HandleCalibrationClosePressed(); }},
        {"btn - Calibration Flower Play", [this] { HandleCalibrationFlowerPlayPressed(); }},
        {"btn - Calibration Flower Wait", [this] { HandleCalibrationFlowerRetryPressed(); }},
        {"btn - Calibration Flower Smells Great", [this] { HandleCalibrationFlowerConfirmPressed(); }},
        {"btn - Calibration Intensity Proceed", [this] { HandleCalibrationIntensityProceedPressed(); }}};
    for (const auto& [name, handler] : bindings) C::RebindAllButtons(ble, name, handler);
    // The level buttons are collected afresh, so the loop below does not work on references to a
    // page that has since been replaced.
    ResolveCalibrationIntensityButtons();
    for (auto& button : calibrationIntensityButtons_) {
        // The level comes from the object's name, so the name carries meaning. A result of 0 or
        // less leaves the button as it was. The lambda holds its own copy of the level.
        int level = C::ParseIntensityLevel(button->gameObject().name());
        if (level > 0) Rebind(button.Get(), [this, level] { HandleCalibrationIntensityLevelPressed(level); });
    }
    Rebind(flow_.almostThereCalibrateBtn.Get(), [this] { HandleAlmostThereCalibratePressed(); });
    Rebind(flow_.allDoneSkipBtn.Get(), [this] { flow_.HandleAllDoneSkipPressed(); });
}

// Clearing first matters because both Bind and RebindCalibrationButtons call this; otherwise the
// list would hold the same buttons twice. Entries run from level 1 to level 4, and a level may
// contribute more than one button.
void MobileCalibrationFlow::ResolveCalibrationIntensityButtons() {
    calibrationIntensityButtons_.clear();
    Transform* page = Tr(PageObject(Page::CalibrationIntensity));
    for (int level = 1; level <= 4; ++level) {
        std::vector<ui::Button*> found;
        L::CollectButtons(page, "btn - Calibration Level " + std::to_string(level), &found);
        for (auto* button : found) calibrationIntensityButtons_.emplace_back(button);
    }
}

// ---- the previews and the level ----

void MobileCalibrationFlow::HandleCalibrationClosePressed() { flow_.SetPage(calibrationExitPage_, true); }

// The flower is requested at 4, the highest level, whatever the user has selected. The result is
// not used, so the flower check opens even when the scent could not be played.
void MobileCalibrationFlow::HandleCalibrationFlowerPlayPressed() {
    TryPlayCalibrationOdor(CalibrationScentFlowerKey, 4);
    flow_.SetPage(Page::CalibrationFlowerCheck, true);
}

// Goes back without playing the scent again. The jump to the top of the scroll view belongs to
// StartCalibrationFlow and is not repeated here.
void MobileCalibrationFlow::HandleCalibrationFlowerRetryPressed() { flow_.SetPage(Page::CalibrationPositioning, true); }

void MobileCalibrationFlow::HandleCalibrationFlowerConfirmPressed() { flow_.SetPage(Page::CalibrationIntensity, true); }

bool MobileCalibrationFlow::TryPlayCalibrationOdor(std::string_view odorKey, int level) {
    return views::CalibrationScentPreview::TryPlay("MainMobileFlowController", kSurface, odorKey, level, &flow_);
}

// A missing connection manager counts as blocked, and the order of the tests keeps the later calls
// off a null pointer. A connected device is still blocked while it cannot accept the next odor
// command.
bool MobileCalibrationFlow::IsCalibrationIntensityPreviewBlocked() const {
    auto* link = Kyt::ConnectionManager::instance();
    return !link || !link->IsConnected() || !link->CanAcceptNextOdorCommand();
}

void MobileCalibrationFlow::HandleCalibrationIntensityLevelPressed(int level) {
    // The device may have become busy since the cards were last drawn. A press in that state keeps
    // the old selection and plays nothing; it just brings the cards' look up to date.
    if (IsCalibrationIntensityPreviewBlocked()) {
        UpdateCalibrationIntensitySelectionVisuals();
        return;
    }
    flow_.SelectIntensity(level);
    UpdateCalibrationIntensitySelectionVisuals();
    // Plays the level the controller now holds, not the raw argument. After a successful start the
    // device may no longer accept a command, so the cards are drawn again to show the blocked look
    // at once.
    if (TryPlayCalibrationOdor(CalibrationScentIntensityKey, flow_.selectedIntensity())) UpdateCalibrationIntensitySelectionVisuals();
}

void MobileCalibrationFlow::UpdateCalibrationIntensitySelectionVisuals() {
    Transform* page = Tr(PageObject(Page::CalibrationIntensity));
    if (!page) return;
    // The device state counts only while the intensity page is current. When StartCalibrationFlow
    // draws the cards ahead of time they get the normal look, and OnPageChanged draws them again
    // on arrival.
    const bool blocked = flow_.currentPage() == Page::CalibrationIntensity && IsCalibrationIntensityPreviewBlocked();
    const float alpha = blocked ? kBlockedAlpha : 1.0f;
    const auto s = flow_.TypographySettings();
    for (int n = 1; n <= 4; ++n) {
        Transform* card = L::FindDeepExact(page, "btn - Calibration Level " + std::to_string(n));
        if (!card) continue;
        const bool selected = n == flow_.selectedIntensity();
        if (auto* button = card->gameObject().GetComponent<ui::Button>()) button->SetInteractable(!blocked);
        ApplyCanvasGroupAlpha(card->gameObject(), alpha);
        // The card's own outline is switched off, because the selection is shown by the separate
        // border child below.
        if (auto* shape = card->gameObject().GetComponent<ui::RoundedImage>()) {
            shape->outlineWidth = 0;
            shape->outlineColor = C::ConnectedInnerCardColor;
        }
        // Moving the border to the last place draws it over the card's other children, which would
        // otherwise cover its stroke.
        if (Transform* border = L::FindDeepExact(card, "Selected Border")) {
            border->gameObject().SetActive(selected);
            border->SetAsLastSibling();
        }
        // The accent needs both conditions. With level 2 selected and the device busy, card 2
        // keeps its dimmed selection border, but this inner frame falls back to the neutral
        // colour.
        if (Transform* selector = L::FindDeepExact(card, "Selector / IntensityLevel"))
            if (auto* frame = selector->gameObject().GetComponent<ui::RoundedImage>())
                frame->outlineColor = selected && !blocked ? C::PermissionAccentColor : C::ConnectedBorderColor;
        if (Transform* overlay = L::FindDeepExact(card, "Play Overlay")) overlay->gameObject().SetActive(true);
        // The search includes inactive children and stops at the first label whose name contains
        // "Text Level", so one label per card is restyled. Medium weight marks the selected card.
        for (auto* label : card->gameObject().GetComponentsInChildren<ui::RichTextLabel>(true)) {
            if (label->gameObject().name().find("Text Level") == std::string::npos) continue;
            label->color = blocked ? C::ConnectedTextTertiaryColor : C::ConnectedTextPrimaryColor;
            MobileUiKit::ApplyRuntimeTypography(s, label, ui::FontStyle::Normal,
                                                selected ? MobileTypographyWeight::Medium : MobileTypographyWeight::Regular);
            break;
        }
    }
}

// Writes the level and the completion time before changing the page. Leaving by the close button
// skips these writes. Without a preferences service they are left out, but the flow still moves
// on.
void MobileCalibrationFlow::HandleCalibrationIntensityProceedPressed() {
    flow_.ApplyLegacyIntensityPreference(false);
    if (auto* preferences = session::VirelPreferencesService::EnsureInstance()) {
        preferences->SetCalibrationIntensityLevel(flow_.selectedIntensity());
        preferences->RecordCalibrationCompleted(engine::WallClock::UtcNow());
    }
    flow_.SetPage(calibrationCompletionPage_, true);
}

// ---- sprites ----

std::shared_ptr<ui::Sprite> MobileCalibrationFlow::ResolveCalibrationOdorImage(std::string_view odorKey) const {
    if (engine::text::Trim(odorKey).empty()) return nullptr;
    // Stays empty for a key that is neither of the two calibration scents. The resource lookup
    // returns null for an empty name, and the search goes on to the odor catalog.
    std::string_view local;
    if (engine::text::EqualsIgnoreCase(odorKey, CalibrationScentFlowerKey))
        local = "calibration_flower";
    else if (engine::text::EqualsIgnoreCase(odorKey, CalibrationScentIntensityKey))
        local = ResolveCalibrationResourceSprite("calibration_sweet_play") ? "calibration_sweet_play" : "calibration_sweet";
    if (auto sprite = ResolveCalibrationResourceSprite(local)) return sprite;
    const auto* catalog = engine::FindObjectOfType<session::OdorCatalogDatabase>(true);
    session::OdorPicturePtr picture;
    if (catalog && catalog->TryGetImageAsset(odorKey, picture) && picture) return picture;
    return nullptr;
}

// ---- layout ----

Vector2 MobileCalibrationFlow::ResolveCalibrationPageSize() const {
    // Each axis falls back by itself: a page size of 0 x 700 with a reference of 375 x 812 gives
    // 375 x 700.
    const Vector2 size = flow_.mobilePageSize(), reference = flow_.referenceResolution;
    return {size.x > 0 ? size.x : reference.x, size.y > 0 ? size.y : reference.y};
}

GameObject* MobileCalibrationFlow::PageObject(Page page) const { return flow_.PageObject(page); }

// Shrinks the fixed-size content to fit between the navigation bar and the bottom reserve. Returns
// quietly if the page, the viewport or MainContent is not found by name.
void MobileCalibrationFlow::ApplyCalibrationIntensityResponsiveFit() {
    GameObject* pageObject = PageObject(Page::CalibrationIntensity);
    auto* page = pageObject ? ui::RectTransform::Of(*pageObject) : nullptr;
    if (!page) return;
    Vector2 size = page->rect().size();
    // A rect that has not been laid out can still be zero on an axis; the whole size is then
    // replaced, not just that axis.
    if (size.x == 0 || size.y == 0) size = ResolveCalibrationPageSize();
    Transform* viewportNode = L::FindDeepExact(&page->transform(), "Responsive Content Viewport");
    Transform* contentNode = viewportNode ? L::FindDeepExact(viewportNode, "MainContent") : nullptr;
    if (!contentNode) return;
    auto* viewport = ui::RectTransform::Of(viewportNode->gameObject());
    auto* content = ui::RectTransform::Of(contentNode->gameObject());
    // A page 812 high leaves 812 - 106 - 12 = 694. The floor of 1 keeps a very short page from
    // giving a zero or negative height, and so a zero or flipped scale.
    const float height = std::max(1.0f, size.y - CalibrationNavigationTotalHeight - CalibrationIntensityViewportBottomReserve);
    MobileUiKit::PositionTopLeft(viewport, 0, CalibrationNavigationTotalHeight, size.x, height);
    const float referenceWidth = flow_.referenceResolution.x;
    // The tightest axis wins, and the leading 1 prevents enlarging. With a height of 694 and a
    // page as wide as the reference, the result is min(1, 1, 694 / 740), about 0.94.
    const float scale = std::min({1.0f, size.x / std::max(referenceWidth, 1.0f),
                                  height / CalibrationIntensityContentDesignHeight});
    content->transform().localScale = {scale, scale, 1};
    content->anchoredPosition = {};
    // The content keeps its design size and only its scale changes, so its fixed inner heights
    // still add up on a small screen.
    content->sizeDelta = {referenceWidth, CalibrationIntensityContentDesignHeight};
}

// Any page other than positioning stops the videos, and that includes the flower check that lies
// over it.
void MobileCalibrationFlow::OnPageChanged(Page page) {
    SetCalibrationPositioningVideoPlayback(page == Page::CalibrationPositioning);
    if (page == Page::CalibrationIntensity) {
        ApplyCalibrationIntensityResponsiveFit();
        UpdateCalibrationIntensitySelectionVisuals();
    }
}

// ---- positioning videos ----

void MobileCalibrationFlow::AddCalibrationPositioningLoopVideo(ui::RectTransform* container,
                                                                  std::string_view videoResource, std::string name) {
    // On a blank name or an unresolved clip nothing is created, so the still pictures already in
    // the container remain on view.
    if (!container || engine::text::Trim(videoResource).empty()) return;
    auto guideClip = flow_.ResolveAssemblyGuideVideoClip(videoResource);
    if (!guideClip) return;
    const std::string posterKey(videoResource);
    // The clip is the guide's, but its frames on this card are the card's own picture: the guide's
    // poster is a guide step drawn for a landscape card.
    const auto clip = std::make_shared<const media::VideoClip>(
        guideClip->name(), guideClip->width(), guideClip->height(), guideClip->frameRate(), guideClip->frameCount(),
        guideClip->audioTrackCount(), "sprites/" + std::string(CalibrationPositioningPosterResourcePrefix) + posterKey + ".png");
    auto* host = MobileUiKit::CreateUiRect(std::move(name), container);
    // The box is the visual's 303 x 423 design size. The page gives this container a RectMask,
    // which cuts off what reaches beyond it.
    MobileOnboardingFrame::NormalizeRectTransform(
        host, MobileAssemblyGuide::CalculateAssemblyGuideCoverSize({303, 423}, static_cast<float>(clip->width()), static_cast<float>(clip->height())));
    host->transform().SetAsLastSibling();
    // The poster sits behind the video surface.
    auto poster = calibrationPositioningPosterSpriteCache_[posterKey];
    if (!poster) {
        auto loaded = ui::Sprite::LoadResource(std::string(CalibrationPositioningPosterResourcePrefix) + posterKey);
        auto texture = loaded ? loaded->texture : nullptr;
        if (!texture) {
            Debug::LogWarning("[MainMobileFlowController] Missing calibration video poster resource: " +
                                  std::string(CalibrationPositioningPosterResourcePrefix) + posterKey,
                              &flow_);
            // The map's index operator above has already inserted an empty entry for a new key.
            // Removing it keeps failed loads out of the cache, and the next call tries again.
            calibrationPositioningPosterSpriteCache_.erase(posterKey);
        } else {
            // Uses the whole texture, with the pivot in its middle, whatever area the loaded
            // sprite covered.
            poster = ui::Sprite::Create(texture, {0, 0, float(texture->width()), float(texture->height())}, {0.5f, 0.5f}, 100);
            poster->name = posterKey + "_poster";
            calibrationPositioningPosterSpriteCache_[posterKey] = poster;
        }
    }
    if (poster) {
        auto* posterRect = MobileUiKit::CreateUiRect("Video Poster", host);
        MobileUiKit::StretchToFill(posterRect);
        posterRect->transform().SetAsFirstSibling();
        auto* image = posterRect->gameObject().AddComponent<ui::Image>();
        image->sprite = poster;
        image->raycastTarget = false;
    }
    auto* player = host->gameObject().AddComponent<views::AssemblyGuideVideoPlayer>();
    player->EnsureUi(host);
    player->Configure(views::AssemblyGuideVideoPlayer::VideoSourceMode::VideoClip, clip, {}, {}, true, true, nullptr, 0,
                      true, false);
    // Starts stopped, in step with the false stored in the binding below. Playback begins when the
    // page becomes active and the visibility test passes.
    player->ApplyFlowState(false, false, false);
    calibrationPositioningVideoBindings_.push_back({host, player, false});
}

void MobileCalibrationFlow::SetCalibrationPositioningVideoPlayback(bool shouldPlay) {
    // Has to be set before the refresh, which returns at once while the flag is false.
    calibrationPositioningVideoPageActive_ = shouldPlay;
    if (shouldPlay) {
        // Visibility is measured from world corners, so the layout must be current. The forced
        // refresh then sends every player its state, even where the recorded one already matches.
        ui::Canvas::ForceUpdateCanvases();
        RefreshCalibrationPositioningVisibleVideos(true);
        return;
    }
    for (auto& binding : calibrationPositioningVideoBindings_) {
        if (binding.player) binding.player->ApplyFlowState(false, false, false);
        binding.playing = false;
    }
}

void MobileCalibrationFlow::RefreshCalibrationPositioningVisibleVideos(bool force) {
    if (!calibrationPositioningVideoPageActive_) return;
    for (auto& binding : calibrationPositioningVideoBindings_) {
        const bool visible = IsCalibrationPositioningVideoVisible(binding);
        // Scroll events arrive in quick succession; without this test a player would be told to
        // start again on each one.
        if (!force && visible == binding.playing) continue;
        if (binding.player) binding.player->ApplyFlowState(visible, false, visible);
        binding.playing = visible;
    }
}

bool MobileCalibrationFlow::IsCalibrationPositioningVideoVisible(const CalibrationPositioningVideoBinding& binding) const {
    ui::ScrollRect* scroll = scene_.positioningScrollRect.Get();
    if (!binding.hostRect || !scroll) return false;
    ui::RectTransform* viewport = scroll->viewport.Get();
    // A scroll view with no viewport set is measured by its own rect.
    if (!viewport) viewport = ui::RectTransform::Of(scroll->gameObject());
    if (!viewport || !binding.hostRect->gameObject().activeInHierarchy()) return false;
    engine::Vector3 corners[4];
    binding.hostRect->GetWorldCorners(corners);
    // Corners 0 and 2 are diagonal opposites. In the viewport's local space both rects share one
    // coordinate system, and the min and max below keep the sizes positive if an axis is flipped.
    engine::Vector3 a = viewport->transform().InverseTransformPoint(corners[0]);
    engine::Vector3 b = viewport->transform().InverseTransformPoint(corners[2]);
    const engine::Rect host = engine::Rect::MinMaxRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                                                       std::max(a.y, b.y));
    const engine::Rect view = viewport->rect();
    // The overlap is the nearer end less the farther start, and is negative when the rects are
    // apart.
    const float vertical = std::min(host.yMax(), view.yMax()) - std::max(host.yMin(), view.yMin());
    const float horizontal = std::min(host.xMax(), view.xMax()) - std::max(host.xMin(), view.xMin());
    if (vertical <= 0 || horizontal <= 0 || host.height <= 0) return false;
    // Only the height is held to the threshold; sideways any overlap will do. For a host 423 high,
    // 0.35 means about 148 units: 150 in view plays, 140 does not.
    return vertical / host.height >= CalibrationPositioningVideoVisibleHeightThreshold;
}

void MobileCalibrationFlow::ReleaseCalibrationPositioningVideoResources() {
    // Ends the scroll callback first, so that no refresh runs over bindings being released.
    // Clearing the poster cache afterwards means a rebuilt page loads its posters anew.
    positioningScrollSubscription_.Reset();
    for (auto& binding : calibrationPositioningVideoBindings_)
        if (binding.player) binding.player->ReleasePlaybackResources(true);
    calibrationPositioningVideoPageActive_ = false;
    scene_.positioningScrollRect = nullptr;
    calibrationPositioningVideoBindings_.clear();
    calibrationPositioningPosterSpriteCache_.clear();
}

}  // namespace virel::mobile
