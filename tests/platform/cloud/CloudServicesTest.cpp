/*
 * Runs the local cloud services against a data folder and reads back the files they write. Most
 * tests follow one path: start the services, grant analytics consent, record events, force the
 * batch out, then parse the events file line by line. Recording needs both the start and the
 * consent, and the two are tested apart: a missing start throws, a missing consent drops the event
 * silently. Other tests hold back or fail the start through a hook, block the files with folders,
 * and follow an anonymous session and a user report to disk. Services and consent are static
 * state, so a second start within one test needs a full shutdown and reset first.
 */
#include <gtest/gtest.h>


#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/cloud/Analytics.h"
#include "platform/cloud/Authentication.h"
#include "platform/cloud/CloudServices.h"
#include "platform/cloud/UserReporting.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/WallClock.h"
#include "platform/storage/AtomicFile.h"
#include "tests/support/DataFolderTest.h"

namespace virel::cloud {
namespace {

namespace fs = std::filesystem;
using engine::Task;
using engine::TaskCompletionSource;

// The services are not started by the fixture, so that tests can act before the start or install a
// start hook; the others call Start() themselves.
class CloudServicesTest : public virel::testing::DataFolderTest {
protected:
    // One frame is enough for a start without a hook. The assertions return from this helper
    // alone, so a failed start shows up here and the test runs on.
    static void Start() {
        auto task = CloudServices::InitializeAsync();
        engine::Engine::Step();
        ASSERT_TRUE(task.IsCompletedSuccessfully());
        ASSERT_EQ(CloudServices::State(), ServicesState::Initialized);
    }
    // The first status is for advertising and the second for analytics; recording depends on the
    // second.
    static void Grant() { CloudServices::SetConsent({ConsentStatus::Unspecified, ConsentStatus::Granted}); }

