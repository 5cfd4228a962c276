// The assembly guide's widgets, slides, clips and recommendations (see DesktopAssemblyGuide.h).
#include "desktop/setup/DesktopAssemblyGuide.h"

#include <algorithm>
#include <cmath>

#include "desktop/setup/DesktopSetupFlowController.h"
#include "desktop/style/DesktopButtonStyle.h"
#include "desktop/style/SetupButtonChrome.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/media/VideoClip.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/graphics/Sprite.h"
#include "platform/ui/layout/Fitters.h"
#include "platform/ui/layout/Layout.h"
#include "platform/ui/layout/LayoutGroups.h"
#include "platform/ui/style/TypeScale.h"
#include "views/widgets/AssemblyGuideVideoPlayer.h"

namespace virel::desktop {

using engine::Color;
using engine::GameObject;
using ui::RectTransform;
using Flow = DesktopSetupFlowController;
using Slide = DesktopAssemblyGuideSlide;

namespace {
constexpr const char* kTitle = "Let\u2019s put stuff together";
constexpr const char* kStand = "Desktop Stand Assembly";
constexpr const char* kSetUp = "Virel Set Up";
// Used for the pager's size and the button positions. The buttons take their own size from
// Flow::AssemblyGuidePaginationButtonSize, so the two have to change together or the spacing no
// longer fits.
constexpr float kButtonSize = 40;

RectTransform* Node(std::string name, engine::Transform* parent) {
    return GameObject::Create(std::move(name), parent)->AddComponent<RectTransform>();
}

// Stretches the label over its parent: anchors from corner to corner with a zero sizeDelta make it
// follow later size changes, so the Exit caption stays centred in both of the button's places.
ui::TextLabel* AddLabel(RectTransform& parent, std::string text, float size, Color color,
                        std::shared_ptr<ui::FontAsset> font) {
    RectTransform* rect = Node("Text", &parent.transform());
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->pivot = {0.5f, 0.5f};
    rect->sizeDelta = {0, 0};
    auto* label = rect->gameObject().AddComponent<ui::TextLabel>();
    label->font = std::move(font);
    label->fontSize = size;
    label->alignment = ui::TextAlignment::Center;
    label->color = color;
    // The label covers the whole button, so it must not take the pointer from the graphic
    // underneath.
    label->raycastTarget = false;
    label->text = std::move(text);
    return label;
}

// Leaves size and position to the caller; the Exit button gets both from PlaceAssemblyExitButton.
// The rounded image is also the target graphic, which the colour tint needs to have something to
// paint.
ui::Button* MakeButton(std::string name, engine::Transform* parent, Color fill) {
    RectTransform* rect = Node(std::move(name), parent);
    auto* image = rect->gameObject().AddComponent<ui::RoundedImage>();
    image->SetAllRadii(DesktopButtonStyle::CornerRadius);
    image->color = fill;
    auto* button = rect->gameObject().AddComponent<ui::Button>();
    button->targetGraphic = image;
    button->transition = ui::Selectable::Transition::ColorTint;
    button->navigation = ui::Selectable::NavigationMode::None;
    return button;
}

// Touches the object only when its state differs, so repeated refreshes cause no needless
// activation changes. A null component is ignored, which lets callers pass widgets that may not
// exist.
void Show(engine::Component* component, bool on) {
    if (component && component->gameObject().activeSelf() != on) component->gameObject().SetActive(on);
}

// Removes each descendant with this name, but not the root itself. The loop counts down because
// DestroyImmediate shortens the child list while it runs. A matching child goes with its whole
// subtree, so the search descends only into the others.
void RemoveNamedRecursive(engine::Transform* root, std::string_view name) {
    if (!root) return;
    for (int i = root->childCount() - 1; i >= 0; --i) {
        engine::Transform* child = root->GetChild(i);
        if (child->gameObject().name() == name)
            engine::DestroyImmediate(&child->gameObject());
        else
            RemoveNamedRecursive(child, name);
    }
}
}  // namespace

const Color DesktopSetupFlowController::AssemblyGuideButtonFillColor{230 / 255.0f, 221 / 255.0f, 1, 1};
// The three entry button fills share one RGB and differ only in alpha: 0, 0.14 and 0.24. A change
// of hue has to be made in all three.
const Color DesktopSetupFlowController::AssemblyGuideEntryButtonNormalFillColor{230 / 255.0f, 221 / 255.0f, 1, 0};
const Color DesktopSetupFlowController::AssemblyGuideEntryButtonHighlightedFillColor{230 / 255.0f, 221 / 255.0f, 1,
                                                                                    0.14f};
const Color DesktopSetupFlowController::AssemblyGuideEntryButtonPressedFillColor{230 / 255.0f, 221 / 255.0f, 1, 0.24f};
const Color DesktopSetupFlowController::AssemblyGuidePaginationSecondaryBorderColor{218 / 255.0f, 222 / 255.0f,
                                                                                   239 / 255.0f, 1};
const Color DesktopSetupFlowController::AssemblyGuideRecommendationsBodyColor{63 / 255.0f, 67 / 255.0f, 84 / 255.0f, 1};
const Color DesktopSetupFlowController::AssemblyGuideButtonTextColor{30 / 255.0f, 32 / 255.0f, 48 / 255.0f, 1};
const Color DesktopSetupFlowController::AssemblyGuidePaginationPrimaryFillColor{230 / 255.0f, 221 / 255.0f, 1, 1};
const Color DesktopSetupFlowController::AssemblyGuidePaginationSecondaryFillColor{1, 1, 1, 1};
const Color DesktopSetupFlowController::AssemblyGuidePaginationSecondaryIconColor{138 / 255.0f, 147 / 255.0f,
                                                                                  174 / 255.0f, 1};

// The order here is the order of the pages, and the last entry is special: OnLastSlide makes
// ApplyAssemblyGuideCopy show the recommendations for it. New steps therefore go before it. The
// fourth value is a clip name that ResolveAssemblyGuideVideoClip completes with the resource
// prefix; two slides may share one, as with stand_adjustment, and then share the cached clip.
const std::vector<Slide> DesktopSetupFlowController::DesktopAssemblyGuideSlides = {
    {kTitle, kStand, "Let\u2019s get your Virel set up. First we\u2019ll assemble the Desktop Stand, included in your Virel order.", "stand"},
    {kTitle, kStand, "<b>Step 1.</b> Open the Stand Legs to your preference.", "legs"},
    {kTitle, kStand, "<b>Step 2.</b> The arms will adjust freely until fastened.", "arms"},
    {kTitle, kStand, "<b>Step 3.</b> Fasten the arms by turning the knobs clockwise.", "knobs"},
    {kTitle, kStand, "<b>Step 4.</b> Make any necessary final adjustments.", "adjustments"},
    {kTitle, kSetUp, "Now let\u2019s get your Virel ready for use. The next steps cover cassette insertion, powering on, and positioning your Virel for the best scent experience.", "device"},
    {kTitle, kSetUp, "<b>Step 1.</b> Open the drawer by sliding the top away from the Power Button. This is where your Cassette will be inserted and removed.", "open_close_drawer"},
    {kTitle, kSetUp, "<b>Step 2.</b> Remove your Cassette from its sealed package and peel off the attached sticker. Scent will not release from your device without doing this.", "sticker"},
    {kTitle, kSetUp, "<b>Step 3.</b> Note the prongs on the Cassette. These should be placed into your Virel\u2019s insertion slots.", "sticker_prongs"},
    {kTitle, kSetUp, "<b>Step 4.</b> Once inserted, gently push down until the Cassette is laid flat.", "insert_push_down"},
    {kTitle, kSetUp, "<b>Step 5.</b> Close the drawer by rotating it upwards and sliding it back into place.", "insert_close_drawer"},
    {kTitle, kSetUp, "<b>Step 6.</b> Let\u2019s check out the back side of your Virel. There is a Power Button and a USB-C port for wired connection and charging. Power your Virel On/Off by pressing and holding the Power Button for 2 seconds.\n\n<b>Tip:</b> The Virel holds 2 hours of wireless game play per full charge.", "power_on"},
    {kTitle, kSetUp, "<b>Step 7.</b> Place your Virel on the Stand\u2019s magnetic mount. Adjust the device angle for your set up and height.", "stand_adjustment"},
    {kTitle, kSetUp, "<b>Step 8.</b> Your Virel should be about 9-12 inches away, pointing towards your nose for the best scent experience.", "distance"},
    {"Whew!", "You got everything assembled, but before you go...",
     "<b>Recommendations:</b>\n\n- When adjusting the stand, loosen only one knob at a time to make final adjustments.\n"
     "- Aim the Virel toward your nose area for the best scent impression.\n"
     "- The Virel can be rotated side to side on the Magnetic Bracket.\n"
     "- Included wire management clips snap on to stand arms and go over USB-C cable.",
     "stand_adjustment"},
};

// --- Slides ---

bool DesktopAssemblyGuide::MoveSlide(int direction) {
    const auto& slides = Flow::DesktopAssemblyGuideSlides;
    // An empty list would give the clamp below an upper bound of -1 under a lower bound of 0,
    // which std::clamp does not permit.
    if (slides.empty()) return false;
    // Stops at both ends instead of wrapping round. With 15 slides, index 14 and direction 1 the
    // sum is 15, clamped back to 14, so the method returns false and the caller knows that nothing
    // moved.
    const int next = std::clamp(assemblyGuideSlideIndex_ + direction, 0, static_cast<int>(slides.size()) - 1);
    if (next == assemblyGuideSlideIndex_) return false;
    assemblyGuideSlideIndex_ = next;
    return true;
}

// For an empty list the comparison is against -1, so an index of 0 does not count as the last
// slide.
bool DesktopAssemblyGuide::OnLastSlide() const {
    return assemblyGuideSlideIndex_ == static_cast<int>(Flow::DesktopAssemblyGuideSlides.size()) - 1;
}

// Returns a pointer into the constant slide list, or null when that is empty. The clamped index is
// written back, so the later checks in OnLastSlide and UpdateAssemblyPaginationButtons work from
// the same valid index.
const Slide* DesktopAssemblyGuide::GetCurrentAssemblyGuideSlide() {
    const auto& slides = Flow::DesktopAssemblyGuideSlides;
    if (slides.empty()) return nullptr;
    assemblyGuideSlideIndex_ = std::clamp(assemblyGuideSlideIndex_, 0, static_cast<int>(slides.size()) - 1);
    return &slides[static_cast<size_t>(assemblyGuideSlideIndex_)];
}

// Gives the player the same flow state that ApplyAssemblyGuideVisibility uses when there is no
// clip to show. The slide index stays as it is.
void DesktopAssemblyGuide::StopVideo() {
    if (views::AssemblyGuideVideoPlayer* player = refs_.assemblyVideoPlayer.Get())
        player->ApplyFlowState(false, false, false);
}

void DesktopAssemblyGuide::PlayVideo() {
    if (views::AssemblyGuideVideoPlayer* player = refs_.assemblyVideoPlayer.Get()) player->Play();
}

// --- Run-time widgets ---

std::shared_ptr<ui::FontAsset> DesktopAssemblyGuide::ResolveAssemblyGuideFont() const {
    // The description label's font is used so that widgets made at run time match the text beside
    // them. The default font steps in when the label is absent or has no font.
    const ui::Label* description = flow_.ScreenParts().mainDescriptionText.Get();
    return description && description->font ? description->font : ui::FontAsset::Default();
}

// Can be called again at any time: each part is created only while its reference is empty. It ends
// with the guide's widgets hidden, so ApplyAssemblyGuideVisibility calls it first and then turns
// on what the page needs.
void DesktopAssemblyGuide::EnsureAssemblyGuideRuntimeUi() {
    // The old back button is removed before the enabled check, so it also goes when the guide is
    // turned off. Both places are searched because the controls root is held by its own reference
    // and need not lie under the current content.
    if (RectTransform* content = flow_.ScreenParts().contentPrimaryRect.Get())
        RemoveNamedRecursive(&content->transform(), Flow::LegacyAssemblyGuideBackButtonName);
    if (refs_.assemblyRuntimeControlsRoot)
        RemoveNamedRecursive(&refs_.assemblyRuntimeControlsRoot->transform(), Flow::LegacyAssemblyGuideBackButtonName);
    if (!flow_.assemblyGuideEnabled) return;
    RectTransform* content = flow_.ScreenParts().contentPrimaryRect.Get();
    if (content && !refs_.assemblyRuntimeControlsRoot) {
        // A root of this name already under the content is taken over, so losing the reference
        // does not lead to a second set of controls.
        engine::Transform* found = content->transform().Find("Assembly Guide Runtime Controls");
        RectTransform* root = found ? found->gameObject().GetComponent<RectTransform>()
                                    : Node("Assembly Guide Runtime Controls", &content->transform());
        root->anchorMin = {0, 0};
        root->anchorMax = {1, 1};
        root->pivot = {0.5f, 0.5f};
        root->anchoredPosition = {0, 0};
        root->sizeDelta = {0, 0};
        refs_.assemblyRuntimeControlsRoot = &root->gameObject();
    }
    if (GameObject* root = refs_.assemblyRuntimeControlsRoot.Get()) {
        if (!refs_.assemblyExitButton) {
            ui::Button* exit =
                MakeButton("Assembly Guide Exit", &root->transform(), Flow::AssemblyGuideButtonFillColor);
            AddLabel(*exit->gameObject().GetComponent<RectTransform>(), "Exit", ui::type::Title,
                     Flow::AssemblyGuideButtonTextColor, ResolveAssemblyGuideFont());
            SetupButtonChrome::ApplyPressFeedback(exit);
            // The reference has to be set before the placement call, which takes the button from
            // refs_ and would otherwise return without doing anything.
            refs_.assemblyExitButton = exit;
            PlaceAssemblyExitButton(false);
        }
        EnsureAssemblyPaginationControls();
    }
    EnsureAssemblyRecommendationsTextRoot();
    EnsureAssemblyVideoPlayer();
    // Back to hidden on each call, including calls where all widgets already existed. This comes
    // after the player is ensured because that step can set a new overlay root, which has to be
    // hidden too.
    if (refs_.assemblyRuntimeControlsRoot) refs_.assemblyRuntimeControlsRoot->SetActive(false);
    if (refs_.assemblyPlayOverlayRoot) refs_.assemblyPlayOverlayRoot->SetActive(false);
    Show(refs_.assemblyPaginationButtonsRoot.Get(), false);
    Show(refs_.assemblyRecommendationsTextRoot.Get(), false);
}

// Run this after EnsureAssemblyGuideRuntimeUi, since a button that does not exist yet is skipped
// and gets no handler. If EnsureAssemblyVideoPlayer later takes up another play button, that one
// needs wiring as well.
void DesktopAssemblyGuide::WireButtons(const Handlers& handlers) {
    clicks_.Wire(refs_.assemblyExitButton.Get(), flow_, handlers.exit);
    clicks_.Wire(refs_.assemblyPaginationBackButton.Get(), flow_, handlers.back);
    clicks_.Wire(refs_.assemblyPaginationForwardButton.Get(), flow_, handlers.forward);
    clicks_.Wire(refs_.assemblyPlayButton.Get(), flow_, handlers.play);
    SetupButtonChrome::ApplyPressFeedback(refs_.assemblyExitButton.Get());
    SetupButtonChrome::ApplyPressFeedback(refs_.assemblyPlayButton.Get());
    ApplyAssemblyPaginationButtonChrome(refs_.assemblyPaginationBackButton.Get(), false);
    ApplyAssemblyPaginationButtonChrome(refs_.assemblyPaginationForwardButton.Get(), true);
    // Sets the plain Exit look. The look for the last slide is put on by PlaceAssemblyExitButton,
    // which runs with each ApplyAssemblyGuideVisibility.
    SetupButtonChrome::ApplySecondary(refs_.assemblyExitButton.Get());
}

// One button serves two roles, so each branch has to set everything the other one changed:
// caption, text colour, tint colours, outline, anchors and size. Without a Connect button to copy
// from, the last slide keeps the ordinary Exit in the top-left corner.
void DesktopAssemblyGuide::PlaceAssemblyExitButton(bool recommendationsSlot) {
    ui::Button* exit = refs_.assemblyExitButton.Get();
    RectTransform* rect = exit ? exit->gameObject().GetComponent<RectTransform>() : nullptr;
    if (!rect) return;
    ui::Button* connectButton = flow_.ScreenParts().connectButton.Get();
    RectTransform* connect = connectButton ? connectButton->gameObject().GetComponent<RectTransform>() : nullptr;
    // On the last slide the button is the way on, in the Connect button's place and look: "Done".
    const bool forward = recommendationsSlot && connect;
    SetupButtonChrome::SetCaption(exit, forward ? "Done" : "Exit");
    if (ui::Label* label = exit->gameObject().GetComponentInChildren<ui::Label>(true))
        label->color = forward ? Color::white : Flow::AssemblyGuideButtonTextColor;
    if (forward && connectButton) {
        exit->colors = connectButton->colors;
        // An outline can come from two places, an Outline component or the rounded image's own
        // width, so both are turned off for the filled look.
        if (auto* outline = exit->gameObject().GetComponent<ui::Outline>()) outline->SetEnabled(false);
        if (auto* shaped = exit->gameObject().GetComponent<ui::RoundedImage>()) shaped->outlineWidth = 0;
    } else {
        SetupButtonChrome::ApplySecondary(exit);
        // The branch above may have disabled this component on an earlier page, so going back from
        // the last slide has to enable it again.
        if (auto* outline = exit->gameObject().GetComponent<ui::Outline>()) outline->SetEnabled(true);
    }
    // New colours show at once: re-enabling the button redraws its current state in them.
    if (exit->enabled()) {
        exit->SetEnabled(false);
        exit->SetEnabled(true);
    }
    // The whole rectangle is copied, anchors and pivot included, because the position and size
    // mean the same thing only relative to the same anchors.
    if (forward) {
        rect->anchorMin = connect->anchorMin;
        rect->anchorMax = connect->anchorMax;
        rect->pivot = connect->pivot;
        rect->anchoredPosition = connect->anchoredPosition;
        rect->sizeDelta = connect->sizeDelta;
        return;
    }
    // With the pivot in the middle, x = 46 is half of the width 92 and y = -20 is half of the
    // height 40. The left edge falls at 46 - 46 = 0 and the top at -20 + 20 = 0, so the button
    // fills the content's top-left corner exactly. Changing the size means changing the position
    // with it.
    rect->anchorMin = rect->anchorMax = {0, 1};
    rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition = {46, -20};
    rect->sizeDelta = {92, 40};
}

void DesktopAssemblyGuide::EnsureAssemblyPaginationControls() {
    GameObject* root = refs_.assemblyRuntimeControlsRoot.Get();
    if (!root) return;
    // The pager must exist before the buttons, because CreateAssemblyPaginationButton uses it as
    // their parent without checking it.
    if (!refs_.assemblyPaginationButtonsRoot) {
        RectTransform* pager = Node("Assembly Guide Pagination Direction", &root->transform());
        pager->anchorMin = pager->anchorMax = pager->pivot = {0, 0};
        pager->anchoredPosition = {0, 0};
        // Room for both buttons: 40 + 40 plus the gap. UpdateAssemblyPaginationButtons narrows it
        // to 40 when one button is shown.
        pager->sizeDelta = {2 * kButtonSize + Flow::AssemblyGuidePaginationGap, kButtonSize};
        refs_.assemblyPaginationButtonsRoot = pager;
    }
    if (!refs_.assemblyPaginationBackButton)
        refs_.assemblyPaginationBackButton = CreateAssemblyPaginationButton("Assembly Guide Pagination Back", false);
    if (!refs_.assemblyPaginationForwardButton)
        refs_.assemblyPaginationForwardButton =
            CreateAssemblyPaginationButton("Assembly Guide Pagination Forward", true);
}

// primary selects the forward button with its right chevron and filled look; false gives the back
// button. The position is not set here: UpdateAssemblyPaginationButtons places the button by its
// centre, measured from the pager's bottom-left corner.
ui::Button* DesktopAssemblyGuide::CreateAssemblyPaginationButton(std::string name, bool primary) {
    RectTransform* rect = Node(std::move(name), &refs_.assemblyPaginationButtonsRoot->transform());
    rect->anchorMin = rect->anchorMax = {0, 0};
    rect->pivot = {0.5f, 0.5f};
    rect->sizeDelta = Flow::AssemblyGuidePaginationButtonSize;
    auto* image = rect->gameObject().AddComponent<ui::RoundedImage>();
    image->shape = ui::RoundedImage::Shape::Circle;
    image->softEdge = 0.5f;
    auto* button = rect->gameObject().AddComponent<ui::Button>();
    button->targetGraphic = image;
    button->transition = ui::Selectable::Transition::ColorTint;
    button->navigation = ui::Selectable::NavigationMode::None;
    RectTransform* icon = Node(primary ? "Icon / chevron_right" : "Icon / chevron_left", &rect->transform());
    icon->anchorMin = icon->anchorMax = icon->pivot = {0.5f, 0.5f};
    icon->sizeDelta = {24, 24};
    auto* chevron = icon->gameObject().AddComponent<ui::Image>();
    chevron->sprite = ui::Sprite::LoadResource(primary ? Flow::ChevronRightSprite : Flow::ChevronLeftSprite);
    chevron->preserveAspect = true;
    chevron->color = primary ? Flow::AssemblyGuideButtonTextColor : Flow::AssemblyGuidePaginationSecondaryIconColor;
    // The icon lies over the circle, and clicks on it have to reach the button's own graphic.
    chevron->raycastTarget = false;
    ApplyAssemblyPaginationButtonChrome(button, primary);
    return button;
}

// Called on creation and again from WireButtons, so it sets the complete look each time and
// depends on nothing done earlier. A null button or one without a rounded image is left alone.
void DesktopAssemblyGuide::ApplyAssemblyPaginationButtonChrome(ui::Button* button, bool primary) {
    auto* image = button ? button->gameObject().GetComponent<ui::RoundedImage>() : nullptr;
    if (!image) return;
    const Color base =
        primary ? Flow::AssemblyGuidePaginationPrimaryFillColor : Flow::AssemblyGuidePaginationSecondaryFillColor;
    image->shape = ui::RoundedImage::Shape::Circle;
    image->softEdge = 0.5f;
    // The same base colour goes to the image and into the tint calculation below, so the two must
    // not be changed separately.
    image->color = base;
    // The back button is white and gets a border one unit wide; the forward button has a fill of
    // its own and goes without.
    image->outlineWidth = primary ? 0.0f : 1.0f;
    image->outlineColor = Flow::AssemblyGuidePaginationSecondaryBorderColor;
    button->targetGraphic = image;
    button->transition = ui::Selectable::Transition::ColorTint;
    button->colors = SetupButtonChrome::TintColors(*button, base, 0.06f, 0.16f,
                                                   SetupButtonChrome::LiftedDisabledColor(*button, base, 0.45f));
}

// Does nothing when there is no graphic to tint. Three colours cover five states: disabled looks
// like normal, and selected looks like highlighted.
void DesktopAssemblyGuide::ApplyAssemblyGuideEntryButtonChrome(ui::Button* button) {
    ui::Graphic* graphic = SetupButtonChrome::FeedbackGraphic(button);
    if (!graphic) return;
    button->targetGraphic = graphic;
    button->transition = ui::Selectable::Transition::ColorTint;
    graphic->color = Flow::AssemblyGuideEntryButtonNormalFillColor;
    ui::Selectable::ColorBlock block;
    block.normalColor = block.disabledColor = Flow::AssemblyGuideEntryButtonNormalFillColor;
    block.highlightedColor = block.selectedColor = Flow::AssemblyGuideEntryButtonHighlightedFillColor;
    block.pressedColor = Flow::AssemblyGuideEntryButtonPressedFillColor;
    block.colorMultiplier = 1;
    block.fadeDuration = 0.08f;
    button->colors = block;
}

void DesktopAssemblyGuide::EnsureAssemblyVideoPlayer() {
    RectTransform* area = flow_.ScreenParts().contentSecondaryRect.Get();
    if (!flow_.assemblyGuideEnabled || !area) return;
    views::AssemblyGuideVideoPlayer* player = refs_.assemblyVideoPlayer.Get();
    // A player counts as usable only while it lies under the current content area. Otherwise one
    // already in that area is taken over, and only if there is none is a new one built. A usable
    // player skips the whole block, so a repeated call does not reset its clip.
    if (!player || !player->transform().IsChildOf(area->transform())) {
        player = area->gameObject().GetComponentInChildren<views::AssemblyGuideVideoPlayer>(true);
        if (!player) {
            RectTransform* host = Node("Assembly Guide Video", &area->transform());
            host->anchorMin = {0, 0};
            host->anchorMax = {1, 1};
            host->sizeDelta = {0, 0};
            host->gameObject().AddComponent<ui::RectMask>();  // the covering clip stays inside the area
            player = host->gameObject().AddComponent<views::AssemblyGuideVideoPlayer>();
        }
        player->EnsureUi(ui::RectTransform::Of(player->gameObject()));
        // Configured without a clip for now; ApplyAssemblyGuideVisibility passes the slide's clip
        // later. The other arguments are the same in both calls and should stay so, or the player
        // would change its behaviour once the first slide is shown.
        player->Configure(views::AssemblyGuideVideoPlayer::VideoSourceMode::VideoClip, nullptr, "", "", true, true,
                          flow_.assemblyPlayIconSprite, 0, flow_.assemblyVideoStopWhenHidden, true);
        refs_.assemblyVideoPlayer = player;
        // The overlay and the play button belong to this player, so both references are replaced
        // along with it. They are read after EnsureUi and Configure have run.
        refs_.assemblyPlayOverlayRoot = player->PlayOverlayRoot();
        if (ui::Button* play = player->PlayButton(); play && play != refs_.assemblyPlayButton.Get()) {
            refs_.assemblyPlayButton = play;
            SetupButtonChrome::ApplyPressFeedback(play);
        }
    }
}

// Loads a clip by its short name, so "legs" becomes the resource prefix followed by "legs". The
// name is trimmed first, which makes "legs" and " legs " one cache entry. An empty name gives null
// without a warning.
std::shared_ptr<const media::VideoClip> DesktopAssemblyGuide::ResolveAssemblyGuideVideoClip(const std::string& name) {
    const std::string trimmed = engine::text::Trim(name);
    if (trimmed.empty()) return nullptr;
    if (auto it = assemblyGuideVideoCache_.find(trimmed); it != assemblyGuideVideoCache_.end()) return it->second;
    const std::string resource = std::string(Flow::AssemblyGuideVideoResourcePrefix) + trimmed;
    auto clip = media::VideoClip::Load(resource);
    if (!clip)
        engine::Debug::LogWarning("[DesktopSetupFlowController] Missing Assembly Guide video resource: " + resource,
                                  &flow_);
    // A failed load is stored as well. A missing clip therefore logs its warning once per name
    // rather than at each refresh, and it is not looked for again while the cache entry remains.
    assemblyGuideVideoCache_[trimmed] = clip;
    return clip;
}

// --- Visibility and copy ---

void DesktopAssemblyGuide::CaptureAssemblyTextLayoutOriginals() {
    // Records the layout once, before the guide's first change to it. A second capture could
    // happen while the guide's own values are in place, and the restore would then bring those
    // back, so an existing record is kept.
    RectTransform* texts = flow_.ScreenParts().mainTextsGroupRect.Get();
    if (!texts || assemblyTextOriginalLayout_) return;
    AssemblyTextLayout o;
    o.anchorMin = texts->anchorMin;
    o.anchorMax = texts->anchorMax;
    o.pivot = texts->pivot;
    o.anchoredPosition = texts->anchoredPosition;
    o.sizeDelta = texts->sizeDelta;
    // The fitter and the layout group are both optional. If one is absent, its fields keep their
    // defaults, and the restore skips it in the same way.
    if (auto* fitter = texts->gameObject().GetComponent<ui::ContentSizeFitter>()) {
        o.fitterEnabled = fitter->enabled();
        o.horizontalFit = static_cast<int>(fitter->horizontalFit);
        o.verticalFit = static_cast<int>(fitter->verticalFit);
    }
    if (auto* group = texts->gameObject().GetComponent<ui::VerticalLayoutGroup>()) {
        o.layoutEnabled = group->enabled();
        o.padding = group->padding;
        o.spacing = group->spacing;
        o.alignment = static_cast<int>(group->childAlignment);
        o.childControlWidth = group->childControlWidth;
        o.childControlHeight = group->childControlHeight;
        o.childForceExpandWidth = group->childForceExpandWidth;
        o.childForceExpandHeight = group->childForceExpandHeight;
    }
    // Stored as the last step; from here on the filled optional marks the capture as done.
    assemblyTextOriginalLayout_ = o;
}

// Without a capture this changes nothing, so hiding a guide that was never shown leaves the texts
// where they were. The record is kept afterwards and serves each later restore.
void DesktopAssemblyGuide::RestoreAssemblyTextLayoutOriginals() {
    RectTransform* texts = flow_.ScreenParts().mainTextsGroupRect.Get();
    if (!texts || !assemblyTextOriginalLayout_) return;
    const AssemblyTextLayout& o = *assemblyTextOriginalLayout_;
    texts->anchorMin = o.anchorMin;
    texts->anchorMax = o.anchorMax;
    texts->pivot = o.pivot;
    texts->anchoredPosition = o.anchoredPosition;
    texts->sizeDelta = o.sizeDelta;
    if (auto* fitter = texts->gameObject().GetComponent<ui::ContentSizeFitter>()) {
        fitter->horizontalFit = static_cast<ui::ContentSizeFitter::FitMode>(o.horizontalFit);
        fitter->verticalFit = static_cast<ui::ContentSizeFitter::FitMode>(o.verticalFit);
        fitter->SetEnabled(o.fitterEnabled);
    }
    if (auto* group = texts->gameObject().GetComponent<ui::VerticalLayoutGroup>()) {
        group->SetEnabled(o.layoutEnabled);
        group->padding = o.padding;
        group->spacing = o.spacing;
        group->childAlignment = static_cast<ui::TextAnchor>(o.alignment);
        group->childControlWidth = o.childControlWidth;
        group->childControlHeight = o.childControlHeight;
        group->childForceExpandWidth = o.childForceExpandWidth;
        group->childForceExpandHeight = o.childForceExpandHeight;
    }
}

void DesktopAssemblyGuide::ApplyAssemblyGuideTextOffset(bool show) {
    RectTransform* texts = flow_.ScreenParts().mainTextsGroupRect.Get();
    if (!texts) return;
    if (show) {
        // Must come before the first write to the group below, or the guide's values would be
        // recorded as the originals.
        CaptureAssemblyTextLayoutOriginals();
        // An enabled fitter would compute its own size and override the fixed sizeDelta set here.
        if (auto* fitter = texts->gameObject().GetComponent<ui::ContentSizeFitter>()) fitter->SetEnabled(false);
        texts->anchorMin = texts->anchorMax = texts->pivot = {0, 1};
        // Measured down from the parent's top-left corner, hence the minus sign. An offset of 24
        // gives y = -24, while a negative setting such as -5 counts as 0 and cannot push the text
        // above the top.
        texts->anchoredPosition = {0, -std::max(flow_.assemblyGuideTextDownOffset, 0.0f)};
        texts->sizeDelta = {Flow::AssemblyGuideRecommendationsWidth, Flow::AssemblyGuideTextGroupPreferredHeight};
    } else {
        RestoreAssemblyTextLayoutOriginals();
    }
    // The guide moves the texts by position, so the spacer stays hidden whether the guide is shown
    // or not.
    Show(refs_.assemblyTextTopSpacerRect.Get(), false);
    ConfigureAssemblyGuideMainTextLayout(show);
}

namespace {
ui::LayoutElement* EnsureLayoutElement(GameObject& object) {
    auto* element = object.GetComponent<ui::LayoutElement>();
    return element ? element : object.AddComponent<ui::LayoutElement>();
}

// A value of -1 means that this element states no preference, leaving the size to the text or the
// layout group on the same object.
void SetPreferred(GameObject& object, float width, float height, float flexibleWidth) {
    ui::LayoutElement* element = EnsureLayoutElement(object);
    element->preferredWidthValue = width;
    element->preferredHeightValue = height;
    element->flexibleWidthValue = flexibleWidth;
}
}  // namespace

// Gives the title and description their guide sizes, or takes those sizes away again. The
// description is measured from its current text, so call this after the texts are set, as both
// copy methods do.
void DesktopAssemblyGuide::ConfigureAssemblyGuideMainTextLayout(bool show) {
    RectTransform* texts = flow_.ScreenParts().mainTextsGroupRect.Get();
    if (!texts) return;
    // Outside the guide the group keeps the layout restored above; only the guide's sizes go.
    if (auto* group = texts->gameObject().GetComponent<ui::VerticalLayoutGroup>(); group && show) {
        group->spacing = 8;
        group->childAlignment = ui::TextAnchor::UpperLeft;
        group->childControlWidth = true;
        group->childControlHeight = true;
        group->childForceExpandWidth = true;
        group->childForceExpandHeight = false;
    }
    const float unset = -1;
    for (ui::Label* label : {flow_.ScreenParts().mainTitleText.Get(), flow_.ScreenParts().mainDescriptionText.Get()}) {
        if (!label) continue;
        if (!show) {
            SetPreferred(label->gameObject(), unset, unset, unset);
            continue;
        }
        label->alignment = ui::TextAlignment::TopLeft;
        label->wordWrapping = true;
        label->overflowMode = ui::TextOverflow::Overflow;
        // The title has a fixed height. The description takes its measured height at the guide's
        // width, rounded up to a whole unit and raised to the minimum if still lower: 61.3 becomes
        // 62. If it is hidden or empty it gets no height at all, so the recommendations page keeps
        // no blank band under its title.
        float height = Flow::AssemblyGuideTitlePreferredHeight;
        if (label == flow_.ScreenParts().mainDescriptionText.Get())
            height = label->gameObject().activeSelf() && !label->text.empty()
                         ? std::max(std::ceil(label->GetPreferredValues(Flow::AssemblyGuideRecommendationsWidth).y),
                                    Flow::AssemblyGuideMinDescriptionHeight)
                         : unset;
        SetPreferred(label->gameObject(), Flow::AssemblyGuideRecommendationsWidth, height, 1);
    }
    // Laid out at once, so the new sizes hold within this call and not just after the next layout
    // pass.
    ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*texts);
}

