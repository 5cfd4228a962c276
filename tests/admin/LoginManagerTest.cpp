// The account panel against the local cloud backend: the sign-up checks, the date field's
// formatting, sign-in feedback, the profile saved at sign-up, and that the password reaches
// neither the log nor the data folder.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "admin/device/LoginManager.h"
#include "platform/cloud/Authentication.h"
#include "platform/cloud/CloudServices.h"
#include "platform/cloud/PlayerData.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/ui/rect/RectTransform.h"
#include "tests/admin/AdminTestSupport.h"

namespace virel::admin {
namespace {

namespace fs = std::filesystem;
// Meets the sign-up password rule with room to spare: F and W are uppercase, there is one digit,
// and it has 11 characters. The weak passwords tried below are variants of it, and the log and
// file searches look for exactly this text.
constexpr const char* kPassword = "Forest1Walk";

TEST(LoginManagerChecks, SimpleMessageKeepsThePartBetweenColonAndFullStop) {
    // The kept part starts after the first colon and the space behind it and ends at the full
    // stop, so "a: b: c. d" gives "b: c". A text without both a colon and something after it comes
    // back whole, blanks included.
    const std::pair<const char*, const char*> cases[] = {
        {"Sign in failed: bad request. Try again", "bad request"},
        {"", ""},
        {"   ", "   "},
        {"no colon here", "no colon here"},
        {"ends with colon:", "ends with colon:"},
        {".leading dot kept", ".leading dot kept"},
        {"a: b: c. d", "b: c"},
    };
    for (const auto& [message, simple] : cases) EXPECT_EQ(LoginManager::GetSimpleMessage(message), simple) << message;
}

TEST(LoginManagerChecks, TheDateFieldFormatsAsDigitsAreTypedAndDeleted) {
    // Carries the digit count from one FormatDate call to the next. By comparing it with the new
    // count the formatter can tell typing from deleting, so one variable has to serve a whole
    // editing sequence.
    std::size_t digits = 0;
    std::string text;
    // Each pass appends one character to the text already formatted, as typing into the field
    // would: after "12" the text is "12/", and the next digit makes it "12/3".
    for (char c : std::string("12311990")) text = LoginManager::FormatDate(text + c, digits);
    EXPECT_EQ(text, "12/31/1990");
    // A date holds eight digits; a ninth is dropped and the text stays as it was.
    EXPECT_EQ(LoginManager::FormatDate(text + "7", digits), "12/31/1990");
    // Deleting back to two digits leaves no slash behind; typing the second digit adds it.
    for (std::string deleted : {"12/31/199", "12/31/19", "12/31/1", "12/31", "12/3", "12/"})
        text = LoginManager::FormatDate(deleted, digits);
    // The last deletion passes "12/", which has two digits where the call before had three. The
    // count went down, so the slash goes too; if it were put back, the user could never delete
    // past it.
    EXPECT_EQ(text, "12");
    // Zero stands for an empty field, so the same "12" that was left bare after a deletion now
    // counts as typed and gains its slash.
    digits = 0;
    EXPECT_EQ(LoginManager::FormatDate("1", digits), "1");
    EXPECT_EQ(LoginManager::FormatDate("12", digits), "12/");
    // Characters other than digits are dropped before formatting: "a1b2c3" leaves 123, shown as
    // "12/3".
    EXPECT_EQ(LoginManager::FormatDate("a1b2c3", digits), "12/3");
}

TEST(LoginManagerChecks, SignUpChecksReportTheFirstFailure) {
    // Several values sit on the edge of what is allowed: a three-character user name, a 15-digit
    // phone number and the leap day of 2000. Every case below changes a copy of this map, so the
    // message can come only from the changed value.
    const std::map<std::string, std::string> good{
        {"Username", "a.b"},          {"FirstName", "Ana"},         {"LastName", "Kroll"},
        {"DateOfBirth", "02/29/2000"}, {"Email", "ana@example.org"}, {"Phone", "123456789012345"},
        {"Password", kPassword},      {"ConfirmPassword", kPassword}};
    EXPECT_EQ(LoginManager::CheckSignUp(good), "");
    // The lengths lie one step outside the limits: user names of 2 and 21 characters, phone
    // numbers of 9 and 16 digits. 02/29/2001 has the right shape but names a day that year did not
    // have, so checking the pattern alone would let it through.
    const struct {
        const char* key;
        const char* value;
        const char* message;
    } cases[] = {
        {"Username", "ab", "Username must be 3-20 chars, no spaces."},
        {"Username", "a2345678901234567890x", "Username must be 3-20 chars, no spaces."},
        {"Username", "an a", "Username must be 3-20 chars, no spaces."},
        {"LastName", "", "Enter both first and last name."},
        {"DateOfBirth", "02/30/2001", "Date must be in MM/DD/YYYY."},
        {"DateOfBirth", "02/29/2001", "Date must be in MM/DD/YYYY."},
        {"DateOfBirth", "2001-02-03", "Date must be in MM/DD/YYYY."},
        {"Email", "ana@example", "Invalid email format."},
        {"Email", "a na@example.org", "Invalid email format."},
        {"Phone", "123456789", "Phone must be 10-15 digits."},
        {"Phone", "1234567890123456", "Phone must be 10-15 digits."},
        {"ConfirmPassword", "Forest1Walkx", "Passwords do not match."},
    };
    for (const auto& c : cases) {
        auto values = good;
        values[c.key] = c.value;
        EXPECT_EQ(LoginManager::CheckSignUp(values), c.message) << c.key << "=" << c.value;
    }
    // Each password breaks one rule: no digit, no uppercase, no lowercase, and seven characters
    // instead of eight. Both password fields get the same value, otherwise the mismatch message
    // could be the one reported.
    for (const char* weak : {"ForestWalk", "forest1walk", "FOREST1WALK", "Fore1Wa"}) {
        auto values = good;
        values["Password"] = values["ConfirmPassword"] = weak;
        EXPECT_EQ(LoginManager::CheckSignUp(values), "Password needs uppercase, lowercase, number, min 8 chars.")
            << weak;
    }
}

// Builds the account panel by hand around a LoginManager. The sign-up form is not part of the
// fixture: LoginManager creates it inside formContainer when the create-account button is clicked.
class LoginManagerTest : public testing::AdminTest {
protected:
    // The base SetUp comes first because the panel is built on what it prepares. All references
    // are assigned before Step, so that the first frames run with a complete panel; after them the
    // feedback reads "Sign in."
    void SetUp() override {
        AdminTest::SetUp();
        ui::RectTransform* panel = ui::RectTransform::Create("Account");
        login_ = panel->gameObject().AddComponent<LoginManager>();
        login_->usernameField = engine::Ref<ui::InputField>(Field("UsernameInput", panel));
        login_->passwordField = engine::Ref<ui::InputField>(Field("PasswordInput", panel));
        login_->loginButton = engine::Ref<ui::Button>(MakeButton("LoginButton", panel));
        login_->createAccountButton = engine::Ref<ui::Button>(MakeButton("CreateAccountButton", panel));
        login_->feedbackText = engine::Ref<ui::Label>(
            ui::RectTransform::Create("FeedbackText", panel)->gameObject().AddComponent<ui::TextLabel>());
        login_->formContainer = engine::Ref<engine::GameObject>(&ui::RectTransform::Create("Form", panel)->gameObject());
        Step(3);
    }
    // An input field needs a label for its text and a graphic for its placeholder; both are
    // children of the field's own object.
    static ui::InputField* Field(const char* name, ui::RectTransform* parent) {
        ui::RectTransform* root = ui::RectTransform::Create(name, parent);
        auto* field = root->gameObject().AddComponent<ui::InputField>();
        field->textComponent = engine::Ref<ui::Label>(
            ui::RectTransform::Create("Text", root)->gameObject().AddComponent<ui::TextLabel>());
        field->placeholder = engine::Ref<ui::Graphic>(
            ui::RectTransform::Create("Placeholder", root)->gameObject().AddComponent<ui::TextLabel>());
        return field;
    }
    static ui::Button* MakeButton(const char* name, ui::RectTransform* parent) {
        ui::RectTransform* root = ui::RectTransform::Create(name, parent);
        ui::RectTransform::Create("Label", root)->gameObject().AddComponent<ui::TextLabel>();
        return root->gameObject().AddComponent<ui::Button>();
    }
    std::string Feedback() const { return login_->feedbackText->text; }
    // The fixture never assigns signUpFeedbackText, so read it only after the form has been
    // opened.
    std::string FormFeedback() const { return login_->signUpFeedbackText->text; }
    // Three frames follow the click so that the backend's answer has reached the feedback label
    // before a test reads it.
    void SignIn(const std::string& user, const std::string& password) {
        login_->usernameField->SetText(user);
        login_->passwordField->SetText(password);
        login_->loginButton->onClick.Raise();
        Step(3);
    }
    // Needs an open form, since signUpFields is looked up by key. The user name is entered with a
    // space on either side, and the tests expect it stored without them.
    void FillForm(const std::string& user) {
        const std::map<std::string, std::string> values{
            {"Username", " " + user + " "}, {"FirstName", "Ana"},          {"LastName", "Kroll"},
            {"Email", "ana@example.org"},   {"Phone", "5551234567"},       {"Password", kPassword},
            {"ConfirmPassword", kPassword}};
        for (const auto& [key, value] : values) login_->signUpFields.at(key)->SetText(value);
        // The date is entered one character at a time because its formatting depends on each
        // single change. The text is read back on every pass, as the field may have added a slash:
        // after "12" it holds "12/".
        for (char c : std::string("12311990")) {
            auto& date = login_->signUpFields.at("DateOfBirth");
            date->SetText(date->text() + c);
        }
    }
    // The order matters: the first click creates the fields that FillForm writes to, and only then
    // is there a sign-up button to raise.
    void SignUp(const std::string& user) {
        login_->createAccountButton->onClick.Raise();
        FillForm(user);
        login_->signUpButton->onClick.Raise();
        Step(3);
    }