    // Ordered JSON keeps the fields as written, which the comparisons by dump() need. A missing
    // file gives an empty list, and a broken line throws out of parse and fails the test.
    static std::vector<nlohmann::ordered_json> EventLines() {
        std::vector<nlohmann::ordered_json> lines;
        std::ifstream in(Analytics::EventsFilePath());
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::ordered_json::parse(line));
        return lines;
    }

};

TEST_F(CloudServicesTest, OperationsBeforeTheStartAreRefused) {
    EXPECT_EQ(CloudServices::State(), ServicesState::Uninitialized);
    // Consent is granted first, so the refusals below come from the missing start and not from
    // consent.
    Grant();
    EXPECT_THROW(Analytics::UserId(), CloudServicesError);
    EXPECT_THROW(Analytics::RecordEvent(AnalyticsEvent("vad_app_launch")), CloudServicesError);
    EXPECT_THROW(Analytics::Flush(), CloudServicesError);
    // The asynchronous call doesn't throw itself: the error waits in the task until Result() is
    // asked for.
    auto signIn = Authentication::SignInAnonymouslyAsync();
    ASSERT_TRUE(signIn.IsFaulted());
    EXPECT_THROW(signIn.Result(), CloudServicesError);
    EXPECT_FALSE(Authentication::IsSignedIn());
    EXPECT_FALSE(fs::exists(Analytics::EventsFilePath()));
}

TEST_F(CloudServicesTest, TheInstallationIdIsCreatedOnceAndKept) {
    Start();
    const std::string userId = Analytics::UserId();
    EXPECT_EQ(userId.size(), 32u);
    EXPECT_EQ(userId.find_first_not_of("0123456789abcdef"), std::string::npos);
    // The id in memory has to be the one on disk, or the next start would load a different one.
    const auto stored = nlohmann::json::parse(*engine::ReadFile(dataDir_ / "cloud" / "installation.json"));
    EXPECT_EQ(stored["installationId"], userId);
}

TEST_F(CloudServicesTest, AStoredInstallationIdIsLoadedAndAnUnreadableOneReplaced) {
    ASSERT_TRUE(storage::WriteFileAtomically(dataDir_ / "cloud" / "installation.json",
                                             std::string_view(R"({"installationId":"abc123"})")));
    Start();
    // The stored id is taken as it stands, although it is shorter than the 32 digits of a
    // generated one.
    EXPECT_EQ(Analytics::UserId(), "abc123");

    // Stands in for a new process: shut down, reset the static state, boot again. The data path is
    // set anew before the start so that it finds the same folder, now with a file that doesn't
    // parse.
    engine::Engine::Shutdown();
    engine::StaticReset::RunAll();
    engine::Engine::Boot();
    engine::Application::SetPersistentDataPath(dataDir_.string());
    ASSERT_TRUE(storage::WriteFileAtomically(dataDir_ / "cloud" / "installation.json", std::string_view("{oops")));
    Start();
    EXPECT_EQ(Analytics::UserId().size(), 32u);
}

TEST_F(CloudServicesTest, RecordedEventsAreAppendedAsJsonLinesOnlyUnderGrantedConsent) {
    // A fixed clock makes the timestamp exact, so it can be compared as text below.
    engine::WallClock::SetFixedUtc(engine::DateTime(2026, 3, 4, 5, 6, 7, engine::DateTimeKind::Utc));
    Start();
    AnalyticsEvent first("vad_app_launch");
    first.SetParameter("surface", std::string("mobile"));
    first.SetParameter("ready", true);
    first.SetParameter("channel_index", std::int32_t{3});
    first.SetParameter("burst_count", std::int64_t{40000});
    first.SetParameter("level", 0.5);
    first.SetParameter("surface", std::string("desktop"));  // replaces, keeps its place

    for (auto status : {ConsentStatus::Unspecified, ConsentStatus::Denied}) {
        // Advertising is granted in both rounds, so the analytics status alone keeps the event
        // out.
        CloudServices::SetConsent({ConsentStatus::Granted, status});
        Analytics::RecordEvent(first);
    }
    EXPECT_FALSE(fs::exists(Analytics::EventsFilePath()));

    Grant();
    Analytics::RecordEvent(first);
    Analytics::RecordEvent(AnalyticsEvent("vad_app_session_started"));
    Analytics::Flush();

    const auto lines = EventLines();
    // Two lines and not four: the events recorded without consent were dropped, not held until
    // consent came.
    ASSERT_EQ(lines.size(), 2u);
    const auto& line = lines[0];
    EXPECT_EQ(line["eventname"], "vad_app_launch");
    EXPECT_EQ(line["eventtimestamp"], "2026-03-04T05:06:07.0000000Z");
    EXPECT_EQ(line["platform"], "Android");
    EXPECT_EQ(line["userid"], Analytics::UserId());
    EXPECT_EQ(line["installationid"], Analytics::UserId());
    // Nobody has signed in, so the field is left out rather than written empty. That is why the
    // loop below skips it among the managed parameters.
    EXPECT_FALSE(line.contains("playerid"));
    // Both events belong to one run and share its session, but each has its own id.
    EXPECT_EQ(line["sessionid"], lines[1]["sessionid"]);
    EXPECT_NE(line["eventid"], lines[1]["eventid"]);
    for (auto name : Analytics::ManagedParameterNames) {
        if (name != "playerid") {
            EXPECT_TRUE(line.contains(name)) << name;
        }
    }
    // "surface" was set first and replaced last: it has the new value and still comes first.
    // Numbers and booleans are written as such, not as strings.
    EXPECT_EQ(line["parameters"].dump(),
              R"({"surface":"desktop","ready":true,"channel_index":3,"burst_count":40000,"level":0.5})");
    // An event without parameters still carries an empty object, so readers find the field on both
    // lines.
    EXPECT_EQ(lines[1]["parameters"], nlohmann::ordered_json::object());
}

TEST_F(CloudServicesTest, AnEventLineIsTheTextTheJsonLibraryWritesForIt) {
    // Lines are written without building a document: every value must come out as the library
    // would write it, escapes, replaced invalid UTF-8 and float forms included.
    Start();
    Grant();
    AnalyticsEvent event("vad_mod_scent_command");
    // The literal with \xFE is split because "b" is a hex digit and would be read as part of the
    // escape. The lone \xC3 at the end is a two-byte character cut short. The smallest int is
    // written as a subtraction because 2147483648 doesn't fit an int.
    const std::vector<std::pair<std::string, AnalyticsValue>> values = {
        {"plain", std::string("odor_not_found")},
        {"quoted", std::string("say \"hi\" \\ back/slash")},
        {"control", std::string("line\nfeed\ttab\x01\x1f\x7f")},
        {"utf8", std::string("Cr\xC3\xA8me \xE2\x82\xAC")},
        {"invalid", std::string("a\xFF\xFE" "b\xC3")},
        {"", std::string("")},
        {"k\xC3\xA9y \"q\"", true},
        {"no", false},
        {"negative", std::int32_t{-2147483647 - 1}},
        {"large", std::int64_t{9223372036854775807}},
        {"tenth", 0.1f},
        {"huge", 1e20f},
        {"whole", 1.0},
        {"small", 1.5e-7},
        {"nan", std::numeric_limits<float>::quiet_NaN()},
    };
    for (const auto& [name, value] : values) event.SetParameter(name, value);
    Analytics::RecordEvent(event);
    Analytics::WriteBatch();

    std::ifstream in(Analytics::EventsFilePath());
    std::string written;
    ASSERT_TRUE(std::getline(in, written));
    const auto line = nlohmann::ordered_json::parse(written);
    nlohmann::ordered_json expected;
    // Ids and times differ from run to run, so these values are copied from the written line; for
    // them the comparison checks field order and formatting. The parameters are built
    // independently from the list above.
    for (const char* field : {"eventname", "eventid", "eventtimestamp", "platform", "sessionid", "installationid", "userid"})
        expected[field] = line[field];
    auto& parameters = expected["parameters"] = nlohmann::ordered_json::object();
    // Each value goes to the library in the type it is held in. The library stores floats as
    // doubles, so 0.1f comes out as 0.10000000149011612 and not 0.1, and NaN as null.
    for (const auto& [name, value] : values)
        parameters[name] = std::visit([](const auto& v) { return nlohmann::ordered_json(v); }, value);
    // One line without indentation, with non-ASCII text left as UTF-8. The replace handler puts
    // U+FFFD where bytes are invalid; the default handler would throw on the "invalid" entry.
    EXPECT_EQ(written, expected.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

TEST_F(CloudServicesTest, EventIdsAreThirtyTwoHexDigitsAndNeverRepeat) {
    Start();
    Grant();
    constexpr int kEvents = 2000;
    for (int i = 0; i < kEvents; ++i) Analytics::RecordEvent(AnalyticsEvent("vad_app_launch"));
    Analytics::WriteBatch();
    std::set<std::string> ids;
    // The set swallows duplicates, so its size equals the number of events just when no id came
    // twice.
    for (const auto& line : EventLines()) {
        const std::string id = line["eventid"];
        EXPECT_EQ(id.size(), 32u) << id;
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), static_cast<size_t>(kEvents));
}

TEST_F(CloudServicesTest, WritesFollowTheEventsFileWhenItIsRemovedOrReplaced) {
    Start();
    Grant();
    // Writes after each event, so that every change to the file below is met by a write of its
    // own.
    const auto writeOne = [](const char* name) {
        Analytics::RecordEvent(AnalyticsEvent(name));
        Analytics::WriteBatch();
    };
    const auto names = [&] {
        std::vector<std::string> out;
        for (const auto& line : EventLines()) out.push_back(line["eventname"]);
        return out;
    };
    writeOne("vad_first");
    // The next write has to create the file again at its path. A writer that kept appending to the
    // removed file would lose the event without an error.
    fs::remove(Analytics::EventsFilePath());
    writeOne("vad_after_removal");
    EXPECT_EQ(names(), std::vector<std::string>{"vad_after_removal"});

    const fs::path replacement = Analytics::EventsFilePath().parent_path() / "replacement.jsonl";
    // The temporary stream is closed at the end of the statement, so the line is on disk before
    // the rename puts this file in place of the events file.
    std::ofstream(replacement) << R"({"eventname":"vad_kept"})" << '\n';
    fs::rename(replacement, Analytics::EventsFilePath());
    writeOne("vad_after_replacement");
    // The new file is appended to and not truncated: its own line stays ahead of the event.
    EXPECT_EQ(names(), (std::vector<std::string>{"vad_kept", "vad_after_replacement"}));
}

TEST_F(CloudServicesTest, AFailedStartFaultsItsTaskAndLeavesTheServicesUninitialized) {
    // The hook's task stands for the start itself; its exception has to reach the caller
    // unchanged, message included.
    CloudServices::SetStartHook(
        [] { return Task<void>::FromException(std::make_exception_ptr(CloudServicesError("no network"))); });
    auto task = CloudServices::InitializeAsync();
    engine::Engine::Step();
    ASSERT_TRUE(task.IsFaulted());
    try {
        task.Result();
        FAIL() << "the start should have failed";
    } catch (const CloudServicesError& error) {
        EXPECT_STREQ(error.what(), "no network");
    }
    EXPECT_EQ(CloudServices::State(), ServicesState::Uninitialized);
    EXPECT_THROW(Analytics::UserId(), CloudServicesError);
    // No installation id is created for a start that failed.
    EXPECT_FALSE(fs::exists(dataDir_ / "cloud" / "installation.json"));
}

TEST_F(CloudServicesTest, AStartThatCannotCreateItsFolderFails) {
    // A regular file takes the name of the folder, so creating the folder fails. The task is
    // already faulted when it is returned, with no frame needed.
    std::ofstream(dataDir_ / "cloud") << "a file where the folder should be";
    auto task = CloudServices::InitializeAsync();
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_THROW(task.Result(), CloudServicesError);
    EXPECT_EQ(CloudServices::State(), ServicesState::Uninitialized);
}

TEST_F(CloudServicesTest, ASlowStartStaysInitializingAndEveryCallerGetsTheSameTask) {
    // The start waits on this gate until the test opens it. The hook holds the gate and the
    // counter by reference, so both are declared before it is set.
    TaskCompletionSource<void> gate;
    int starts = 0;
    CloudServices::SetStartHook([&] {
        ++starts;
        return gate.GetTask();
    });
    auto first = CloudServices::InitializeAsync();
    // Five seconds of engine time pass without the start giving up or completing.
    engine::Engine::RunFor(5.0);
    EXPECT_EQ(CloudServices::State(), ServicesState::Initializing);
    auto second = CloudServices::InitializeAsync();
    EXPECT_FALSE(first.IsCompleted());
    EXPECT_FALSE(second.IsCompleted());

    gate.TrySetResult();
    engine::Engine::Step();
    EXPECT_TRUE(first.IsCompletedSuccessfully());
    EXPECT_TRUE(second.IsCompletedSuccessfully());
    // The second call joined the start in progress instead of running the hook again.
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(CloudServices::State(), ServicesState::Initialized);
    EXPECT_TRUE(CloudServices::InitializeAsync().IsCompletedSuccessfully());
}

TEST_F(CloudServicesTest, ConsentIsKeptPerPurposeAndUsableBeforeTheStart) {
    EXPECT_EQ(CloudServices::GetConsent(), ConsentState{});
    // Two different statuses, so that purposes mixed up on the way would show.
    CloudServices::SetConsent({ConsentStatus::Denied, ConsentStatus::Granted});
    EXPECT_EQ(CloudServices::GetConsent().advertising, ConsentStatus::Denied);
    EXPECT_EQ(CloudServices::GetConsent().analytics, ConsentStatus::Granted);
}

TEST_F(CloudServicesTest, WhileWritesFailTheBatchKeepsTheNewestEventsUpToTheFileBound) {
    Start();
    Grant();
    // A folder where the events file should be: every write fails.
    fs::create_directories(Analytics::EventsFilePath());
    // 200 events of a little over 100,000 bytes each exceed what the file may hold, so the oldest
    // have to go.
    const std::string padding(100'000, 'x');
    constexpr int kEvents = 200;  // about 20 MB
    for (int i = 0; i < kEvents; ++i) {
        AnalyticsEvent event("vad_mod_scent_command");
        event.SetParameter("number", std::int32_t{i});
        event.SetParameter("padding", padding);
        Analytics::RecordEvent(event);
    }
    // The failed write reports its error but keeps the batch, which the write after the folder is
    // gone depends on.
    EXPECT_THROW(Analytics::WriteBatch(), CloudServicesError);

    // Removes the folder, which works because it is empty, and so clears the path for a real file.
    fs::remove(Analytics::EventsFilePath());
    Analytics::WriteBatch();
    EXPECT_LE(fs::file_size(Analytics::EventsFilePath()), Analytics::MaxEventsFileBytes);
    EXPECT_FALSE(fs::exists(Analytics::PreviousEventsFilePath())) << "what was kept fits one file";
    const auto lines = EventLines();
    // More than 150 events are over 15 MB: the batch is trimmed to the bound and not emptied.
    ASSERT_GT(lines.size(), 150u);
    const int first = lines.front()["parameters"]["number"];
    EXPECT_GT(first, 0);
    // Numbers without a gap from the first one kept, for example 40, 41, 42, show that events were
    // dropped from the front alone and written in order.
    for (std::size_t i = 0; i < lines.size(); ++i)
        ASSERT_EQ(lines[i]["parameters"]["number"], first + static_cast<int>(i));
    EXPECT_EQ(lines.back()["parameters"]["number"], kEvents - 1);
}

TEST_F(CloudServicesTest, AnonymousSignInGivesAKeptPlayerAndATokenThatIsNeverWritten) {
    Start();
    Grant();
    EXPECT_EQ(Authentication::AccessToken(), "");
    auto signIn = Authentication::SignInAnonymouslyAsync();
    // The local sign-in is complete on return, without a frame in between.
    ASSERT_TRUE(signIn.IsCompletedSuccessfully());
    ASSERT_TRUE(Authentication::IsSignedIn());
    const std::string token = Authentication::AccessToken();
    EXPECT_EQ(token.size(), 64u);
    const std::string player = Authentication::PlayerId();
    EXPECT_EQ(player.size(), 32u);
    // The player has an id of its own, apart from the installation's.
    EXPECT_NE(player, Analytics::UserId());

    Analytics::RecordEvent(AnalyticsEvent("vad_app_launch"));
    Analytics::WriteBatch();
    EXPECT_EQ(EventLines().at(0)["playerid"], player);
    EXPECT_TRUE(Authentication::SignInAnonymouslyAsync().IsCompletedSuccessfully());
    EXPECT_EQ(Authentication::AccessToken(), token);  // still the same session

    // Find gives an accessor, and calling it gives the service. The report is sent so that the
    // reports file is among those searched for the token below.
    auto report = UserReporting::Find(UserReporting::ServiceName)();
    report->createNewUserReport({});
    report->setReportSummary("summary");
    report->sendUserReport({}, {});
    engine::Engine::Step();

    // Installation data, events and the report all lie under this folder by now; the token must be
    // in none of them, while the player id is kept.
    for (const auto& entry : fs::recursive_directory_iterator(dataDir_)) {
        if (!entry.is_regular_file()) continue;
        EXPECT_EQ(engine::ReadFile(entry.path())->find(token), std::string::npos) << entry.path();
    }
    const auto stored = nlohmann::json::parse(*engine::ReadFile(dataDir_ / "cloud" / "installation.json"));
    EXPECT_EQ(stored["playerId"], player);
}

TEST_F(CloudServicesTest, TheLocalUserReportServiceWritesSentReports) {
    auto accessor = UserReporting::Find(UserReporting::ServiceName);
    ASSERT_TRUE(accessor);
    auto service = accessor();
    ASSERT_TRUE(service);
    EXPECT_FALSE(service->setSendEventsToAnalytics);  // the local service forwards nothing
    EXPECT_FALSE(service->isOngoingReport());

    bool created = false;
    std::vector<bool> results;
    std::vector<float> progress;
    // One attempt and one frame, so that the callbacks have run before the next attempt.
    auto send = [&] {
        service->sendUserReport([&](float p) { progress.push_back(p); }, [&](bool ok) { results.push_back(ok); });
        engine::Engine::Step();
    };

    service->createNewUserReport([&] { created = true; });
    EXPECT_FALSE(created);  // on the main thread, in the next frame
    engine::Engine::Step();
    EXPECT_TRUE(created);
    EXPECT_TRUE(service->isOngoingReport());
    // This attempt fails but leaves the report open: the send after Start() succeeds without a new
    // report being created.
    send();  // the services have not started
    Start();
    service->setReportSummary("It smells of roses");
    service->setReportDescription("details");
    service->addMetadata("feedback_type", "bug_report");
    service->addDimensionValue("surface", "mobile");
    send();
    EXPECT_FALSE(service->isOngoingReport()) << "a sent report is done";
    send();  // nothing to send: the report is not written twice

    // One result for each send: before the start, the real one, and the one with no report open.
    EXPECT_EQ(results, (std::vector<bool>{false, true, false}));
    // A missing file becomes empty text, so the line count below fails cleanly instead of reading
    // an empty optional.
    const auto text = engine::ReadFile(UserReporting::ReportsFilePath()).value_or("");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
    // Reports hold what the user typed, so the file is readable and writable for its owner alone.
    EXPECT_EQ(std::filesystem::status(UserReporting::ReportsFilePath()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Progress came once, from the send that succeeded; the two refused sends reported none.
    EXPECT_EQ(progress, (std::vector<float>{1.0f}));
    const auto report = nlohmann::json::parse(*engine::ReadFile(UserReporting::ReportsFilePath()));
    EXPECT_EQ(report["summary"], "It smells of roses");
    EXPECT_EQ(report["description"], "details");
    EXPECT_EQ(report["metadata"].dump(), R"([{"key":"feedback_type","value":"bug_report"}])");
    EXPECT_EQ(report["dimensions"].dump(), R"([{"dimension":"surface","value":"mobile"}])");
    EXPECT_EQ(report["installationid"], Analytics::UserId());
}

TEST_F(CloudServicesTest, TheUserReportServiceCanBeAbsentOrReplaced) {
    UserReporting::Unregister(UserReporting::ServiceName);
    EXPECT_FALSE(UserReporting::Find(UserReporting::ServiceName));

    // Registered, but its accessor returns null: callers have to check the accessor and then the
    // instance it gives.
    UserReporting::Register(std::string(UserReporting::ServiceName), [] { return std::shared_ptr<UserReportService>(); });
    auto accessor = UserReporting::Find(UserReporting::ServiceName);
    ASSERT_TRUE(accessor);
    EXPECT_EQ(accessor(), nullptr);  // a service without an instance
    EXPECT_FALSE(UserReporting::Find("Other.Service"));
}

}  // namespace
}  // namespace virel::cloud