// Brings the whole guide in line with the current page and slide. EnsureAssemblyGuideRuntimeUi
// first builds what is absent and hides everything; the steps after it turn on the controls, clip,
// recommendations and pagination that apply. Because all of it is derived again, it can be called
// after any change of page or slide.
void DesktopAssemblyGuide::ApplyAssemblyGuideVisibility(bool show) {
    EnsureAssemblyGuideRuntimeUi();
    // With the guide disabled the text group is not touched, neither moved nor restored.
    if (flow_.assemblyGuideEnabled) ApplyAssemblyGuideTextOffset(show);
    if (ui::Label* link = flow_.ScreenParts().assemblyGuideLinkText.Get(); !show && link)
        link->text = flow_.assemblyGuideLinkDefaultText;
    // The guide's own widgets need both the request and the setting. The Connect button at the end
    // follows show alone.
    const bool guide = show && flow_.assemblyGuideEnabled;
    if (refs_.assemblyRuntimeControlsRoot) refs_.assemblyRuntimeControlsRoot->SetActive(guide);
    Show(refs_.assemblyExitButton.Get(), guide);
    views::AssemblyGuideVideoPlayer* player = refs_.assemblyVideoPlayer.Get();
    // A scene's own overlay only stands in while there is no player to show one.
    if (GameObject* overlay = refs_.assemblyPlayOverlayRoot.Get(); overlay && !player)
        overlay->SetActive(guide && flow_.currentPageState == Flow::DesktopSetupState::AssemblyVideoPressPlay);
    if (player) {
        // Outside the guide, or when the slide's clip cannot be loaded, clip is null and the
        // player is put into its off state, so the previous slide's clip does not stay up.
        const Slide* slide = guide ? GetCurrentAssemblyGuideSlide() : nullptr;
        auto clip = slide ? ResolveAssemblyGuideVideoClip(slide->videoResource) : nullptr;
        if (clip) {
            player->Configure(views::AssemblyGuideVideoPlayer::VideoSourceMode::VideoClip, clip, "", "", true, true,
                              flow_.assemblyPlayIconSprite, 0, flow_.assemblyVideoStopWhenHidden, true);
            player->ApplyFlowState(true, false, true);
        } else {
            player->ApplyFlowState(false, false, false);
        }
    }
    const bool recommendations = guide && flow_.currentPageState == Flow::DesktopSetupState::AssemblyRecommendations;
    // Has to come before the pager is placed, because the lift below is computed from the Exit
    // button's new anchors and size.
    PlaceAssemblyExitButton(recommendations);
    // The connect button shares the bottom-left corner with the pagination: there the back button
    // stands above the Exit instead of under it.
    if (RectTransform* pager = refs_.assemblyPaginationButtonsRoot.Get()) {
        // The lift is the Exit button's top edge plus 16, and applies only when that button is
        // anchored to the bottom. With y = 24, height 48 and pivot 0.5 the top is 24 + 48 * 0.5 =
        // 48, so the pager rises to 64. If the Exit stayed in the top corner for want of a Connect
        // button, the lift remains 0.
        float lift = 0;
        if (RectTransform* exit =
                refs_.assemblyExitButton ? RectTransform::Of(refs_.assemblyExitButton->gameObject()) : nullptr;
            exit && recommendations && exit->anchorMin.y == 0 && exit->anchorMax.y == 0)
            lift = std::max(exit->anchoredPosition.y + exit->sizeDelta.y * (1 - exit->pivot.y), 0.0f) + 16;
        pager->anchoredPosition = {0, lift};
    }
    Show(refs_.assemblyRecommendationsTextRoot.Get(), recommendations);
    if (recommendations) ApplyAssemblyRecommendationsCopy();
    UpdateAssemblyPaginationButtons(guide);
    if (ui::Button* connect = flow_.ScreenParts().connectButton.Get()) {
        if (show)
            connect->gameObject().SetActive(false);
        else
            SetupButtonChrome::SetCaption(connect, "Connect Virel");
    }
}

