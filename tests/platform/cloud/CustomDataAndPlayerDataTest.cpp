// Custom data records and player data on the local backend, and the operation hook that holds,
// delays or fails them and the sign-in.
#include <gtest/gtest.h>


#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/cloud/Authentication.h"
#include "platform/cloud/CloudServices.h"
#include "platform/cloud/CustomData.h"
#include "platform/cloud/OperationHook.h"
#include "platform/cloud/PlayerData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/storage/AtomicFile.h"
#include "tests/support/DataFolderTest.h"

namespace virel::cloud {
namespace {

namespace fs = std::filesystem;
using engine::Task;

// Tasks here move on as engine frames run, so the helpers step the engine themselves, and a test
// looks at a task's outcome only after waiting for it.
class CloudStoresTest : public virel::testing::DataFolderTest {
protected:
    template <class T>
    static void Finish(const Task<T>& task) {
        // Ten frames at most, so a task that never completes fails the assertion below instead of
        // hanging the run. A task behind a longer delay needs its time run off first.
        for (int i = 0; i < 10 && !task.IsCompleted(); ++i) engine::Engine::Step();
        ASSERT_TRUE(task.IsCompleted());
    }
    static void StartAndSignIn() {
        auto start = CloudServices::InitializeAsync();
        Finish(start);
        auto signIn = Authentication::SignInAnonymouslyAsync();
        Finish(signIn);
        ASSERT_TRUE(Authentication::IsSignedIn());
    }
    // Result() rethrows the stored exception, and its message is returned for comparison. Another
    // exception type passes through and fails the test.
    template <class T>
    static std::string Fault(const Task<T>& task) {
        try {
            task.Result();
        } catch (const CloudServicesError& e) {
            return e.what();
        }
        return "no fault";
    }

};

TEST_F(CloudStoresTest, ARecordIsReadFromItsFileAndAMissingOneIsEmpty) {
    // Loading before initialization still returns a task; the error arrives as its fault, not as a
    // throw from the call.
    auto notSignedIn = CustomData::LoadAllAsync("news");
    Finish(notSignedIn);
    EXPECT_EQ(Fault(notSignedIn), "Reading custom data needs the cloud services to be initialized.");

    StartAndSignIn();
    auto missing = CustomData::LoadAllAsync("news");
    Finish(missing);
    EXPECT_TRUE(missing.Result().empty());

    ASSERT_TRUE(storage::WriteFileAtomically(CustomData::RecordsDirectory() / "news.json",
                                             R"({"b": {"title": "B"}, "a": "text", "n": null})"));
    auto record = CustomData::LoadAllAsync("news");
    Finish(record);
    // The null member counts as an entry too, hence three and not two.
    ASSERT_EQ(record.Result().size(), 3u);
    EXPECT_EQ(record.Result().at("b")["title"], "B");
    EXPECT_EQ(record.Result().at("a"), "text");

    ASSERT_TRUE(storage::WriteFileAtomically(CustomData::RecordsDirectory() / "broken.json", "[1]"));
    // broken.json is valid JSON but an array, not an object of keys. The other ids would step out
    // of the records folder, name a hidden file or name nothing.
    for (const char* id : {"broken", "../installation", ".hidden", ""}) {
        auto refused = CustomData::LoadAllAsync(id);
        Finish(refused);
        EXPECT_TRUE(refused.IsFaulted()) << id;
    }
}

TEST_F(CloudStoresTest, PlayerDataKeepsTheAccountsKeysInOneFile) {
    auto signedOut = PlayerData::SaveAsync("k", "v");
    Finish(signedOut);
    EXPECT_TRUE(signedOut.IsFaulted());

    StartAndSignIn();
    auto absent = PlayerData::LoadAsync("state");
    Finish(absent);
    EXPECT_FALSE(absent.Result().has_value());
    // "state" is saved twice with "other" in between, so version 4 has to replace version 3
    // without losing the other key.
    for (const auto& [key, value] : {std::pair{"state", "{\"version\":3}"}, std::pair{"other", "x"},
                                     std::pair{"state", "{\"version\":4}"}}) {
        auto save = PlayerData::SaveAsync(key, value);
        Finish(save);
        ASSERT_TRUE(save.IsCompletedSuccessfully());
    }
    auto state = PlayerData::LoadAsync("state");
    Finish(state);
    EXPECT_EQ(state.Result(), std::optional<std::string>("{\"version\":4}"));
    EXPECT_EQ(PlayerData::FilePath(), dataDir_ / "cloud" / "player-data" / (Authentication::PlayerId() + ".json"));
    const auto file = nlohmann::json::parse(*engine::ReadFile(PlayerData::FilePath()));
    // Values stay strings in the file: the state's JSON text is stored quoted, not as a nested
    // object.
    EXPECT_EQ(file, nlohmann::json({{"state", "{\"version\":4}"}, {"other", "x"}}));
}

TEST_F(CloudStoresTest, TheOperationHookHoldsOrFailsEachOperation) {
    engine::TaskCompletionSource<void> held;
    // The lambda holds the completion source by reference, so the source must outlive the hook's
    // calls. All branches return the same task type, as the deduced return type requires.
    CloudOperationHook::Set([&](CloudOperation operation) {
        switch (operation) {
            case CloudOperation::SignIn: return held.GetTask();
            case CloudOperation::LoadPlayerData:
                return Task<void>::FromException(std::make_exception_ptr(CloudServicesError("Unreadable.")));
            default: return engine::Tasks::Delay(2);
        }
    });
    auto start = CloudServices::InitializeAsync();
    Finish(start);
    auto signIn = Authentication::SignInAnonymouslyAsync();
    // Frames alone must not finish the sign-in while its hook task is open; the player counts as
    // signed in only after the release below.
    engine::Engine::RunFrames(5);
    EXPECT_FALSE(signIn.IsCompleted());
    EXPECT_FALSE(Authentication::IsSignedIn());
    held.TrySetResult();
    Finish(signIn);
    EXPECT_TRUE(Authentication::IsSignedIn());

    auto load = PlayerData::LoadAsync("state");
    Finish(load);
    EXPECT_EQ(Fault(load), "Unreadable.");
    auto record = CustomData::LoadAllAsync("news");
    // 1.9 stays short of the hook's delay of 2; the further 0.2 brings the total to 2.1, past it.
    engine::Engine::RunFor(1.9);
    EXPECT_FALSE(record.IsCompleted());
    engine::Engine::RunFor(0.2);
    Finish(record);
    EXPECT_TRUE(record.IsCompletedSuccessfully());
}

}  // namespace
}  // namespace virel::cloud
