/*
 * Checks how frame capture folders are deleted, one at a time or in a sweep, and which paths the
 * deletion may touch. Captures are started through PlexoQaDriver, stepped to the wanted state, and
 * then both the reported counts and the folders on disk are inspected. The path test covers the
 * rule behind the deletions: only a normalised path strictly below the capture root qualifies, and
 * no link may be followed on the way.
 */
#include <gtest/gtest.h>

#include "platform/engine/Files.h"
#include "tests/qa/QaFilesTest.h"

namespace virel::qa::testing {
namespace {

namespace fs = std::filesystem;
using Runner = PlexoQaRuntimeOperationRunner;

class PlexoQaCleanupTest : public QaFilesTest {
protected:
    fs::path Root() const { return QaFolder() / "FrameCaptures"; }
    static std::string StartCapture(float seconds) {
        // Neither a click nor a crop target is given, and there is no pre-roll, so the length
        // alone decides when the capture ends.
        const auto started = PlexoQaDriver::CaptureFrameSequence(std::nullopt, std::nullopt, true, seconds, 0);
        // EXPECT is used because ASSERT leaves with a bare return, which does not compile in a
        // function that returns a string.
        EXPECT_TRUE(started.success) << started.message;
        return started.data->value("operationId", std::string());
    }
};

TEST_F(PlexoQaCleanupTest, SingleCleanupsNameWhatTheyCannotDelete) {
    const auto unknown = PlexoQaDriver::CleanupFrameCapture(std::string("qa-1"));
    EXPECT_FALSE(unknown.success);
    EXPECT_EQ(unknown.message,
              "Frame capture operation 'qa-1' was not found. Use cleanup_all_frame_captures after a domain reload.");
    Panel("Shown", nullptr);
    // A visibility wait is also an operation with an id, so this id is known but of the wrong kind
    // and gets a different message from an unknown one.
    const std::string wait = PlexoQaDriver::WaitUntilVisible(AtPath("Canvas/Shown")).data->value("operationId", "");
    EXPECT_EQ(PlexoQaDriver::CleanupFrameCapture(wait).message, "Operation '" + wait + "' is not a frame capture.");
}

TEST_F(PlexoQaCleanupTest, TheSweepSkipsRunningCapturesAndRemovesALinkWithoutItsTarget) {
    const auto nothing = PlexoQaDriver::CleanupAllFrameCaptures();
    EXPECT_EQ(nothing.message, "No temporary frame captures exist.");
    EXPECT_EQ(nothing.data->dump(),
              Json({{"deletedFolders", 0}, {"deletedBytes", 0}, {"rootPath", Root().generic_string()}}).dump());

    // Sets up four entries below the root: a finished capture, a running one, a folder that
    // belongs to no operation, and a link that leads outside. The sweep should take all but the
    // running one.
    const std::string finished = StartCapture(0.05f);
    ASSERT_TRUE(RunUntilDone(finished));
    const std::string running = StartCapture(10);
    engine::Engine::Step();
    fs::create_directories(Root() / "manual");
    ASSERT_TRUE(engine::WriteFile(Root() / "manual" / "x.bin", std::string_view("12345")));
    const fs::path outside = data / "outside";
    fs::create_directories(outside);
    ASSERT_TRUE(engine::WriteFile(outside / "keep.bin", std::string_view("keep")));
    fs::create_directory_symlink(outside, Root() / "escape");
    // Measured before the sweep, since the folder is gone afterwards.
    const std::uintmax_t finishedBytes = engine::FolderSize(Root() / finished);

    const auto swept = PlexoQaDriver::CleanupAllFrameCaptures();
    EXPECT_EQ(swept.message, "Deleted 3 completed frame capture folder(s).");
    EXPECT_EQ((*swept.data)["deletedFolders"], 3);
    // The 5 is the content of x.bin. The link adds nothing, so the 4 bytes of keep.bin behind it
    // are not counted.
    EXPECT_EQ((*swept.data)["deletedBytes"], finishedBytes + 5);
    EXPECT_EQ((*swept.data)["activeFoldersSkipped"], 1);
    EXPECT_TRUE(fs::is_directory(Root() / running));
    // symlink_status looks at the link itself; a plain exists would follow it and report on the
    // target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(Root() / "escape")));
    EXPECT_EQ(engine::ReadFile(outside / "keep.bin"), "keep");
    // The sweep also updates the operations' records, so a status query knows the files are gone.
    EXPECT_EQ(Status(finished)["data"]["deleted"], true);
    EXPECT_EQ(Status(running)["data"]["deleted"], false);

    // The first sweep had to keep the root for the running capture. Once that one ends, it is the
    // only folder left to delete.
    ASSERT_TRUE(RunUntilDone(running, 12));
    EXPECT_EQ(PlexoQaDriver::CleanupAllFrameCaptures().message, "Deleted 1 completed frame capture folder(s).");
    EXPECT_FALSE(fs::exists(Root())) << "an emptied root goes too";
}

TEST_F(PlexoQaCleanupTest, OnlyNormalPathsBelowTheRootAreInsideIt) {
    fs::create_directories(Root());
    fs::create_directories(data / "outside");
    fs::create_directory_symlink(data / "outside", Root() / "link");
    const std::string root = Root().generic_string();
    EXPECT_EQ(PlexoQaDriver::GetFrameCaptureRootPath(), root);
    // The root itself never qualifies, with or without a trailing slash. "/./qa-1" is refused
    // although it would resolve to a place inside, because the path is not in normal form. The
    // "X/qa-1" row catches a bare prefix comparison without a separator, and the lowercase row one
    // that ignores case.
    const struct {
        std::string path;
        bool inside;
    } cases[] = {
        {root + "/qa-1", true},
        {root + "/qa-1/deeper", true},
        {root + "/link", true},  // the link itself, deleted as a link
        {root, false},
        {root + "/", false},
        {root + "/../qa-1", false},
        {root + "/./qa-1", false},
        {root + "/link/qa-1", false},  // through a link out of the root
        {(QaFolder() / "framecaptures" / "qa-1").generic_string(), false},
        {root + "X/qa-1", false},
        {"FrameCaptures/qa-1", false},
    };
    for (const auto& c : cases) EXPECT_EQ(PlexoQaDriver::IsPathInsideFrameCaptureRoot(c.path), c.inside) << c.path;

    const std::string sibling = (QaFolder() / "framecaptures" / "qa-1").generic_string();
    fs::create_directories(sibling);
    // The refusal must come as an exception, so reaching the line after the call is itself a
    // failure.
    try {
        Runner::DeleteFrameCapturePath(sibling);
        ADD_FAILURE() << "deleted a path outside the root";
    } catch (const PlexoQaIoError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Refusing to delete frame capture path outside the approved root: '" + sibling + "'.");
    }
    // The folder must survive, which shows that the check runs before anything is removed.
    EXPECT_TRUE(fs::is_directory(sibling));
}

}  // namespace
}  // namespace virel::qa::testing