// The first slide offers only forward, the last only back, and those between offer both. With an
// empty list, last is -1 and neither appears.
void DesktopAssemblyGuide::UpdateAssemblyPaginationButtons(bool show) {
    const int last = static_cast<int>(Flow::DesktopAssemblyGuideSlides.size()) - 1;
    const bool back = show && assemblyGuideSlideIndex_ > 0;
    const bool forward = show && assemblyGuideSlideIndex_ < last;
    if (RectTransform* root = refs_.assemblyPaginationButtonsRoot.Get()) {
        Show(root, back || forward);
        // The pager is as wide as what it shows: 40 for one button, 80 plus the gap for two.
        root->sizeDelta = {back && forward ? 2 * kButtonSize + Flow::AssemblyGuidePaginationGap : kButtonSize,
                           kButtonSize};
    }
    // Positions refer to button centres, so half a button, 20, puts the back button flush with the
    // pager's corner.
    const float half = kButtonSize / 2;
    if (ui::Button* b = refs_.assemblyPaginationBackButton.Get()) {
        Show(b, back);
        b->gameObject().GetComponent<RectTransform>()->anchoredPosition = {half, half};
    }
    if (ui::Button* f = refs_.assemblyPaginationForwardButton.Get()) {
        Show(f, forward);
        // Beside the back button the forward button's centre is at 20 + 40 + gap. On the first
        // slide it moves to 20 and takes the free place, so no hole is left on the left.
        f->gameObject().GetComponent<RectTransform>()->anchoredPosition = {
            back ? half + kButtonSize + Flow::AssemblyGuidePaginationGap : half, half};
    }
}

