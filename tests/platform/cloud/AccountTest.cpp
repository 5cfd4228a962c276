// User-name accounts on the local backend: sign-up, sign-in, sign-out and where the player data
// goes with them; the password never reaches a file or the log.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/cloud/Authentication.h"
#include "platform/cloud/CloudServices.h"
#include "platform/cloud/PlayerData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "tests/support/DataFolderTest.h"

namespace virel::cloud {
namespace {

namespace fs = std::filesystem;
using engine::Task;

// Meets the password rules, so a test that expects a refusal with it gets that refusal for another
// reason. It is also distinctive enough to search for in files and in the log.
constexpr const char* kPassword = "Secr3tPassw0rd";

class AccountTest : public virel::testing::DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so the failure is
        // checked here before the services start without their folder.
        if (HasFatalFailure()) return;
        auto start = CloudServices::InitializeAsync();
        Finish(start);
        auto signIn = Authentication::SignInAnonymouslyAsync();
        Finish(signIn);
        // Kept so that tests can tell a return to this first session from a newly made one.
        anonymousId_ = Authentication::PlayerId();
        ASSERT_FALSE(anonymousId_.empty());
    }
    // Runs up to ten frames, so a task that hangs fails the test instead of blocking it. The
    // assertion returns from this helper alone; the calling test runs on.
    static void Finish(const Task<void>& task) {
        for (int i = 0; i < 10 && !task.IsCompleted(); ++i) engine::Engine::Step();
        ASSERT_TRUE(task.IsCompleted());
    }
    // The error code of a faulted task, or none for a task that succeeded.
    static std::optional<AuthenticationErrorCode> Outcome(const Task<void>& task) {
        // Result() rethrows what the task failed with. Just AuthenticationError is turned into a
        // code; another exception type passes through and fails the test.
        try {
            task.Result();
        } catch (const AuthenticationError& e) {
            return e.Code();
        }
        return std::nullopt;
    }
    // Unlike Outcome, this takes the text of whatever standard exception the task holds, and gives
    // an empty string on success.
    static std::string Message(const Task<void>& task) {
        try {
            task.Result();
        } catch (const std::exception& e) {
            return e.what();
        }
        return {};
    }
    // The task comes back already finished, so callers can hand it straight to Outcome or Message.
    static Task<void> SignUp(std::string name, std::string password) {
        auto task = Authentication::SignUpWithUsernamePasswordAsync(std::move(name), std::move(password));
        Finish(task);
        return task;
    }
    static Task<void> SignIn(std::string name, std::string password) {
        auto task = Authentication::SignInWithUsernamePasswordAsync(std::move(name), std::move(password));
        Finish(task);
        return task;
    }

    std::string anonymousId_;
};

