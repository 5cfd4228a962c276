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

std::string FaultTypeName(const std::exception_ptr& error) {
    if (!error) return "Unknown";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return engine::ExceptionTypeName(e);
    } catch (...) {
        return "Unknown";
    }
}

std::string StatusName(services::VirelFeedbackSubmitStatus status) {
    switch (status) {
        case services::VirelFeedbackSubmitStatus::Submitted: return "Submitted";
        case services::VirelFeedbackSubmitStatus::Invalid: return "Invalid";
        case services::VirelFeedbackSubmitStatus::NotConfigured: return "NotConfigured";
        case services::VirelFeedbackSubmitStatus::Failed: return "Failed";
    }
    return "Failed";
}

}  // namespace

// ---- labels ----

std::string Prefs::BuildFeedbackTypeLabel(AppFeedbackType type) {
    switch (type) {
        case AppFeedbackType::FeatureRequest: return "Feature Request";
        case AppFeedbackType::GeneralFeedback: return "General Feedback";
        case AppFeedbackType::Compliment: return "Compliment";
        default: return "Bug Report";
    }
}

std::string Prefs::BuildFeedbackSeverityLabel(AppFeedbackSeverity severity) {
    switch (severity) {
        case AppFeedbackSeverity::Low: return "Low";
        case AppFeedbackSeverity::High: return "High";
        case AppFeedbackSeverity::Critical: return "Critical";
        default: return "Medium";
    }
}

