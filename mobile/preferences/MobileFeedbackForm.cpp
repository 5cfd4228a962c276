/*
 * Builds the feedback form on the app preferences page and takes a report from typing to the
 * result message. The selected kind, severity, drafts and sending state live in feedbackForm_, so
 * the controls can be thrown away and rebuilt without losing input. Edits and taps change that
 * object, and RefreshFeedbackControls then repaints from it. Sending runs as a coroutine on the
 * owner: the started and completed handlers show the status, and a success message is cleared by a
 * second timed coroutine. Both coroutines are stopped when the view is disabled.
 */
#include <algorithm>

#include "mobile/preferences/MobilePreferencesRuntimeView.h"
#include "notifications/panel/VirelNotificationFeedbackContext.h"
#include "platform/engine/Text.h"
#include "platform/ui/controls/InputField.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/style/TypeScale.h"
#include "services/feedback/VirelFeedbackService.h"

namespace virel::mobile {

using View = MainMobileFlowController::MobilePreferencesRuntimeView;
using services::VirelFeedbackSubmitResult;

using services::VirelFeedbackForm;
using Draft = services::VirelFeedbackText;

// ---- labels ----

std::string View::BuildFeedbackTypeLabel() const { return VirelFeedbackForm::KindLabel(feedbackForm_.Kind()); }

// The button wording depends on the kind of feedback. RefreshFeedbackControls applies it whenever
// no send is running, replacing the fixed text the button is built with.
std::string View::BuildFeedbackSubmitLabel() const {
    return VirelFeedbackForm::SubmitButtonLabel(feedbackForm_.Kind());
}

std::string View::BuildFeedbackSeverityLabel() const {
    return VirelFeedbackForm::SeverityLabel(feedbackForm_.Severity());
}

// ---- section ----

float View::AddFeedbackSection(ui::RectTransform* parent, float y) {
    // The kind decides the layout at build time: a compliment has no severity row, so its card is
    // 620 high instead of 689. A change of kind to or from a compliment therefore needs a rebuild
    // and not just a repaint.
    const bool compliment = feedbackForm_.IsCompliment();
    const float f = InnerContentWidth();
    AddAppSectionLabel(parent, y, "SEND FEEDBACK");
    auto* card = AddCard(parent, "Send Feedback Card", 0, y + 43, contentWidth_, compliment ? 620 : 689, 12);
    // Positions are worked out by hand with gaps of 8: 16 + 68 + 8 = 92, then 92 + 90 + 8 = 190.
    // The fourth pill goes on a second line at 68, which is 16 below the first.
    AddFeedbackTypePill(card, MobileFeedbackType::Bug, "Bug", 16, 20, 68);
    AddFeedbackTypePill(card, MobileFeedbackType::Feature, "Feature", 92, 20, 90);
    AddFeedbackTypePill(card, MobileFeedbackType::Feedback, "Feedback", 190, 20, 103);
    AddFeedbackTypePill(card, MobileFeedbackType::Compliment, "Compliment", 16, 68, 115);
    // Drops the references to the previous fields and counters before new ones are made, so
    // nothing can read text from the old form through them.
    feedbackWhatHappenedInput_.Reset();
    feedbackStepsInput_.Reset();
    feedbackWhatCounterText_.Reset();
    feedbackStepsCounterText_.Reset();
    // These are the positions for a compliment, and the branch below replaces them for the other
    // kinds. In both layouts the checkbox row starts 314 below the first text area: 110 + 314 =
    // 424 and 188 + 314 = 502.
    float firstY = 110, systemY = 424, sendY = 547;
    Draft whatDraft = Draft::ComplimentEnjoyed;
    Draft additionalDraft = Draft::ComplimentAdditional;
    if (!compliment) {
        auto* severity = AddText(card, "Severity Label", "Severity", MobileTypographyWeight::Regular, 16, 110, 120, 16,
                                 ui::type::Detail, TextTertiaryColor);
        (void)severity;
        // Four buttons and three gaps of 8 fill the inner width: 304 gives 70 each at a step of
        // 78. Below a width of 256 the floor of 58 takes over.
        const float b = std::max(58.0f, (f - 24) * 0.25f);
        const MobileFeedbackSeverity order[] = {MobileFeedbackSeverity::Low, MobileFeedbackSeverity::Medium,
                                                MobileFeedbackSeverity::High, MobileFeedbackSeverity::Critical};
        const char* labels[] = {"Low", "Medium", "High", "Critical"};
        // The two arrays are read by the same index, so a severity and its label must keep the
        // same place in both.
        for (int i = 0; i < 4; ++i) AddFeedbackSeverityButton(card, order[i], labels[i], 16 + i * (b + 8), 134, b);
        firstY = 188;
        systemY = 502;
        sendY = 616;
        whatDraft = Draft::WhatHappened;
        additionalDraft = Draft::Steps;
    }
    auto counter = [&](const char* name, float cy) {
        auto* label = AddText(card, name, "0 / 1000", MobileTypographyWeight::Regular, 16, cy, f, 16, ui::type::Detail,
                              TextTertiaryColor);
        return label;
    };
    // The draft slot is captured by value and fixed for this build. Compliments write to their own
    // two slots and the other three kinds share another pair. A bug text therefore carries over to
    // a feature request, while a switch to a compliment and back brings it back unchanged.
    feedbackWhatHappenedInput_ = AddFeedbackTextArea(
        card, compliment ? "What did you enjoy?*" : "What happened?*",
        compliment ? "Tell us what you enjoyed..." : "A brief description of the issue...", 16, firstY, f, 123,
        [this, whatDraft](const std::string& text) { feedbackForm_.Draft(whatDraft) = text; });
    feedbackWhatCounterText_ = counter(compliment ? "What Did You Enjoy Counter" : "What Happened Counter", firstY + 129);
    feedbackStepsInput_ = AddFeedbackTextArea(
        card, compliment ? "Anything else? (optional)" : "Steps to reproduce*",
        compliment ? "Share any additional thoughts..." : "1. Open the app\n2. Navigate to...", 16, firstY + 165, f, 123,
        [this, additionalDraft](const std::string& text) { feedbackForm_.Draft(additionalDraft) = text; });
    feedbackStepsCounterText_ = counter(compliment ? "Anything Else Counter" : "Steps Counter", firstY + 294);
    // Puts the saved drafts back after a rebuild. It is done without notifying because the change
    // handler would call RefreshFeedbackControls here, before the send button and checkbox of this
    // build exist. The counters still read "0 / 1000" until a refresh follows.
    feedbackWhatHappenedInput_->SetTextWithoutNotify(feedbackForm_.Draft(whatDraft));
    feedbackStepsInput_->SetTextWithoutNotify(feedbackForm_.Draft(additionalDraft));
    AddSystemInfoCheckbox(card, systemY,
                          "Includes recent app logs, app/device/connection details, and your Support ID for troubleshooting.");
    auto* send = AddRoundedRect(card, "Send Feedback Button", true, 16, sendY, f, 52, ControlBorderColor, 2);
    feedbackSubmitImage_ = send->gameObject().GetComponent<ui::RoundedImage>();
    feedbackSubmitButton_ = AddButton(send, [this] { HandleSendFeedbackClicked(); });
    // Icon, gap and text are centred as one block of 20 + 8 + 136 = 164. With f at 304 the icon
    // starts at 70 and the text runs from 98 to 234, leaving 70 on the right as well.
    const float g = (f - 164) / 2;
    auto* icon = AddImageIcon(send, "Send Feedback Icon", LoadPreferencesIconSprite("feedback_send"), Vector2(20, 20), ">",
                              g, 16, 20, 20, Color(1, 1, 1, 0), TextTertiaryColor);
    // The graphic to tint sits on the icon's first child. Resetting first makes sure the reference
    // is null, not stale, when there is no child.
    feedbackSubmitIconGraphic_.Reset();
    if (icon->transform().childCount() > 0)
        feedbackSubmitIconGraphic_ = icon->transform().GetChild(0)->gameObject().GetComponent<ui::Graphic>();
    feedbackSubmitText_ = AddText(send, "Send Feedback Text", "Send Bug Report", MobileTypographyWeight::Medium, g + 28,
                                  16, 136, 20, ui::type::Body, TextTertiaryColor);
    feedbackSubmitText_->alignment = ui::TextAlignment::MidlineLeft;
    // Adds 43 for the label and another 43 of space below the card: 43 + 620 + 43 = 706 and 43 +
    // 689 + 43 = 775. A change of card height has to be repeated here.
    return y + (compliment ? 706 : 775);
}

// Adds one type button and stores its image, icon and text by type. Assigning through the index
// operator replaces the entry of an earlier build, so the maps follow the current controls after a
// rebuild.
void View::AddFeedbackTypePill(ui::RectTransform* parent, MobileFeedbackType type, std::string_view label, float x,
                               float y, float width) {
    auto* pill = AddRoundedRect(parent, "Feedback Type " + std::string(label), true, x, y, width, 32, NeutralSoftColor, 16);
    SetOutline(pill, ControlBorderColor, 1);
    feedbackTypeImages_[type] = pill->gameObject().GetComponent<ui::RoundedImage>();
    AddButton(pill, [this, type] { SelectFeedbackType(type); });
    auto* icon = AddImageIcon(pill, "Icon", LoadPreferencesIconSprite(VirelFeedbackForm::KindIconResourceName(type)), Vector2(14, 14), "", 13, 9, 14, 14,
                              Color(1, 1, 1, 0), TextTertiaryColor);
    if (icon->transform().childCount() > 0)
        feedbackTypeIconGraphics_[type] = icon->transform().GetChild(0)->gameObject().GetComponent<ui::Graphic>();
    auto* text = AddText(pill, "Text", label, MobileTypographyWeight::Medium, 33, 8, std::max(20.0f, width - 44), 16,
                         ui::type::Detail, TextTertiaryColor);
    // The pill widths are fixed by hand. Without wrapping, a label slightly too wide runs over its
    // box on one line instead of breaking into a second line that the 16-high box has no room for.
    text->wordWrapping = false;
    text->overflowMode = ui::TextOverflow::Overflow;
    feedbackTypeTexts_[type] = text;
}

// The tap handler passes the severity itself, not an index, so the buttons can be reordered
// freely. Colours set here are the unselected ones, and the selected look comes from
// RefreshFeedbackControls.
void View::AddFeedbackSeverityButton(ui::RectTransform* parent, MobileFeedbackSeverity severity, std::string_view label,
                                     float x, float y, float width) {
    auto* button = AddRoundedRect(parent, "Severity " + std::string(label), true, x, y, width, 37, NeutralSoftColor, 2);
    SetOutline(button, ControlBorderColor, 1);
    feedbackSeverityImages_[severity] = button->gameObject().GetComponent<ui::RoundedImage>();
    AddButton(button, [this, severity] { SelectFeedbackSeverity(severity); });
    auto* text = AddText(button, "Text", label, MobileTypographyWeight::Medium, 0, 10, width, 17, ui::type::Detail,
                         TextTertiaryColor);
    text->alignment = ui::TextAlignment::Center;
    feedbackSeverityTexts_[severity] = text;
}

// Builds a caption, a bordered box and a multi-line input in it, and returns the input so that the
// caller can restore the draft. The store function is called with the full text on every change,
// which is how the form object keeps up with typing.
ui::InputField* View::AddFeedbackTextArea(ui::RectTransform* parent, std::string_view label, std::string_view placeholder,
                                          float x, float y, float width, float height,
                                          std::function<void(const std::string&)> store) {
    std::string shown(label);
    // A trailing asterisk marks a required field and is wrapped in a colour tag, so the caption
    // needs rich text switched on. The emptiness check has to come first, as back() on an empty
    // string is undefined. The object names still use the label as passed.
    if (!shown.empty() && shown.back() == '*') shown = shown.substr(0, shown.size() - 1) + "<color=#E12D2D>*</color>";
    auto* caption = AddText(parent, std::string(label) + " Label", shown, MobileTypographyWeight::Regular, x, y, width,
                            18, ui::type::Detail, TextTertiaryColor);
    caption->richText = true;
    caption->alignment = ui::TextAlignment::TopLeft;
    // The height passed in includes the 23 taken by the caption, so 123 leaves a box of 100.
    const float boxHeight = std::max(58.0f, height - 23);
    auto* box = AddRoundedRect(parent, std::string(label) + " Input", true, x, y + 23, width, boxHeight, NeutralSoftColor, 2);
    SetOutline(box, ControlBorderColor, 1);
    auto* field = box->gameObject().AddComponent<ui::InputField>();
    field->lineType = ui::InputField::LineType::MultiLineNewline;
    field->characterLimit = FeedbackCharacterLimit;
    // Turns off the input's own state colouring, leaving the box colour as set here.
    field->transition = ui::Selectable::Transition::None;
    field->targetGraphic = box->gameObject().GetComponent<ui::RoundedImage>();
    auto* viewport = NewRect("Text Viewport", box);
    SetTopLeft(viewport, 13, 11, std::max(1.0f, width - 26), std::max(1.0f, boxHeight - 22));
    // The mask clips to the viewport, which is needed because the typed text uses Overflow and can
    // grow past the box.
    viewport->gameObject().AddComponent<ui::RectMask>();
    auto makeArea = [&](const char* areaName, const char* labelName, std::string_view text, Color colour,
                        ui::TextOverflow overflow) {
        auto* area = NewRect(areaName, viewport);
        MobileUiKit::StretchToFill(area);
        auto* l = AddText(area, labelName, text, MobileTypographyWeight::Regular, 0, 0, 1, 1, ui::type::Body, colour);
        MobileUiKit::StretchToFill(ui::RectTransform::Of(l->gameObject()));
        l->alignment = ui::TextAlignment::TopLeft;
        l->wordWrapping = true;
        l->overflowMode = overflow;
        // The labels lie over the box. If they took pointer hits, a tap on the text would not land
        // on the box that carries the input.
        l->raycastTarget = false;
        return l;
    };
    auto* text = makeArea("Text Area", "Text", "", TextPrimaryColor, ui::TextOverflow::Overflow);
    // User input must appear literally. With rich text on, something typed like a tag would be
    // read as formatting and vanish from view.
    text->richText = false;
    auto* hint = makeArea("Placeholder Area", "Placeholder", placeholder, TextTertiaryColor, ui::TextOverflow::Ellipsis);
    field->textComponent = text;
    field->placeholder = hint;
    // The draft is stored before the refresh, so the form object already holds the new text when
    // the controls are repainted. The function is moved into the handler because the field
    // outlives this call.
    field->onValueChanged.Add([this, store = std::move(store)](const std::string& value) {
        store(value);
        RefreshFeedbackControls();
    });
    return field;
}

// The whole row is the tap target, not just the small box. The fill of the box and the visibility
// of the mark are set by RefreshFeedbackControls, which needs the two references stored here.
void View::AddSystemInfoCheckbox(ui::RectTransform* parent, float y, std::string_view detail) {
    const float f = InnerContentWidth();
    auto* row = AddRoundedRect(parent, "Include System Information Row", true, 16, y, f, 96, AccentSoftColor, 2);
    SetOutline(row, SystemInfoBorderColor, 1);
    AddButton(row, [this] { ToggleFeedbackSystemInfo(); });
    auto* box = AddRoundedRect(row, "Checkbox Outline", false, 13, 15, 14, 14, SurfaceColor, 1);
    SetOutline(box, TextPrimaryColor, 1);
    feedbackSystemInfoCheckboxImage_ = box->gameObject().GetComponent<ui::RoundedImage>();
    auto* mark = AddImageIcon(box, "Checkmark", LoadPreferencesIconSprite("check_mark"), Vector2(10, 10), "", 0, 0, 14, 14,
                              Color(1, 1, 1, 0), Color::white);
    feedbackSystemInfoCheckMark_ = &mark->gameObject();
    // The text starts at 39, so f - 52 leaves a margin of 13 on the right, the same as left of the
    // checkbox.
    const float w = std::max(160.0f, f - 52);
    AddText(row, "Title", "Include system information", MobileTypographyWeight::Medium, 39, 13, w, 20, ui::type::Body,
            TextPrimaryColor);
    auto* text = AddText(row, "Detail", detail, MobileTypographyWeight::Regular, 39, 36, w, 48, ui::type::Detail,
                         TextTertiaryColor);
    text->overflowMode = ui::TextOverflow::Overflow;
    text->maxVisibleLines = 3;
}

// ---- state ----

int View::CountInputCharacters(const ui::InputField* field) {
    // Counts code points, not bytes, so an accented letter stored as one code point counts once
    // even if it takes two bytes. The result is capped at FeedbackCharacterLimit. The "/ 1000" in
    // the counter texts is a separate literal, so a new limit means changing those as well.
    if (!field || field->text().empty()) return 0;
    return static_cast<int>(std::min<std::size_t>(engine::text::CodePointLength(field->text()), FeedbackCharacterLimit));
}

// The form object decides what is required for the current kind. This passes it the text now in
// the fields, and a field that does not exist counts as empty.
bool View::CanSubmitFeedback() const {
    const auto* what = feedbackWhatHappenedInput_.Get();
    const auto* steps = feedbackStepsInput_.Get();
    return feedbackForm_.CanSubmit(what ? what->text() : "", steps ? steps->text() : "");
}

// Takes a snapshot of the form. The second text area means different things by kind: for a
// compliment it goes into ExpectedBehavior, otherwise into StepsToReproduce. Severity is filled in
// only for the kinds that show the severity row.
services::VirelFeedbackSubmission View::BuildFeedbackSubmission() const {
    services::VirelFeedbackSubmission submission;
    const std::string what = feedbackWhatHappenedInput_ ? feedbackWhatHappenedInput_->text() : std::string();
    const std::string second = feedbackStepsInput_ ? feedbackStepsInput_->text() : std::string();
    submission.FeedbackType = BuildFeedbackTypeLabel();
    submission.Topic = "Mobile App Preferences";
    submission.WhatHappened = what;
    submission.Surface = "mobile_app_preferences";
    submission.IncludeSystemInfo = feedbackForm_.IncludeSystemInfo();
    if (feedbackForm_.IsCompliment()) {
        submission.ExpectedBehavior = second;
    } else {
        submission.Severity = BuildFeedbackSeverityLabel();
        // The form has no field of its own for expected behaviour, so a report with steps gets a
        // sentence pointing to them. If the steps are blank the value stays empty.
        submission.ExpectedBehavior = engine::text::IsBlank(second) ? std::string() : "See steps to reproduce.";
        submission.StepsToReproduce = second;
    }
    return submission;
}

// A tap on the current type stops here and spares a rebuild. Otherwise the kind is set first,
// because AddFeedbackSection reads it to choose the layout and drafts. The refresh comes last,
// since freshly built controls have unselected colours and zero counters.
void View::SelectFeedbackType(MobileFeedbackType type) {
    if (type == feedbackForm_.Kind()) return;
    feedbackForm_.SetKind(type);
    RebuildAppPreferencesContentPreservingScroll();
    RefreshFeedbackControls();
}

// Severity affects only colours, so a repaint is enough and the text fields are left in place.
void View::SelectFeedbackSeverity(MobileFeedbackSeverity severity) {
    feedbackForm_.SetSeverity(severity);
    RefreshFeedbackControls();
}

void View::ToggleFeedbackSystemInfo() {
    feedbackForm_.SetIncludeSystemInfo(!feedbackForm_.IncludeSystemInfo());
    RefreshFeedbackControls();
}

// Takes over a prefill left by a notification, if there is one. The form object is changed before
// the rebuild because the new fields get their text from its drafts. The other order would leave
// the old text on screen.
void View::ApplyPendingNotificationFeedbackPrefill() {
    std::optional<notifications::VirelNotificationFeedbackPrefill> prefill;
    if (!notifications::VirelNotificationFeedbackContext::TryConsume(prefill) || !prefill) return;
    feedbackForm_.ApplyDeviceErrorPrefill(prefill->ErrorCode, prefill->Prompt);
    RebuildAppPreferencesContentPreservingScroll();
    RefreshFeedbackControls();
}

// Repaints every form control from feedbackForm_ and the current field texts. It changes no form
// state, so it can be called after any event. Controls that the current layout lacks are skipped
// through the null checks.
void View::RefreshFeedbackControls() {
    const MobileFeedbackType feedbackType = feedbackForm_.Kind();
    const MobileFeedbackSeverity feedbackSeverity = feedbackForm_.Severity();
    const bool includeSystemInfo = feedbackForm_.IncludeSystemInfo();
    const bool sending = feedbackForm_.SubmitInProgress();
    for (auto& [type, image] : feedbackTypeImages_) {
        if (!image) continue;
        const bool selected = type == feedbackType;
        image->color = selected ? AccentColor : NeutralSoftColor;
        image->outlineColor = selected ? AccentColor : BorderColor;
        image->outlineWidth = 1;
    }
    for (auto& [type, text] : feedbackTypeTexts_)
        if (text) text->color = type == feedbackType ? Color::white : TextTertiaryColor;
    for (auto& [type, icon] : feedbackTypeIconGraphics_)
        if (icon) icon->color = type == feedbackType ? Color::white : TextTertiaryColor;
    for (auto& [severity, image] : feedbackSeverityImages_) {
        if (!image) continue;
        const bool selected = severity == feedbackSeverity;
        image->color = selected ? SeveritySelectedColor : NeutralSoftColor;
        image->outlineColor = selected ? SeveritySelectedColor : ControlBorderColor;
        image->outlineWidth = 1;
    }
    for (auto& [severity, text] : feedbackSeverityTexts_)
        if (text) text->color = severity == feedbackSeverity ? Color::white : TextTertiaryColor;
    SetText(feedbackWhatCounterText_.Get(),
            std::to_string(CountInputCharacters(feedbackWhatHappenedInput_.Get())) + " / 1000");
    SetText(feedbackStepsCounterText_.Get(), std::to_string(CountInputCharacters(feedbackStepsInput_.Get())) + " / 1000");
    // One flag drives the button, its fill, text and icon together, so they cannot disagree. It is
    // false while a send is running, even if the fields are complete.
    const bool sendable = CanSubmitFeedback() && !sending;
    if (auto* button = feedbackSubmitButton_.Get()) button->SetInteractable(sendable);
    if (auto* image = feedbackSubmitImage_.Get()) {
        image->color = sendable ? AccentColor : ControlBorderColor;
        image->outlineWidth = 0;
    }
    SetText(feedbackSubmitText_.Get(), sending ? "Sending..." : BuildFeedbackSubmitLabel());
    if (auto* text = feedbackSubmitText_.Get()) text->color = sendable ? Color::white : TextTertiaryColor;
    if (auto* icon = feedbackSubmitIconGraphic_.Get()) icon->color = sendable ? Color::white : TextTertiaryColor;
    if (auto* box = feedbackSystemInfoCheckboxImage_.Get()) {
        box->color = includeSystemInfo ? AccentColor : SurfaceColor;
        box->outlineColor = includeSystemInfo ? AccentColor : TextTertiaryColor;
        box->outlineWidth = 1;
    }
    // Comparing with the current state avoids a needless activation change, as this method runs on
    // every keystroke.
    if (auto* mark = feedbackSystemInfoCheckMark_.Get())
        if (mark->activeSelf() != includeSystemInfo)
            mark->SetActive(includeSystemInfo);
}

// ---- submission ----

void View::HandleSendFeedbackClicked() {
    // A second tap during a send is dropped here without a message, so a running submission is not
    // started twice. The completeness check is repeated although the button is disabled in that
    // state, and it explains what is needed.
    if (feedbackForm_.SubmitInProgress()) return;
    if (!CanSubmitFeedback()) {
        ShowAppStatus(feedbackForm_.IsCompliment()
                          ? "Tell us what you enjoyed before sending your compliment."
                          : "Add what happened and the steps to reproduce before sending feedback.");
        return;
    }
    // The owner has to be able to run coroutines before ownerRef_ is used on the next line. The
    // returned handle is kept so that disabling the view can stop the send.
    if (!OwnerCanRun()) return;
    feedbackSubmitRoutine_ = ownerRef_->StartCoroutine(SubmitFeedbackRoutine());
}

// This is a plain function that returns the form's routine, not a coroutine itself. The submission
// is therefore built at once, during the tap, and later typing does not alter what is sent.
engine::Routine View::SubmitFeedbackRoutine() { return feedbackForm_.Submit(BuildFeedbackSubmission()); }

void View::CompleteFeedbackSubmission(const std::optional<VirelFeedbackSubmitResult>& result) {
    feedbackForm_.Complete(result);
}

// The refresh is what shows "Sending..." and disables the button, provided the form already
// reports a submission in progress.
void View::OnFeedbackSubmitStarted() {
    ShowAppStatus("Sending feedback...");
    RefreshFeedbackControls();
}

// Clears the handle first, since the send is over and there is nothing left to stop. The controls
// are then repainted so that the button leaves its sending state.
void View::OnFeedbackSubmitCompleted(const VirelFeedbackSubmitResult& result) {
    feedbackSubmitRoutine_ = {};
    ShowAppStatus(result.Title() + ": " + result.Details());
    RefreshFeedbackControls();
    // The status line lies under the form, below the fold: bring it into view so the result is seen.
    ScrollAppPreferencesToEnd();
    // Only a success is dismissed by timer, so a failure stays readable. The revision is passed
    // after the message has been shown and identifies the status that the timer may clear.
    if (result.Success() && OwnerCanRun())
        feedbackStatusDismissRoutine_ = ownerRef_->StartCoroutine(DismissFeedbackSuccessStatusAfterDelay(feedbackStatusRevision_));
}

// Waits in real time, so a changed time scale does not affect how long the message stays. If the
// timer started with revision 7 and the counter is at 8 when it wakes, it leaves the status line
// alone.
engine::Routine View::DismissFeedbackSuccessStatusAfterDelay(int revision) {
    co_await engine::WaitForSecondsRealtime{FeedbackSuccessVisibleSeconds};
    // The handle is cleared before the revision check so that both exits leave it empty.
    // ResetActiveFeedbackSubmitForDisable reads it to tell whether a dismissal is still pending.
    feedbackStatusDismissRoutine_ = {};
    if (feedbackStatusRevision_ != revision) co_return;
    ++feedbackStatusRevision_;
    SetText(appStatusText_.Get(), "");
}

void View::CancelFeedbackStatusDismissal() { StopOwnerRoutine(feedbackStatusDismissRoutine_); }

void View::ResetActiveFeedbackSubmitForDisable() {
    // A stopped routine will not get as far as reporting a result. The form object is therefore
    // told separately to give up the submission, after the routine has been stopped.
    StopOwnerRoutine(feedbackSubmitRoutine_);
    feedbackForm_.Abandon();
    // Has to be read before the cancel call, which works on the same handle.
    const bool dismissalPending = static_cast<bool>(feedbackStatusDismissRoutine_);
    CancelFeedbackStatusDismissal();
    // With the timer gone, nothing else here would remove the success message, so it is cleared
    // right away. The revision moves on as it does when the timer ends normally. A failure message
    // has no timer and is left as it is.
    if (dismissalPending) {
        ++feedbackStatusRevision_;
        SetText(appStatusText_.Get(), "");
    }
}

}  // namespace virel::mobile