// --- Recommendations ---

namespace {
// A plain vertical or horizontal stack that sizes itself to its rows.
template <class Group>
Group* ConfigureStack(GameObject& object, float spacing, bool expandWidth) {
    // The group and fitter already on the object are reused, so running this again updates the
    // stack instead of adding second components.
    auto* group = object.GetComponent<Group>();
    if (!group) group = object.AddComponent<Group>();
    group->padding = {};
    group->spacing = spacing;
    group->childAlignment = ui::TextAnchor::UpperLeft;
    group->childControlWidth = group->childControlHeight = true;
    group->childForceExpandWidth = expandWidth;
    group->childForceExpandHeight = false;
    auto* fitter = object.GetComponent<ui::ContentSizeFitter>();
    if (!fitter) fitter = object.AddComponent<ui::ContentSizeFitter>();
    // The width comes from the anchors or the parent's layout, so the fitter sets only the height,
    // from the rows inside.
    fitter->horizontalFit = ui::ContentSizeFitter::FitMode::Unconstrained;
    fitter->verticalFit = ui::ContentSizeFitter::FitMode::PreferredSize;
    SetPreferred(object, Flow::AssemblyGuideRecommendationsWidth, -1, 1);
    return group;
}

// Takes the parent's full width and hangs from its top edge. The height starts at 0 and is left
// for the layout to fill in.
void StretchTop(RectTransform& rect) {
    rect.anchorMin = {0, 1};
    rect.anchorMax = {1, 1};
    rect.pivot = {0, 1};
    rect.sizeDelta = {0, 0};
}

// The name is what identifies an existing node, so calling again with the same name finds it
// instead of adding another. Renaming a node in one place only would produce a duplicate. A found
// object without a RectTransform is passed over and a new node is made.
RectTransform* FindOrNode(std::string_view name, RectTransform& parent) {
    if (engine::Transform* found = parent.transform().Find(name))
        if (auto* rect = found->gameObject().GetComponent<RectTransform>()) return rect;
    return Node(std::string(name), &parent.transform());
}

ui::TextLabel* ConfigureRecommendationText(RectTransform& rect, const std::string& text, ui::FontStyle style,
                                           Color color, float preferredWidth, float flexibleWidth,
                                           std::shared_ptr<ui::FontAsset> font) {
    auto* label = rect.gameObject().GetComponent<ui::TextLabel>();
    if (!label) label = rect.gameObject().AddComponent<ui::TextLabel>();
    label->text = text;
    label->font = std::move(font);
    label->fontSize = ui::type::BodyLarge;
    label->fontStyle = style;
    label->lineSpacing = 45;  // a line height of 1.45 (extra spacing in percent of the size)
    label->alignment = ui::TextAlignment::TopLeft;
    label->color = color;
    label->raycastTarget = false;
    // The texts are shown as written: a "<b>" in a recommendation appears as characters, unlike in
    // the slide texts, which rely on such tags.
    label->richText = false;
    label->wordWrapping = true;
    label->overflowMode = ui::TextOverflow::Overflow;
    // A hidden label takes no part in the stack, so an empty subtitle or heading leaves neither a
    // line nor its spacing behind.
    Show(label, !text.empty());
    StretchTop(rect);
    SetPreferred(rect.gameObject(), preferredWidth, -1, flexibleWidth);
    return label;
}
}  // namespace