std::string Prefs::BuildSendFeedbackButtonLabel(AppFeedbackType type) {
    switch (type) {
        case AppFeedbackType::FeatureRequest: return "Send Feature Request";
        case AppFeedbackType::GeneralFeedback: return "Send Feedback";
        case AppFeedbackType::Compliment: return "Send Compliment";
        default: return "Send Bug Report";
    }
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
    binding.IsSelected = [this, severity] { return appFeedbackSeverity == severity; };
    binding.Select = [this, severity] { appFeedbackSeverity = severity; };
    choiceBindings.push_back(std::move(binding));
    button->onClick.Add(*this, [this, severity] {
        appFeedbackSeverity = severity;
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

void Prefs::ConfigureFeedbackInput(ui::InputField* input, const std::string& draft, std::string* store) {
    if (!input) return;
    input->SetTextWithoutNotify(draft);
    input->onValueChanged.Add(*this, [this, store](const std::string& value) {
        *store = value;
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
                                           [this] { return includeFeedbackSystemInfo; },
                                           [this](bool on) { includeFeedbackSystemInfo = on; }});
    button->onClick.Add(*this, [this] {
        includeFeedbackSystemInfo = !includeFeedbackSystemInfo;
        Refresh();
    });
}

// ---- the section ----

float Prefs::AddSendFeedbackSection(engine::Transform* parent, float y) {
    const float h = AddSectionHeader(parent, y, "Send Feedback",
                                     "Help us improve Virel by sharing your thoughts, reporting issues, or requesting "
                                     "new features");
    const bool compliment = appFeedbackType == AppFeedbackType::Compliment;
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
                          [this, type] { return appFeedbackType == type; }, [this, type] { SelectFeedbackType(type); },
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
        ConfigureFeedbackInput(appFeedbackHappenedInput.Get(), appComplimentEnjoyedDraft, &appComplimentEnjoyedDraft);
        ConfigureFeedbackInput(appFeedbackExpectedInput.Get(), appComplimentAdditionalDraft, &appComplimentAdditionalDraft);
    } else {
        appFeedbackHappenedInput = AddFeedbackTextArea(f, "What happened? *", "Describe the issue you encountered...", 0,
                                                       413, 760, 93);
        appFeedbackExpectedInput = AddFeedbackTextArea(f, "What did you expect to happen? *",
                                                       "What should have happened instead...", 0, 550, 760, 71);
        appFeedbackStepsInput = AddFeedbackTextArea(f, "Steps to reproduce (optional)",
                                                    "1. Go to...\n2. Click on...\n3. Notice that...", 0, 665, 760, 93);
        ConfigureFeedbackInput(appFeedbackHappenedInput.Get(), appFeedbackHappenedDraft, &appFeedbackHappenedDraft);
        ConfigureFeedbackInput(appFeedbackExpectedInput.Get(), appFeedbackExpectedDraft, &appFeedbackExpectedDraft);
        ConfigureFeedbackInput(appFeedbackStepsInput.Get(), appFeedbackStepsDraft, &appFeedbackStepsDraft);
    }
    const float bottom = compliment ? 489 : 778;
    AddFeedbackSystemInfoCheckboxRow(f, bottom);
    AddAppPreferencesStatusNotice(f, bottom + kFeedbackNoticeOffset);

    ui::Button* send = CreateSmallButton(f, "Send Feedback Button", BuildSendFeedbackButtonLabel(appFeedbackType), 593,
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
    if (type == appFeedbackType) return;
    appFeedbackTopics.erase(type == AppFeedbackType::Compliment ? "Crashes / Freezes" : "Device Experience");
    appFeedbackType = type;
    RebuildLayoutPreservingScroll();
}

void Prefs::ToggleFeedbackTopic(const std::string& label) {
    if (!appFeedbackTopics.erase(label)) appFeedbackTopics.insert(label);
}

bool Prefs::CanSubmitFeedback() const {
    const ui::InputField* first = appFeedbackHappenedInput.Get();
    if (!first || text::IsBlank(first->text())) return false;
    if (appFeedbackType == AppFeedbackType::Compliment) return true;
    const ui::InputField* second = appFeedbackExpectedInput.Get();
    return second && !text::IsBlank(second->text());
}

void Prefs::RefreshFeedbackControls() {
    ui::Button* button = appFeedbackSubmitButton.Get();
    if (!button) return;
    const bool enabled = !appFeedbackSubmitInProgress && CanSubmitFeedback();
    SetText(appFeedbackSubmitLabelText.Get(),
            appFeedbackSubmitInProgress ? "Sending..." : BuildSendFeedbackButtonLabel(appFeedbackType));
    button->SetInteractable(enabled);
    StyleButton(button, ButtonRole::Primary);
}

// ---- sending ----

services::VirelFeedbackSubmission Prefs::BuildFeedbackSubmission() const {
    services::VirelFeedbackSubmission s;
    const bool compliment = appFeedbackType == AppFeedbackType::Compliment;
    s.FeedbackType = BuildFeedbackTypeLabel(appFeedbackType);
    s.Severity = compliment ? "" : BuildFeedbackSeverityLabel(appFeedbackSeverity);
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
    s.IncludeSystemInfo = includeFeedbackSystemInfo;
    return s;
}

void Prefs::HandleSendFeedbackClicked() {
    if (appFeedbackSubmitInProgress) return;
    if (!CanSubmitFeedback()) {
        ShowAppPreferencesStatus("Feedback needs more detail",
                                 appFeedbackType == AppFeedbackType::Compliment
                                     ? "Tell us what you enjoyed before sending your compliment."
                                     : "Add what happened and what you expected before sending feedback.");
        return;
    }
    if (isActiveAndEnabled()) appFeedbackSubmitRoutine = StartCoroutine(SubmitFeedbackRoutine());
}

engine::Routine Prefs::SubmitFeedbackRoutine() {
    appFeedbackSubmitInProgress = true;
    ShowAppPreferencesStatus("Sending feedback...", "Submitting your report through the configured feedback service.");
    RefreshFeedbackControls();
    // Held outside the frame's temporaries: awaited expressions are kept in named variables.
    auto task = std::make_shared<std::optional<engine::Task<VirelFeedbackSubmitResult>>>();
    try {
        *task = services::VirelFeedbackService::SubmitAsync(BuildFeedbackSubmission());
    } catch (const std::exception& e) {
        engine::Debug::LogWarning("[DesktopPreferencesController] Feedback submit could not start. exception=" +
                                      engine::ExceptionTypeName(e),
                                  this);
    }
    if (!*task) {
        CompleteFeedbackSubmission(VirelFeedbackSubmitResult::Failed("The feedback service could not start."));
        co_return;
    }
    engine::WaitUntil finished{[task] { return (*task)->IsCompleted(); }};
    co_await std::move(finished);
    const engine::Task<VirelFeedbackSubmitResult>& done = **task;
    if (!done.IsCompletedSuccessfully()) {
        engine::Debug::LogWarning("[DesktopPreferencesController] Feedback submit failed. exception=" +
                                      FaultTypeName(done.Exception()),
                                  this);
        CompleteFeedbackSubmission(VirelFeedbackSubmitResult::Failed("The feedback service could not submit the report."));
        co_return;
    }
    CompleteFeedbackSubmission(done.Result());
}

void Prefs::CompleteFeedbackSubmission(std::optional<VirelFeedbackSubmitResult> result) {
    if (!result) result = VirelFeedbackSubmitResult::Failed("The feedback service returned no result. Try again later.");
    appFeedbackSubmitInProgress = false;
    appFeedbackSubmitRoutine = {};
    if (!result->Success())
        engine::Debug::LogWarning("[DesktopPreferencesController] Feedback submit completed without success. status=" +
                                      StatusName(result->Status()),
                                  this);
    ShowAppPreferencesStatus(result->Title(), result->Details());
    RefreshFeedbackControls();
    if (result->Success() && isActiveAndEnabled())
        appFeedbackStatusDismissRoutine = StartCoroutine(DismissFeedbackSuccessStatusAfterDelay(appFeedbackStatusRevision));
}

engine::Routine Prefs::DismissFeedbackSuccessStatusAfterDelay(int statusRevision) {
    co_await engine::WaitForSecondsRealtime{5};
    appFeedbackStatusDismissRoutine = {};
    if (appFeedbackStatusRevision == statusRevision) ClearAppPreferencesStatus();
}

std::string Prefs::GetFeedbackTypeIconResourceName(AppFeedbackType type) {
    switch (type) {
        case AppFeedbackType::BugReport: return "feedback_bug";
        case AppFeedbackType::FeatureRequest: return "feedback_feature";
        case AppFeedbackType::GeneralFeedback: return "feedback_general";
        case AppFeedbackType::Compliment: return "feedback_compliment";
    }
    return {};
}

}  // namespace virel::desktop
