#pragma once
// The account panel: signs in with a user name and password against the cloud account service and
// offers a sign-up form, built from copies of the panel's own fields, that checks the entries,
// creates the account and stores the profile in the cloud player data. The password goes only to
// the sign-in and sign-up calls: it is never logged, shown or stored here.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cloud/Authentication.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/ui/controls/InputField.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/text/Label.h"

namespace virel::admin {

class LoginManager final : public engine::Component {
    VIREL_COMPONENT("Kyt.LoginManager")
    VIREL_CLONEABLE(LoginManager)
public:
    engine::Ref<ui::InputField> usernameField, passwordField;
    engine::Ref<ui::Button> loginButton, createAccountButton;
    engine::Ref<ui::Label> feedbackText;
    std::vector<engine::Ref<engine::GameObject>> objectsToHide;
    engine::Ref<engine::GameObject> formContainer;

    std::map<std::string, engine::Ref<ui::InputField>> signUpFields;
    engine::Ref<ui::Button> signUpButton, backButton;
    engine::Ref<ui::Label> signUpFeedbackText;
    std::vector<engine::Ref<engine::GameObject>> dynamicObjects;
    bool isSignUpFormVisible = false;

    void SignIn();
    void ShowSignUpForm();
    void HideSignUpForm();
    void SignUp();
    void OnSignedIn();
    void OnSignInFailed(const cloud::AuthenticationError& error);

    // The readable part of a service message: after its first ":" and before its first ".".
    static std::string GetSimpleMessage(std::string_view message);
    // The date field's text after a change: its first 8 digits with the slashes put back.
    // previousDigits is the digit count of the change before and is updated.
    static std::string FormatDate(std::string_view text, std::size_t& previousDigits);
    // The first failed check's message for the form's values, or empty when all pass.
    static std::string CheckSignUp(const std::map<std::string, std::string>& values);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine StartUp();
    engine::Routine SignInRoutine(std::string userName, std::string password);
    engine::Routine SignUpRoutine(std::string userName, std::string password, std::map<std::string, std::string> profile);
    void DestroyForm();
    void ShowPanelInputs(bool on);
    ui::Button* CopyButton(const char* name, const char* label);

    engine::ListenerId signedInId_ = 0, failedId_ = 0;
    std::size_t dateDigits_ = 0;
};

}  // namespace virel::admin
