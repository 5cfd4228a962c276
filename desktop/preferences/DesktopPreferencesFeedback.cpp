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
#include "services/feedback/VirelFeedbackService.h"
#include "views/widgets/ScrollRectWheelRelay.h"

namespace virel::desktop {

using engine::Color;
using Prefs = DesktopPreferencesController;
using Weight = DesktopTypographyWeight;
using Draft = services::VirelFeedbackText;
using services::VirelFeedbackSubmitResult;
namespace text = engine::text;

namespace {

constexpr Color Rgb(int r, int g, int b) { return Color(r / 255.0f, g / 255.0f, b / 255.0f, 1); }
// From the top of the system-information row (64 tall) to the status notice, and from it to the send button.
constexpr float kFeedbackNoticeOffset = 76, kFeedbackNoticeGap = 12;

void Place(ui::Label* label, float w, float h, float x, float y) {
    Prefs::SetTopLeft(*ui::RectTransform::Of(label->gameObject()), w, h, x, y);
}

struct Pill {
    const char* label;
    float x, width;
};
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

// ---- labels ----

std::string Prefs::BuildFeedbackTypeLabel(AppFeedbackType type) { return services::VirelFeedbackForm::KindLabel(type); }

std::string Prefs::BuildFeedbackSeverityLabel(AppFeedbackSeverity severity) {
    return services::VirelFeedbackForm::SeverityLabel(severity);
}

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
    ui::RoundedImage* image = AddRoundedRectImage(rect->gameObject(), Color::white, height / 2, true);
    image->outlineWidth = 1;
    image->outlineColor = BorderColor;
    auto* button = rect->gameObject().AddComponent<ui::Button>();
    button->targetGraphic = image;
    button->transition = ui::Selectable::Transition::ColorTint;
    ChoiceBinding binding;
    if (ui::Image* icon = AddPreferencesIconSprite(&rect->transform(), "Pill Icon", iconResourceName, {14, 14},
                                                   {13, (height - 14) / 2}, TextSecondary))
        binding.IconImages.push_back(icon);
    ui::Label* text = CreateText("Pill Label", &rect->transform(), label, 11, TextSecondary, ui::FontStyle::Normal,
                                 Weight::Medium);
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
    binding.UseRegularSelectedLabel = !selectedLabelSemiBold;
    binding.UseRegularUnselectedLabel = true;
    binding.IsSelected = std::move(isSelected);
    binding.Select = select;
    choiceBindings.push_back(std::move(binding));
    button->onClick.Add(*this, [this, select = std::move(select)] {
        select();
        Refresh();
    });
    return button;
}

void Prefs::AddFeedbackSeverityCard(engine::Transform* parent, AppFeedbackSeverity severity, const std::string& details,
                                    float x, float y) {
    const std::string title = BuildFeedbackSeverityLabel(severity);
    ui::RectTransform* rect = CreateRect("Feedback Severity " + title, parent, 376, 61.75f, x, y);
    ui::RoundedImage* image = AddRoundedRectImage(rect->gameObject(), Color::white, 2, true);
    image->outlineWidth = 1;
    image->outlineColor = BorderColor;
    auto* button = rect->gameObject().AddComponent<ui::Button>();
    button->targetGraphic = image;
    button->transition = ui::Selectable::Transition::ColorTint;
    ui::Label* name = CreateText("Severity Title", &rect->transform(), title, 12, TextPrimary, ui::FontStyle::Normal,
                                 Weight::Medium);
    Place(name, 330, 16, 14, 12);
    ui::Label* body = CreateText("Severity Details", &rect->transform(), details, 10, TextSecondary,
                                 ui::FontStyle::Normal, Weight::Regular);
    Place(body, 342, 28, 14, 34);
    ChoiceBinding binding;
    binding.Background = image;
    binding.Label = name;
    binding.SelectedBackgroundColor = Rgb(250, 247, 255);
    binding.UnselectedBackgroundColor = Color::white;
    binding.SelectedBorderColor = binding.SelectedLabelColor = AccentColor;
    binding.UnselectedBorderColor = BorderColor;
    binding.UnselectedLabelColor = TextPrimary;
    binding.IsSelected = [this, severity] { return appFeedbackForm.Severity() == severity; };
    binding.Select = [this, severity] { appFeedbackForm.SetSeverity(severity); };
    choiceBindings.push_back(std::move(binding));
    button->onClick.Add(*this, [this, severity] {
        appFeedbackForm.SetSeverity(severity);
        Refresh();
    });
}

ui::InputField* Prefs::AddFeedbackTextArea(engine::Transform* parent, const std::string& label,
                                           const std::string& placeholder, float x, float y, float width, float height) {
    ui::Label* caption = CreateText(label + " Label", parent, label, 12, TextSecondary, ui::FontStyle::Normal,
                                    Weight::Regular);
    Place(caption, 760, 16, x, y - 24);
    ui::RectTransform* rect = CreateRect(label + " Input", parent, width, height, x, y);
    ui::RoundedImage* image = AddRoundedRectImage(rect->gameObject(), Color::white, 2, true);
    image->outlineWidth = 1;
    image->outlineColor = BorderColor;
    auto* field = rect->gameObject().AddComponent<ui::InputField>();
    field->targetGraphic = image;
    field->characterLimit = 0;
    field->lineType = ui::InputField::LineType::MultiLineNewline;
    auto makeText = [&](std::string name, const std::string& value, Color color) {
        ui::Label* t = CreateText(std::move(name), &rect->transform(), value, 12, color, ui::FontStyle::Normal,
                                  Weight::Regular);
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

void Prefs::ConfigureFeedbackInput(ui::InputField* input, services::VirelFeedbackText draft) {
    if (!input) return;
    input->SetTextWithoutNotify(appFeedbackForm.Draft(draft));
    input->onValueChanged.Add(*this, [this, draft](const std::string& value) {
        appFeedbackForm.Draft(draft) = value;
        RefreshFeedbackControls();
    });
    auto* relay = input->gameObject().GetComponent<views::ScrollRectWheelRelay>();
    if (!relay) relay = input->gameObject().AddComponent<views::ScrollRectWheelRelay>();
    relay->Configure(appPreferencesScrollRect.Get());
}

void Prefs::AddFeedbackSystemInfoCheckboxRow(engine::Transform* parent, float y) {
    ui::RectTransform* row = CreateRect("Feedback System Info Checkbox Row", parent, ContentWidth, 64, 0, y);
    ui::RoundedImage* image = AddRoundedRectImage(row->gameObject(), Rgb(239, 234, 255), 4, true);
    image->outlineWidth = 1;
    image->outlineColor = Rgb(224, 214, 255);
    auto* button = row->gameObject().AddComponent<ui::Button>();
    button->targetGraphic = image;
    button->transition = ui::Selectable::Transition::ColorTint;
    engine::Transform* r = &row->transform();
    ui::RectTransform* box = CreateRect("System Info Checkbox", r, 18, 18, 12, 13);
    ui::RoundedImage* outline = AddRoundedRectImage(CreateRect("System Info Checkbox Outline", &box->transform(), 18, 18, 0, 0)
                                                        ->gameObject(),
                                                    Rgb(239, 234, 255), 2, false);
    outline->outlineWidth = 1.5f;
    outline->outlineColor = AccentColor;
    outline->softEdge = 0.35f;
    engine::GameObject* check = CreateCheckboxCheckmark(&box->transform(), 16, AccentColor);
    SetTopLeft(*ui::RectTransform::Of(*check), 16, 16, 1, 1);
    Place(CreateText("System Info Title", r, "Include system information", 12, TextPrimary, ui::FontStyle::Normal,
                     Weight::Medium),
          680, 16, 39, 12);
    Place(CreateText("System Info Details", r,
                     "Includes recent app logs, app/device/connection details, and your Support ID for troubleshooting.",
                     11, TextSecondary, ui::FontStyle::Normal, Weight::Regular),
          690, 28, 39, 35);
    switchBindings.push_back(SwitchBinding{nullptr, nullptr, check,
                                           [this] { return appFeedbackForm.IncludeSystemInfo(); },
                                           [this](bool on) { appFeedbackForm.SetIncludeSystemInfo(on); }});
    button->onClick.Add(*this, [this] {
        appFeedbackForm.SetIncludeSystemInfo(!appFeedbackForm.IncludeSystemInfo());
        Refresh();
    });
}

// ---- the section ----

float Prefs::AddSendFeedbackSection(engine::Transform* parent, float y) {
    const float h = AddSectionHeader(parent, y, "Send Feedback",
                                     "Help us improve Virel by sharing your thoughts, reporting issues, or requesting "
                                     "new features");
    const bool compliment = appFeedbackForm.IsCompliment();
    ui::RectTransform* form =
        CreateRect("Feedback Form", parent, ContentWidth, compliment ? 596.3515625f : 885.3515625f, 0, h + 16);
    engine::Transform* f = &form->transform();
    auto caption = [&](std::string name, const std::string& value, float at, Color color) {
        Place(CreateText(std::move(name), f, value, 12, color, ui::FontStyle::Normal, Weight::Regular), 760, 16, 0, at);
    };
    caption("Feedback Type Label", "What kind of feedback is this?", 0, TextSecondary);
    const struct {
        AppFeedbackType type;
        float x, width;
    } types[] = {{AppFeedbackType::BugReport, 0, 106.5f},
                 {AppFeedbackType::FeatureRequest, 118.5f, 134.5f},
                 {AppFeedbackType::GeneralFeedback, 265, 145.25f},
                 {AppFeedbackType::Compliment, 422.25f, 113}};
    for (const auto& t : types) {
        const AppFeedbackType type = t.type;
        const std::string label = BuildFeedbackTypeLabel(type);
        AddSelectablePill(f, "Feedback Type " + label, label, t.x, 24, t.width, 34,
                          [this, type] { return appFeedbackForm.Kind() == type; },
                          [this, type] { SelectFeedbackType(type); },
                          GetFeedbackTypeIconResourceName(type), true);
    }
    const float shift = compliment ? -176 : 0;
    if (!compliment) {
        caption("Feedback Severity Label", "How severe is this issue?", 78, TextSecondary);
        AddFeedbackSeverityCard(f, AppFeedbackSeverity::Low, "Minor issue, doesn't affect usage", 0, 102);
        AddFeedbackSeverityCard(f, AppFeedbackSeverity::Medium, "Noticed issue, workaround available", 384, 102);
        AddFeedbackSeverityCard(f, AppFeedbackSeverity::High, "Major problem, blocks important features", 0, 171.75f);
        AddFeedbackSeverityCard(f, AppFeedbackSeverity::Critical, "App crashes or data loss", 384, 171.75f);
    }
    caption("Feedback Related Label", compliment ? "What is your compliment related to?" : "What is the issue related to?",
            254 + shift, TextSecondary);
    caption("Feedback Related Helper", "Select all that apply", 277 + shift, InfoIconColor);
    auto topic = [&](const std::string& label, float x, float at, float width) {
        AddSelectablePill(f, "Feedback Topic " + label, label, x, at, width, 30,
                          [this, label] { return appFeedbackTopics.count(label) > 0; },
                          [this, label] { ToggleFeedbackTopic(label); }, "", false);
    };
    for (std::size_t i = 0; i < kTopicFirstRow.size(); ++i) {
        const Pill& p = kTopicFirstRow[i];
        topic(i == 0 && compliment ? "Device Experience" : p.label, p.x, 302 + shift, p.width);
    }
    topic(kTopicSecondRow.label, kTopicSecondRow.x, 338 + shift, kTopicSecondRow.width);

    if (compliment) {
        appFeedbackHappenedInput = AddFeedbackTextArea(f, "What did you enjoy? *", "Tell us what you enjoyed...", 0, 237,
                                                       760, 93);
        appFeedbackExpectedInput = AddFeedbackTextArea(f, "Anything else? (optional)", "Share any additional thoughts...",
                                                       0, 374, 760, 71);
        appFeedbackStepsInput.Reset();
        ConfigureFeedbackInput(appFeedbackHappenedInput.Get(), Draft::ComplimentEnjoyed);
        ConfigureFeedbackInput(appFeedbackExpectedInput.Get(), Draft::ComplimentAdditional);
    } else {
        appFeedbackHappenedInput = AddFeedbackTextArea(f, "What happened? *", "Describe the issue you encountered...", 0,
                                                       413, 760, 93);
        appFeedbackExpectedInput = AddFeedbackTextArea(f, "What did you expect to happen? *",
                                                       "What should have happened instead...", 0, 550, 760, 71);
        appFeedbackStepsInput = AddFeedbackTextArea(f, "Steps to reproduce (optional)",
                                                    "1. Go to...\n2. Click on...\n3. Notice that...", 0, 665, 760, 93);
        ConfigureFeedbackInput(appFeedbackHappenedInput.Get(), Draft::WhatHappened);
        ConfigureFeedbackInput(appFeedbackExpectedInput.Get(), Draft::Expected);
        ConfigureFeedbackInput(appFeedbackStepsInput.Get(), Draft::Steps);
    }
    const float bottom = compliment ? 489 : 778;
    AddFeedbackSystemInfoCheckboxRow(f, bottom);
    AddAppPreferencesStatusNotice(f, bottom + kFeedbackNoticeOffset);

    ui::Button* send = CreateSmallButton(f, "Send Feedback Button", BuildSendFeedbackButtonLabel(appFeedbackForm.Kind()), 593,
                                         bottom + kFeedbackNoticeOffset, 167, 40, ButtonRole::Primary);
    appFeedbackSubmitButton = send;
    AddPreferencesIconSprite(&send->transform(), "Send Feedback Icon", "feedback_send", {16, 16}, {24, 12},
                             DesktopButtonStyle::PrimaryLabel);
    appFeedbackSubmitLabelText = send->transform().Find("Button Label")->gameObject().GetComponent<ui::Label>();
    appFeedbackSubmitLabelText->fontSize = 12;
    appFeedbackSubmitLabelText->alignment = ui::TextAlignment::MidlineLeft;
    Place(appFeedbackSubmitLabelText.Get(), 114, 18, 46, 11);
    send->onClick.Add(*this, [this] { HandleSendFeedbackClicked(); });
    PlaceFeedbackSendButton();
    RefreshFeedbackControls();
    // The form keeps room for the notice and the button under it, so the page's end never moves.
    const float formHeight = bottom + kFeedbackNoticeOffset + AppPreferencesStatusNoticeHeight + kFeedbackNoticeGap + 40;
    form->sizeDelta.y = formHeight;
    return h + 16 + formHeight + 79;
}

// The status notice takes the place under the system-information row while it shows, and the send
// button moves below it: neither ever covers the other or the form.
void Prefs::PlaceFeedbackSendButton() {
    ui::Button* send = appFeedbackSubmitButton.Get();
    ui::RectTransform* notice = appPreferencesStatusCard.Get();
    if (!send || !notice) return;
    const float noticeTop = -notice->anchoredPosition.y;
    const bool shown = notice->gameObject().activeSelf();
    ui::RectTransform::Of(send->gameObject())->anchoredPosition.y =
        -(shown ? noticeTop + AppPreferencesStatusNoticeHeight + kFeedbackNoticeGap : noticeTop);
}

// ---- choices ----

void Prefs::SelectFeedbackType(AppFeedbackType type) {
    if (type == appFeedbackForm.Kind()) return;
    appFeedbackTopics.erase(type == AppFeedbackType::Compliment ? "Crashes / Freezes" : "Device Experience");
    appFeedbackForm.SetKind(type);
    RebuildLayoutPreservingScroll();
}

void Prefs::ToggleFeedbackTopic(const std::string& label) {
    if (!appFeedbackTopics.erase(label)) appFeedbackTopics.insert(label);
}

bool Prefs::CanSubmitFeedback() const {
    const ui::InputField* first = appFeedbackHappenedInput.Get();
    const ui::InputField* second = appFeedbackExpectedInput.Get();
    return appFeedbackForm.CanSubmit(first ? first->text() : "", second ? second->text() : "");
}

void Prefs::RefreshFeedbackControls() {
    ui::Button* button = appFeedbackSubmitButton.Get();
    if (!button) return;
    const bool sending = appFeedbackForm.SubmitInProgress();
    const bool enabled = !sending && CanSubmitFeedback();
    SetText(appFeedbackSubmitLabelText.Get(), sending ? "Sending..." : BuildSendFeedbackButtonLabel(appFeedbackForm.Kind()));
    button->SetInteractable(enabled);
    StyleButton(button, ButtonRole::Primary);
}

// ---- sending ----

services::VirelFeedbackSubmission Prefs::BuildFeedbackSubmission() const {
    services::VirelFeedbackSubmission s;
    const bool compliment = appFeedbackForm.IsCompliment();
    s.FeedbackType = BuildFeedbackTypeLabel(appFeedbackForm.Kind());
    s.Severity = compliment ? "" : BuildFeedbackSeverityLabel(appFeedbackForm.Severity());
    std::vector<std::string> topics;
    for (std::string_view label : kTopicOrder)
        if (appFeedbackTopics.count(std::string(label))) topics.emplace_back(label);
    for (const std::string& label : appFeedbackTopics)
        if (std::find(kTopicOrder.begin(), kTopicOrder.end(), label) == kTopicOrder.end()) topics.push_back(label);
    s.Topic = text::Join(topics, ", ");
    s.WhatHappened = appFeedbackHappenedInput ? appFeedbackHappenedInput->text() : "";
    s.ExpectedBehavior = appFeedbackExpectedInput ? appFeedbackExpectedInput->text() : "";
    s.StepsToReproduce = compliment || !appFeedbackStepsInput ? "" : appFeedbackStepsInput->text();
    s.Surface = "desktop_app_preferences";
    s.IncludeSystemInfo = appFeedbackForm.IncludeSystemInfo();
    return s;
}

void Prefs::HandleSendFeedbackClicked() {
    if (appFeedbackForm.SubmitInProgress()) return;
    if (!CanSubmitFeedback()) {
        ShowAppPreferencesStatus("Feedback needs more detail",
                                 appFeedbackForm.IsCompliment()
                                     ? "Tell us what you enjoyed before sending your compliment."
                                     : "Add what happened and what you expected before sending feedback.");
        return;
    }
    if (isActiveAndEnabled()) appFeedbackSubmitRoutine = StartCoroutine(SubmitFeedbackRoutine());
}

engine::Routine Prefs::SubmitFeedbackRoutine() { return appFeedbackForm.Submit(BuildFeedbackSubmission()); }

void Prefs::CompleteFeedbackSubmission(std::optional<VirelFeedbackSubmitResult> result) {
    appFeedbackForm.Complete(std::move(result));
}

void Prefs::OnFeedbackSubmitStarted() {
    ShowAppPreferencesStatus("Sending feedback...", "Submitting your report through the configured feedback service.");
    RefreshFeedbackControls();
}

void Prefs::OnFeedbackSubmitCompleted(const VirelFeedbackSubmitResult& result) {
    appFeedbackSubmitRoutine = {};
    ShowAppPreferencesStatus(result.Title(), result.Details());
    RefreshFeedbackControls();
    if (result.Success() && isActiveAndEnabled())
        appFeedbackStatusDismissRoutine = StartCoroutine(DismissFeedbackSuccessStatusAfterDelay(appFeedbackStatusRevision));
}

engine::Routine Prefs::DismissFeedbackSuccessStatusAfterDelay(int statusRevision) {
    co_await engine::WaitForSecondsRealtime{services::VirelFeedbackService::SuccessNoticeDurationSeconds};
    appFeedbackStatusDismissRoutine = {};
    if (appFeedbackStatusRevision == statusRevision) ClearAppPreferencesStatus();
}

}  // namespace virel::desktop
