/*
 * Runs sign-in and account creation against the cloud authentication service. Start launches a
 * coroutine that checks the interface references, initialises the services and only then wires the
 * buttons, so the later methods can count on both. The sign-up form is built at run time by
 * cloning the sign-in controls, and the clones are tracked so that leaving the form can destroy
 * them. Submitted values are collected into a map, checked locally, and then used to create the
 * account and save a profile without the password. Results and errors are reported through
 * feedback labels.
 */
#include "admin/device/LoginManager.h"

#include <cctype>

#include "admin/shell/AppManager.h"
#include "admin/shell/MainPanels.h"
#include "admin/shell/UIManager.h"
#include "platform/cloud/CloudServices.h"
#include "platform/cloud/PlayerData.h"
#include "platform/engine/Clone.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"

namespace virel::admin {
namespace {

using Content = ui::InputField::ContentType;

// One row of the sign-up form. The key names the cloned object and is also the key under which
// SignUp and CheckSignUp find the value; fromPassword picks the password field instead of the
// username field as the clone's source.
struct SignUpField {
    const char* key;
    Content content;
    const char* placeholder;
    bool fromPassword;
};

// The order here is the order in which the clones are added to the container. Changing a key means
// changing it in CheckSignUp, SignUp and kProfileKeys too.
constexpr SignUpField kFields[] = {
    {"Username", Content::Standard, "Username", false},
    {"FirstName", Content::Name, "First Name", false},
    {"LastName", Content::Name, "Last Name", false},
    {"DateOfBirth", Content::Standard, "MM/DD/YYYY", false},
    {"Email", Content::EmailAddress, "Email", false},
    {"Phone", Content::IntegerNumber, "Phone (10-15 digits)", false},
    {"Password", Content::Password, "Password", true},
    {"ConfirmPassword", Content::Password, "Confirm Password", true},
};

// Pairs of form key and saved profile key. Both password entries are left out, so they never reach
// the saved profile.
constexpr const char* kProfileKeys[][2] = {{"Username", "username"},   {"FirstName", "firstName"},
                                           {"LastName", "lastName"},   {"DateOfBirth", "dateOfBirth"},
                                           {"Email", "email"},         {"Phone", "phone"}};

// An unset label is skipped, so callers can report progress without testing it first.
void SetText(const engine::Ref<ui::Label>& label, std::string text) {
    if (label) label->text = std::move(text);
}

// Rejects days the month does not have. In 2024 February allows 28 + 1 = 29 days; 1900 is
// divisible by 100 but not by 400, so 02/29/1900 fails, while 02/29/2000 passes.
bool IsRealDate(int month, int day, int year) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || month < 1 || month > 12 || day < 1) return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// True for empty text, so a caller that needs content must check the length as well. Characters
// are passed as unsigned char because the std::is... functions are undefined for negative values.
template <class Predicate>
bool AllOf(std::string_view text, Predicate predicate) {
    for (unsigned char c : text)
        if (!predicate(c)) return false;
    return true;
}

// MM/DD/YYYY with month 01-12 and day 00-31, and then a real calendar date.
bool IsDate(std::string_view date) {
    // The size test comes first because the fixed positions read below exist only in a
    // ten-character text.
    if (date.size() != 10 || date[2] != '/' || date[5] != '/') return false;
    for (std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u, 8u, 9u})
        if (!IsDigit(static_cast<unsigned char>(date[i]))) return false;
    // Reads a run of digits already checked above: in "02/29/2024", number(6, 4) builds 2, 20,
    // 202, 2024.
    const auto number = [&](std::size_t at, std::size_t count) {
        int value = 0;
        for (std::size_t i = at; i < at + count; ++i) value = value * 10 + (date[i] - '0');
        return value;
    };
    return IsRealDate(number(0, 2), number(3, 2), number(6, 4));
}