void DesktopAssemblyGuide::EnsureAssemblyRecommendationsTextRoot() {
    RectTransform* texts = flow_.ScreenParts().mainTextsGroupRect.Get();
    if (!texts) return;
    if (RectTransform* block = refs_.assemblyRecommendationsTextRoot.Get();
        block && block->transform().parent() != &texts->transform()) {
        // The block hangs under a text group that is no longer the current one. Everything inside
        // it goes too, so all references into it are cleared together and the code below builds
        // them anew.
        engine::Destroy(&block->gameObject());
        refs_.assemblyRecommendationsTextRoot = nullptr;
        refs_.assemblyRecommendationsSubtitleText = nullptr;
        refs_.assemblyRecommendationsHeadingText = nullptr;
        refs_.assemblyRecommendationsListRoot = nullptr;
        refs_.assemblyRecommendationBodyTexts.clear();
    }
    if (!refs_.assemblyRecommendationsTextRoot) {
        RectTransform* block = FindOrNode("Assembly Guide Recommendations", *texts);
        StretchTop(*block);
        // Puts the block directly under the title, so a title at index 0 gives index 1. A sibling
        // index has meaning only among children of the same parent, hence the check.
        if (ui::Label* title = flow_.ScreenParts().mainTitleText.Get();
            title && title->transform().parent() == &texts->transform())
            block->transform().SetSiblingIndex(title->transform().GetSiblingIndex() + 1);
        refs_.assemblyRecommendationsTextRoot = block;
    }
    // From here on the steps run on each call, also for a block that already existed, so changed
    // texts in flow_ are picked up. The list stays without new rows here;
    // RebuildAssemblyRecommendationRows fills it.
    RectTransform& block = *refs_.assemblyRecommendationsTextRoot;
    ConfigureStack<ui::VerticalLayoutGroup>(block.gameObject(), Flow::AssemblyGuideRecommendationsSectionGap, true);
    const auto font = ResolveAssemblyGuideFont();
    refs_.assemblyRecommendationsSubtitleText =
        ConfigureRecommendationText(*FindOrNode("Text Subtitle", block), flow_.assemblyRecommendationsSubtitle,
                                    ui::FontStyle::Bold, Flow::AssemblyGuideButtonTextColor, Flow::AssemblyGuideRecommendationsWidth,
                                    1, font);
    RectTransform* body = FindOrNode("Recommendations Body", block);
    ConfigureStack<ui::VerticalLayoutGroup>(body->gameObject(), Flow::AssemblyGuideRecommendationsHeadingGap, true);
    refs_.assemblyRecommendationsHeadingText = ConfigureRecommendationText(
        *FindOrNode("Text Heading", *body), flow_.assemblyRecommendationsHeading, ui::FontStyle::Bold,
        Flow::AssemblyGuideRecommendationsBodyColor, Flow::AssemblyGuideRecommendationsWidth, 1, font);
    RectTransform* list = FindOrNode("Recommendations List", *body);
    ConfigureStack<ui::VerticalLayoutGroup>(list->gameObject(), Flow::AssemblyGuideRecommendationRowGap, true);
    refs_.assemblyRecommendationsListRoot = list;
}

