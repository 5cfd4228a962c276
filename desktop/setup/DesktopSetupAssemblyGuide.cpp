// The assembly guide: fifteen slides in the setup screen's own text and secondary content areas,
// with run-time Exit and pagination buttons, a looping muted clip per slide and the
// recommendations at the end. Exit returns to the page that opened it.
#include <algorithm>

#include "desktop/setup/DesktopSetupFlowController.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/input/Input.h"
#include "platform/media/VideoClip.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/layout/Fitters.h"
#include "views/widgets/AssemblyGuideVideoPlayer.h"

namespace virel::desktop {

using engine::Color;
using engine::GameObject;
using ui::RectTransform;
using State = DesktopSetupFlowController::DesktopSetupState;
using Slide = DesktopSetupFlowController::DesktopAssemblyGuideSlide;

namespace {
constexpr const char* kTitle = "Let\u2019s put stuff together";
constexpr const char* kStand = "Desktop Stand Assembly";
constexpr const char* kSetUp = "Virel Set Up";
constexpr float kButtonSize = 40;

RectTransform* Node(std::string name, engine::Transform* parent) {
    return GameObject::Create(std::move(name), parent)->AddComponent<RectTransform>();
}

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
    label->raycastTarget = false;
    label->text = std::move(text);
    return label;
}

ui::Button* MakeButton(std::string name, engine::Transform* parent, Color fill) {
    RectTransform* rect = Node(std::move(name), parent);
    auto* image = rect->gameObject().AddComponent<ui::Image>();
    image->color = fill;
    auto* button = rect->gameObject().AddComponent<ui::Button>();
    button->targetGraphic = image;
    button->transition = ui::Selectable::Transition::ColorTint;
    button->navigation = ui::Selectable::NavigationMode::None;
    return button;
}

void Show(engine::Component* component, bool on) {
    if (component && component->gameObject().activeSelf() != on) component->gameObject().SetActive(on);
}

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
const Color DesktopSetupFlowController::AssemblyGuideButtonTextColor{30 / 255.0f, 32 / 255.0f, 48 / 255.0f, 1};
const Color DesktopSetupFlowController::AssemblyGuidePaginationPrimaryFillColor{230 / 255.0f, 221 / 255.0f, 1, 1};
const Color DesktopSetupFlowController::AssemblyGuidePaginationSecondaryFillColor{1, 1, 1, 1};
const Color DesktopSetupFlowController::AssemblyGuidePaginationSecondaryIconColor{138 / 255.0f, 147 / 255.0f,
                                                                                  174 / 255.0f, 1};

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

bool DesktopSetupFlowController::IsAssemblyGuideState(State state) {
    const int s = static_cast<int>(state);
    return s >= 14 && s <= 17;
}

// --- Entering, moving, leaving ---

void DesktopSetupFlowController::HandleAssemblyGuideClicked() {
    if (!assemblyGuideEnabled) return;
    if (IsAssemblyGuideState(currentPageState))
        ExitAssemblyGuide();
    else
        StartAssemblyGuide(State::Base);
}

void DesktopSetupFlowController::StartAssemblyGuide(State returnState) {
    if (!assemblyGuideEnabled) return;
    StopFirmwareCheckRoutine();
    StopConnectTimeout();
    StopConnectionAttempts();
    StopDeferredConnectStart();
    assemblyGuideSlideIndex = 0;
    assemblyGuideReturnState = returnState;
    SetModalState(DesktopSetupModal::None, false);
    ApplyVisibility();
    SetPageState(State::AssemblyVideoTutorial, true);
}

void DesktopSetupFlowController::ExitAssemblyGuide() {
    if (views::AssemblyGuideVideoPlayer* player = assemblyVideoPlayer.Get()) player->ApplyFlowState(false, false, false);
    const State target = assemblyGuideReturnState;
    assemblyGuideReturnState = State::Base;
    SetModalState(DesktopSetupModal::None, false);
    ApplyVisibility();
    SetPageState(target, true);
}

void DesktopSetupFlowController::MoveAssemblyGuideSlide(int direction) {
    if (DesktopAssemblyGuideSlides.empty()) return;
    const int last = static_cast<int>(DesktopAssemblyGuideSlides.size()) - 1;
    const int next = std::clamp(assemblyGuideSlideIndex + direction, 0, last);
    if (next == assemblyGuideSlideIndex) return;
    assemblyGuideSlideIndex = next;
    SetPageState(next == last ? State::AssemblyRecommendations : State::AssemblyVideoTutorial, true);
}

void DesktopSetupFlowController::HandleAssemblyBackClicked() {
    if (IsAssemblyGuideState(currentPageState)) MoveAssemblyGuideSlide(-1);
}

void DesktopSetupFlowController::HandleAssemblyForwardClicked() {
    if (IsAssemblyGuideState(currentPageState)) MoveAssemblyGuideSlide(+1);
}

void DesktopSetupFlowController::HandleAssemblyPlayClicked() {
    if (!IsAssemblyGuideState(currentPageState)) return;
    if (views::AssemblyGuideVideoPlayer* player = assemblyVideoPlayer.Get()) player->Play();
}

void DesktopSetupFlowController::PollAssemblyGuideKeys() {
    if (!IsAssemblyGuideState(currentPageState)) return;
    if (input::Input::GetKeyDown(input::KeyCode::LeftArrow))
        HandleAssemblyBackClicked();
    else if (input::Input::GetKeyDown(input::KeyCode::RightArrow))
        HandleAssemblyForwardClicked();
}

const Slide* DesktopSetupFlowController::GetCurrentAssemblyGuideSlide() {
    if (DesktopAssemblyGuideSlides.empty()) return nullptr;
    assemblyGuideSlideIndex =
        std::clamp(assemblyGuideSlideIndex, 0, static_cast<int>(DesktopAssemblyGuideSlides.size()) - 1);
    return &DesktopAssemblyGuideSlides[static_cast<size_t>(assemblyGuideSlideIndex)];
}

// --- Run-time widgets ---

void DesktopSetupFlowController::EnsureAssemblyGuideRuntimeUi() {
    if (contentPrimaryRect) RemoveNamedRecursive(&contentPrimaryRect->transform(), LegacyAssemblyGuideBackButtonName);
    if (assemblyRuntimeControlsRoot)
        RemoveNamedRecursive(&assemblyRuntimeControlsRoot->transform(), LegacyAssemblyGuideBackButtonName);
    if (!assemblyGuideEnabled) return;
    RectTransform* content = contentPrimaryRect.Get();
    if (content && !assemblyRuntimeControlsRoot) {
        engine::Transform* found = content->transform().Find("Assembly Guide Runtime Controls");
        RectTransform* root = found ? found->gameObject().GetComponent<RectTransform>()
                                    : Node("Assembly Guide Runtime Controls", &content->transform());
        root->anchorMin = {0, 0};
        root->anchorMax = {1, 1};
        root->pivot = {0.5f, 0.5f};
        root->anchoredPosition = {0, 0};
        root->sizeDelta = {0, 0};
        assemblyRuntimeControlsRoot = &root->gameObject();
    }
    std::shared_ptr<ui::FontAsset> font = mainDescriptionText ? mainDescriptionText->font : nullptr;
    if (GameObject* root = assemblyRuntimeControlsRoot.Get()) {
        if (!assemblyExitButton) {
            ui::Button* exit = MakeButton("Assembly Guide Exit", &root->transform(), AssemblyGuideButtonFillColor);
            auto& rect = *exit->gameObject().GetComponent<RectTransform>();
            rect.anchorMin = rect.anchorMax = {0, 1};
            rect.pivot = {0.5f, 0.5f};
            rect.anchoredPosition = {46, -20};
            rect.sizeDelta = {92, 40};
            AddLabel(rect, "<  Exit", 18, AssemblyGuideButtonTextColor, font);
            ApplyRuntimeButtonFeedback(exit);
            assemblyExitButton = exit;
        }
        if (!assemblyPaginationButtonsRoot) {
            RectTransform* pager = Node("Assembly Guide Pagination Direction", &root->transform());
            pager->anchorMin = pager->anchorMax = pager->pivot = {0, 0};
            pager->anchoredPosition = {0, 0};
            pager->sizeDelta = {2 * kButtonSize + AssemblyGuidePaginationGap, kButtonSize};
            assemblyPaginationButtonsRoot = pager;
        }
        auto pageButton = [&](engine::Ref<ui::Button>& ref, const char* name, bool primary) {
            if (ref) return;
            ui::Button* button =
                MakeButton(name, &assemblyPaginationButtonsRoot->transform(),
                           primary ? AssemblyGuidePaginationPrimaryFillColor : AssemblyGuidePaginationSecondaryFillColor);
            auto& rect = *button->gameObject().GetComponent<RectTransform>();
            rect.anchorMin = rect.anchorMax = {0, 0};
            rect.pivot = {0.5f, 0.5f};
            rect.sizeDelta = {kButtonSize, kButtonSize};
            ui::TextLabel* chevron = AddLabel(rect, primary ? ">" : "<", 20,
                                              primary ? AssemblyGuideButtonTextColor : AssemblyGuidePaginationSecondaryIconColor,
                                              nullptr);
            chevron->fontStyle = ui::FontStyle::Bold;
            chevron->gameObject().SetName(primary ? "Icon / chevron_right" : "Icon / chevron_left");
            ApplyRuntimeButtonFeedback(button);
            ref = button;
        };
        pageButton(assemblyPaginationBackButton, "Assembly Guide Pagination Back", false);
        pageButton(assemblyPaginationForwardButton, "Assembly Guide Pagination Forward", true);
    }
    if (RectTransform* area = contentSecondaryRect.Get()) {
        views::AssemblyGuideVideoPlayer* player = assemblyVideoPlayer.Get();
        if (!player || player->transform().parent() != &area->transform()) {
            player = nullptr;
            for (int i = 0; i < area->transform().childCount() && !player; ++i)
                player = area->transform().GetChild(i)->gameObject().GetComponent<views::AssemblyGuideVideoPlayer>();
            if (!player) {
                RectTransform* host = Node("Assembly Guide Video", &area->transform());
                host->anchorMin = {0, 0};
                host->anchorMax = {1, 1};
                host->sizeDelta = {0, 0};
                host->gameObject().AddComponent<ui::RectMask>();  // the covering clip stays inside the area
                player = host->gameObject().AddComponent<views::AssemblyGuideVideoPlayer>();
                player->EnsureUi(host);
            }
            assemblyVideoPlayer = player;
        }
        assemblyPlayButton = player->PlayButton();
    }
    if (assemblyRuntimeControlsRoot) assemblyRuntimeControlsRoot->SetActive(false);
    if (assemblyPaginationButtonsRoot) Show(assemblyPaginationButtonsRoot.Get(), false);
}

std::shared_ptr<const media::VideoClip> DesktopSetupFlowController::ResolveAssemblyGuideVideoClip(const std::string& name) {
    const std::string trimmed = engine::text::Trim(name);
    if (trimmed.empty()) return nullptr;
    if (auto it = assemblyGuideVideoCache.find(trimmed); it != assemblyGuideVideoCache.end()) return it->second;
    const std::string resource = std::string(AssemblyGuideVideoResourcePrefix) + trimmed;
    auto clip = media::VideoClip::Load(resource);
    if (!clip)
        engine::Debug::LogWarning("[DesktopSetupFlowController] Missing Assembly Guide video resource: " + resource, this);
    assemblyGuideVideoCache[trimmed] = clip;
    return clip;
}

// --- Visibility and copy ---

void DesktopSetupFlowController::ApplyAssemblyGuideTextOffset(bool show) {
    RectTransform* texts = mainTextsGroupRect.Get();
    if (!texts) return;
    auto* fitter = texts->gameObject().GetComponent<ui::ContentSizeFitter>();
    if (show) {
        if (!assemblyTextOriginalLayout)
            assemblyTextOriginalLayout = AssemblyTextLayout{texts->anchorMin, texts->anchorMax, texts->pivot,
                                                            texts->anchoredPosition, texts->sizeDelta,
                                                            fitter && fitter->enabled()};
        if (fitter) fitter->SetEnabled(false);
        texts->anchorMin = texts->anchorMax = texts->pivot = {0, 1};
        texts->anchoredPosition = {0, -std::max(assemblyGuideTextDownOffset, 0.0f)};
        texts->sizeDelta = {472, 388};
    } else if (assemblyTextOriginalLayout) {
        const AssemblyTextLayout& o = *assemblyTextOriginalLayout;
        texts->anchorMin = o.anchorMin;
        texts->anchorMax = o.anchorMax;
        texts->pivot = o.pivot;
        texts->anchoredPosition = o.anchoredPosition;
        texts->sizeDelta = o.sizeDelta;
        if (fitter) fitter->SetEnabled(o.fitterEnabled);
    }
}

void DesktopSetupFlowController::ApplyAssemblyGuideVisibility(bool show) {
    EnsureAssemblyGuideRuntimeUi();
    if (assemblyGuideEnabled) ApplyAssemblyGuideTextOffset(show);
    if (!show && assemblyGuideLinkText) assemblyGuideLinkText->text = assemblyGuideLinkDefaultText;
    if (assemblyRuntimeControlsRoot) assemblyRuntimeControlsRoot->SetActive(show && assemblyGuideEnabled);
    if (views::AssemblyGuideVideoPlayer* player = assemblyVideoPlayer.Get()) {
        const Slide* slide = show ? GetCurrentAssemblyGuideSlide() : nullptr;
        auto clip = slide ? ResolveAssemblyGuideVideoClip(slide->videoResource) : nullptr;
        if (clip) {
            player->Configure(views::AssemblyGuideVideoPlayer::VideoSourceMode::VideoClip, clip, "", "", true, true,
                              assemblyPlayIconSprite, 0, assemblyVideoStopWhenHidden, true);
            player->ApplyFlowState(true, false, true);
        } else {
            player->ApplyFlowState(false, false, false);
        }
    }
    UpdateAssemblyPaginationButtons(show);
    if (ui::Button* connect = connectButton.Get()) {
        if (show)
            connect->gameObject().SetActive(false);
        else
            SetButtonText(connect, "Connect Virel");
    }
}

void DesktopSetupFlowController::UpdateAssemblyPaginationButtons(bool show) {
    const int last = static_cast<int>(DesktopAssemblyGuideSlides.size()) - 1;
    const bool back = show && assemblyGuideSlideIndex > 0;
    const bool forward = show && assemblyGuideSlideIndex < last;
    if (RectTransform* root = assemblyPaginationButtonsRoot.Get()) {
        Show(root, back || forward);
        root->sizeDelta = {back && forward ? 2 * kButtonSize + AssemblyGuidePaginationGap : kButtonSize, kButtonSize};
    }
    const float half = kButtonSize / 2;
    if (ui::Button* b = assemblyPaginationBackButton.Get()) {
        Show(b, back);
        b->gameObject().GetComponent<RectTransform>()->anchoredPosition = {half, half};
    }
    if (ui::Button* f = assemblyPaginationForwardButton.Get()) {
        Show(f, forward);
        f->gameObject().GetComponent<RectTransform>()->anchoredPosition = {
            back ? half + kButtonSize + AssemblyGuidePaginationGap : half, half};
    }
}

std::string DesktopSetupFlowController::BuildAssemblyRecommendationsDescription() const {
    std::string text = assemblyRecommendationsSubtitle + "\n\n" + assemblyRecommendationsHeading;
    for (const std::string& item : assemblyRecommendationItems) {
        const std::string trimmed = engine::text::Trim(item);
        if (!trimmed.empty()) text += "\n\u2022 " + trimmed;
    }
    return text;
}

void DesktopSetupFlowController::ApplyAssemblyGuideCopyForState(State state) {
    const Slide* slide = GetCurrentAssemblyGuideSlide();
    const bool last = slide && assemblyGuideSlideIndex == static_cast<int>(DesktopAssemblyGuideSlides.size()) - 1;
    std::string title, description;
    if (state == State::AssemblyRecommendations || last) {
        title = assemblyRecommendationsTitle;
        description = BuildAssemblyRecommendationsDescription();
    } else if (slide) {
        title = slide->title;
        if (!slide->subtitle.empty() && !slide->body.empty())
            description = "<b>" + slide->subtitle + "</b>\n\n" + slide->body;
        else if (!slide->subtitle.empty())
            description = "<b>" + slide->subtitle + "</b>";
        else
            description = slide->body;
    }
    for (auto [label, value] : {std::pair{mainTitleText.Get(), &title}, std::pair{mainDescriptionText.Get(), &description}}) {
        if (!label) continue;
        if (label->text != *value) label->text = *value;
        Show(label, !value->empty());
    }
}

}  // namespace virel::desktop