// One "@", no blanks, and a "." with text on both sides in the part after the "@".
bool IsEmail(std::string_view email) {
    const auto at = email.find('@');
    // Refuses a missing "@", one with nothing before it, and a second one.
    if (at == std::string_view::npos || at == 0 || email.find('@', at + 1) != std::string_view::npos) return false;
    if (!AllOf(email, [](unsigned char c) { return !std::isspace(c); })) return false;
    const std::string_view domain = email.substr(at + 1);
    for (std::size_t dot = domain.find('.'); dot != std::string_view::npos; dot = domain.find('.', dot + 1))
        if (dot > 0 && dot + 1 < domain.size()) return true;
    return false;
}

// A missing key reads as an empty string, so a field that was never collected fails its check just
// like one left blank.
std::string Value(const std::map<std::string, std::string>& values, const char* key) {
    auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
}

}  // namespace

// Shortens an error to its first sentence after the first colon: "Login: Wrong password. Try
// again" becomes "Wrong password". Blank input is returned unchanged, a colon at the very end is
// ignored, and a leading dot does not cut the text to nothing.
std::string LoginManager::GetSimpleMessage(std::string_view message) {
    if (engine::text::Trim(message).empty()) return std::string(message);
    std::string text(message);
    const auto colon = text.find(':');
    if (colon != std::string::npos && colon + 1 < text.size()) text = text.substr(colon + 1);
    text = engine::text::Trim(text);
    const auto dot = text.find('.');
    if (dot != std::string::npos && dot > 0) text = text.substr(0, dot);
    return engine::text::Trim(text);
}

// Rebuilds the date from its digits alone, so slashes the user typed or pasted do not matter, and
// digits past the eighth are dropped. previousDigits carries the count between calls to tell
// typing from deleting.
std::string LoginManager::FormatDate(std::string_view text, std::size_t& previousDigits) {
    std::string digits;
    for (unsigned char c : text)
        if (std::isdigit(c) && digits.size() < 8) digits += static_cast<char>(c);
    const std::size_t n = digits.size();
    const bool typing = n >= previousDigits;
    previousDigits = n;
    std::string result = digits;
    // While typing, the first slash appears with the second digit: "1" then "12" gives "12/".
    // After deleting from three digits to two it is left out, giving "12", so that the next
    // backspace can reach the 2.
    if (typing ? n >= 2 : n >= 3) {
        result.insert(2, "/");
        // Position 5 already allows for the first slash: "12345" becomes "12/345" and then
        // "12/34/5".
        if (n >= 5) result.insert(5, "/");
    }
    return result;
}

// Returns the message for the first rule broken, or an empty string when all pass. Lengths are
// counted in bytes.
std::string LoginManager::CheckSignUp(const std::map<std::string, std::string>& values) {
    const std::string user = Value(values, "Username");
    if (user.size() < 3 || user.size() > 20 || !AllOf(user, [](unsigned char c) {
            return std::isalnum(c) || c == '.' || c == '_' || c == '-';
        }))
        return "Username must be 3-20 chars, no spaces.";
    if (Value(values, "FirstName").empty() || Value(values, "LastName").empty()) return "Enter both first and last name.";
    if (!IsDate(Value(values, "DateOfBirth"))) return "Date must be in MM/DD/YYYY.";
    if (!IsEmail(Value(values, "Email"))) return "Invalid email format.";
    const std::string phone = Value(values, "Phone");
    if (phone.size() < 10 || phone.size() > 15 || !AllOf(phone, IsDigit)) return "Phone must be 10-15 digits.";
    const std::string password = Value(values, "Password");
    // Compared before the strength rules, so two different passwords report the mismatch even if
    // both are weak.
    if (password != Value(values, "ConfirmPassword")) return "Passwords do not match.";
    bool upper = false, lower = false, digit = false;
    for (unsigned char c : password) {
        upper |= std::isupper(c) != 0;
        lower |= std::islower(c) != 0;
        digit |= std::isdigit(c) != 0;
    }
    if (password.size() < 8 || !upper || !lower || !digit)
        return "Password needs uppercase, lowercase, number, min 8 chars.";
    return {};
}

void LoginManager::Start() { StartCoroutine(StartUp()); }