void DesktopAssemblyGuide::RebuildAssemblyRecommendationRows() {
    RectTransform* list = refs_.assemblyRecommendationsListRoot.Get();
    if (!list) return;
    // Counting down visits each row whether or not Destroy takes it out of the child list at once.
    for (int i = list->transform().childCount() - 1; i >= 0; --i) {
        GameObject& row = list->transform().GetChild(i)->gameObject();
        // Hidden first, so that an old row is out of the layout even if Destroy removes it later;
        // otherwise old and new rows could be stacked together in the rebuild that follows.
        row.SetActive(false);
        engine::Destroy(&row);
    }
    // These references point into the rows just discarded, so they are dropped before new ones are
    // added.
    refs_.assemblyRecommendationBodyTexts.clear();
    const auto font = ResolveAssemblyGuideFont();
    for (size_t i = 0; i < flow_.assemblyRecommendationItems.size(); ++i) {
        // Blank items make no row, but the number in the row's name follows the position in the
        // list: the items "a", " " and "b" give Recommendation Item 1 and Recommendation Item 3.
        const std::string item = engine::text::Trim(flow_.assemblyRecommendationItems[i]);
        if (item.empty()) continue;
        RectTransform* row = Node("Recommendation Item " + std::to_string(i + 1), &list->transform());
        StretchTop(*row);
        // Width is not forced on the children, so the bullet keeps its narrow column and the text,
        // with a flexible width of 1, takes the rest.
        ConfigureStack<ui::HorizontalLayoutGroup>(row->gameObject(), Flow::AssemblyGuideRecommendationBulletGap, false);
        ConfigureRecommendationText(*Node("Bullet", &row->transform()), "\u2022", ui::FontStyle::Normal,
                                    Flow::AssemblyGuideRecommendationsBodyColor, Flow::AssemblyGuideRecommendationBulletWidth, 0,
                                    font);
        // The text gets what remains beside the bullet. For a total width of 400, a bullet of 12
        // and a gap of 8 that would be 380, and wrapped lines stay clear of the bullet column.
        refs_.assemblyRecommendationBodyTexts.emplace_back(ConfigureRecommendationText(
            *Node("Text", &row->transform()), item, ui::FontStyle::Normal, Flow::AssemblyGuideRecommendationsBodyColor,
            Flow::AssemblyGuideRecommendationsWidth - Flow::AssemblyGuideRecommendationBulletWidth -
                Flow::AssemblyGuideRecommendationBulletGap,
            1, font));
    }
}

