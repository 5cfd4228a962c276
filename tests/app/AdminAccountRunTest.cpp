// The older admin app's account panel through `virel run --scene AdminApp`: Settings → "Account",
// its sign-up form, and a sign-up and sign-in against the local cloud backend in the data folder.
// Frames are compared with their goldens (see AdminAppScreenTest.cpp for regenerating one).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/host/AppHost.h"
#include "platform/cloud/Authentication.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "tests/app/GoldenFrame.h"
#include "tests/app/PairedScreenRunTest.h"

namespace virel::app {
namespace {

// Drives the account panel by writing a JSON-lines script of steps per run, calling RunApp in this
// process and reading the JSON answers back. The fixture's helpers build step lists that the tests
// join: the way to the panel, the filled form, then the steps under test. Script must come before
// RunApp, and Answers after it, because both go through the paths kept in options. The data folder
// outlives a single run within a test, which lets an account made in one run be used by the next.
constexpr const char* kPassword = "Forest2walk";

class AdminAccountRunTest : public testing::PairedScreenRunTest {
protected:
    // The base SetUp goes first, so these settings are laid over whatever it puts in options.
    void SetUp() override {
        PairedScreenRunTest::SetUp();
        options.pairFirst = false;
        options.firstScene = "AdminApp";
        options.gameLinkPort.reset();
    }
    // Gives each run its own frame, script and answers, named after the run. The stream closes on
    // return, so the script is complete on disk before RunApp reads it.
    void Script(const std::string& run, std::vector<std::string> lines) {
        options.capturePath = (dir / (run + ".png")).string();
        const auto path = dir / (run + ".jsonl");
        std::ofstream out(path);
        for (const auto& line : lines) out << line << "\n";
        options.qaScript = path.string();
        options.qaOut = (dir / (run + "-answers.jsonl")).string();
    }
    std::vector<nlohmann::json> Answers() const {
        std::vector<nlohmann::json> out;
        for (const std::string& line : engine::text::Split(engine::ReadFile(options.qaOut).value_or(""), "\n", true))
            out.push_back(nlohmann::json::parse(line));
        return out;
    }
    // The name is pasted in unescaped, so it must hold no quote or backslash; SetText lets the
    // JSON library escape its values instead.
    static std::string Click(const std::string& name) { return R"({"op":"click","target":{"name":")" + name + R"("}})"; }
    static std::string Advance(double seconds) { return R"({"op":"advance","seconds":)" + std::to_string(seconds) + "}"; }
    static std::string SetText(const std::string& name, const std::string& value) {
        return nlohmann::json{{"op", "set_text"}, {"target", {{"name", name}}}, {"value", value}}.dump();
    }
    static std::string Get(const std::string& name) { return R"({"op":"get_element","target":{"name":")" + name + R"("}})"; }
    static std::vector<std::string> ToAccount() {
        return {Advance(1), Click("Nav Settings"), Advance(1), Click("AccountButton"), Advance(1)};
    }
    static std::vector<std::string> Plus(std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    // Fills the form but does not submit it, so one test can capture it and the other can add the
    // tap on SignUpButton.
    static std::vector<std::string> SignUpForm() {
        return {Click("createAccountButton"), Advance(0.5), SetText("UsernameField", "ana.k"),
                SetText("FirstNameField", "Ana"), SetText("LastNameField", "Kovac"),
                SetText("DateOfBirthField", "12311990"), SetText("EmailField", "ana@example.com"),
                SetText("PhoneField", "5550142367"), SetText("PasswordField", kPassword),
                SetText("ConfirmPasswordField", kPassword)};
    }
    void ExpectAllSucceeded(const std::vector<nlohmann::json>& answers) {
        for (const auto& answer : answers) EXPECT_TRUE(answer.value("success", false)) << answer.dump();
    }
    // The answer must hold an element object: a const json does not add a key that is absent.
    static std::string TextOf(const nlohmann::json& answer) { return answer["element"].value("text", ""); }
};

TEST_F(AdminAccountRunTest, TheAccountPanelAndItsSignUpFormMatchTheirGoldens) {
    Script("account", ToAccount());
    ASSERT_EQ(RunApp(options), 0);
    ExpectAllSucceeded(Answers());
    testing::ExpectMatchesGolden(options.capturePath, "AdminAppAccount", 1080, 2340);

    // The date query goes last so that answers.back() is its answer: "12311990" typed,
    // "12/31/1990" read.
    Script("signup", Plus(Plus(ToAccount(), SignUpForm()), {Advance(0.5),
                                                         R"({"op":"get_element","target":{"path":"AdminApp/Screens/Screen_QorDemo/Panels/Account/SignUpForm/DateOfBirthField/Text"}})"}));
    ASSERT_EQ(RunApp(options), 0);
    const auto answers = Answers();
    ExpectAllSucceeded(answers);
    // The typed digits come back as a date.
    EXPECT_EQ(TextOf(answers.back()), "12/31/1990") << answers.back().dump();
    testing::ExpectMatchesGolden(options.capturePath, "AdminAppAccountSignUp", 1080, 2340);
}

TEST_F(AdminAccountRunTest, ASignUpInOneRunSignsInInTheNextAndTheWrongPasswordTellsNothing) {
    // Stays open over all three runs, so the password check at the end covers the sign-up and both
    // sign-ins.
    engine::ScopedLogCapture log;
    // A made account leaves the panel for My Scents.
    Script("create", Plus(Plus(ToAccount(), SignUpForm()),
                          {Click("SignUpButton"), Advance(2), R"x({"op":"assert_visible","target":{"name":"My Scents (New)"}})x"}));
    ASSERT_EQ(RunApp(options), 0);
    ExpectAllSucceeded(Answers());
    EXPECT_TRUE(log->Contains("LoginManager: SignUp successful for ana.k"));
    const auto accounts = dir / "data" / "cloud" / "accounts.json";
    ASSERT_TRUE(std::filesystem::exists(accounts));

    const auto signIn = [&](const std::string& run, const std::string& password) {
        // The runs share this process, where the account stays signed in; a new app starts signed out.
        cloud::Authentication::SignOut(true);
        // The sign-in fields start with a lower-case letter; "UsernameField" and "PasswordField"
        // belong to the sign-up form.
        Script(run, Plus(ToAccount(), {SetText("usernameField", "ana.k"), SetText("passwordField", password),
                                       Click("loginButton"), Advance(2), Get("feedbackText")}));
        EXPECT_EQ(RunApp(options), 0);
        const auto got = Answers();
        ExpectAllSucceeded(got);
        // An empty list gives an empty text rather than a call to back(), and the caller's
        // comparison then fails.
        return got.empty() ? std::string() : TextOf(got.back());
    };
    const std::string signedIn = signIn("signin", kPassword);
    EXPECT_TRUE(signedIn.starts_with("Signed in as: ")) << signedIn;
    // The prefix alone would pass the line above; a longer text shows that a name follows it.
    EXPECT_GT(signedIn.size(), std::string("Signed in as: ").size());
    // The password tried is one character short of the right one, and the message leaves open
    // which of the two entries was wrong.
    EXPECT_EQ(signIn("wrong", "Forest2wal"), "Sign in failed: wrong user name or password.");

    // Neither the log nor any file in the data folder holds the password.
    EXPECT_FALSE(log->Contains(kPassword));
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir / "data"))
        if (entry.is_regular_file()) {
            EXPECT_EQ(engine::ReadFile(entry.path()).value_or("").find(kPassword), std::string::npos) << entry.path();
        }
}

}  // namespace
}  // namespace virel::app