// The authentication events are reached through static calls and do not belong to this component,
// so its handlers are taken off by the ids kept in StartUp.
void LoginManager::OnDestroy() {
    cloud::Authentication::SignedIn().Remove(signedInId_);
    cloud::Authentication::SignInFailed().Remove(failedId_);
}

// Each early exit leaves the buttons unwired, which is why the later methods can use the checked
// references. Initialisation is skipped if the services are already up.
engine::Routine LoginManager::StartUp() {
    engine::Debug::Log("LoginManager: Start() called");
    if (!usernameField || !passwordField || !loginButton || !createAccountButton || !feedbackText) {
        engine::Debug::LogError("LoginManager: One or more UI references are not assigned in the inspector.");
        co_return;
    }
    if (!formContainer) {
        engine::Debug::LogError("LoginManager: formContainer is not assigned in the inspector.");
        co_return;
    }
    SetText(feedbackText, "Initializing...");
    if (cloud::CloudServices::State() == cloud::ServicesState::Initialized) {
        engine::Debug::Log("LoginManager: PlexoServices already initialized");
    } else {
        try {
            co_await cloud::CloudServices::InitializeAsync();
            engine::Debug::Log("LoginManager: PlexoServices initialized");
        } catch (const std::exception& e) {
            SetText(feedbackText, std::string("Initialization failed: ") + e.what());
            engine::Debug::LogError(std::string("LoginManager: Initialization exception: ") + e.what());
            co_return;
        }
    }
    SetText(feedbackText, "Sign in.");
    // Existing listeners are dropped first, so a click runs just the action added here.
    loginButton->onClick.RemoveAll();
    loginButton->onClick.Add(*this, [this] { SignIn(); });
    createAccountButton->onClick.RemoveAll();
    createAccountButton->onClick.Add(*this, [this] { ShowSignUpForm(); });
    engine::Debug::Log("LoginManager: Button listeners wired");
    signedInId_ = cloud::Authentication::SignedIn().Add(*this, [this] { OnSignedIn(); });
    failedId_ = cloud::Authentication::SignInFailed().Add(
        *this, [this](const cloud::AuthenticationError& error) { OnSignInFailed(error); });
}

// Does nothing while the sign-up form is open. The user name is trimmed, but the password is taken
// exactly as typed because blanks may belong to it.
void LoginManager::SignIn() {
    engine::Debug::Log("LoginManager: SignIn() called");
    if (isSignUpFormVisible || !usernameField || !passwordField) return;
    std::string user = engine::text::Trim(usernameField->text());
    std::string password = passwordField->text();
    if (user.empty() || password.empty()) {
        SetText(feedbackText, "Please enter both email and password.");
        return;
    }
    SetText(feedbackText, "Signing in...");
    StartCoroutine(SignInRoutine(std::move(user), std::move(password)));
}

// Takes both strings by value: the coroutine can outlive SignIn's locals, so references to them
// could dangle across the await.
engine::Routine LoginManager::SignInRoutine(std::string userName, std::string password) {
    try {
        co_await cloud::Authentication::SignInWithUsernamePasswordAsync(std::move(userName), std::move(password));
        if (cloud::Authentication::IsSignedIn())
            SetText(feedbackText, "Signed in as: " + cloud::Authentication::PlayerId());
    } catch (const cloud::AuthenticationError& e) {
        // Two codes get a fixed wording; the rest show the error's own text. Handlers are tried
        // from the top, so the general std::exception has to stay last.
        switch (e.Code()) {
            case cloud::AuthenticationErrorCode::InvalidParameters:
                SetText(feedbackText, "Email or password format is invalid.");
                break;
            case cloud::AuthenticationErrorCode::InvalidClientUserState:
                SetText(feedbackText, "Cannot sign in right now; try again later.");
                break;
            default: SetText(feedbackText, e.what());
        }
    } catch (const cloud::CloudServicesError& e) {
        SetText(feedbackText, e.what());
    } catch (const std::exception&) {
    }
}

void LoginManager::OnSignedIn() { engine::Debug::Log("LoginManager: OnSignedIn event fired"); }

