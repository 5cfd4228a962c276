// The assembly guide: fifteen slides of stand and device set-up, moved by horizontal swipes, with a
// looping muted clip over each slide's picture and a pager for each section.
#include <cmath>

#include "mobile/guide/MobileAssemblyGuide.h"

#include "mobile/flow/MainMobileFlowController.h"
#include "mobile/flow/MobileSceneLookup.h"
#include "mobile/pages/MobileOnboardingFrame.h"
#include "platform/engine/Log.h"
#include "platform/media/VideoClip.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/graphics/Sprite.h"
#include "platform/ui/layout/Layout.h"
#include "platform/ui/layout/LayoutGroups.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/style/TypeScale.h"
#include "platform/ui/text/Label.h"
#include "views/widgets/AssemblyGuideVideoPlayer.h"
#include "views/widgets/MobileSwipeGestureController.h"

namespace virel::mobile {
namespace {

using F = MobileOnboardingFrame;
using K = MobileUiKit;
using C = MainMobileFlowController;
using L = MobileSceneLookup;
using Slide = MobileAssemblyGuide::Slide;
using Layout = MobileAssemblyGuide::BodyLayout;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using ui::RectTransform;
using engine::Color;

// Passes null through instead of dereferencing it, and SetPreferredHeight accepts null as well, so
// a lookup and a height change can be chained without a check between them.
RectTransform* Rect(engine::Component* c) { return c ? RectTransform::Of(c->gameObject()) : nullptr; }

// RefreshAssemblyGuideSlide fits clips into this size. Its width of 343 is also written into
// MarkerRow's width sum, so the two have to change together.
constexpr Vector2 kMediaCardSize{343, 376};
// The picture sizes are larger than the media card on purpose: the card's mask crops them, and the
// offset picks the part that shows. At 727 wide and shifted 11 to the right, the picture hides 181
// units past the card's left edge and 203 past its right one.
constexpr Vector2 kDefaultSize{727, 534}, kDefaultOffset{11, -8};
constexpr Vector2 kDrawerSize{591, 434}, kDrawerOffset{34, 29};
constexpr Vector2 kCassetteSize{556, 408}, kCassetteOffset{23.5f, 16};
constexpr Vector2 kDistanceSize{583, 428}, kDistanceOffset{37, 6};
constexpr std::string_view kIntroBody = "Finally, let’s prepare your Virel for connection and use! You will need:";
// Row heights of the three recommendations, in the order of AssemblyGuideRecommendationItems. They
// add up to the fixed heights set in CreateAssemblyGuidePage: 72 + 48 + 72 plus two gaps of 8
// gives the list's 208, and with the heading's 24 and a gap of 14 the whole block is 246. A longer
// text needs those sums redone.
constexpr float kRecommendationHeights[] = {72, 48, 72};

Slide MakeSlide(std::string title, std::string subtitle, std::string image, std::string body, float bodyHeight, bool tip, bool media, Vector2 size, Vector2 offset, Layout layout, std::string video = {}) {
    Slide s;
    s.title = std::move(title);
    s.subtitle = std::move(subtitle);
    s.imageResource = std::move(image);
    s.body = std::move(body);
    s.bodyHeight = bodyHeight;
    s.showSwipeTip = tip;
    s.mediaVisible = media;
    s.imageSize = size;
    s.imageOffset = offset;
    s.bodyLayout = layout;
    // The fallback reads s.imageResource because the image parameter has already been moved from
    // by this point. A slide built without a video name therefore looks up its clip under the
    // picture's name.
    s.videoResource = video.empty() ? s.imageResource : std::move(video);
    return s;
}

// Each run of slides under one subtitle is a section with its own pager: a page's dot is its place
// in the section.
void NumberSectionPages(std::vector<Slide>& slides) {
    // Works on neighbouring slides, so a subtitle that came back after a different one would start
    // a new section. The inner scan begins at start itself, which equals itself, so end moves on
    // by at least one and the loop finishes. The present slides form runs of 5, 9 and 1: the
    // seventh slide gets dotIndex 1 and dotCount 9.
    for (size_t start = 0; start < slides.size();) {
        size_t end = start;
        while (end < slides.size() && slides[end].subtitle == slides[start].subtitle) ++end;
        for (size_t i = start; i < end; ++i) {
            slides[i].dotIndex = static_cast<int>(i - start);
            slides[i].dotCount = static_cast<int>(end - start);
        }
        start = end;
    }
}

std::vector<Slide> BuildSlides() {
    // The two subtitles are also the section keys that NumberSectionPages compares. Sharing one
    // string per section keeps its slides together; rewording the subtitle on a single slide would
    // split the pager there.
    const std::string t = "Let’s put stuff together", stand = "Desktop Stand Assembly", setUp = "Virel Set Up";
    const Layout text = Layout::StandardText;
    // The slides with a list layout carry an empty body because CreateAssemblyGuidePage builds
    // their text as rows. Their heights, 110 and 246, still come from here and must agree with the
    // rows: the ordered list is 48 of lead text, a gap of 14 and two rows of 24.
    std::vector<Slide> slides = {
        MakeSlide(t, stand, "stand", "Let’s get your Virel set up. First we’ll assemble the Desktop Stand, included in your Virel order.", 72, true, true, kDefaultSize, kDefaultOffset, text),
        MakeSlide(t, stand, "legs", "<b>Step 1.</b> Open the Stand Legs to your preference.", 48, false, true, kDefaultSize, kDefaultOffset, text),
        MakeSlide(t, stand, "arms", "<b>Step 2.</b> The arms will adjust freely until fastened.", 48, false, true, kDefaultSize, kDefaultOffset, text),
        MakeSlide(t, stand, "knobs", "<b>Step 3.</b> Fasten the arms by turning the knobs clockwise.", 48, false, true, kDefaultSize, kDefaultOffset, text),
        MakeSlide(t, stand, "adjustments", "<b>Step 4.</b> Make any necessary final adjustments.", 48, false, true, kDefaultSize, kDefaultOffset, text),
        MakeSlide(t, setUp, "device", "", 110, false, true, kDefaultSize, kDefaultOffset, Layout::OrderedList),
        MakeSlide(t, setUp, "open_close_drawer", "<b>Step 1.</b> Open the drawer by sliding the top away from the Power Button. This is where your Cassette will be inserted and removed.", 72, false, true, kDrawerSize, kDrawerOffset, text),
        MakeSlide(t, setUp, "sticker", "<b>Step 2.</b> Remove your Cassette from its sealed package and peel off the attached sticker. Scent will not release from your device without doing this.", 96, false, true, kDrawerSize, kDrawerOffset, text),
        MakeSlide(t, setUp, "sticker_prongs", "<b>Step 3.</b> Note the prongs on the Cassette. These should be placed into your Virel's insertion slots.", 72, false, true, kCassetteSize, kCassetteOffset, text),
        MakeSlide(t, setUp, "insert_push_down", "<b>Step 4.</b> Once inserted, gently push down until the Cassette is laid flat.", 48, false, true, kCassetteSize, kCassetteOffset, text),
        MakeSlide(t, setUp, "insert_close_drawer", "<b>Step 5.</b> Close the drawer by rotating it upwards and sliding it back into place.", 48, false, true, kCassetteSize, kCassetteOffset, text),
        MakeSlide(t, setUp, "power_on", "<b>Step 6.</b> Let’s check out the back side of your Virel. There is a Power Button and a USB-C port for wired connection and charging. Power your Virel On/Off by pressing and holding the Power Button for 2 seconds.\n\n<b>Tip:</b> The Virel holds 2 hours of wireless game play per full charge.", 216, false, true, kCassetteSize, kCassetteOffset, text),
        MakeSlide(t, setUp, "stand_adjustment", "<b>Step 7.</b> Place your Virel on the Stand’s magnetic mount. Adjust the device angle for your set up and height.", 72, false, true, kCassetteSize, kCassetteOffset, text),
        MakeSlide(t, setUp, "distance", "<b>Step 8.</b> Your Virel should be about 9-12 inches away, pointing towards your nose for the best scent experience.", 72, false, true, kDistanceSize, kDistanceOffset, text),
        MakeSlide("Whew!", "You got everything assembled, but before you go...", "", "", 246, false, false, {}, {}, Layout::RecommendationList),
    };
    // Numbering waits until the list is complete, since a slide's dot count depends on the slides
    // that follow it.
    NumberSectionPages(slides);
    return slides;
}

ui::RichTextLabel* BodyText(const C& c, std::string name, RectTransform* parent, std::string_view text,
                            MobileTypographyWeight weight) {
    auto* label = K::CreateRuntimeText(c.TypographySettings(), std::move(name), parent, text, ui::type::BodyLarge,
                                       ui::FontStyle::Normal, weight, C::ConnectedTextSecondaryColor);
    label->lineSpacing = 29;
    // Text longer than its box is drawn past the edge rather than cut off, so the preferred height
    // given by the caller has to be large enough or the text runs into what lies below.
    label->overflowMode = ui::TextOverflow::Overflow;
    label->alignment = ui::TextAlignment::TopLeft;
    return label;
}

// Lays out one list row as a marker column and a text column. The text gets what is left of 343
// after the indent and the marker: 343 - 0 - 24 for the numbered rows and 343 - 8 - 16 for the
// bulleted ones, 319 in either case. A negative remainder becomes 0.
void MarkerRow(const C& c, RectTransform* parent, std::string_view marker, std::string_view text, float rowHeight,
               float markerWidth, float markerIndent) {
    auto* row = K::CreateUiRect("List Item", parent);
    F::ConfigureHorizontalLayout(row, 0, static_cast<int>(std::nearbyint(markerIndent)), 0, 0, 0);
    F::AddPreferredHeight(row, rowHeight);
    auto* m = BodyText(c, "Marker", row, marker, MobileTypographyWeight::Regular);
    // Keeps a marker such as "1." on one line in its narrow column.
    m->wordWrapping = false;
    F::AddPreferredSize(Rect(m), markerWidth, rowHeight);
    auto* body = BodyText(c, "Text", row, text, MobileTypographyWeight::Regular);
    F::AddPreferredSize(Rect(body), std::max(0.0f, 343 - markerIndent - markerWidth), rowHeight);
}

template <class T>
bool Take(Transform& node, engine::Ref<T>& slot) {
    // The slot is overwritten even when the component is absent, so a failed lookup leaves an
    // empty reference and not the previous one. The result tells Bind whether to report the
    // object.
    slot = node.gameObject().GetComponent<T>();
    return static_cast<bool>(slot);
}

bool TakeRect(Transform& node, engine::Ref<RectTransform>& slot) {
    slot = RectTransform::Of(node.gameObject());
    return static_cast<bool>(slot);
}

void SetPreferredHeight(RectTransform* rect, float height) {
    if (rect) F::AddPreferredHeight(rect, height);
}

}  // namespace

const std::vector<Slide>& MobileAssemblyGuide::AssemblyGuideSlides() {
    // Built on the first call and kept for the life of the program, so references to the list and
    // its slides stay valid, and the section numbering runs once.
    static const std::vector<Slide> slides = BuildSlides();
    return slides;
}

// Builds the objects with empty texts and default sizes, then lets Bind find them by name and
// RefreshAssemblyGuideSlide fill them in. The object names given here are therefore a contract
// with the table in Bind: renaming one on one side leaves its slot empty.
GameObject* MobileAssemblyGuide::CreateAssemblyGuidePage(RectTransform* parent) {
    auto* root = F::CreateOnboardingPageRoot(std::string(PageName), parent, flow_.referenceResolution,
                                             C::ConnectedPageBackgroundColor);
    if (!root) return nullptr;
    const auto s = flow_.TypographySettings();
    // The swipe surface lies under everything and catches no taps; swipes come from the polled input.
    auto* surface = K::CreateUiRect("Assembly Guide Swipe Surface", root);
    K::StretchToFill(surface);
    auto* clear = surface->gameObject().AddComponent<ui::Image>();
    clear->color = Color(1, 1, 1, 0);
    clear->raycastTarget = false;
    auto* swipe = surface->gameObject().AddComponent<views::MobileSwipeGestureController>();
    swipe->Configure(true, true, true, true, true, true, true, AssemblyGuideSwipeThresholdPixels, 0.08f, 220, 1, 0.65f, 48,
                     0.08f, 96, true);

    auto* main = F::CreateOnboardingMainContent(root, 58, 88);
    F::ConfigureVerticalLayout(main, 24, 0, 0, 0, 0, true);
    auto* header = K::CreateUiRect("Header", main);
    F::AddPreferredHeight(header, 59);
    auto* title = K::CreateRuntimeText(s, "Text Header", header, "", ui::type::Heading, ui::FontStyle::Normal,
                                       MobileTypographyWeight::Medium, C::ConnectedTextPrimaryColor);
    title->overflowMode = ui::TextOverflow::Overflow;
    auto* titleRect = Rect(title);
    titleRect->anchorMin = {0, 1};
    titleRect->anchorMax = {1, 1};
    titleRect->pivot = {0, 1};
    titleRect->SetOffsetMin({0, -25});
    // The title stops 42 short of the right edge to leave room for the close button, which is 44
    // wide, centred 12 inside that edge, and so reaches 34 into the header. The subtitle keeps the
    // same margin.
    titleRect->SetOffsetMax({-42, 0});
    auto* subtitle = K::CreateRuntimeText(s, "Text Subheader", header, "", ui::type::BodyLarge, ui::FontStyle::Normal,
                                          MobileTypographyWeight::Medium, C::ConnectedTextPrimaryColor);
    subtitle->overflowMode = ui::TextOverflow::Overflow;
    auto* close = K::CreateUiRect("btn - Assembly Guide Close", header);
    close->anchorMin = close->anchorMax = {1, 1};
    close->pivot = {0.5f, 0.5f};
    close->sizeDelta = {44, 44};
    close->anchoredPosition = {-12, -12};
    // The nearly transparent image gives the button a tap area of 44 by 44, well beyond the 24 by
    // 24 icon drawn in its middle.
    auto* catcher = close->gameObject().AddComponent<ui::Image>();
    catcher->color = Color(1, 1, 1, 0.01f);
    catcher->raycastTarget = true;
    auto* closeButton = close->gameObject().AddComponent<ui::Button>();
    closeButton->targetGraphic = catcher;
    closeButton->navigation = ui::Selectable::NavigationMode::None;
    auto* icon = K::CreateUiRect("Icon close", close);
    F::NormalizeRectTransform(icon, {24, 24});
    // Two thin bars turned 45 degrees in opposite directions form the close cross, so no icon
    // picture is needed.
    for (int i = 1; i <= 2; ++i) {
        auto* bar = K::CreateUiRect("Stroke " + std::to_string(i), icon);
        F::NormalizeRectTransform(bar, {16.5f, 3});
        bar->transform().localRotation = engine::Quaternion::Euler(0, 0, i == 1 ? 45.0f : -45.0f);
        K::AddRoundedRectImage(bar->gameObject(), C::PermissionAccentColor, 1.5f, false);
    }

    auto* content = K::CreateUiRect("Content", main);
    F::ConfigureVerticalLayout(content, 24, 0, 0, 0, 0, true);
    auto* card = K::CreateUiRect("Image", content);
    F::AddPreferredHeight(card, kMediaCardSize.y);
    K::AddRoundedRectImage(card->gameObject(), C::ConnectedInnerCardColor, 8, false);
    // Clips the picture to the card. The frame below is wider and taller than the card, and
    // without the mask it would spill over the header and the body text.
    card->gameObject().AddComponent<ui::RectMask>();
    auto* frame = K::CreateUiRect("img - Assembly Guide Frame", card);
    F::NormalizeRectTransform(frame, kDefaultSize);
    frame->anchoredPosition = kDefaultOffset;
    auto* picture = frame->gameObject().AddComponent<ui::Image>();
    picture->preserveAspect = true;
    picture->raycastTarget = false;
    auto* player = frame->gameObject().AddComponent<views::AssemblyGuideVideoPlayer>();
    player->EnsureUi(frame);
    // The player starts switched off; the refresh at the end of this method turns it on once a
    // clip has been resolved for the current slide.
    player->ApplyFlowState(false, false, false);

    auto* body = BodyText(flow_, "Text Body", content, "", MobileTypographyWeight::Regular);
    F::AddPreferredHeight(Rect(body), 72);

    auto* ordered = K::CreateUiRect("Text Body Ordered List", content);
    F::ConfigureVerticalLayout(ordered, 14, 0, 0, 0, 0, true);
    F::AddPreferredHeight(ordered, 110);
    F::AddPreferredHeight(Rect(BodyText(flow_, "Text Body Lead", ordered, kIntroBody, MobileTypographyWeight::Regular)), 48);
    auto* list = K::CreateUiRect("Ordered List", ordered);
    F::ConfigureVerticalLayout(list, 0, 0, 0, 0, 0, true);
    F::AddPreferredHeight(list, 24.0f * std::size(AssemblyGuideIntroItems));
    for (size_t i = 0; i < std::size(AssemblyGuideIntroItems); ++i)
        MarkerRow(flow_, list, std::to_string(i + 1) + ".", AssemblyGuideIntroItems[i], 24, 24, 0);
    // This block and the recommendations start hidden beside the plain body text. The refresh then
    // shows the one that matches the slide's BodyLayout.
    ordered->gameObject().SetActive(false);

    auto* recommendations = K::CreateUiRect("Text Body Recommendations", content);
    F::ConfigureVerticalLayout(recommendations, 14, 0, 0, 0, 0, true);
    F::AddPreferredHeight(recommendations, 246);
    F::AddPreferredHeight(
        Rect(BodyText(flow_, "Text Body Heading", recommendations, "Recommendations:", MobileTypographyWeight::Medium)), 24);
    auto* bullets = K::CreateUiRect("Recommendations List", recommendations);
    F::ConfigureVerticalLayout(bullets, 8, 0, 0, 0, 0, true);
    F::AddPreferredHeight(bullets, 208);
    // Items after the third would reuse the last height, which keeps the index inside the height
    // table, but the list's fixed height of 208 would no longer hold them.
    for (size_t i = 0; i < std::size(AssemblyGuideRecommendationItems); ++i)
        MarkerRow(flow_, bullets, "•", AssemblyGuideRecommendationItems[i], kRecommendationHeights[std::min<size_t>(i, 2)], 16, 8);
    recommendations->gameObject().SetActive(false);

    auto* dots = K::CreateUiRect("Pagination Dots", root);
    dots->anchorMin = dots->anchorMax = {0.5f, 0};
    dots->pivot = {0.5f, 0.5f};
    int mostPages = 0;
    // One row of dots serves the whole guide, so it is sized for the longest section and
    // RefreshAssemblyGuideDots hides the surplus. With 9 pages the row is 180 wide, while its
    // widest content is eight dots of 8, the active one of 12 and eight gaps of 12, together 172.
    for (const auto& slide : AssemblyGuideSlides()) mostPages = std::max(mostPages, slide.dotCount);
    dots->sizeDelta = {mostPages * 20.0f, 12};
    dots->anchoredPosition = {0, 40};
    F::ConfigureHorizontalLayout(dots, 12, 0, 0, 0, 0);
    if (auto* layout = dots->gameObject().GetComponent<ui::HorizontalLayoutGroup>())
        layout->childAlignment = ui::TextAnchor::MiddleCenter;
    for (int i = 0; i < mostPages; ++i) {
        auto* dot = K::CreateUiRect("Dot", dots);
        F::AddPreferredSize(dot, 8, 8);
        K::AddCircleImage(dot->gameObject(), C::ConnectedProgressFillColor, false);
    }

    auto* tip = K::CreateUiRect("Content / Speech Bubble Tip", root);
    tip->anchorMin = tip->anchorMax = {0.5f, 0};
    tip->pivot = {0.5f, 0.5f};
    tip->sizeDelta = {141, 44};
    tip->anchoredPosition = {0, 99};
    // The tail is a 12 by 12 square turned 45 degrees, centred 6 below the bubble's bottom edge.
    // Its diagonal is about 17, so it reaches some 2.5 into the bubble, which hides the joint, and
    // about 14.5 below it.
    auto* tail = K::CreateUiRect("Shape / Speech Bubble Tail", tip);
    tail->anchorMin = tail->anchorMax = {0.5f, 0};
    tail->pivot = {0.5f, 0.5f};
    tail->sizeDelta = {12, 12};
    tail->anchoredPosition = {0, -6};
    tail->transform().localRotation = engine::Quaternion::Euler(0, 0, 45);
    tail->gameObject().AddComponent<ui::Image>()->raycastTarget = false;
    auto* bubble = K::CreateUiRect("Bubble", tip);
    K::StretchToFill(bubble);
    K::AddRoundedRectImage(bubble->gameObject(), Color::white, 8, false);
    auto* shadow = bubble->gameObject().AddComponent<ui::Shadow>();
    shadow->effectColor = Color(0.35f, 0.34f, 0.45f, 0.18f);
    shadow->effectDistance = {0, -3};
    auto* tipText =
        K::CreateRuntimeText(s, "Text / Body / Mobile Pagination Tip (Swipe)", tip, "Swipe to go next!", ui::type::Body,
                             ui::FontStyle::Normal, MobileTypographyWeight::Medium, C::ConnectedTextSecondaryColor);
    tipText->alignment = ui::TextAlignment::Center;
    tipText->overflowMode = ui::TextOverflow::Overflow;
    K::StretchToFill(Rect(tipText));

    auto* group = F::CreateBottomButtonGroup(root, 52);
    // Hidden at first; the refresh shows it on the slide without media, which is the last one.
    K::CreateOnboardingButton(s, group, "btn - Assembly Guide Continue", "Exit", true)->gameObject().SetActive(false);
    // Binding has to come before the refresh, which reaches the page through scene_ and would
    // otherwise find nothing to update. The refresh draws whatever slide index is current, so
    // ResetToFirstSlide must be called before it to open at the start.
    Bind(&root->gameObject());
    RefreshAssemblyGuideSlide();
    return &root->gameObject();
}

void MobileAssemblyGuide::Bind(GameObject* page) {
    // Binding the same page again changes nothing, so the swipe handler is not subscribed a second
    // time and the dot lists are not filled twice. Passing null goes on to clear the bindings and
    // the subscription.
    if (page && scene_.page.Get() == page) return;
    // Starting from an empty scene matters because the dot binder appends to its vectors;
    // leftovers from an earlier page would shift the dot indices.
    scene_ = {};
    swipeSubscription_.Reset();
    if (!page) return;
    scene_.page = page;
    Transform* root = &page->transform();
    using Binder = bool (*)(Transform& node, Scene& scene);
    // Pairs an object's name with the step that fills its slots in the scene. The lambdas capture
    // nothing, so they convert to plain function pointers and receive the scene as an argument.
    const std::pair<std::string_view, Binder> names[] = {
        {"Assembly Guide Swipe Surface", [](Transform& n, Scene& s) { return Take(n, s.swipeController); }},
        {"Header", [](Transform& n, Scene& s) { return TakeRect(n, s.headerRect); }},
        {"Text Header", [](Transform& n, Scene& s) { return Take(n, s.titleText); }},
        {"Text Subheader", [](Transform& n, Scene& s) { return Take(n, s.subtitleText); }},
        {"btn - Assembly Guide Close", [](Transform& n, Scene& s) { return Take(n, s.closeBtn); }},
        {"Image", [](Transform& n, Scene& s) { return TakeRect(n, s.mediaCardRect); }},
        {"img - Assembly Guide Frame",
         [](Transform& n, Scene& s) {
             // The results are stored first and combined afterwards, so a missing picture does not
             // stop the player from being bound. One missing component is still enough for the
             // object to be reported.
             const bool rect = TakeRect(n, s.mediaImageRect), image = Take(n, s.mediaImage);
             return Take(n, s.videoPlayer) && rect && image;
         }},
        {"Text Body", [](Transform& n, Scene& s) { return Take(n, s.bodyText); }},
        {"Text Body Ordered List", [](Transform& n, Scene& s) { return TakeRect(n, s.orderedBodyRoot); }},
        {"Text Body Recommendations", [](Transform& n, Scene& s) { return TakeRect(n, s.recommendationsBodyRoot); }},
        {"Pagination Dots",
         [](Transform& n, Scene& s) {
             // A rect and an image are added for each dot found, the image reference staying empty
             // if the dot has none. This keeps the two vectors in step, so one index addresses the
             // same dot in both.
             std::vector<Transform*> dots;
             L::FindChildrenByExactName(&n, "Dot", &dots);
             for (Transform* dot : dots) {
                 s.dotRects.emplace_back(RectTransform::Of(dot->gameObject()));
                 s.dotImages.emplace_back(dot->gameObject().GetComponent<ui::RoundedImage>());
             }
             return !dots.empty();
         }},
        {"Content / Speech Bubble Tip", [](Transform& n, Scene& s) { return TakeRect(n, s.swipeTipRect); }},
        {"btn - Assembly Guide Continue", [](Transform& n, Scene& s) { return Take(n, s.continueBtn); }},
    };
    std::string missing;
    // An object that is absent and one that lacks an expected component are reported alike, by
    // name, in a single warning. Binding carries on with the rest, and the refresh methods skip
    // the slots left empty.
    for (const auto& [name, bind] : names) {
        Transform* node = L::FindDeepExact(root, name);
        if (node && bind(*node, scene_)) continue;
        missing += (missing.empty() ? "" : ", ") + std::string(name);
    }
    if (!missing.empty())
        engine::Debug::LogWarning("[MobileAssemblyGuide] Objects not found on the assembly guide page: " + missing, &flow_);
    if (auto* swipe = scene_.swipeController.Get())
        swipeSubscription_ =
            swipe->SwipeDetected.Subscribe(flow_, [this](const views::SwipeEvent& e) { HandleAssemblyGuideSwipeDetected(e); });
}

void MobileAssemblyGuide::ReleasePage() {
    // The media are let go before scene_ is emptied, because scene_ holds the reference to the
    // player.
    ReleaseAssemblyGuideActiveVideoResources();
    swipeSubscription_.Reset();
    scene_ = {};
}

// Sets the whole page from the current index, not just what differs from the slide before, so it
// can be called after a build, a swipe or a jump and gives the same result. Parts that were not
// bound are skipped.
void MobileAssemblyGuide::RefreshAssemblyGuideSlide() {
    const auto& slides = AssemblyGuideSlides();
    if (slides.empty()) return;
    assemblyGuideSlideIndex_ = std::clamp(assemblyGuideSlideIndex_, 0, static_cast<int>(slides.size()) - 1);
    const Slide& slide = slides[static_cast<size_t>(assemblyGuideSlideIndex_)];
    // The last slide's longer subtitle needs a second line. The subtitle box runs from 37 below
    // the header's top to its bottom, which is 22 tall at a header height of 59 and 44 tall at 81.
    const float headerHeight = slide.mediaVisible ? 59 : 81;
    SetPreferredHeight(scene_.headerRect.Get(), headerHeight);
    if (scene_.titleText) scene_.titleText->text = slide.title;
    if (scene_.subtitleText) {
        scene_.subtitleText->text = slide.subtitle;
        auto* rect = Rect(scene_.subtitleText.Get());
        rect->anchorMin = {0, 1};
        rect->anchorMax = {1, 1};
        rect->pivot = {0, 1};
        rect->SetOffsetMin({0, -headerHeight});
        rect->SetOffsetMax({-42, -37});
    }
    // The card is switched on before the video is refreshed, since RefreshAssemblyGuideVideo
    // refuses to play under an inactive card. In the other order, swiping back from the last slide
    // would leave the clip stopped.
    if (scene_.mediaCardRect) scene_.mediaCardRect->gameObject().SetActive(slide.mediaVisible);
    if (!slide.mediaVisible) {
        RefreshAssemblyGuideVideo(nullptr, false);
    } else if (scene_.mediaImageRect) {
        auto sprite = ResolveAssemblyGuideSprite(slide.imageResource);
        auto clip = ResolveAssemblyGuideVideoClip(slide.videoResource);
        if (auto* image = scene_.mediaImage.Get()) {
            image->sprite = sprite;
            image->preserveAspect = static_cast<bool>(sprite);
            image->color = sprite ? Color::white : C::ConnectedBorderColor;
            // Without a picture just the image component is disabled. The frame object stays
            // active because the video player sits on it too.
            image->SetEnabled(static_cast<bool>(sprite));
        }
        // A clip is shown whole and centred in the card; a picture keeps its designed frame.
        if (clip) {
            // Size and position are both written in either branch, as the slide before may have
            // used the other one. For example, a 16:9 clip in the 343 by 376 card becomes 343 by
            // about 193, with the slide's own imageSize and imageOffset left out.
            scene_.mediaImageRect->sizeDelta =
                CalculateAssemblyGuideFitSize(kMediaCardSize, float(clip->width()), float(clip->height()));
            scene_.mediaImageRect->anchoredPosition = {};
        } else {
            scene_.mediaImageRect->sizeDelta =
                sprite ? CalculateAssemblyGuideCoverSize(slide.imageSize, sprite->rect.width, sprite->rect.height)
                       : slide.imageSize;
            scene_.mediaImageRect->anchoredPosition = slide.imageOffset;
        }
        // Called without a clip as well, so that the previous slide's clip stops when this slide
        // has none.
        RefreshAssemblyGuideVideo(clip, static_cast<bool>(clip));
    }
    if (scene_.bodyText) {
        scene_.bodyText->gameObject().SetActive(slide.bodyLayout == Layout::StandardText);
        if (slide.bodyLayout == Layout::StandardText) {
            scene_.bodyText->text = slide.body;
            SetPreferredHeight(Rect(scene_.bodyText.Get()), slide.bodyHeight);
        }
    }
    if (auto* ordered = scene_.orderedBodyRoot.Get()) {
        ordered->gameObject().SetActive(slide.bodyLayout == Layout::OrderedList);
        if (slide.bodyLayout == Layout::OrderedList) SetPreferredHeight(ordered, slide.bodyHeight);
    }
    if (auto* recommendations = scene_.recommendationsBodyRoot.Get()) {
        recommendations->gameObject().SetActive(slide.bodyLayout == Layout::RecommendationList);
        if (slide.bodyLayout == Layout::RecommendationList) SetPreferredHeight(recommendations, slide.bodyHeight);
    }
    if (scene_.swipeTipRect) scene_.swipeTipRect->gameObject().SetActive(slide.showSwipeTip);
    if (scene_.continueBtn) scene_.continueBtn->gameObject().SetActive(!slide.mediaVisible);
    RefreshAssemblyGuideDots(slide.dotIndex, slide.dotCount);
}

// Goes through the hidden dots too, so size and colour from an earlier slide do not linger. On the
// seventh slide, activeIndex is 1 and count is 9: nine dots show and the second is larger and
// accented. In the first section, count 5 hides dots 5 to 8, and the last slide's count of 1 hides
// the whole row.
void MobileAssemblyGuide::RefreshAssemblyGuideDots(int activeIndex, int count) {
    for (size_t i = 0; i < scene_.dotRects.size(); ++i) {
        const bool active = static_cast<int>(i) == activeIndex;
        if (auto* dot = scene_.dotRects[i].Get()) {
            dot->gameObject().SetActive(count > 1 && static_cast<int>(i) < count);
            F::AddPreferredSize(dot, active ? 12 : 8, active ? 12 : 8);
        }
        if (i < scene_.dotImages.size() && scene_.dotImages[i])
            scene_.dotImages[i]->color = active ? C::PermissionAccentColor : C::ConnectedProgressFillColor;
    }
    // Dots have just changed size and visibility, so their row is laid out again at once;
    // otherwise they could appear at their old places until the next layout pass. The row is
    // reached as the parent of the first dot.
    if (!scene_.dotRects.empty() && scene_.dotRects[0])
        if (auto* parent = scene_.dotRects[0]->transform().parent())
            if (auto* rect = RectTransform::Of(parent->gameObject())) ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
}

// Plays a clip only when there is one, playing is wanted and the media card is visible in the
// hierarchy. Otherwise the player is switched off, which also ends whatever it was showing before.
void MobileAssemblyGuide::RefreshAssemblyGuideVideo(const std::shared_ptr<const media::VideoClip>& clip, bool shouldPlay) {
    auto* player = scene_.videoPlayer.Get();
    if (!player) return;
    if (!clip || !shouldPlay || !scene_.mediaCardRect || !scene_.mediaCardRect->gameObject().activeInHierarchy()) {
        player->ApplyFlowState(false, false, false);
        return;
    }
    // The clip is handed over before the player is switched on, so it does not start with the
    // previous slide's source.
    player->Configure(views::AssemblyGuideVideoPlayer::VideoSourceMode::VideoClip, clip, {}, {}, true, true, nullptr, 0,
                      true, false);
    player->ApplyFlowState(true, false, true);
}

// The content follows the finger: a swipe to the left brings the next slide and one to the right
// the previous. Other directions are ignored.
void MobileAssemblyGuide::HandleAssemblyGuideSwipeDetected(const views::SwipeEvent& swipe) {
    if (swipe.Direction() == views::SwipeDirection::Left)
        MoveAssemblyGuideSlide(1);
    else if (swipe.Direction() == views::SwipeDirection::Right)
        MoveAssemblyGuideSlide(-1);
}

void MobileAssemblyGuide::MoveAssemblyGuideSlide(int direction) {
    if (direction == 0) return;
    const int count = static_cast<int>(AssemblyGuideSlides().size());
    // The ends do not wrap around. On the last slide, index 14, a further left swipe gives 15, is
    // clamped back to 14 and returns below, so the page is not redrawn and no preload starts.
    const int target = std::clamp(assemblyGuideSlideIndex_ + direction, 0, count - 1);
    if (target == assemblyGuideSlideIndex_) return;
    assemblyGuideSlideIndex_ = target;
    // The refresh resolves the new slide's own clip into the cache first, which leaves the preload
    // to fetch the other slides' clips around the new index.
    RefreshAssemblyGuideSlide();
    StartAssemblyGuideVideoPreload();
}

}  // namespace virel::mobile
