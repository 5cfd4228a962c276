// The file picker and export dialog stand-in: scripted answers in order, a dialog left open keeping
// the picker busy, exports into the export folder, and the calls as the app made them.
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/files/NativeFilePicker.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempFolder.h"

namespace virel::files {
namespace {

using Answer = NativeFilePicker::PickAnswer;

// permissions fills at the moment of the request, answers only when the callback runs, so the two
// lists together show which requests got a permission but no answer.
class NativeFilePickerTest : public virel::testing::EngineTest {
protected:
    void Pick() {
        // An empty optional is stored as "cancelled", so that paths and cancels can be compared in
        // one ordered list.
        const Permission p = NativeFilePicker::PickFile(
            [this](const std::optional<std::string>& path) { answers.push_back(path.value_or("cancelled")); },
            {"application/octet-stream"});
        permissions.push_back(std::string(PermissionName(p)));
    }
    static void Step() { engine::Engine::Step(0.01); }
    std::vector<std::string> answers, permissions;
    virel::testing::TempFolder folder;
};

TEST_F(NativeFilePickerTest, PicksAnswerInOrderInTheNextFrameThenCancel) {
    // Three answers for four picks: the last pick finds the queue empty and comes back as
    // cancelled, not as an endless wait.
    NativeFilePicker::QueuePickAnswers({Answer::Picked("/a.bin"), Answer::Cancelled(), Answer::Picked("/b.bin")});
    for (int i = 0; i < 4; ++i) {
        Pick();
        EXPECT_TRUE(NativeFilePicker::IsFilePickerBusy());
        EXPECT_EQ(answers.size(), static_cast<size_t>(i));  // not before the next frame
        Step();
        EXPECT_FALSE(NativeFilePicker::IsFilePickerBusy());
    }
    EXPECT_EQ(answers, (std::vector<std::string>{"/a.bin", "cancelled", "/b.bin", "cancelled"}));
    EXPECT_EQ(permissions, std::vector<std::string>(4, "Granted"));
    ASSERT_EQ(NativeFilePicker::PickCalls().size(), 4u);
    EXPECT_EQ(NativeFilePicker::PickCalls()[0].allowedFileTypes, std::vector<std::string>{"application/octet-stream"});
}

TEST_F(NativeFilePickerTest, ADialogLeftOpenKeepsThePickerBusyAndRefusesAnother) {
    // The second answer is there to be missed: had the refused pick used it, /later.bin would turn
    // up in answers.
    NativeFilePicker::QueuePickAnswers({Answer::StaysOpen(), Answer::Picked("/later.bin")});
    Pick();
    Step();
    EXPECT_TRUE(NativeFilePicker::IsFilePickerBusy());
    Pick();  // refused while open: no call, no answer
    EXPECT_EQ(NativeFilePicker::PickCalls().size(), 1u);
    // Closing counts as a cancel of the first pick, whose callback gets an empty optional by the
    // end of the next step.
    NativeFilePicker::CloseOpenDialog();
    Step();
    EXPECT_FALSE(NativeFilePicker::IsFilePickerBusy());
    EXPECT_EQ(answers, std::vector<std::string>{"cancelled"});
}

TEST_F(NativeFilePickerTest, PermissionsOtherThanGrantedOpenNothing) {
    NativeFilePicker::SetPermission(Permission::Denied);
    EXPECT_EQ(NativeFilePicker::CheckPermission(), Permission::Denied);
    // Only the returned permission tells the caller about the refusal: no callback follows in the
    // next frame, so code that waits for one would learn nothing.
    Pick();
    Step();
    EXPECT_EQ(permissions, std::vector<std::string>{"Denied"});
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(NativeFilePicker::PickCalls().empty());
}

TEST_F(NativeFilePickerTest, ExportsCopyIntoTheFolderOrFail) {
    const auto source = folder / "report.csv";
    ASSERT_TRUE(engine::WriteFile(source, std::string_view("a,b")));
    std::vector<bool> results;
    engine::ScopedLogCapture log;
    NativeFilePicker::ExportFile(source.string(), [&](bool ok) { results.push_back(ok); });
    Step();
    EXPECT_TRUE(log->Contains("Export dialog: no export folder (use --export-dir)"));
    // The test does not create out, so the true result also shows that the folder is made when it
    // is missing.
    NativeFilePicker::SetExportFolder((folder / "out").string());
    NativeFilePicker::ExportFile(source.string(), [&](bool ok) { results.push_back(ok); });
    Step();
    NativeFilePicker::ExportFile((folder / "missing.csv").string(), [&](bool ok) { results.push_back(ok); });
    Step();
    EXPECT_EQ(results, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(engine::ReadFile(folder / "out" / "report.csv"), "a,b");
    // Failed exports count as calls too, unlike a refused pick, which leaves no trace in
    // PickCalls.
    EXPECT_EQ(NativeFilePicker::ExportCalls().size(), 3u);
}

TEST(FileTypeTest, ExtensionsMapToMimeTypes) {
    EXPECT_EQ(NativeFilePicker::ConvertExtensionToFileType("bin"), "application/octet-stream");
    // A leading dot and capitals make no difference; an extension that is not known, such as
    // weird, gets the same general type as bin.
    EXPECT_EQ(NativeFilePicker::ConvertExtensionToFileType(".CSV"), "text/csv");
    EXPECT_EQ(NativeFilePicker::ConvertExtensionToFileType("json"), "application/json");
    EXPECT_EQ(NativeFilePicker::ConvertExtensionToFileType("weird"), "application/octet-stream");
}

}  // namespace
}  // namespace virel::files