    LoginManager* login_ = nullptr;
};

TEST_F(LoginManagerTest, SignUpStoresTheProfileAndNeverThePassword) {
    engine::ScopedLogCapture log;
    EXPECT_EQ(Feedback(), "Sign in.");
    login_->createAccountButton->onClick.Raise();
    ASSERT_TRUE(login_->isSignUpFormVisible);
    EXPECT_EQ(login_->signUpFields.size(), 8u);
    EXPECT_EQ(login_->formContainer->transform().childCount(), 11);
    EXPECT_FALSE(login_->usernameField->gameObject().activeSelf());
    FillForm("ana.k");
    EXPECT_EQ(login_->signUpFields.at("DateOfBirth")->text(), "12/31/1990");
    login_->signUpButton->onClick.Raise();
    Step(3);
    EXPECT_EQ(FormFeedback(), "Account created & signed in!");

    // The whole object is compared, so an additional key, such as one for the password, fails the
    // test just as a wrong value does.
    const auto profile = nlohmann::json::parse(*engine::ReadFile(cloud::PlayerData::FilePath()));
    EXPECT_EQ(profile, nlohmann::json({{"username", "ana.k"},
                                       {"firstName", "Ana"},
                                       {"lastName", "Kroll"},
                                       {"dateOfBirth", "12/31/1990"},
                                       {"email", "ana@example.org"},
                                       {"phone", "5551234567"}}));
    EXPECT_EQ(log->CountContaining("LoginManager: SignUp successful for ana.k"), 1u);
    EXPECT_EQ(log->CountContaining(kPassword), 0u);
    // Looks through the full contents of every regular file below the data folder, whatever its
    // name, so that a file added later is covered as well.
    for (const auto& entry : fs::recursive_directory_iterator(folder_.path())) {
        if (!entry.is_regular_file()) continue;
        const std::string bytes = engine::ReadFile(entry.path()).value_or("");
        EXPECT_EQ(bytes.find(kPassword), std::string::npos) << entry.path();
    }

    // Back rebuilds nothing and restores the panel.
    cloud::Authentication::SignOut(true);
    login_->HideSignUpForm();
    // The child count is read only after another frame, by which time the form's objects must be
    // gone.
    Step();
    EXPECT_TRUE(login_->signUpFields.empty());
    EXPECT_EQ(login_->formContainer->transform().childCount(), 0);
    EXPECT_TRUE(login_->usernameField->gameObject().activeSelf());
    EXPECT_EQ(Feedback(), "Sign in.");
}

TEST_F(LoginManagerTest, SignInFeedbackTellsNoOneWhichNamesExist) {
    SignUp("ana.k");
    cloud::Authentication::SignOut(true);
    login_->HideSignUpForm();
    Step();
    // The id in use after signing out. A failed sign-in must leave it unchanged.
    const std::string anonymous = cloud::Authentication::PlayerId();

    SignIn("ana.k", "Wrong1Password");
    const std::string wrong = Feedback();
    SignIn("nobody", kPassword);
    // A wrong password and an unknown name must give the very same text; any difference would tell
    // a stranger which accounts exist.
    EXPECT_EQ(Feedback(), wrong);
    EXPECT_EQ(wrong, "Sign in failed: wrong user name or password.");
    EXPECT_EQ(cloud::Authentication::PlayerId(), anonymous);

    SignIn("", kPassword);
    EXPECT_EQ(Feedback(), "Please enter both email and password.");
    // One character is not empty, so the first check passes and the format check answers, again
    // without mentioning the account.
    SignIn("x", kPassword);
    EXPECT_EQ(Feedback(), "Email or password format is invalid.");

    // The spaces around the name are trimmed before sign-in, so this reaches the account made
    // above.
    SignIn(" ana.k ", kPassword);
    const std::string account = cloud::Authentication::PlayerId();
    EXPECT_NE(account, anonymous);
    EXPECT_EQ(Feedback(), "Signed in as: " + account);
    // Signing in again while signed in is refused, and the feedback gives only a general text.
    SignIn("ana.k", kPassword);
    EXPECT_EQ(Feedback(), "Cannot sign in right now; try again later.");

    // The backend's notice of a lost session shows its short form and signs the account out.
    cloud::Authentication::SignInFailed().Raise(cloud::AuthenticationError(
        cloud::AuthenticationErrorCode::InvalidCredentials, "Sign in failed: bad request. Try again"));
    EXPECT_EQ(Feedback(), "bad request");
    EXPECT_NE(cloud::Authentication::PlayerId(), account);
}

TEST_F(LoginManagerTest, AFailedSignUpSignsOut) {
    SignUp("ana.k");
    const std::string first = cloud::Authentication::PlayerId();
    cloud::Authentication::SignOut(true);
    // Leaving the form and opening it again in SignUp gives fresh fields for the second attempt.
    login_->HideSignUpForm();
    Step();
    SignUp("ana.k");
    EXPECT_EQ(FormFeedback(), "Error: Sign up failed: the user name is taken.");
    // After the failure the player must not be left on the first account, whose name was asked for
    // again.
    EXPECT_NE(cloud::Authentication::PlayerId(), first);
    // The form stays usable after an error. The new message is expected without a Step, because
    // the field checks run inside the click and stop before the backend is asked.
    login_->signUpFields.at("Phone")->SetText("123");
    login_->signUpButton->onClick.Raise();
    EXPECT_EQ(FormFeedback(), "Phone must be 10-15 digits.");
}

}  // namespace
}  // namespace virel::admin
