// The onboarding pages built in code when the designed scene lacks them. A built page carries the
// object, child and button names of its designed counterpart, so the rest of the controller binds
// and switches both alike.
#include "mobile/flow/MainMobileFlowController.h"
#include "mobile/pages/MobileOnboardingFrame.h"
#include "platform/ui/controls/InputField.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/graphics/Sprite.h"
#include "platform/ui/layout/Layout.h"
#include "platform/ui/layout/LayoutGroups.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/style/TypeScale.h"
#include "platform/ui/text/Label.h"
#include "views/widgets/LoopingProgressBar.h"

namespace virel::mobile {
namespace {

using F = MobileOnboardingFrame;
using ui::RectTransform;
using C = MainMobileFlowController;

// Passes null through, so a missing component gives a null rect instead of a crash.
RectTransform* Rect(engine::Component* c) { return c ? RectTransform::Of(c->gameObject()) : nullptr; }

// The standard frame: root, main content with the step bar, the content group.
struct Frame {
    // Null when the page was given no parent. The creators test it first and return null
    // themselves, before they touch content.
    RectTransform* root = nullptr;
    // The column below the step bar; it is set only when root is.
    RectTransform* content = nullptr;
};

// Button groups, scrims and dialogs are not part of this frame: callers put them on root
// afterwards, and bottomInset is the strip kept free of content for them. The step sets the bar's
// fill through StepWidth, so step 3 shows 129 of 343.
Frame StandardFrame(const C& c, std::string name, RectTransform* parent, float bottomInset, int step,
                    std::string contentName = "Content") {
    Frame frame;
    frame.root = F::CreateOnboardingPageRoot(std::move(name), parent, c.referenceResolution, C::ConnectedPageBackgroundColor);
    // Stops before the main content is made, which would need the missing root as its parent.
    if (!frame.root) return frame;
    auto* main = F::CreateOnboardingMainContent(frame.root, 58, bottomInset);
    F::ConfigureVerticalLayout(main, 32, 0, 0, 0, 0, true);
    F::BuildOnboardingProgressBar(main, F::StepWidth(step), C::ConnectedProgressFillColor, C::ConnectedProgressTrackColor);
    // Gets no fixed height: it is as high as the children the page adds and the gaps between them.
    frame.content = MobileUiKit::CreateUiRect(std::move(contentName), main);
    F::ConfigureVerticalLayout(frame.content, C::OnboardingInnerVerticalPadding, 0, 0, 0, 0, true);
    return frame;
}

// Returns the button so that the caller can still disable or restyle it. The group is 52 high,
// enough for this one button; pages with two use the bottom button stack.
ui::Button* SingleButton(const C& c, RectTransform* root, std::string name, std::string_view label, bool primary) {
    auto* group = F::CreateBottomButtonGroup(root, 52);
    return MobileUiKit::CreateOnboardingButton(c.TypographySettings(), group, std::move(name), label, primary);
}

// The closed device in its card, as most pages show it under their text.
void DeviceImage(const C& c, RectTransform* content) {
    // The picture is 210 x 116 in the middle of the 252-high card. When no sprite can be found the
    // card still appears, with a flat tint in the picture's place, so the page keeps its layout.
    F::BuildOnboardingDeviceImage(content, "Image", {210, 116}, c.ResolveClosedDeviceSprite());
}

// A dialog over the page with its title and text; returns the row its buttons go in.
RectTransform* FirmwareDialog(const C& c, RectTransform* root, std::string name, std::string_view title,
                              std::string_view body) {
    // Call this after the page's content has been built, since it begins with the scrim that has
    // to cover that content. The text goes in before the row because the dialog's vertical layout
    // stacks its children in the order they are created.
    auto* dialog = F::CreateOnboardingDialog(root, std::move(name));
    F::BuildDialogText(c.TypographySettings(), dialog, title, body);
    return F::CreateDialogButtonRow(dialog);
}

// Shown on the updating page and again on the card behind the update-failed dialog, so a change of
// wording appears on both and must fit both body heights, 70 and 80. The bold tags need a label
// with rich text turned on.
constexpr std::string_view kUpdatingBody =
    "<b>Keep this app open</b> and your phone close to Virel. Do not switch apps or turn off Virel until the update "
    "finishes. Make sure your phone is at least 10% or connected to power.";

// A white card with a title, a body and, below them, an indeterminate bar that slides while shown.
RectTransform* BuildCheckCard(const C& c, RectTransform* parent, std::string name, std::string_view title,
                              std::string_view body, float height, float textHeight, float bodyHeight) {
    // The three heights are not worked out from each other, so the caller has to keep them in
    // step: textHeight is the header's 26, the gap of 8 and bodyHeight, and the card needs another
    // 80 for its padding of 48, the gap of 24 and the bar of 8.
    auto s = c.TypographySettings();
    auto* card = MobileUiKit::CreateUiRect(std::move(name), parent);
    F::AddPreferredHeight(card, height);
    auto* shape = MobileUiKit::AddRoundedRectImage(card->gameObject(), C::ConnectedCardColor, 8, false);
    shape->outlineWidth = 1;
    shape->outlineColor = C::ConnectedBorderColor;
    F::ConfigureVerticalLayout(card, 24, 24, 24, 24, 24, true);
    auto* text = MobileUiKit::CreateUiRect("Text", card);
    F::ConfigureVerticalLayout(text, 8, 0, 0, 0, 0, true);
    F::AddPreferredHeight(text, textHeight);
    auto* header = MobileUiKit::CreateRuntimeText(s, "Text Header", text, title, ui::type::Title, ui::FontStyle::Bold,
                                                  MobileTypographyWeight::Regular, C::ConnectedTextPrimaryColor);
    header->overflowMode = ui::TextOverflow::Overflow;
    F::AddPreferredHeight(Rect(header), 26);
    auto* label = MobileUiKit::CreateRuntimeText(s, "Text Body", text, body, ui::type::BodyLarge, ui::FontStyle::Normal,
                                                 MobileTypographyWeight::Regular, C::ConnectedTextSecondaryColor);
    label->lineSpacing = 0;
    label->overflowMode = ui::TextOverflow::Overflow;
    F::AddPreferredHeight(Rect(label), bodyHeight);
    auto* bar = MobileUiKit::CreateUiRect("Loading Bar", card);
    F::AddPreferredHeight(bar, 8);
    MobileUiKit::AddRoundedRectImage(bar->gameObject(), C::UpdateProgressTrackColor, 4, false);
    // The track is a node of its own inside the rounded bar, stretched to its size, so that the
    // looping component sits on the moving part's direct parent.
    auto* track = MobileUiKit::CreateUiRect("Progress Bar", bar);
    MobileUiKit::StretchToFill(track);
    auto* fill = MobileUiKit::CreateUiRect("Loading Fill", track);
    fill->anchorMin = {0, 0};
    fill->anchorMax = {0, 1};
    fill->pivot = {0, 0.5f};
    // The moving segment is 120 wide. Its height comes from the anchors, which span the track, so
    // the y stays 0.
    fill->sizeDelta = {120, 0};
    MobileUiKit::AddRoundedRectImage(fill->gameObject(), C::PermissionAccentColor, 4, false);
    // Added once the fill is in place under the track. No progress value is passed: this bar only
    // shows that something is going on, unlike the one BuildFirmwareProgressCard makes.
    track->gameObject().AddComponent<views::LoopingProgressBar>();
    return card;
}

// The card the update check shows, also under the dialog that reports a newer release.
void BuildCheckingUpdatesCard(const C& c, RectTransform* content) {
    // The numbers fit together as 26 + 8 + 116 = 150 for the text, and 48 + 150 + 24 + 8 = 230 of
    // the card's 234. Longer wording needs the last number raised, and the other two with it.
    BuildCheckCard(c, content, "Card Checking Updates", "Checking for updates...",
                   "We continuously work on improving your gaming experience, and that includes updating your Virel "
                   "with new features and bugfixes. What a time to be alive!",
                   234, 150, 116);
}

// A missing node, a node without an Image and an Image with an unusable sprite all give null, so a
// caller can pass a lookup result straight in and go on to its next choice. The sprite returned is
// shared with the image it was found on.
std::shared_ptr<ui::Sprite> UsableImageSprite(Transform* node) {
    auto* image = node ? node->gameObject().GetComponent<ui::Image>() : nullptr;
    return image && MobileUiKit::IsUsableSprite(image->sprite.get()) ? image->sprite : nullptr;
}

// The three page roots in order; under each only the first node of a name is tried.
std::shared_ptr<ui::Sprite> FindSceneSprite(std::initializer_list<GameObject*> roots,
                                            std::initializer_list<std::string_view> names,
                                            Transform* (*find)(Transform*, std::string_view)) {
    // Roots come before names: every name is tried under one root before the next root is looked
    // at. If the home page has just the second name and the scent lab page the first, the home
    // page's sprite wins.
    for (GameObject* root : roots) {
        // A page root may be absent; it is passed over and the others are still searched.
        if (!root) continue;
        for (auto name : names)
            if (auto sprite = UsableImageSprite(find(&root->transform(), name))) return sprite;
    }
    // Null tells the caller to fall back on something else, such as a drawn icon or a flat tint.
    return nullptr;
}

}  // namespace

// Differs from ResolveSceneSpriteExact just in the finder it passes on. This one accepts a node
// whose name contains the given text, so a short text can match more nodes than intended.
std::shared_ptr<ui::Sprite> MainMobileFlowController::ResolveSceneSprite(
    std::initializer_list<std::string_view> partialNames) const {
    return FindSceneSprite({homeRoot.Get(), scentLabRoot.Get(), bleRoot.Get()}, partialNames,
                           &MobileSceneLookup::FindDeepContains);
}

// For names that are also part of other nodes' names, where a partial match could pick the wrong
// picture.
std::shared_ptr<ui::Sprite> MainMobileFlowController::ResolveSceneSpriteExact(
    std::initializer_list<std::string_view> exactNames) const {
    return FindSceneSprite({homeRoot.Get(), scentLabRoot.Get(), bleRoot.Get()}, exactNames,
                           &MobileSceneLookup::FindDeepExact);
}

std::shared_ptr<ui::Sprite> MainMobileFlowController::ResolveConfiguredOrSceneSprite(
    const std::shared_ptr<ui::Sprite>& configured, std::initializer_list<std::string_view> partialNames) const {
    // A usable configured sprite wins outright and the scene is not searched. One that is set but
    // unusable counts as not set.
    return MobileUiKit::IsUsableSprite(configured.get()) ? configured : ResolveSceneSprite(partialNames);
}

// The same order of choice as ResolveConfiguredOrSceneSprite, but the node's whole name has to
// match.
std::shared_ptr<ui::Sprite> MainMobileFlowController::ResolveConfiguredOrSceneSpriteExact(
    const std::shared_ptr<ui::Sprite>& configured, std::initializer_list<std::string_view> exactNames) const {
    return MobileUiKit::IsUsableSprite(configured.get()) ? configured : ResolveSceneSpriteExact(exactNames);
}

std::shared_ptr<ui::Sprite> MainMobileFlowController::ResolveChevronForwardSprite() const {
    // The order of the names matters: under each root the first is tried before the second.
    return ResolveConfiguredOrSceneSprite(mobileChevronForwardSprite, {"chevron_forward", "Icon Chevron Next"});
}

// A button's trailing forward chevron: the configured or scene sprite, else drawn.
void MainMobileFlowController::AddForwardChevron(ui::Button* button, float xOffset) const {
    // Both branches give the icon the same node name and offset, so code that looks for the
    // chevron on the button finds it whichever way it was made.
    if (auto chevron = ResolveChevronForwardSprite())
        MobileUiKit::AddTrailingButtonIcon(button, chevron, "chevron_forward", xOffset);
    else
        MobileUiKit::AddTrailingChevronIcon(button, "chevron_forward", xOffset);
}

std::shared_ptr<ui::Sprite> MainMobileFlowController::ResolveAssemblyGuideIconSprite() const {
    // Unlike the forward chevron, this icon has no drawn form here: the result is null when
    // neither the configured sprite nor one in the scene is usable.
    return ResolveConfiguredOrSceneSprite(mobileAssemblyGuideIconSprite, {"Icon Construction", "Icon / Assemble"});
}

// Takes whatever picture the hero image shows at the time of the call, or null when the hero rect
// is not set or has no usable image. ResolveClosedDeviceSprite uses it as its last choice.
std::shared_ptr<ui::Sprite> MainMobileFlowController::ResolveDeviceHeroSprite() const {
    return heroImageRect ? UsableImageSprite(&heroImageRect->transform()) : nullptr;
}

std::shared_ptr<ui::Sprite> MainMobileFlowController::ResolveConnectedCheckSprite() const {
    if (auto sprite = ResolveConfiguredOrSceneSprite(mobileConnectedCheckSprite,
                                                     {"Icon check_circle_filled", "check_circle_filled"}))
        return sprite;
    // The device selection page is not one of the roots the scene search covers, so it is asked
    // for separately. Its icon has the name without the filled ending, and the match is exact.
    GameObject* select = PageObject(Page::DeviceSelect);
    return select ? UsableImageSprite(MobileSceneLookup::FindDeepExact(&select->transform(), "Icon check_circle")) : nullptr;
}

// The bundled resource comes before the scene here, while the other sprites go from the configured
// one to the scene. The scene search is exact, which is why both spellings, with a small and a
// capital letter, are listed.
std::shared_ptr<ui::Sprite> MainMobileFlowController::ResolveTarrowSprite() const {
    if (MobileUiKit::IsUsableSprite(mobileTarrowSprite.get())) return mobileTarrowSprite;
    auto resource = ui::Sprite::LoadResource("Mobile/img - tarrow");
    if (MobileUiKit::IsUsableSprite(resource.get())) return resource;
    return ResolveSceneSpriteExact({"img - tarrow", "img - Tarrow"});
}

std::shared_ptr<ui::Sprite> MainMobileFlowController::ResolveClosedDeviceSprite() const {
    // Goes from the most specific picture to the least: the configured sprite, nodes with one of
    // these exact names, any node whose name contains the hero visual's, then the hero image
    // itself. A picture later in the chain is used only if all before it are missing or unusable,
    // and null comes back if none is left.
    if (auto sprite =
            ResolveConfiguredOrSceneSpriteExact(mobileClosedDeviceSprite, {"closed 1", "img - virel device", "img - Virel device"}))
        return sprite;
    if (auto sprite = ResolveSceneSprite({"img - Virel hero visual"})) return sprite;
    return ResolveDeviceHeroSprite();
}

// Builds the page without showing it or giving its buttons anything to do: the root comes back
// inactive and no click handler is attached here. The same goes for the other page creators below,
// which return null without a parent.
GameObject* MainMobileFlowController::CreateWelcomePage(RectTransform* parent) {
    auto s = TypographySettings();
    // 168 keeps the bottom free for the two stacked buttons, and the content group gets this
    // page's own name in place of the default.
    Frame f = StandardFrame(*this, std::string(WelcomePageName), parent, 168, 1, "Step 1 Content");
    if (!f.root) return nullptr;
    auto* block = MobileUiKit::CreateUiRect("Text Content", f.content);
    F::ConfigureVerticalLayout(block, 16, 0, 0, 0, 0, true);
    auto* header = MobileUiKit::CreateRuntimeText(s, "Text Header", block, "Nice to see you!", ui::type::Heading,
                                                  ui::FontStyle::Normal, MobileTypographyWeight::Medium,
                                                  ConnectedTextPrimaryColor);
    header->overflowMode = ui::TextOverflow::Overflow;
    F::AddPreferredHeight(Rect(header), OnboardingWelcomeTitleHeight);
    auto* body = MobileUiKit::CreateUiRect("Text Body", block);
    F::ConfigureVerticalLayout(body, 16, 0, 0, 0, 0, true);
    // Three paragraphs and two gaps of 16 share the 176, which leaves 144, or 48 each. Adding or
    // removing a paragraph means changing this number, as the body does not grow with its
    // children.
    F::AddPreferredHeight(body, 176);
    F::BuildOnboardingParagraph(s, body, "Text Body Paragraph 1",
                                "We're hyped you've got yourself a Virel device, and we hope you're hyped too!",
                                MobileTypographyWeight::Regular, OnboardingBodyFontSize, OnboardingBodyLineSpacing);
    F::BuildOnboardingParagraph(s, body, "Text Body Paragraph 2",
                                "We can't wait for you to experience the difference scent makes in gaming.",
                                MobileTypographyWeight::Regular, OnboardingBodyFontSize, OnboardingBodyLineSpacing);
    // Set apart by weight, font size and line spacing, yet BuildOnboardingParagraph gives it the
    // same height as the two above, so the larger settings still have to fit there.
    F::BuildOnboardingParagraph(s, body, "Text Body Emphasis",
                                "But first things first. If you need help assembling your Virel, we're happy to help!",
                                MobileTypographyWeight::Medium, OnboardingWelcomeEmphasisFontSize,
                                OnboardingWelcomeEmphasisLineSpacing);
    F::BuildOnboardingDeviceImage(f.content, "img - Virel Device", {210, 116}, ResolveClosedDeviceSprite());
    auto* stack = F::CreateBottomButtonStack(f.root, 116);
    // Kept in a member, as the assembly guide button is, so the controller can reach both without
    // looking them up by name.
    welcomeProceedBtn = MobileUiKit::CreateOnboardingButton(s, stack, "btn - Welcome Proceed", "Proceed", true);
    welcomeAssemblyGuideBtn =
        MobileUiKit::CreateOnboardingButton(s, stack, "btn - Welcome Assembly Guide", "Assembly Guide", false);
    // The icons go on once the buttons exist. The chevron falls back to a drawn one; the assembly
    // icon is passed on just as it was resolved.
    AddForwardChevron(welcomeProceedBtn.Get(), 39);
    MobileUiKit::AddTrailingButtonIcon(welcomeAssemblyGuideBtn.Get(), ResolveAssemblyGuideIconSprite(), "Icon / Assemble", 68);
    return &f.root->gameObject();
}

// On step 3, as is the error page that follows a refusal, so the bar stays at 129 when the flow
// moves between the two.
GameObject* MainMobileFlowController::CreatePermissionsCheckPage(RectTransform* parent) {
    Frame f = StandardFrame(*this, "Mobile Screen Permissions Check", parent, 112, 3);
    if (!f.root) return nullptr;
    F::BuildOnboardingTextBlock(TypographySettings(), f.content, "App Permissions",
                                "To connect, Virel Aromadesk needs permission to find and connect to nearby devices.", 28, 72);
    // The button is not kept in a member, so its object name is the handle the rest of the
    // controller has on it. Renaming it here breaks that link.
    SingleButton(*this, f.root, "btn - Nearby Permissions Grant", "Grant permissions", true);
    return &f.root->gameObject();
}

// Takes two actions where the permissions page has one, so it uses the stack of 116 instead of the
// single button.
GameObject* MainMobileFlowController::CreatePermissionsCheckErrorPage(RectTransform* parent) {
    Frame f = StandardFrame(*this, "Mobile Screen Permissions Check Error", parent, 112, 3);
    if (!f.root) return nullptr;
    F::BuildOnboardingTextBlock(TypographySettings(), f.content, "Permissions missing",
                                "To proceed, you need to grant the app permissions in your phone's settings menu. Return to "
                                "the Kyt app afterwards.",
                                28, 96);
    // Coming back from the settings re-checks the permissions; Back returns to the permissions page.
    auto* stack = F::CreateBottomButtonStack(f.root, 116);
    MobileUiKit::CreateOnboardingButton(TypographySettings(), stack, "btn - Nearby Permissions Open Settings", "Open settings",
                                        true);
    MobileUiKit::CreateOnboardingButton(TypographySettings(), stack, "btn - Nearby Permissions Back", "Back", false);
    return &f.root->gameObject();
}

// Goes with step 2, the same as the Bluetooth and location pages. Title and body come from
// MobileDeviceScan, so the wording is changed there. The 166-high card leaves 166 - 82 = 84 for
// the body.
GameObject* MainMobileFlowController::CreateMobilePairingFailedPage(RectTransform* parent) {
    auto s = TypographySettings();
    Frame f = StandardFrame(*this, "Mobile Screen Pairing Failed", parent, 168, 2);
    if (!f.root) return nullptr;
    F::BuildOnboardingErrorCard(s, f.content, MobileDeviceScan::PairingFailedTitle, MobileDeviceScan::PairingFailedBody,
                                166);
    DeviceImage(*this, f.content);
    auto* stack = F::CreateBottomButtonStack(f.root, 116);
    MobileUiKit::CreateOnboardingButton(s, stack, "btn - Pairing Failed Retry", "Retry", true);
    MobileUiKit::CreateOnboardingButton(s, stack, "btn - Pairing Failed Back", "Back", false);
    return &f.root->gameObject();
}

// One builder for the Bluetooth and the location page. The bluetooth flag picks nothing but the
// icon and its node name; the message, the button text and the button name come from the caller
// and have to suit the flag.
GameObject* MainMobileFlowController::CreatePhoneSettingRequiredPage(RectTransform* parent, std::string pageName,
                                                                   std::string_view message, std::string_view buttonText,
                                                                   std::string buttonName, bool bluetooth) {
    auto s = TypographySettings();
    Frame f = StandardFrame(*this, std::move(pageName), parent, 112, 2);
    if (!f.root) return nullptr;
    // Behind the dialog: the pairing prompt, not usable.
    F::BuildOnboardingTextBlock(s, f.content, "Let's get you paired",
                                "Make sure that your Virel device is properly assembled, and powered on to pairing mode "
                                "(when off, hold power button for 5 seconds); the LED will turn yellow while pairing and "
                                "green once connected.",
                                28, 118);
    DeviceImage(*this, f.content);
    // Two things keep this button from working: it is disabled here, and the scrim added next
    // takes the touches over the whole page.
    SingleButton(*this, f.root, "btn - Button Connect Virel", "Connect Virel", true)->SetInteractable(false);
    // The shared onboarding dialog has a fixed size of 343 x 195. This one is smaller and laid out
    // differently, so its scrim and box are made here, the scrim first so that it stays under the
    // box.
    F::AddOnboardingScrim(f.root, NotificationScrimColor);
    auto* dialog = MobileUiKit::CreateUiRect("Android Setting Dialog", f.root);
    F::NormalizeRectTransform(dialog, {280, 186});
    MobileUiKit::AddRoundedRectImage(dialog->gameObject(), engine::Color::white, 8, true);
    // The bottom padding is 0 so that no gap is left under the action row.
    F::ConfigureVerticalLayout(dialog, 16, 24, 24, 18, 0, true);
    auto* icon = MobileUiKit::CreateUiRect(bluetooth ? "bluetooth_disabled" : "location_off", dialog);
    F::AddPreferredSize(icon, 18, 18);
    MobileVectorIcons::AddPhoneSettingIconGraphic(icon->gameObject(), bluetooth ? PhoneSettingIconKind::BluetoothOff
                                                                                : PhoneSettingIconKind::LocationOff)
        ->color = AndroidPromptActionColor;
    auto* prompt =
        MobileUiKit::CreateRuntimeText(s, "Text Prompt", dialog, message, ui::type::BodyLarge, ui::FontStyle::Normal,
                                       MobileTypographyWeight::Regular, AndroidPromptTextColor);
    prompt->alignment = ui::TextAlignment::Center;
    prompt->overflowMode = ui::TextOverflow::Overflow;
    F::AddPreferredHeight(Rect(prompt), 74);
    auto* actions = MobileUiKit::CreateUiRect("Actions", dialog);
    F::AddPreferredHeight(actions, 46);
    auto* action = MobileUiKit::CreateUiRect(std::move(buttonName), actions);
    // Hangs from the top edge of the row and reaches 46 down, which is the row's height, so the
    // button fills the row from side to side.
    action->anchorMin = {0, 1};
    action->anchorMax = {1, 1};
    action->pivot = {0.5f, 1};
    action->SetOffsetMin({0, -46});
    action->SetOffsetMax({0, 0});
    auto* hit = action->gameObject().AddComponent<ui::Image>();
    // Almost invisible, but it makes the whole row take touches, not just the letters of the
    // label.
    hit->color = engine::Color(1, 1, 1, 0.01f);
    hit->raycastTarget = true;
    auto* divider = MobileUiKit::CreateUiRect("Divider", action);
    divider->anchorMin = {0, 1};
    divider->anchorMax = {1, 1};
    divider->pivot = {0.5f, 1};
    divider->sizeDelta = {0, 1};
    divider->gameObject().AddComponent<ui::Image>()->color = AndroidPromptStrokeColor;
    auto* button = action->gameObject().AddComponent<ui::Button>();
    button->transition = ui::Selectable::Transition::ColorTint;
    button->navigation = ui::Selectable::NavigationMode::None;
    // The tint for a pressed button goes to the faint background image, so the label keeps its
    // colour.
    button->targetGraphic = hit;
    auto* label =
        MobileUiKit::CreateRuntimeText(s, "Text Button", action, buttonText, ui::type::Detail, ui::FontStyle::Bold,
                                       MobileTypographyWeight::SemiBold, AndroidPromptActionColor);
    label->alignment = ui::TextAlignment::Center;
    // The label covers the whole action, which puts its centred text in the middle of the row.
    MobileUiKit::StretchToFill(Rect(label));
    return &f.root->gameObject();
}

GameObject* MainMobileFlowController::CreateBluetoothOffPage(RectTransform* parent) {
    // The message is the one MobileDeviceScan defines, so it stays the same wherever that constant
    // is used; the location page below has its text written out in place.
    return CreatePhoneSettingRequiredPage(parent, "Mobile Screen Bluetooth Off", MobileDeviceScan::BluetoothOffMessage,
                                          "Turn Bluetooth on", "btn - Bluetooth Turn On", true);
}

// Passes false for the flag, which selects the location icon. Everything else differs from the
// Bluetooth page by text and names alone.
GameObject* MainMobileFlowController::CreateLocationOffPage(RectTransform* parent) {
    return CreatePhoneSettingRequiredPage(parent, "Mobile Screen Location Off",
                                          "We cannot connect to your Virel because your Location is off. Please turn it on.",
                                          "Turn Location on", "btn - Location Turn On", false);
}

// Lays out its own frame with literal insets instead of using StandardFrame, so a change to the
// shared frame or its padding constants does not reach this page. It still needs the same parts in
// the same order: root, main column, step bar, content.
GameObject* MainMobileFlowController::CreateMobileConnectedPage(RectTransform* parent) {
    auto s = TypographySettings();
    auto* root = F::CreateOnboardingPageRoot("Mobile Screen Connected", parent, referenceResolution, ConnectedPageBackgroundColor);
    if (!root) return nullptr;
    auto* main = MobileUiKit::CreateUiRect("MainContent", root);
    MobileUiKit::StretchToFill(main);
    // On the 375 x 812 layout this leaves a column 343 wide and 812 - 58 - 96 = 658 high.
    main->SetOffsetMin({16, 96});
    main->SetOffsetMax({-16, -58});
    F::ConfigureVerticalLayout(main, 32, 0, 0, 0, 0, true);
    F::BuildOnboardingProgressBar(main, F::StepWidth(5), ConnectedProgressFillColor, ConnectedProgressTrackColor);
    auto* content = MobileUiKit::CreateUiRect("Content", main);
    // The content takes 600: the intro's 24, the card's 126, the picture's 252, the name section's
    // 126 and three gaps of 24. With the step bar's 6 and the gap of 32 that is 638 of the 658, so
    // there are 20 left before anything gets pushed below the column.
    F::ConfigureVerticalLayout(content, 24, 0, 0, 0, 0, true);
    auto* intro = MobileUiKit::CreateRuntimeText(s, "Text Body Intro", content, "Say hello to your new companion!",
                                                 ui::type::BodyLarge, ui::FontStyle::Normal,
                                                 MobileTypographyWeight::Regular, ConnectedTextSecondaryColor);
    F::AddPreferredHeight(Rect(intro), 24);
    // The connected card.
    auto* card = MobileUiKit::CreateUiRect("Card Virel Connected", content);
    F::AddPreferredHeight(card, 126);
    auto* cardShape = MobileUiKit::AddRoundedRectImage(card->gameObject(), ConnectedCardColor, 8, false);
    cardShape->outlineWidth = 1;
    cardShape->outlineColor = ConnectedBorderColor;
    F::ConfigureHorizontalLayout(card, 24, 24, 24, 24, 24);
    auto* text = MobileUiKit::CreateUiRect("Text", card);
    F::ConfigureVerticalLayout(text, 8, 0, 0, 0, 0, true);
    // Makes the text take the width the check icon leaves: 343 - 48 padding - 24 gap - 32 icon =
    // 239. The row does not spread its children, so without this the icon would follow right after
    // the text instead of sitting at the right edge.
    text->gameObject().AddComponent<ui::LayoutElement>()->flexibleWidthValue = 1;
    auto* header =
        MobileUiKit::CreateRuntimeText(s, "Text Header", text, "Virel connected!", ui::type::Title, ui::FontStyle::Bold,
                                       MobileTypographyWeight::Regular, ConnectedTextPrimaryColor);
    F::AddPreferredHeight(Rect(header), 26);
    auto* body = MobileUiKit::CreateRuntimeText(s, "Text Body", text, "It's paired with this phone and ready to go.",
                                                ui::type::BodyLarge, ui::FontStyle::Normal,
                                                MobileTypographyWeight::Regular, ConnectedTextSecondaryColor);
    F::AddPreferredHeight(Rect(body), 48);
    auto* check = MobileUiKit::CreateUiRect("Icon check_circle_filled", card);
    F::AddPreferredSize(check, 32, 32);
    auto* checkImage = check->gameObject().AddComponent<ui::Image>();
    // Loaded directly from the resources and not through ResolveConnectedCheckSprite, so a
    // configured sprite has no effect at this point.
    checkImage->sprite = ui::Sprite::LoadResource("device_check_circle");
    checkImage->color = ConnectedSuccessColor;
    checkImage->preserveAspect = true;
    checkImage->raycastTarget = false;
    // The picture gets a name of its own here, which tells it apart from the device picture on the
    // other pages.
    F::BuildOnboardingDeviceImage(content, "Image", {210, 116}, ResolveClosedDeviceSprite(), "img - Visual Device Connected");
    // The name section.
    auto* section = MobileUiKit::CreateUiRect("Content Device Name", content);
    F::ConfigureVerticalLayout(section, 16, 0, 0, 0, 0, true);
    // 126 is the line of text at 24, the gap of 16 and the input block's 86.
    F::AddPreferredHeight(section, 126);
    auto* makeYours = MobileUiKit::CreateRuntimeText(s, "Text Body Make Yours", section, "Now let's make it yours!",
                                                     ui::type::BodyLarge, ui::FontStyle::Normal,
                                                     MobileTypographyWeight::Regular, ConnectedTextSecondaryColor);
    F::AddPreferredHeight(Rect(makeYours), 24);
    auto* input = MobileUiKit::CreateUiRect("Input Device Name", section);
    F::ConfigureVerticalLayout(input, 8, 0, 0, 0, 0, true);
    F::AddPreferredHeight(input, 86);
    auto* caption = MobileUiKit::CreateRuntimeText(s, "Text Label Device Name", input, "Device name",
                                                   ui::type::BodyLarge, ui::FontStyle::Normal,
                                                   MobileTypographyWeight::Regular, ConnectedTextTertiaryColor);
    F::AddPreferredHeight(Rect(caption), 24);
    auto* fieldRect = MobileUiKit::CreateUiRect("fld - Mobile Name Device", input);
    F::AddPreferredHeight(fieldRect, 56);
    // The last argument differs from the card's above because this shape belongs to a control: it
    // is the input field's target graphic and has to take the tap that starts editing.
    auto* fieldShape = MobileUiKit::AddRoundedRectImage(fieldRect->gameObject(), ConnectedPageBackgroundColor, 4, true);
    fieldShape->outlineWidth = 1;
    fieldShape->outlineColor = ConnectedBorderColor;
    auto* area = MobileUiKit::CreateUiRect("Text Area", fieldRect);
    MobileUiKit::StretchToFill(area);
    // Keeps the text off the border, 16 at the sides and 8 above and below, which leaves 40 of the
    // field's 56 for the line.
    area->SetOffsetMin({16, 8});
    area->SetOffsetMax({-16, -8});
    // The fetching and nearby texts show in the placeholder, so the field's text stays what the
    // device or the user gave it.
    auto* placeholder =
        MobileUiKit::CreateRuntimeText(s, "Placeholder", area, "", ui::type::BodyLarge, ui::FontStyle::Normal,
                                       MobileTypographyWeight::Regular, ConnectedTextTertiaryColor);
    placeholder->alignment = ui::TextAlignment::Left;
    MobileUiKit::StretchToFill(Rect(placeholder));
    auto* fieldText = MobileUiKit::CreateRuntimeText(s, "Text", area, "", ui::type::BodyLarge, ui::FontStyle::Normal,
                                                     MobileTypographyWeight::Regular, ConnectedTextSecondaryColor);
    fieldText->alignment = ui::TextAlignment::Left;
    // The name is free text, so tags typed into it must appear as plain characters and not change
    // how the field looks.
    fieldText->richText = false;
    MobileUiKit::StretchToFill(Rect(fieldText));
    // Added after both labels so that they can be assigned right away. The placeholder and the
    // text share one area, so whichever is showing appears in the same spot.
    auto* field = fieldRect->gameObject().AddComponent<ui::InputField>();
    field->textComponent = fieldText;
    field->placeholder = placeholder;
    field->targetGraphic = fieldShape;
    // Stops typing at the limit the controller sets for device names.
    field->characterLimit = DeviceNameMaxCodePoints;
    // Onwards.
    auto* group = MobileUiKit::CreateUiRect("Button Group", root);
    group->anchorMin = {0, 0};
    group->anchorMax = {1, 0};
    group->pivot = {0.5f, 0};
    // From 34 to 86 the group is 52 high, one button. The main column ends at 96, so 10 stay free
    // between the two.
    group->SetOffsetMin({16, 34});
    group->SetOffsetMax({-16, 86});
    auto* onwards = MobileUiKit::CreateOnboardingButton(s, group, "btn - Onwards", "Onwards!", true);
    // The button is kept in a member; the name field above is not, and has to be found by its
    // object name.
    connectedOnwardsBtn = onwards;
    return &root->gameObject();
}

// On step 6 the bar is filled to 258 of 343. The text block comes to 28 + 16 + 144 = 188; the
// blank line between the two paragraphs is part of the body and counts towards the 144.
GameObject* MainMobileFlowController::CreateNotificationPermissionPage(RectTransform* parent) {
    Frame f = StandardFrame(*this, "Mobile Screen Notification Permission", parent, 112, 6);
    if (!f.root) return nullptr;
    F::BuildOnboardingTextBlock(TypographySettings(), f.content, "Let us notify you",
                                "We can let you know if your Virel requires your attention, for example recharging, "
                                "replacing the scent cassette, or upgrading firmware.\n\nTo do so, we need your permission.",
                                28, 144);
    DeviceImage(*this, f.content);
    SingleButton(*this, f.root, "btn - Grant Permissions", "Grant permissions", true);
    return &f.root->gameObject();
}

// Has no button, so the user cannot leave it from here: the flow has to switch the page once the
// check ends, whatever the outcome. The inset of 96 is therefore just free space at the bottom.
GameObject* MainMobileFlowController::CreatePhoneChecksUpdatesPage(RectTransform* parent) {
    Frame f = StandardFrame(*this, "Mobile Screen Phone Checks Updates", parent, 96, 5);
    if (!f.root) return nullptr;
    BuildCheckingUpdatesCard(*this, f.content);
    DeviceImage(*this, f.content);
    return &f.root->gameObject();
}

// Repeats the card and the picture of the checking page under its dialog, so that the change of
// page looks like a dialog opening over it. The bar does move, from 215 at step 5 to 258 at step
// 6. Change the two pages together.
GameObject* MainMobileFlowController::CreateMobileUpdateAvailablePage(RectTransform* parent) {
    auto s = TypographySettings();
    Frame f = StandardFrame(*this, "Mobile Screen Update Available", parent, 96, 6);
    if (!f.root) return nullptr;
    BuildCheckingUpdatesCard(*this, f.content);
    DeviceImage(*this, f.content);
    auto* row = FirmwareDialog(*this, f.root, "Dialog Firmware Update Available", "Firmware update available",
                               "There's a new update for your Virel device. We recommend installing it, but you do you.");
    // The first button made ends up on the left. The true flag marks the action the page
    // recommends.
    MobileUiKit::CreateOnboardingButton(s, row, "btn - Update Available Maybe Later", "Maybe later", false);
    MobileUiKit::CreateOnboardingButton(s, row, "btn - Update Available Update", "Update", true);
    return &f.root->gameObject();
}

// The card is higher than on the pairing page because the text is longer: 214 leaves 132 for the
// body. Step 3 lies before the checking page's 5, so the bar goes back when the flow comes here
// from there.
GameObject* MainMobileFlowController::CreateMobileNoInternetPage(RectTransform* parent) {
    auto s = TypographySettings();
    Frame f = StandardFrame(*this, "Mobile Screen No Internet", parent, 168, 3);
    if (!f.root) return nullptr;
    F::BuildOnboardingErrorCard(s, f.content, "No network",
                                "Your device has no internet connection. We can neither check for new updates nor download "
                                "them.\n\nRestore access to the internet and retry, or skip updating for now.",
                                214);
    DeviceImage(*this, f.content);
    auto* stack = F::CreateBottomButtonStack(f.root, 116);
    MobileUiKit::CreateOnboardingButton(s, stack, "btn - No Internet Retry", "Retry", true);
    MobileUiKit::CreateOnboardingButton(s, stack, "btn - No Internet Skip", "Skip", false);
    return &f.root->gameObject();
}

GameObject* MainMobileFlowController::CreateMobileUpdateFailedPage(RectTransform* parent) {
    auto s = TypographySettings();
    Frame f = StandardFrame(*this, "Mobile Screen Update Failed", parent, 96, 4);
    if (!f.root) return nullptr;
    // Resembles the updating page behind the dialog, but with a bar that loops and shows no
    // figure. The text is 26 + 8 + 80 = 114, and with padding, gap and bar the card needs 194 of
    // its 234.
    BuildCheckCard(*this, f.content, "Card Updating Firmware", "Updating...", kUpdatingBody, 234, 114, 80);
    DeviceImage(*this, f.content);
    auto* row = FirmwareDialog(*this, f.root, "Dialog Firmware Update Failed", "Update Failed",
                               "We weren't able to update your Virel. Please try again, and if that doesn't work, let us know.");
    // The object name says Maybe Later while the label reads Skip. Look the button up by its
    // object name, not by what it shows.
    MobileUiKit::CreateOnboardingButton(s, row, "btn - Update Failed Maybe Later", "Skip", false);
    MobileUiKit::CreateOnboardingButton(s, row, "btn - Update Failed Retry", "Retry", true);
    return &f.root->gameObject();
}

// Here the text block is short, 25 + 16 + 24 = 65, because the speech bubble and the figure below
// it need most of the column.
GameObject* MainMobileFlowController::CreateAlmostTherePage(RectTransform* parent) {
    auto s = TypographySettings();
    Frame f = StandardFrame(*this, "Mobile Screen Almost There", parent, 168, 7);
    if (!f.root) return nullptr;
    F::BuildOnboardingTextBlock(s, f.content, "Almost there", "Whew, finally.", 25, 24);
    auto* texts = MobileUiKit::CreateUiRect("Tarrow Calibration Texts", f.content);
    // Groups the bubble and the figure so that the 20 between them does not depend on the spacing
    // of the page's content.
    F::ConfigureVerticalLayout(texts, 20, 0, 0, 0, 0, true);
    auto* bubble = MobileUiKit::CreateUiRect("Speech Bubble", texts);
    F::AddPreferredHeight(bubble, 373);
    MobileUiKit::AddRoundedRectImage(bubble->gameObject(), ConnectedInnerCardColor, 8, false);
    F::ConfigureVerticalLayout(bubble, 14, 24, 24, 16, 16, true);
    auto* hello = MobileUiKit::CreateRuntimeText(s, "Text Header Tarrow", bubble, "Hey there, I'm Nosko.",
                                                 ui::type::Title, ui::FontStyle::Bold, MobileTypographyWeight::Regular,
                                                 ConnectedTextSecondaryColor);
    hello->alignment = ui::TextAlignment::TopLeft;
    hello->overflowMode = ui::TextOverflow::Overflow;
    F::AddPreferredHeight(Rect(hello), 24);
    auto* say = MobileUiKit::CreateRuntimeText(
        s, "Text Body Tarrow", bubble,
        "Welcome to the fascinating world of scent-enhanced gaming. I'll be your guide.\n\nIf you're into it, there's "
        "some fascinating science behind the impact of scents on otherwise visual experience.\n\nIf this is your "
        "first time with a Virel device, we recommend you learn how to calibrate it properly. Otherwise, just plunge "
        "ahead!",
        ui::type::BodyLarge, ui::FontStyle::Normal, MobileTypographyWeight::Regular, ConnectedTextSecondaryColor);
    say->alignment = ui::TextAlignment::TopLeft;
    say->lineSpacing = 0;
    say->overflowMode = ui::TextOverflow::Overflow;
    F::AddPreferredHeight(Rect(say), 304);
    // This row exists so that the picture inside can keep its width: the column stretches its
    // direct children to full width, and the row takes that stretch instead.
    auto* figure = MobileUiKit::CreateUiRect("img - Tarrow Figure", texts);
    F::AddPreferredHeight(figure, 40);
    auto* tarrow = MobileUiKit::CreateUiRect("img - Tarrow", figure);
    tarrow->anchorMin = tarrow->anchorMax = {0, 0.5f};
    tarrow->pivot = {0.5f, 0.5f};
    tarrow->sizeDelta = {67, 40};
    // The pivot is the picture's centre, so 33.5, half of its 67, puts its left edge on the row's
    // left edge.
    tarrow->anchoredPosition = {33.5f, 0};
    auto* tarrowImage = tarrow->gameObject().AddComponent<ui::Image>();
    tarrowImage->sprite = ui::Sprite::LoadResource("Mobile/img - tarrow");
    // A usable sprite is drawn in its own colours; without one the same 67 x 40 area is filled
    // with a flat colour, so the space does not look empty.
    tarrowImage->color = MobileUiKit::IsUsableSprite(tarrowImage->sprite.get()) ? engine::Color::white : ConnectedSuccessFillColor;
    tarrowImage->preserveAspect = true;
    tarrowImage->raycastTarget = false;
    auto* stack = F::CreateBottomButtonStack(f.root, 116);
    // Both buttons are kept in members, like those of the welcome page.
    almostThereCalibrateBtn = MobileUiKit::CreateOnboardingButton(s, stack, "btn - Almost There Calibrate", "Calibrate", true);
    almostThereSkipBtn = MobileUiKit::CreateOnboardingButton(s, stack, "btn - Almost There Skip", "Skip", false);
    return &f.root->gameObject();
}

// The last step, so the bar is full at 343. With insets of 58 and 187 the column is 567 high on
// the 812 layout. The fixed parts take 543: step bar 6, text block 89, tip 104, visual 280 and two
// gaps of 32. That leaves 24 for the gap between the text and the tip.
GameObject* MainMobileFlowController::CreateAllDonePage(RectTransform* parent) {
    auto s = TypographySettings();
    Frame f = StandardFrame(*this, "Mobile Screen All Done", parent, 187, 8, "You're all set Information");
    if (!f.root) return nullptr;
    F::BuildOnboardingTextBlock(s, f.content, "You're all set!",
                                "Thanks for taking the time to set up your Virel. Exciting things are in store!", 25, 48);
    auto* tip = MobileUiKit::CreateUiRect("Tip Text Box", f.content);
    // 104 is the text's 72 and the padding of 16 above and below.
    F::AddPreferredHeight(tip, 104);
    MobileUiKit::AddRoundedRectImage(tip->gameObject(), ConnectedInnerCardColor, 4, false);
    F::ConfigureVerticalLayout(tip, 8, 16, 16, 16, 16, true);
    auto* tipText = MobileUiKit::CreateRuntimeText(
        s, "Text Body Tip", tip,
        "Tip: Virel Aromadesk is the place to be if you need to troubleshoot or look into your device.",
        ui::type::BodyLarge, ui::FontStyle::Bold, MobileTypographyWeight::Regular, ConnectedTextPrimaryColor);
    tipText->overflowMode = ui::TextOverflow::Overflow;
    F::AddPreferredHeight(Rect(tipText), 72);
    // Goes into the main column beside the content group and not inside it, so the column's gap of
    // 32 separates it from the tip. The root is used if the content has no parent.
    auto* visual = MobileUiKit::CreateUiRect("Visual All Done", f.content->transform().parent()
                                                                    ? RectTransform::Of(f.content->transform().parent()->gameObject())
                                                                    : f.root);
    F::AddPreferredHeight(visual, 280);
    MobileUiKit::AddRoundedRectImage(visual->gameObject(), ConnectedInnerCardColor, 4, false);
    auto* circle = MobileUiKit::CreateUiRect("Check Circle", visual);
    // The visual has no layout group, so the circle keeps its 120 x 120 and stays in the middle.
    // The mark is centred inside the circle in the same way, at 48 x 48.
    F::NormalizeRectTransform(circle, {120, 120});
    MobileUiKit::AddCircleImage(circle->gameObject(), AllDoneCircleColor, false);
    auto* mark = MobileUiKit::CreateUiRect("Icon check_circle_filled", circle);
    F::NormalizeRectTransform(mark, {48, 48});
    auto* markImage = mark->gameObject().AddComponent<ui::Image>();
    markImage->sprite = ui::Sprite::LoadResource("device_check_circle");
    markImage->color = AllDoneCheckColor;
    markImage->preserveAspect = true;
    markImage->raycastTarget = false;
    auto* stack = F::CreateBottomButtonStack(f.root, 52);
    // The member is called allDoneCalibrateBtn, but the object name and the label are those of the
    // button that ends onboarding. This page has no separate calibrate button.
    allDoneCalibrateBtn = MobileUiKit::CreateOnboardingButton(s, stack, "btn - All Done Lets Go", "Let's go!", true);
    return &f.root->gameObject();
}

namespace {

// The white card of the firmware pages: title, body and a bar driven by SetManualProgress,
// built 30 % full.
MobileUiKit::ManualLoadingBar BuildFirmwareProgressCard(const C& c, RectTransform* parent, std::string_view title,
                                                        std::string_view body, std::string_view caption, float height) {
    // The height the caller passes also decides the text layout, so it should be chosen by how
    // many lines the body has.
    auto s = c.TypographySettings();
    auto* card = MobileUiKit::CreateUiRect("ConnectionCard", parent);
    F::AddPreferredHeight(card, height);
    auto* shape = MobileUiKit::AddRoundedRectImage(card->gameObject(), C::ConnectedCardColor, 8, false);
    shape->outlineWidth = 1;
    shape->outlineColor = C::ConnectedBorderColor;
    F::ConfigureVerticalLayout(card, 24, 24, 24, 24, 24, true);
    // From 200 up the text block is 26 + 8 + 70 = 104, below that 26 + 8 + 24 = 58, which holds
    // one line of body. Padding and the gap take another 72, so a card of 166 leaves 36 for the
    // bar and its caption, one of 206 leaves 30 and one of 200 leaves 24.
    const bool tall = height >= 200;
    auto* text = MobileUiKit::CreateUiRect("Text", card);
    F::ConfigureVerticalLayout(text, 8, 0, 0, 0, 0, true);
    F::AddPreferredHeight(text, tall ? 104 : 58);
    auto* header = MobileUiKit::CreateRuntimeText(s, "Text Header", text, title, ui::type::Title, ui::FontStyle::Bold,
                                                  MobileTypographyWeight::Regular, C::ConnectedTextPrimaryColor);
    header->overflowMode = ui::TextOverflow::Overflow;
    F::AddPreferredHeight(Rect(header), 26);
    auto* label = MobileUiKit::CreateRuntimeText(s, "Text Body", text, body, ui::type::BodyLarge, ui::FontStyle::Normal,
                                                 MobileTypographyWeight::Regular, C::ConnectedTextSecondaryColor);
    // The bodies of the updating and the complete page contain bold tags, which would otherwise
    // appear as text.
    label->richText = true;
    label->lineSpacing = 0;
    label->overflowMode = ui::TextOverflow::Overflow;
    F::AddPreferredHeight(Rect(label), tall ? 70 : 24);
    // The fill and the caption are handed back to the caller, which may set another value or turn
    // the bar into a different kind before the page is shown.
    MobileUiKit::ManualLoadingBar bar = MobileUiKit::BuildManualLoadingBarWithHelper(s, card, caption);
    MobileUiKit::SetManualProgress(bar.fill, bar.caption, 0.3f, caption);
    return bar;
}

}  // namespace

GameObject* MainMobileFlowController::CreateMobileUpdateDownloadingPage(RectTransform* parent) {
    Frame f = StandardFrame(*this, "Mobile Screen Update Download", parent, 168, 4);
    if (!f.root) return nullptr;
    // 166 is under the limit of 200, so this card has the short text block, and the body must stay
    // on one line.
    BuildFirmwareProgressCard(*this, f.content, "Downloading...", "It'll take but a moment!", "Starting download...", 166);
    DeviceImage(*this, f.content);
    // Cancelling is built as a secondary button and then given an outline in the error colour,
    // which is why SingleButton returns it.
    MobileUiKit::StyleOutlineButton(
        SingleButton(*this, f.root, "btn - Update Download Cancel", "Cancel downloading", false), ErrorActionColor);
    return &f.root->gameObject();
}

// Offers no button, so there is no way to cancel or leave from this page while the update runs;
// the download page before it does have one. The step stays at 4 through downloading, updating,
// completion and restart, so the bar at the top does not move.
GameObject* MainMobileFlowController::CreateMobileUpdateUpdatingPage(RectTransform* parent) {
    Frame f = StandardFrame(*this, "Mobile Screen Updating", parent, 96, 4);
    if (!f.root) return nullptr;
    BuildFirmwareProgressCard(*this, f.content, "Updating...", kUpdatingBody, "Preparing update...", 206);
    DeviceImage(*this, f.content);
    return &f.root->gameObject();
}

GameObject* MainMobileFlowController::CreateMobileUpdateCompletePage(RectTransform* parent) {
    auto s = TypographySettings();
    Frame f = StandardFrame(*this, "Mobile Screen Update Complete", parent, 96, 4);
    if (!f.root) return nullptr;
    auto bar = BuildFirmwareProgressCard(*this, f.content, "Updating...",
                                         "<b>DO NOT</b> turn off your Virel.\n\nNo, seriously.", "100%", 206);
    // Has to come after the card is built, because the builder leaves the bar at 30 % whatever the
    // caption says. Without this line the page would read 100% over a bar less than a third full.
    MobileUiKit::SetManualProgress(bar.fill, bar.caption, 1, "100%");
    DeviceImage(*this, f.content);
    auto* row = FirmwareDialog(*this, f.root, "Dialog Firmware Update Complete", "Update complete",
                               "Your Virel will now restart. Enjoy!");
    // The only button in the row, so it takes the row's whole width.
    MobileUiKit::CreateOnboardingButton(s, row, "btn - Update Complete Got It", "Got it", true);
    return &f.root->gameObject();
}

GameObject* MainMobileFlowController::CreateMobileFirmwareRestartingPage(RectTransform* parent) {
    Frame f = StandardFrame(*this, "Mobile Screen Firmware Restarting", parent, 96, 4);
    if (!f.root) return nullptr;
    // 200 is the lowest height that gets the tall layout; at 199 the body would have 24 instead of
    // 70.
    auto bar = BuildFirmwareProgressCard(*this, f.content, "Restarting your device...",
                                         "Keep this app open and your phone close to Virel. This usually takes about a minute.",
                                         "", 200);  // three body lines need the tall text block
    // The bar becomes an indeterminate one: a sweeping segment on a 12-high row, no caption.
    if (RectTransform* track = bar.fill ? RectTransform::Of(bar.fill->transform().parent()->gameObject()) : nullptr) {
        // Undoes the 30 % setting the builder left: the fill is pinned to the left edge again with
        // a fixed width of 120, the same segment BuildCheckCard uses. If the card came back
        // without a fill, this whole block is skipped and the bar stays as built.
        bar.fill->anchorMax = {0, 1};
        bar.fill->anchoredPosition = {0, 0};
        bar.fill->sizeDelta = {120, 0};
        // Attached after the fill has its new shape, so the sweep starts from the segment at the
        // left edge.
        MobileUiKit::AttachLoopingProgressBar(track);
        // The speed is set for this page alone; the bars on the checking cards keep the
        // component's own default.
        if (auto* looping = track->gameObject().GetComponent<views::LoopingProgressBar>()) looping->SetSpeed(100);
        // AddPreferredHeight overwrites the height on an existing element, so the row that had
        // room for bar and caption shrinks to 12 for the bar alone.
        if (RectTransform* column = RectTransform::Of(track->transform().parent()->gameObject())) F::AddPreferredHeight(column, 12);
    }
    // Hidden and not destroyed, so code that finds the caption by its node still gets a valid
    // object.
    if (bar.caption) bar.caption->gameObject().SetActive(false);
    DeviceImage(*this, f.content);
    return &f.root->gameObject();
}

}  // namespace virel::mobile