// Writes to the same label as SignInRoutine, with the message cut down by GetSimpleMessage, and
// then signs out so that no half-finished session is kept.
void LoginManager::OnSignInFailed(const cloud::AuthenticationError& error) {
    engine::Debug::LogWarning(std::string("LoginManager: OnSignInFailed event fired: ") + error.what());
    SetText(feedbackText, GetSimpleMessage(error.what()));
    cloud::Authentication::SignOut(true);
}

// The element type is spelled out because the five pointers have different types, from which a
// bare braced list could not be deduced.
void LoginManager::ShowPanelInputs(bool on) {
    for (engine::Component* c : std::initializer_list<engine::Component*>{
             usernameField.Get(), passwordField.Get(), loginButton.Get(), createAccountButton.Get(), feedbackText.Get()})
        if (c) c->gameObject().SetActive(on);
}

// Works on whatever dynamicObjects holds, so a clone that is not recorded there would outlive the
// form. Entries already destroyed are skipped.
void LoginManager::DestroyForm() {
    for (auto& object : dynamicObjects)
        if (object) engine::Destroy(object.Get());
    dynamicObjects.clear();
    signUpFields.clear();
}

// Clones the create-account button into the form. The clone is recorded before its Button is
// looked up, so it is cleaned up even when null is returned; callers test for that.
ui::Button* LoginManager::CopyButton(const char* name, const char* label) {
    engine::GameObject* copy = engine::Instantiate(&createAccountButton->gameObject(), &formContainer->transform());
    copy->SetName(name);
    copy->SetActive(true);
    dynamicObjects.emplace_back(copy);
    auto* button = copy->GetComponent<ui::Button>();
    // Clears listeners the clone may have brought along, so the new button does not also open the
    // sign-up form.
    if (button) button->onClick.RemoveAll();
    if (auto* text = copy->GetComponentInChildren<ui::Label>(true)) text->text = label;
    return button;
}

// Builds the form from clones and hides the sign-in controls last. A second call while the form is
// open stops at the visibility check, so it cannot add duplicate fields.
void LoginManager::ShowSignUpForm() {
    for (auto& object : objectsToHide)
        if (object) object->SetActive(false);
    engine::Debug::Log("LoginManager: ShowSignUpForm() called");
    if (isSignUpFormVisible || !formContainer) return;
    isSignUpFormVisible = true;
    DestroyForm();
    for (const SignUpField& entry : kFields) {
        ui::InputField* source = entry.fromPassword ? passwordField.Get() : usernameField.Get();
        engine::GameObject* copy = engine::Instantiate(&source->gameObject(), &formContainer->transform());
        copy->SetName(std::string(entry.key) + "Field");
        // The source may be inactive, and its clone would then be inactive too.
        copy->SetActive(true);
        dynamicObjects.emplace_back(copy);
        auto* field = copy->GetComponent<ui::InputField>();
        if (!field) continue;
        field->onValueChanged.RemoveAll();
        if (std::string_view(entry.key) == "DateOfBirth") {
            // Ten characters hold eight digits and two slashes. The digit count restarts because
            // this field begins empty.
            field->characterLimit = 10;
            dateDigits_ = 0;
            engine::Ref<ui::InputField> ref(field);
            field->onValueChanged.Add(*this, [this, ref](const std::string& text) {
                const std::string formatted = FormatDate(text, dateDigits_);
                if (ref && formatted != text) {
                    // Setting the text with a notification would run this handler again with an
                    // unchanged digit count, which FormatDate treats as typing. A slash just
                    // removed from "12" would then come straight back.
                    ref->SetTextWithoutNotify(formatted);
                    ref->SetCaretPosition(static_cast<int>(formatted.size()));
                }
            });
        }
        // The clone can carry text already entered in the sign-in field, so it is emptied, without
        // waking the handler added above.
        field->SetTextWithoutNotify("");
        field->contentType = entry.content;
        if (auto* placeholder = dynamic_cast<ui::Label*>(field->placeholder.Get())) placeholder->text = entry.placeholder;
        signUpFields[entry.key] = engine::Ref<ui::InputField>(field);
    }
    signUpButton = engine::Ref<ui::Button>(CopyButton("SignUpButton", "Sign Up"));
    if (signUpButton) signUpButton->onClick.Add(*this, [this] { SignUp(); });
    backButton = engine::Ref<ui::Button>(CopyButton("BackButton", "Back"));
    if (backButton) backButton->onClick.Add(*this, [this] { HideSignUpForm(); });
    engine::GameObject* feedback = engine::Instantiate(&feedbackText->gameObject(), &formContainer->transform());
    feedback->SetName("SignUpFeedbackText");
    feedback->SetActive(true);
    dynamicObjects.emplace_back(feedback);
    signUpFeedbackText = engine::Ref<ui::Label>(feedback->GetComponent<ui::Label>());
    SetText(signUpFeedbackText, "");
    engine::Debug::Log("LoginManager: Sign-up form created");
    ShowPanelInputs(false);
}