TEST_F(AccountTest, SignUpReplacesTheAnonymousIdAndStoresOnlyASaltedHash) {
    engine::ScopedLogCapture log;
    int signedIn = 0;
    // Added after the anonymous sign-in of SetUp, so the count of one belongs to the sign-up.
    Authentication::SignedIn().Add([&] { ++signedIn; });
    auto up = SignUp("ana.k", kPassword);
    ASSERT_EQ(Outcome(up), std::nullopt) << Message(up);
    EXPECT_EQ(signedIn, 1);
    const std::string accountId = Authentication::PlayerId();
    EXPECT_NE(accountId, anonymousId_);

    auto save = PlayerData::SaveAsync("email", "ana@example.org");
    Finish(save);
    // The save came after the sign-up, so the data file has to be named after the account and not
    // after the anonymous player.
    EXPECT_EQ(PlayerData::FilePath(), dataDir_ / "cloud" / "player-data" / (accountId + ".json"));

    const fs::path accounts = dataDir_ / "cloud" / "accounts.json";
    struct stat info {};
    ASSERT_EQ(::stat(accounts.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A second account with the same password gets its own salt, so its hash differs.
    Authentication::SignOut(true);
    ASSERT_EQ(Outcome(SignUp("bo_b", kPassword)), std::nullopt);
    Authentication::SignOut(true);
    std::ifstream in(accounts);
    const auto json = nlohmann::json::parse(in);
    EXPECT_NE(json["ana.k"]["hash"], json["bo_b"]["hash"]);
    EXPECT_NE(json["ana.k"]["salt"], json["bo_b"]["salt"]);
    EXPECT_GE(json["ana.k"]["iterations"].get<int>(), 100000);

    // Runs after both sign-ups and the save, so it covers the accounts file and the player data
    // along with whatever else was written below the data folder.
    for (const auto& entry : fs::recursive_directory_iterator(dataDir_)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(file), {}};
        EXPECT_EQ(bytes.find(kPassword), std::string::npos) << entry.path();
    }
    EXPECT_EQ(log->CountContaining(kPassword), 0u);
}

TEST_F(AccountTest, AWrongPasswordAndAnUnknownUserFailAlikeAndKeepTheSession) {
    ASSERT_EQ(Outcome(SignUp("ana.k", kPassword)), std::nullopt);
    const std::string accountId = Authentication::PlayerId();
    // Without clearing credentials, signing out of an account falls back to the anonymous player
    // that was there before; compare SignOut(true) in the last test.
    Authentication::SignOut(false);
    EXPECT_EQ(Authentication::PlayerId(), anonymousId_);

    int failed = 0;
    Authentication::SignInFailed().Add([&](const AuthenticationError&) { ++failed; });
    auto wrong = SignIn("ana.k", "Wr0ngPassword");
    auto unknown = SignIn("nobody", kPassword);
    EXPECT_EQ(Outcome(wrong), AuthenticationErrorCode::InvalidCredentials);
    EXPECT_EQ(Outcome(unknown), AuthenticationErrorCode::InvalidCredentials);
    EXPECT_EQ(Message(wrong), "Sign in failed: wrong user name or password.");
    // The same code and the same text for both, so the answer doesn't tell whether a user name
    // exists.
    EXPECT_EQ(Message(wrong), Message(unknown));
    // Wrong credentials are reported through the task alone; the SignInFailed event stays silent.
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(Authentication::PlayerId(), anonymousId_);

    ASSERT_EQ(Outcome(SignIn("ana.k", kPassword)), std::nullopt);
    EXPECT_EQ(Authentication::PlayerId(), accountId);
}

TEST_F(AccountTest, RefusedRequestsTellTheirCode) {
    ASSERT_EQ(Outcome(SignUp("ana.k", kPassword)), std::nullopt);
    // While an account is signed in, neither a sign-in nor a sign-up is taken.
    EXPECT_EQ(Outcome(SignIn("ana.k", kPassword)), AuthenticationErrorCode::InvalidClientUserState);
    // The name "other" is free and the password is valid, so the signed-in account is the sole
    // reason for this refusal.
    EXPECT_EQ(Outcome(SignUp("other", kPassword)), AuthenticationErrorCode::InvalidClientUserState);
    Authentication::SignOut(true);

    // A valid password that differs from the stored one: the name alone decides.
    EXPECT_EQ(Outcome(SignUp("ana.k", "An0therPass")), AuthenticationErrorCode::UserNameTaken);
    // Names of 2 and 21 characters, a name with a space, and a password of 7 characters. Sign-in
    // refuses them with the same code as sign-up, so the form is judged before the credentials: no
    // such account exists, yet the answer isn't InvalidCredentials.
    for (const auto& [name, password] : {std::pair{"ab", kPassword}, std::pair{"has space", kPassword},
                                         std::pair{"a23456789012345678901", kPassword},
                                         std::pair{"fine.name", "short1A"}}) {
        EXPECT_EQ(Outcome(SignUp(name, password)), AuthenticationErrorCode::InvalidParameters) << name;
        EXPECT_EQ(Outcome(SignIn(name, password)), AuthenticationErrorCode::InvalidParameters) << name;
    }
}

TEST_F(AccountTest, SignOutClearingCredentialsStartsAFreshAnonymousSession) {
    ASSERT_EQ(Outcome(SignUp("ana.k", kPassword)), std::nullopt);
    const std::string accountId = Authentication::PlayerId();
    const std::string token = Authentication::AccessToken();
    Authentication::SignOut(true);
    // Holds right after the call, with no frame in between: the new anonymous session replaces the
    // old one synchronously.
    EXPECT_TRUE(Authentication::IsSignedIn());
    EXPECT_NE(Authentication::PlayerId(), accountId);
    EXPECT_NE(Authentication::PlayerId(), anonymousId_);
    EXPECT_NE(Authentication::AccessToken(), token);
    EXPECT_EQ(PlayerData::FilePath().filename(), Authentication::PlayerId() + ".json");
}

}  // namespace
}  // namespace virel::cloud