void DesktopAssemblyGuide::HideAssemblyRecommendations() {
    Show(refs_.assemblyRecommendationsTextRoot.Get(), false);
}

// Fills the recommendations page from the texts in flow_. Both ApplyAssemblyGuideVisibility and
// ApplyAssemblyGuideCopy come here, so it has to give the same result when run twice in a row.
void DesktopAssemblyGuide::ApplyAssemblyRecommendationsCopy() {
    SetTextAllowEmpty(flow_.ScreenParts().mainTitleText.Get(), flow_.assemblyRecommendationsTitle);
    EnsureAssemblyRecommendationsTextRoot();
    RectTransform* block = refs_.assemblyRecommendationsTextRoot.Get();
    // There is no block when the main text group is absent. The recommendations then appear as one
    // text in the ordinary description label.
    if (!block) {
        SetTextAllowEmpty(flow_.ScreenParts().mainDescriptionText.Get(), flow_.assemblyRecommendationsDescription);
        return;
    }
    // The block takes the description's place; emptying the label also hides it, so the two do not
    // show together.
    SetTextAllowEmpty(flow_.ScreenParts().mainDescriptionText.Get(), "");
    Show(block, true);
    RebuildAssemblyRecommendationRows();
    // Comes last because it measures the description and forces the layout, which has to see the
    // emptied label and the finished rows.
    ConfigureAssemblyGuideMainTextLayout(true);
}