// Undoes ShowSignUpForm. Clearing the flag is what lets SignIn work again and the form be opened
// anew, with fresh, empty fields.
void LoginManager::HideSignUpForm() {
    for (auto& object : objectsToHide)
        if (object) object->SetActive(true);
    SetText(feedbackText, "Sign in.");
    engine::Debug::Log("LoginManager: HideSignUpForm() called");
    DestroyForm();
    isSignUpFormVisible = false;
    ShowPanelInputs(true);
}

void LoginManager::SignUp() {
    engine::Debug::Log("LoginManager: SignUp() called");
    SetText(signUpFeedbackText, "");
    std::map<std::string, std::string> values;
    for (const auto& [key, field] : signUpFields) {
        if (!field) continue;
        // Passwords are kept untrimmed, as in SignIn; trimming here would store a different
        // password from the one later sent at sign-in.
        const bool password = key == "Password" || key == "ConfirmPassword";
        values[key] = password ? field->text() : engine::text::Trim(field->text());
    }
    // Local checks run before anything is sent. On a problem the form stays as it is, with the
    // entered values, so the user can correct them.
    if (std::string problem = CheckSignUp(values); !problem.empty()) {
        SetText(signUpFeedbackText, std::move(problem));
        return;
    }
    std::map<std::string, std::string> profile;
    // Copies the form values over to their saved names, for example "FirstName" to "firstName".
    for (const auto& [field, key] : kProfileKeys) profile[key] = values[field];
    SetText(signUpFeedbackText, "Creating account...");
    StartCoroutine(SignUpRoutine(values["Username"], values["Password"], std::move(profile)));
}

// Creates the account first and saves the profile second, as the data belongs to the new player.
// Arguments are owned by the coroutine because SignUp's maps are gone once it returns.
engine::Routine LoginManager::SignUpRoutine(std::string userName, std::string password,
                                            std::map<std::string, std::string> profile) {
    try {
        // The user name is copied rather than moved because the success log still needs it; the
        // password has no later use.
        co_await cloud::Authentication::SignUpWithUsernamePasswordAsync(userName, std::move(password));
        co_await cloud::PlayerData::SaveAllAsync(std::move(profile));
    } catch (const std::exception& e) {
        // A failure in either step ends here: the error is shown on the form, the session is
        // signed out, and the panel change below is not reached.
        SetText(signUpFeedbackText, std::string("Error: ") + e.what());
        engine::Debug::LogWarning(std::string("LoginManager: SignUp exception: ") + e.what());
        cloud::Authentication::SignOut(true);
        co_return;
    }
    SetText(signUpFeedbackText, "Account created & signed in!");
    engine::Debug::Log("LoginManager: SignUp successful for " + engine::LogSafe(userName));
    // Moves the app on to its signed-in view. The manager, the current panel and the scents object
    // are each optional, and a missing one is skipped.
    if (AppManager* app = AppManager::Instance())
        if (MainPanelTransitioner* panel = app->appStateMachine.currentHomePanel.Get()) panel->AnimateForward();
    if (UIManager* ui = UIManager::Instance())
        if (ui->MyScents) ui->MyScents->SetActive(true);
}

}  // namespace virel::admin
