// The Send Feedback form of App Preferences: type, severity and topic choices, the text areas whose
// drafts survive every rebuild, the system-information tick and the send through the feedback
// service, reported in the tab's status notice.
#include <algorithm>
#include <array>
#include <exception>
#include <memory>

#include "desktop/preferences/DesktopPreferencesController.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/ui/style/Palette.h"
#include "platform/ui/style/TypeScale.h"
#include "services/feedback/VirelFeedbackService.h"
#include "session/errors/VirelDeviceErrorCatalog.h"
#include "views/widgets/ScrollRectWheelRelay.h"

namespace virel::desktop {

using engine::Color;
using Prefs = DesktopPreferencesController;
using Section = DesktopPreferencesFeedbackSection;
using ButtonRole = Prefs::ButtonRole;
using AppFeedbackType = Prefs::AppFeedbackType;
using AppFeedbackSeverity = Prefs::AppFeedbackSeverity;
using Weight = DesktopTypographyWeight;
using Draft = services::VirelFeedbackText;
using services::VirelFeedbackSubmitResult;
namespace text = engine::text;

namespace {

// Takes channels from 0 to 255 and scales them to 0 to 1, with alpha fixed at 1. The float divisor
// matters: 245 / 255.0f gives about 0.96, where integer division would give 0.
constexpr Color Rgb(int r, int g, int b) { return Color(r / 255.0f, g / 255.0f, b / 255.0f, 1); }
// From the top of the system-information row (64 tall) to the status notice, and from it to the send button.
constexpr float kFeedbackNoticeOffset = 76, kFeedbackNoticeGap = 12;

// Size comes before position here, as in CreateRect, while AddSelectablePill and
// AddFeedbackTextArea take x and y first. Mixing the two orders still compiles.
void Place(ui::Label* label, float w, float h, float x, float y) {
    Prefs::SetTopLeft(*ui::RectTransform::Of(label->gameObject()), w, h, x, y);
}

// Holds just the horizontal layout; Build supplies the height and the row's y, which depends on
// the feedback type.
struct Pill {
    const char* label;
    float x, width;
};
// Each x is the previous x plus its width plus a gap of 6, for example 130.5 + 144.5 + 6 = 281. A
// changed width therefore shifts every later entry. The first entry is relabelled "Device
// Experience" on the compliment form, so that text has to fit 124.5 too.
constexpr std::array<Pill, 6> kTopicFirstRow = {{{"Crashes / Freezes", 0, 124.5f},
                                                 {"Bluetooth", 130.5f, 144.5f},
                                                 {"Scent Playback", 281, 109.5f},
                                                 {"UI / Display", 396.5f, 86.75f},
                                                 {"Performance / Speed", 489.25f, 143},
                                                 {"Data Sync", 638.25f, 79.75f}}};
constexpr Pill kTopicSecondRow = {"Installation / Updates", 0, 141.5f};
// Display order, in which the chosen topics are sent.
constexpr std::array<std::string_view, 8> kTopicOrder = {"Crashes / Freezes", "Device Experience", "Bluetooth",
                                                         "Scent Playback",    "UI / Display",      "Performance / Speed",
                                                         "Data Sync",         "Installation / Updates"};

}  // namespace

// The form receives a reference to this section while the section is still being constructed, so
// its constructor may keep the reference but must not use members that are not yet initialised.
// Severity starts at Medium.
Section::DesktopPreferencesFeedbackSection(Prefs& page)
    : page_(page), appFeedbackForm_(*this, "[DesktopPreferencesController] Feedback submit", Severity::Medium, &page) {}

// ---- labels ----

std::string Prefs::BuildFeedbackTypeLabel(AppFeedbackType type) { return services::VirelFeedbackForm::KindLabel(type); }

std::string Prefs::BuildFeedbackSeverityLabel(AppFeedbackSeverity severity) {
    return services::VirelFeedbackForm::SeverityLabel(severity);
}

// Used when the button is built and again by RefreshControls, which puts this text back once
// "Sending..." no longer applies.
std::string Prefs::BuildSendFeedbackButtonLabel(AppFeedbackType type) {
    return services::VirelFeedbackForm::SubmitButtonLabel(type);
}

std::string Prefs::GetFeedbackTypeIconResourceName(AppFeedbackType type) {
    return services::VirelFeedbackForm::KindIconResourceName(type);
}

// ---- widgets ----

ui::Button* Prefs::AddSelectablePill(engine::Transform* parent, std::string name, const std::string& label, float x,
                                     float y, float width, float height, std::function<bool()> isSelected,
                                     std::function<void()> select, std::string_view iconResourceName,
                                     bool selectedLabelSemiBold) {
    ui::RectTransform* rect = CreateRect(std::move(name), parent, width, height, x, y);
    // Half the height as corner radius gives fully round ends: 17 for the 34 tall type pills, 15
    // for the 30 tall topic pills.
    ui::RoundedImage* image = AddRoundedRectImage(rect->gameObject(), Color::white, height / 2, true);
    image->outlineWidth = 1;
    image->outlineColor = BorderColor;
    auto* button = rect->gameObject().AddComponent<ui::Button>();
    button->targetGraphic = image;
    button->transition = ui::Selectable::Transition::ColorTint;
    ChoiceBinding binding;
    // The icon is centred vertically, at y 10 in a pill 34 tall. A null result means the pill has
    // no icon, and the label layout below depends on that.
    if (ui::Image* icon = AddPreferencesIconSprite(&rect->transform(), "Pill Icon", iconResourceName, {14, 14},
                                                   {13, (height - 14) / 2}, TextSecondary))
        binding.IconImages.push_back(icon);
    ui::Label* text = CreateText("Pill Label", &rect->transform(), label, ui::type::Caption, TextSecondary,
                                 ui::FontStyle::Normal, Weight::Medium);
    // Without an icon the label fills the pill and is centred. With one it starts at 33, which is
    // 6 past the icon's right edge at 27, and keeps 12 free on the right: a width of 106.5 leaves
    // 61.5 for text. The clamp stops pills narrower than 45 from getting a negative width.
    if (binding.IconImages.empty()) {
        Place(text, width, height, 0, 0);
        text->alignment = ui::TextAlignment::Center;
    } else {
        Place(text, std::max(0.0f, width - 45), height, 33, 0);
        text->alignment = ui::TextAlignment::MidlineLeft;
    }
    binding.Background = image;
    binding.Label = text;
    binding.SelectedBackgroundColor = Rgb(245, 239, 255);
    binding.UnselectedBackgroundColor = Color::white;
    binding.SelectedBorderColor = binding.SelectedLabelColor = binding.SelectedIconColor = AccentColor;
    binding.UnselectedBorderColor = BorderColor;
    binding.UnselectedLabelColor = binding.UnselectedIconColor = TextSecondary;
    // The flag is stored inverted. Type pills pass true and so do not ask for the regular weight
    // when selected; topic pills pass false and keep it in both states.
    binding.UseRegularSelectedLabel = !selectedLabelSemiBold;
    binding.UseRegularUnselectedLabel = true;
    binding.IsSelected = std::move(isSelected);
    // Copied, not moved, because the click handler below still needs the callback and takes the
    // original.
    binding.Select = select;
    // The binding is moved away here, so anything that reads it, such as the icon check above, has
    // to come earlier.
    bindings_.Add(std::move(binding));
    // The choice is stored first and the page refreshed after it, so that the refresh works from
    // the new state. For a type pill, select may already have rebuilt the layout by the time
    // Refresh runs.
    button->onClick.Add(*this, [this, select = std::move(select)] {
        select();
        Refresh();
    });
    return button;
}

// Builds one severity choice as a clickable card. The cards keep no selected state of their own:
// each compares its severity with the single value in the form, so choosing one deselects the
// others without any extra step.
void Section::AddSeverityCard(engine::Transform* parent, Severity severity, const std::string& details, float x,
                              float y) {
    // The same label function fills the Severity field in BuildSubmission, so the card's title and
    // the submitted text cannot drift apart.
    const std::string title = Prefs::BuildFeedbackSeverityLabel(severity);
    ui::RectTransform* rect = Prefs::CreateRect("Feedback Severity " + title, parent, 376, 61.75f, x, y);
    ui::RoundedImage* image = Prefs::AddRoundedRectImage(rect->gameObject(), Color::white, 2, true);
    image->outlineWidth = 1;
    image->outlineColor = Prefs::BorderColor;
    auto* button = rect->gameObject().AddComponent<ui::Button>();
    button->targetGraphic = image;
    button->transition = ui::Selectable::Transition::ColorTint;
    ui::Label* name = page_.CreateText("Severity Title", &rect->transform(), title, ui::type::Detail,
                                       Prefs::TextPrimary, ui::FontStyle::Normal, Weight::Medium);
    Place(name, 330, 16, 14, 12);
    ui::Label* body = page_.CreateText("Severity Details", &rect->transform(), details, 10, Prefs::TextSecondary,
                                       ui::FontStyle::Normal, Weight::Regular);
    Place(body, 342, 28, 14, 34);
    Prefs::ChoiceBinding binding;
    binding.Background = image;
    binding.Label = name;
    binding.SelectedBackgroundColor = Rgb(250, 247, 255);
    binding.UnselectedBackgroundColor = Color::white;
    binding.SelectedBorderColor = binding.SelectedLabelColor = Prefs::AccentColor;
    binding.UnselectedBorderColor = Prefs::BorderColor;
    binding.UnselectedLabelColor = Prefs::TextPrimary;
    // The severity is captured by value because these callbacks outlive the call that creates the
    // card.
    binding.IsSelected = [this, severity] { return appFeedbackForm_.Severity() == severity; };
    binding.Select = [this, severity] { appFeedbackForm_.SetSeverity(severity); };
    page_.bindings().Add(std::move(binding));
    // Unlike the binding's Select, which just stores the value, a click also refreshes the page so
    // that all four cards can show the change.
    button->onClick.Add(page_, [this, severity] {
        appFeedbackForm_.SetSeverity(severity);
        page_.Refresh();
    });
}

ui::InputField* Prefs::AddFeedbackTextArea(engine::Transform* parent, const std::string& label,
                                           const std::string& placeholder, float x, float y, float width, float height) {
    ui::Label* caption = CreateText(label + " Label", parent, label, ui::type::Detail, TextSecondary,
                                    ui::FontStyle::Normal, Weight::Regular);
    // The caller's y is the top of the input box, and the caption sits above it. For y 413 the
    // caption covers 389 to 405, leaving 8 before the box, so callers must reserve 24 above y.
    Place(caption, 760, 16, x, y - 24);
    ui::RectTransform* rect = CreateRect(label + " Input", parent, width, height, x, y);
    ui::RoundedImage* image = AddRoundedRectImage(rect->gameObject(), Color::white, 2, true);
    image->outlineWidth = 1;
    image->outlineColor = BorderColor;
    auto* field = rect->gameObject().AddComponent<ui::InputField>();
    field->targetGraphic = image;
    field->characterLimit = 0;
    field->lineType = ui::InputField::LineType::MultiLineNewline;
    // Typed text and placeholder share one rectangle, inset by 12 at the sides and 9 at top and
    // bottom, so typing starts exactly where the hint stood. A 760 by 93 area leaves 736 by 75 for
    // text.
    auto makeText = [&](std::string name, const std::string& value, Color color) {
        ui::Label* t = CreateText(std::move(name), &rect->transform(), value, ui::type::Detail, color,
                                  ui::FontStyle::Normal, Weight::Regular);
        Place(t, width - 24, height - 18, 12, 9);
        t->alignment = ui::TextAlignment::TopLeft;
        t->wordWrapping = true;
        t->overflowMode = ui::TextOverflow::Overflow;
        return t;
    };
    field->textComponent = makeText("Text", "", TextPrimary);
    field->placeholder = makeText("Placeholder", placeholder, InfoIconColor);
    return field;
}

// Ties a newly built field to its draft in the form. The widget is replaced when the layout is
// rebuilt, but the draft stays, and this is where the text returns to the new field. Call it once
// per field, since each call adds another change handler.
void Section::ConfigureInput(ui::InputField* input, services::VirelFeedbackText draft) {
    if (!input) return;
    // Set without notifying, because this runs in the middle of Build, when the send button for
    // the new layout does not exist yet.
    input->SetTextWithoutNotify(appFeedbackForm_.Draft(draft));
    // Each edit is written straight into the draft, so no separate save is needed before a
    // rebuild. RefreshControls then re-evaluates the send button alone, which avoids a full page
    // refresh on every keystroke.
    input->onValueChanged.Add(page_, [this, draft](const std::string& value) {
        appFeedbackForm_.Draft(draft) = value;
        RefreshControls();
    });
    // Reuses a relay that is already on the object, so a field does not end up with two of them.
    auto* relay = input->gameObject().GetComponent<views::ScrollRectWheelRelay>();
    if (!relay) relay = input->gameObject().AddComponent<views::ScrollRectWheelRelay>();
    relay->Configure(page_.tabShell().AppPreferencesScrollRect().Get());
}

void Section::AddSystemInfoCheckboxRow(engine::Transform* parent, float y) {
    ui::RectTransform* row =
        Prefs::CreateRect("Feedback System Info Checkbox Row", parent, Prefs::ContentWidth, 64, 0, y);
    ui::RoundedImage* image = Prefs::AddRoundedRectImage(row->gameObject(), ui::HexColor(ui::palette::AccentSoft), 4, true);
    image->outlineWidth = 1;
    image->outlineColor = Rgb(224, 214, 255);
    // The button is on the whole row, so a click on the text toggles the tick as well as a click
    // on the small box.
    auto* button = row->gameObject().AddComponent<ui::Button>();
    button->targetGraphic = image;
    button->transition = ui::Selectable::Transition::ColorTint;
    engine::Transform* r = &row->transform();
    ui::RectTransform* box = Prefs::CreateRect("System Info Checkbox", r, 18, 18, 12, 13);
    // The outline is filled with the row's own colour, so just its border stands out until the
    // checkmark is shown.
    ui::RoundedImage* outline = Prefs::AddRoundedRectImage(
        Prefs::CreateRect("System Info Checkbox Outline", &box->transform(), 18, 18, 0, 0)->gameObject(),
        ui::HexColor(ui::palette::AccentSoft), 2, false);
    outline->outlineWidth = 1.5f;
    outline->outlineColor = Prefs::AccentColor;
    outline->softEdge = 0.35f;
    engine::GameObject* check = Prefs::CreateCheckboxCheckmark(&box->transform(), 16, Prefs::AccentColor);
    // A 16 unit mark at 1, 1 leaves an even margin of 1 inside the 18 unit box.
    Prefs::SetTopLeft(*ui::RectTransform::Of(*check), 16, 16, 1, 1);
    Place(page_.CreateText("System Info Title", r, "Include system information", ui::type::Detail, Prefs::TextPrimary,
                           ui::FontStyle::Normal, Weight::Medium),
          680, 16, 39, 12);
    Place(page_.CreateText(
              "System Info Details", r,
              "Includes recent app logs, app/device/connection details, and your Support ID for troubleshooting.",
              ui::type::Caption, Prefs::TextSecondary, ui::FontStyle::Normal, Weight::Regular),
          690, 28, 39, 35);
    // The checkmark is the one object handed to this binding. Its state is read from the form, so
    // a rebuilt row shows the current choice and not a default.
    page_.bindings().Add(Prefs::SwitchBinding{nullptr, nullptr, check,
                                              [this] { return appFeedbackForm_.IncludeSystemInfo(); },
                                              [this](bool on) { appFeedbackForm_.SetIncludeSystemInfo(on); }});
    button->onClick.Add(page_, [this] {
        // The new value is derived from the form, not from the checkmark's visibility, so the form
        // stays the single source for the setting.
        appFeedbackForm_.SetIncludeSystemInfo(!appFeedbackForm_.IncludeSystemInfo());
        page_.Refresh();
    });
}

// ---- the section ----

float Section::Build(engine::Transform* parent, float y) {
    const float h =
        page_.AddSectionHeader(parent, y, "Send Feedback",
                               "Help us improve Virel by sharing your thoughts, reporting issues, or requesting "
                               "new features");
    // Read once and used for the whole layout. Changing the kind alters which widgets exist and
    // where they sit, which is why SelectType rebuilds the page and does not merely refresh it.
    const bool compliment = appFeedbackForm_.IsCompliment();
    // This height is provisional; the sum at the end of Build replaces it. Everything below is
    // placed relative to the form's top.
    ui::RectTransform* form = Prefs::CreateRect("Feedback Form", parent, Prefs::ContentWidth,
                                                compliment ? 596.3515625f : 885.3515625f, 0, h + 16);
    engine::Transform* f = &form->transform();
    auto caption = [&](std::string name, const std::string& value, float at, Color color) {
        Place(page_.CreateText(std::move(name), f, value, ui::type::Detail, color, ui::FontStyle::Normal,
                               Weight::Regular),
              760, 16, 0, at);
    };
    caption("Feedback Type Label", "What kind of feedback is this?", 0, Prefs::TextSecondary);
    // Pills are 12 apart: 118.5 + 134.5 + 12 = 265. As with the topics, changing one width means
    // moving the entries after it.
    const struct {
        AppFeedbackType type;
        float x, width;
    } types[] = {{AppFeedbackType::BugReport, 0, 106.5f},
                 {AppFeedbackType::FeatureRequest, 118.5f, 134.5f},
                 {AppFeedbackType::GeneralFeedback, 265, 145.25f},
                 {AppFeedbackType::Compliment, 422.25f, 113}};
    for (const auto& t : types) {
        // Copied out of the table because the callbacks capture it and outlive this local array.
        const AppFeedbackType type = t.type;
        const std::string label = Prefs::BuildFeedbackTypeLabel(type);
        page_.AddSelectablePill(
            f, "Feedback Type " + label, label, t.x, 24, t.width, 34,
            [this, type] { return appFeedbackForm_.Kind() == type; }, [this, type] { SelectType(type); },
            Prefs::GetFeedbackTypeIconResourceName(type), true);
    }
    // A compliment has no severity block, so what follows moves up by that block's height: the
    // topic caption goes from 254 to 78, exactly where the severity caption would have been.
    const float shift = compliment ? -176 : 0;
    if (!compliment) {
        caption("Feedback Severity Label", "How severe is this issue?", 78, Prefs::TextSecondary);
        // Two columns of 376 with a gap of 8 fill 760. The second row follows the same gap: 102 +
        // 61.75 + 8 = 171.75.
        AddSeverityCard(f, AppFeedbackSeverity::Low, "Minor issue, doesn't affect usage", 0, 102);
        AddSeverityCard(f, AppFeedbackSeverity::Medium, "Noticed issue, workaround available", 384, 102);
        AddSeverityCard(f, AppFeedbackSeverity::High, "Major problem, blocks important features", 0, 171.75f);
        AddSeverityCard(f, AppFeedbackSeverity::Critical, "App crashes or data loss", 384, 171.75f);
    }
    caption("Feedback Related Label",
            compliment ? "What is your compliment related to?" : "What is the issue related to?", 254 + shift,
            Prefs::TextSecondary);
    caption("Feedback Related Helper", "Select all that apply", 277 + shift, Prefs::InfoIconColor);
    // Topics are multiple choice: each pill checks its own label in the set. The label is
    // therefore both the visible text and the stored key, and renaming one also requires changing
    // kTopicOrder and the literals in SelectType and ApplyDeviceErrorPrefill.
    auto topic = [&](const std::string& label, float x, float at, float width) {
        page_.AddSelectablePill(
            f, "Feedback Topic " + label, label, x, at, width, 30,
            [this, label] { return appFeedbackTopics_.count(label) > 0; }, [this, label] { ToggleTopic(label); }, "",
            false);
    };
    for (std::size_t i = 0; i < kTopicFirstRow.size(); ++i) {
        const Pill& p = kTopicFirstRow[i];
        // The first slot is the one topic that differs between the forms. SelectType relies on
        // this swap when it drops the topic that loses its pill.
        topic(i == 0 && compliment ? "Device Experience" : p.label, p.x, 302 + shift, p.width);
    }
    topic(kTopicSecondRow.label, kTopicSecondRow.x, 338 + shift, kTopicSecondRow.width);

    // Both forms share the first two input members but bind them to different drafts, so text
    // typed for an issue does not appear in a compliment and is still there after switching back.
    if (compliment) {
        appFeedbackHappenedInput_ =
            page_.AddFeedbackTextArea(f, "What did you enjoy? *", "Tell us what you enjoyed...", 0, 237, 760, 93);
        appFeedbackExpectedInput_ = page_.AddFeedbackTextArea(f, "Anything else? (optional)",
                                                              "Share any additional thoughts...", 0, 374, 760, 71);
        // The compliment form has no steps field, so the reference from an earlier layout is
        // cleared.
        appFeedbackStepsInput_.Reset();
        ConfigureInput(appFeedbackHappenedInput_.Get(), Draft::ComplimentEnjoyed);
        ConfigureInput(appFeedbackExpectedInput_.Get(), Draft::ComplimentAdditional);
    } else {
        appFeedbackHappenedInput_ =
            page_.AddFeedbackTextArea(f, "What happened? *", "Describe the issue you encountered...", 0, 413, 760, 93);
        appFeedbackExpectedInput_ = page_.AddFeedbackTextArea(f, "What did you expect to happen? *",
                                                              "What should have happened instead...", 0, 550, 760, 71);
        appFeedbackStepsInput_ = page_.AddFeedbackTextArea(
            f, "Steps to reproduce (optional)", "1. Go to...\n2. Click on...\n3. Notice that...", 0, 665, 760, 93);
        ConfigureInput(appFeedbackHappenedInput_.Get(), Draft::WhatHappened);
        ConfigureInput(appFeedbackExpectedInput_.Get(), Draft::Expected);
        ConfigureInput(appFeedbackStepsInput_.Get(), Draft::Steps);
    }
    // Top of the system-information row: 44 below the second area on the compliment form (374 + 71
    // + 44), and 20 below the steps area otherwise (665 + 93 + 20).
    const float bottom = compliment ? 489 : 778;
    AddSystemInfoCheckboxRow(f, bottom);
    page_.AddAppPreferencesStatusNotice(f, bottom + kFeedbackNoticeOffset);

    // Starts at the notice's own y, with its right edge at 593 + 167 = 760 in line with the text
    // areas. PlaceSendButton settles the final y.
    ui::Button* send =
        page_.CreateSmallButton(f, "Send Feedback Button", Prefs::BuildSendFeedbackButtonLabel(appFeedbackForm_.Kind()),
                                593, bottom + kFeedbackNoticeOffset, 167, 40, ButtonRole::Primary);
    // Has to be stored before PlaceSendButton and RefreshControls run below, since both return
    // early without a button.
    appFeedbackSubmitButton_ = send;
    Prefs::AddPreferencesIconSprite(&send->transform(), "Send Feedback Icon", "feedback_send", {16, 16}, {24, 12},
                                    DesktopButtonStyle::PrimaryLabel);
    // Looks the label up by name, so the name must match the child that CreateSmallButton makes.
    // The label is kept because RefreshControls rewrites its text.
    appFeedbackSubmitLabelText_ = send->transform().Find("Button Label")->gameObject().GetComponent<ui::Label>();
    appFeedbackSubmitLabelText_->fontSize = ui::type::Detail;
    appFeedbackSubmitLabelText_->alignment = ui::TextAlignment::MidlineLeft;
    // The text starts 6 past the icon, which covers 24 to 40.
    Place(appFeedbackSubmitLabelText_.Get(), 114, 18, 46, 11);
    send->onClick.Add(page_, [this] { HandleSendClicked(); });
    PlaceSendButton();
    RefreshControls();
    // The form keeps room for the notice and the button under it, so the page's end never moves.
    const float formHeight =
        bottom + kFeedbackNoticeOffset + Prefs::AppPreferencesStatusNoticeHeight + kFeedbackNoticeGap + 40;
    form->sizeDelta.y = formHeight;
    return h + 16 + formHeight + 79;
}

// The status notice takes the place under the system-information row while it shows, and the send
// button moves below it: neither ever covers the other or the form.
void Section::PlaceSendButton() {
    ui::Button* send = appFeedbackSubmitButton_.Get();
    ui::RectTransform* notice = page_.supportSection().StatusCard().Get();
    // Both widgets are needed: the button's place is worked out from the notice's position.
    if (!send || !notice) return;
    // Anchored y is negative going down, while the form's offsets are positive. With the row at
    // 778 the notice is at -854, so noticeTop is 854; the button goes to -854 while the notice is
    // hidden and lower by the notice height plus 12 while it shows. Nothing accumulates, so
    // repeated calls give the same place.
    const float noticeTop = -notice->anchoredPosition.y;
    const bool shown = notice->gameObject().activeSelf();
    ui::RectTransform::Of(send->gameObject())->anchoredPosition.y =
        -(shown ? noticeTop + Prefs::AppPreferencesStatusNoticeHeight + kFeedbackNoticeGap : noticeTop);
}

// ---- choices ----

void Section::SelectType(Kind type) {
    // Clicking the current type again must not trigger a rebuild.
    if (type == appFeedbackForm_.Kind()) return;
    // Drops the topic whose pill is absent from the new form. Left in the set, it could no longer
    // be deselected, yet BuildSubmission would still send it. Between two issue types the erase
    // finds nothing and changes nothing.
    appFeedbackTopics_.erase(type == AppFeedbackType::Compliment ? "Crashes / Freezes" : "Device Experience");
    appFeedbackForm_.SetKind(type);
    // Comes after SetKind because Build reads the kind from the form.
    page_.RebuildLayoutPreservingScroll();
}

void Section::ToggleTopic(const std::string& label) {
    // The erase returns 0 when the label was not in the set, and that is the case in which it is
    // inserted. The pills are not redrawn here; the pill's click handler refreshes afterwards.
    if (!appFeedbackTopics_.erase(label)) appFeedbackTopics_.insert(label);
}

// Judges the text now in the fields and leaves the rule itself to the form. A missing field counts
// as empty. The steps field is not consulted, so it cannot block sending.
bool Section::CanSubmit() const {
    const ui::InputField* first = appFeedbackHappenedInput_.Get();
    const ui::InputField* second = appFeedbackExpectedInput_.Get();
    return appFeedbackForm_.CanSubmit(first ? first->text() : "", second ? second->text() : "");
}

void Section::RefreshControls() {
    ui::Button* button = appFeedbackSubmitButton_.Get();
    if (!button) return;
    const bool sending = appFeedbackForm_.SubmitInProgress();
    // A send in progress disables the button even when the text is complete, which prevents a
    // second click from starting another.
    const bool enabled = !sending && CanSubmit();
    Prefs::SetText(appFeedbackSubmitLabelText_.Get(),
                   sending ? "Sending..." : Prefs::BuildSendFeedbackButtonLabel(appFeedbackForm_.Kind()));
    button->SetInteractable(enabled);
    Prefs::StyleButton(button, ButtonRole::Primary);
}

// ---- sending ----

services::VirelFeedbackSubmission Section::BuildSubmission() const {
    services::VirelFeedbackSubmission s;
    const bool compliment = appFeedbackForm_.IsCompliment();
    s.FeedbackType = Prefs::BuildFeedbackTypeLabel(appFeedbackForm_.Kind());
    // The form keeps a severity even for a compliment, where it was not offered as a choice, so it
    // is left out here.
    s.Severity = compliment ? "" : Prefs::BuildFeedbackSeverityLabel(appFeedbackForm_.Severity());
    std::vector<std::string> topics;
    // Walks the fixed order and not the set, so the result does not depend on the order of clicks:
    // choosing Data Sync and then Bluetooth gives "Bluetooth, Data Sync".
    for (std::string_view label : kTopicOrder)
        if (appFeedbackTopics_.count(std::string(label))) topics.emplace_back(label);
    // ToggleTopic accepts any label, so ones that kTopicOrder does not list are appended at the
    // end instead of being lost.
    for (const std::string& label : appFeedbackTopics_)
        if (std::find(kTopicOrder.begin(), kTopicOrder.end(), label) == kTopicOrder.end()) topics.push_back(label);
    s.Topic = text::Join(topics, ", ");
    // For a compliment, this field carries what was enjoyed and the next one the additional
    // thoughts, because the two forms share these inputs.
    s.WhatHappened = appFeedbackHappenedInput_ ? appFeedbackHappenedInput_->text() : "";
    s.ExpectedBehavior = appFeedbackExpectedInput_ ? appFeedbackExpectedInput_->text() : "";
    s.StepsToReproduce = compliment || !appFeedbackStepsInput_ ? "" : appFeedbackStepsInput_->text();
    s.Surface = "desktop_app_preferences";
    s.IncludeSystemInfo = appFeedbackForm_.IncludeSystemInfo();
    return s;
}

void Section::HandleSendClicked() {
    // Checked here as well as through the disabled button, since HandleSendFeedbackClicked can
    // reach this without a click.
    if (appFeedbackForm_.SubmitInProgress()) return;
    if (!CanSubmit()) {
        page_.ShowAppPreferencesStatus("Feedback needs more detail",
                                       appFeedbackForm_.IsCompliment()
                                           ? "Tell us what you enjoyed before sending your compliment."
                                           : "Add what happened and what you expected before sending feedback.");
        return;
    }
    // Nothing is sent while the page is inactive or disabled. The handle is kept so that
    // AbandonSubmit can stop the routine.
    if (page_.isActiveAndEnabled()) appFeedbackSubmitRoutine_ = page_.StartCoroutine(SubmitRoutine());
}

// The submission is built at this call, before the routine is started, so edits made while it is
// being sent do not change what was collected.
engine::Routine Section::SubmitRoutine() { return appFeedbackForm_.Submit(BuildSubmission()); }

void Section::CompleteSubmission(std::optional<VirelFeedbackSubmitResult> result) {
    appFeedbackForm_.Complete(std::move(result));
}

// The label changes to "Sending..." through RefreshControls, which asks the form, so the form must
// already report the submit as in progress when this runs.
void Section::OnFeedbackSubmitStarted() {
    page_.ShowAppPreferencesStatus("Sending feedback...",
                                   "Submitting your report through the configured feedback service.");
    RefreshControls();
}

void Section::OnFeedbackSubmitCompleted(const VirelFeedbackSubmitResult& result) {
    // The handle is cleared first, so that a later AbandonSubmit does not try to stop a routine
    // that has finished.
    appFeedbackSubmitRoutine_ = {};
    page_.ShowAppPreferencesStatus(result.Title(), result.Details());
    RefreshControls();
    // Just a success is set to dismiss itself; a failure notice gets no timer here, leaving the
    // user time to read it.
    if (result.Success()) page_.supportSection().DismissStatusLater();
}

// Lets the form take in the error, then adds the one topic that suits the code; other topics
// already chosen stay. No widget is touched here: fields pick up their drafts in ConfigureInput,
// during a build.
void Section::ApplyDeviceErrorPrefill(int errorCode, std::string_view prompt) {
    appFeedbackForm_.ApplyDeviceErrorPrefill(errorCode, prompt);
    // "Device Experience" has a pill on the compliment form alone, so it is not kept for an error
    // report.
    appFeedbackTopics_.erase("Device Experience");
    appFeedbackTopics_.insert(session::VirelDeviceErrorCatalog::IsBluetoothCode(errorCode) ? "Bluetooth"
                                                                                           : "Scent Playback");
}

// Stops the routine before the form is told, so the routine cannot resume against an abandoned
// submit. With no send running the stop is skipped, but the form is still told.
void Section::AbandonSubmit() {
    if (appFeedbackSubmitRoutine_) page_.StopCoroutine(appFeedbackSubmitRoutine_);
    appFeedbackSubmitRoutine_ = {};
    appFeedbackForm_.Abandon();
}

// The page's names for the section, kept for its callers.

float Prefs::AddSendFeedbackSection(engine::Transform* parent, float y) { return feedback_.Build(parent, y); }
void Prefs::AddFeedbackSeverityCard(engine::Transform* parent, AppFeedbackSeverity severity, const std::string& details,
                                    float x, float y) {
    feedback_.AddSeverityCard(parent, severity, details, x, y);
}
void Prefs::ConfigureFeedbackInput(ui::InputField* input, services::VirelFeedbackText draft) {
    feedback_.ConfigureInput(input, draft);
}
void Prefs::AddFeedbackSystemInfoCheckboxRow(engine::Transform* parent, float y) {
    feedback_.AddSystemInfoCheckboxRow(parent, y);
}
void Prefs::SelectFeedbackType(AppFeedbackType type) { feedback_.SelectType(type); }
void Prefs::ToggleFeedbackTopic(const std::string& label) { feedback_.ToggleTopic(label); }
bool Prefs::CanSubmitFeedback() const { return feedback_.CanSubmit(); }
void Prefs::RefreshFeedbackControls() { feedback_.RefreshControls(); }
services::VirelFeedbackSubmission Prefs::BuildFeedbackSubmission() const { return feedback_.BuildSubmission(); }
void Prefs::HandleSendFeedbackClicked() { feedback_.HandleSendClicked(); }
// Just creates the routine. One that a caller starts itself is not held in
// appFeedbackSubmitRoutine_, so AbandonSubmit cannot stop it.
engine::Routine Prefs::SubmitFeedbackRoutine() { return feedback_.SubmitRoutine(); }
void Prefs::CompleteFeedbackSubmission(std::optional<VirelFeedbackSubmitResult> result) {
    feedback_.CompleteSubmission(std::move(result));
}

}  // namespace virel::desktop