// An empty value clears the label and hides it instead of leaving the previous text up. Text that
// has not changed is not assigned again.
void DesktopAssemblyGuide::SetTextAllowEmpty(ui::Label* text, const std::string& value) {
    if (!text) return;
    if (text->text != value) text->text = value;
    Show(text, !value.empty());
}

// Writes the texts for the current slide. The recommendations replace them if the page asks for
// that or the index stands on the last slide, so either condition is enough.
void DesktopAssemblyGuide::ApplyAssemblyGuideCopy(bool recommendationsPage, bool guidePage) {
    const Slide* slide = GetCurrentAssemblyGuideSlide();
    if (recommendationsPage || (slide && OnLastSlide())) {
        ApplyAssemblyRecommendationsCopy();
        return;
    }
    // The subtitle goes in bold above the body: the second slide gives "<b>Desktop Stand
    // Assembly</b>", a blank line, then its Step 1 text. If one of the two is empty, the blank
    // line is left out. Without any slide both strings stay empty and both labels are hidden.
    std::string title, description;
    if (slide) {
        title = slide->title;
        if (!slide->subtitle.empty() && !slide->body.empty())
            description = "<b>" + slide->subtitle + "</b>\n\n" + slide->body;
        else if (!slide->subtitle.empty())
            description = "<b>" + slide->subtitle + "</b>";
        else
            description = slide->body;
    }
    // Going back from the last slide leaves the block visible, so it is hidden before the ordinary
    // texts return.
    HideAssemblyRecommendations();
    SetTextAllowEmpty(flow_.ScreenParts().mainTitleText.Get(), title);
    SetTextAllowEmpty(flow_.ScreenParts().mainDescriptionText.Get(), description);
    // Run after the texts are set, since the description's height is measured from them. Off a
    // guide page the sizes are left as they are.
    if (guidePage) ConfigureAssemblyGuideMainTextLayout(true);
}

}  // namespace virel::desktop
