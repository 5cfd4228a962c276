// Scene archives out of a scene card and back in through the My Scenes import button, read and
// made by python3's zipfile as another system would.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdlib>
#include <string>
#include <vector>

#include "admin/data/AddSceneButton.h"
#include "admin/data/SavedDataManager.h"
#include "admin/shell/ScenePreview.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/PackedFiles.h"
#include "platform/files/NativeFilePicker.h"
#include "tests/admin/AdminTestSupport.h"

namespace virel::admin {
namespace {

namespace fs = std::filesystem;
using files::NativeFilePicker;

// The media path in the form a scene carries it. PackedMedia reads the same file with the path
// shortened to start at MediaLibraryAssets.
constexpr const char* kPackedMedia = "Assets/Streaming Assets/MediaLibraryAssets/Videos/Forest_Stream.mp4";

// Sorted, because directory iteration has no fixed order and two listings are compared for
// equality. It holds names only, so a changed file shows up only where its contents are compared
// too.
std::vector<std::string> Listing(const fs::path& root) {
    std::vector<std::string> names;
    for (const auto& item : fs::recursive_directory_iterator(root)) names.push_back(fs::relative(item.path(), root).string());
    std::sort(names.begin(), names.end());
    return names;
}

// Uses two separate folders: folder_ is the app's data folder, outside_ stands for the rest of the
// system. Scripts, archives made by others and the export dialog's target stay outside, so they
// never appear in a listing of the data folder.
class SceneArchiveTest : public testing::AdminTest {
protected:
    void SetUp() override {
        AdminTest::SetUp();
        card_ = engine::GameObject::Create("Card")->AddComponent<ScenePreview>();
        importer_ = engine::GameObject::Create("AddSceneButton")->AddComponent<AddSceneButton>();
        ASSERT_TRUE(engine::CreateFolders(outside_ / "out"));
        NativeFilePicker::SetExportFolder((outside_ / "out").string());
    }
    Kyt::Data::OMD ForestWalk() {
        Kyt::Data::OMD scene = testing::Scene("Forest Walk");
        scene.MediaDirectory = kPackedMedia;
        return scene;
    }
    // Runs python3 in the outside folder; its output.
    std::string Python(const std::string& script) {
        EXPECT_TRUE(engine::WriteFile(outside_ / "s.py", script));
        // Error output goes to the same file as normal output, so a script's traceback becomes the
        // failure message below. The script works with relative names because the command changes
        // into the outside folder first.
        const std::string command = "cd '" + outside_.path().string() + "' && /usr/bin/python3 s.py > s.out 2>&1";
        const int status = std::system(command.c_str());
        std::string text = engine::ReadFile(outside_ / "s.out").value_or("");
        EXPECT_EQ(status, 0) << text;
        fs::remove(outside_ / "s.py");
        fs::remove(outside_ / "s.out");
        return text;
    }
    std::string PackedMedia() {
        const auto bytes = engine::PackedFiles::ReadAllBytes("MediaLibraryAssets/Videos/Forest_Stream.mp4");
        EXPECT_TRUE(bytes);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    }
    const std::vector<Kyt::Data::OMD>& MyScenes() { return SavedDataManager::Instance()->MyScenes; }
    // The extraction runs on its own thread: frames go on until the import has ended.
    void Import(const fs::path& archive) {
        importer_->OnSuccessImport({archive.string()});
        // The sleep gives the extraction thread time to work, and the limit of 5000 frames turns
        // an import that never ends into a failed check instead of a hanging test.
        for (int frame = 0; importer_->IsImporting() && frame < 5000; ++frame) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_FALSE(importer_->IsImporting());
        // The tests read the save file right after an import, and changes are written at the end
        // of a frame, hence one more.
        Step();
    }

    ScenePreview* card_ = nullptr;
    AddSceneButton* importer_ = nullptr;
    virel::testing::TempFolder outside_{"virel-outside"};
};

TEST_F(SceneArchiveTest, ExportHoldsTheMediaAndSceneFileAtTheRootAndIsRebuiltAfterAnEdit) {
    card_->SceneOmd = ForestWalk();
    engine::ScopedLogCapture log;
    card_->OnSaveMediaToDevice();
    const fs::path archive = folder_ / "Forest Walk.omf";
    ASSERT_TRUE(fs::exists(archive)) << ::testing::PrintToString(log->Messages());
    // The archive is copied out at once, since the second export below writes to the same path.
    ASSERT_TRUE(fs::copy_file(archive, outside_ / "a.omf"));
    ASSERT_TRUE(engine::WriteFile(outside_ / "media.bin", PackedMedia()));
    // The listing must match exactly: two entries without folder parts. The media bytes are
    // compared with the packed file, and the scene file must parse as JSON.
    EXPECT_EQ(Python(R"(import zipfile, json
with zipfile.ZipFile('a.omf') as z:
    print(sorted(z.namelist()))
    assert z.read('Forest_Stream.mp4') == open('media.bin', 'rb').read()
    print(json.loads(z.read('Forest Walk.omd'))['OMDSceneName'])
)"),
              "['Forest Walk.omd', 'Forest_Stream.mp4']\nForest Walk\n");
    Step(2);
    EXPECT_TRUE(log->Contains("Exported File Success"));
    EXPECT_TRUE(fs::exists(outside_ / "out" / "Forest Walk.omf"));
    EXPECT_TRUE(fs::exists(folder_ / "Temp" / "Forest Walk"));
    // The staging folder stays for a 2 s wait after the export; 125 frames are enough to get past
    // it.
    Step(125);
    EXPECT_FALSE(fs::exists(folder_ / "Temp" / "Forest Walk"));
    EXPECT_TRUE(log->Contains("Deleted Directory"));

    // The name stays the same and only the contents change, so an export that reused the existing
    // archive would still show the old date.
    card_->SceneOmd.DateCreated = "12/24/2025";
    // The first dialog must have ended, so that the second export does not run into a busy picker.
    ASSERT_FALSE(NativeFilePicker::IsFilePickerBusy());
    card_->OnSaveMediaToDevice();
    ASSERT_TRUE(fs::copy_file(archive, outside_ / "b.omf"));
    EXPECT_EQ(Python("import zipfile, json\nprint(json.loads(zipfile.ZipFile('b.omf').read('Forest Walk.omd'))['DateCreated'])\n"),
              "12/24/2025\n");
}

TEST_F(SceneArchiveTest, ACardThatIsHiddenOrInactiveLeavesNoStagingFolder) {
    const fs::path staging = folder_ / "Temp" / "Forest Walk";
    card_->SceneOmd = ForestWalk();
    card_->gameObject().SetActive(false);
    card_->OnSaveMediaToDevice();
    EXPECT_TRUE(fs::exists(folder_ / "Forest Walk.omf"));
    // Checked without running a frame: an inactive card cannot wait for later frames, so it has to
    // remove the folder before the call returns.
    EXPECT_FALSE(fs::exists(staging));

    // Hidden during the 2 s wait, the card cleans up as it goes.
    Step(130);
    card_->gameObject().SetActive(true);
    card_->OnSaveMediaToDevice();
    ASSERT_TRUE(fs::exists(staging));
    // Hiding the card is itself the trigger, as no frame runs before the next check. Only the
    // staging folder goes; the finished archive stays.
    card_->gameObject().SetActive(false);
    EXPECT_FALSE(fs::exists(staging));
    EXPECT_TRUE(fs::exists(folder_ / "Forest Walk.omf"));
}

TEST_F(SceneArchiveTest, UnsafeNamesAndAFailedMediaReadOpenNoDialog) {
    card_->SceneOmd = ForestWalk();
    card_->SceneOmd.OMDSceneName = "../x";
    // The data folder one level down, so that what lies beside it is this test's own.
    const fs::path data = folder_ / "data";
    fs::create_directories(data);
    engine::Application::SetPersistentDataPath(data.string());
    card_->OnSaveMediaToDevice();
    // One file in the data folder, nothing beside it.
    EXPECT_TRUE(fs::exists(data / ".._x.omf"));
    // These are the places where "../x" would end up if it were joined to the data folder
    // unchanged.
    EXPECT_FALSE(fs::exists(folder_ / "x.omf"));
    EXPECT_FALSE(fs::exists(folder_ / "x"));
    // Counted after the export that did go through, so an equal count at the end means that
    // neither of the two failing ones opened a dialog.
    const std::size_t dialogs = NativeFilePicker::ExportCalls().size();
    Step(2);  // the export dialog answers

    engine::ScopedLogCapture log;
    card_->SceneOmd = ForestWalk();
    card_->SceneOmd.MediaDirectory = "Assets/Streaming Assets/MediaLibraryAssets/Videos/Missing.mp4";
    card_->OnSaveMediaToDevice();
    EXPECT_TRUE(log->Contains("Failed to copy media with error: "));
    // When the media cannot be read, no archive without it may be left behind.
    EXPECT_FALSE(fs::exists(data / "Forest Walk.omf"));
    // A blank name gives no usable file name, so the export has to stop before anything is opened.
    card_->SceneOmd.OMDSceneName = " ";
    card_->OnSaveMediaToDevice();
    EXPECT_EQ(NativeFilePicker::ExportCalls().size(), dialogs);
}

TEST_F(SceneArchiveTest, OurExportImportsTwiceIntoSeparateFoldersAndARenamedOneDoesNot) {
    card_->SceneOmd = ForestWalk();
    card_->OnSaveMediaToDevice();
    const std::string archive = (folder_ / "Forest Walk.omf").string();
    engine::ScopedLogCapture log;
    Import(archive);
    ASSERT_EQ(MyScenes().size(), 1u);
    const fs::path first = folder_ / "ImportedContent" / "Forest Walk";
    EXPECT_EQ(MyScenes()[0].OMDSceneName, "Forest Walk");
    EXPECT_EQ(MyScenes()[0].MediaDirectory, first.string());
    EXPECT_NE(FileText().find("ImportedContent/Forest Walk"), std::string::npos);
    EXPECT_EQ(engine::ReadFile(first / "Forest_Stream.mp4"), PackedMedia());

    // Marks the first scene's copy, so that a second import writing into the same folder would be
    // noticed.
    ASSERT_TRUE(engine::WriteFile(first / "Forest_Stream.mp4", std::string_view("changed by the first scene")));
    Import(archive);
    ASSERT_EQ(MyScenes().size(), 2u);
    // The newest scene is first. The number is added to both the scene's name and its folder,
    // which keeps the two in step.
    EXPECT_EQ(MyScenes()[0].OMDSceneName, "Forest Walk (2)");
    EXPECT_EQ(MyScenes()[0].MediaDirectory, (folder_ / "ImportedContent" / "Forest Walk (2)").string());
    EXPECT_EQ(engine::ReadFile(first / "Forest_Stream.mp4"), "changed by the first scene");

    // The imported scene exports its media from its own folder.
    Step(2);
    // This scene's media directory is a folder on disk and not a packed asset path, so the export
    // takes the other way of finding its media.
    card_->SceneOmd = MyScenes()[0];
    card_->OnSaveMediaToDevice();
    ASSERT_TRUE(fs::copy_file(folder_ / "Forest Walk (2).omf", outside_ / "c.omf"));
    EXPECT_EQ(Python("import zipfile\nprint(sorted(zipfile.ZipFile('c.omf').namelist()))\n"),
              "['Forest Walk (2).omd', 'Forest_Stream.mp4']\n");

    // The renamed archive Walk.omf still holds "Forest Walk.omd". The scene file is looked up by
    // the archive's name, so it is not found, and the folder begun for the import must not remain.
    ASSERT_TRUE(fs::copy_file(archive, outside_ / "Walk.omf"));
    Import((outside_ / "Walk.omf"));
    EXPECT_TRUE(log->Contains("Failed to Load OMD File Data on add scene button execution"));
    EXPECT_EQ(MyScenes().size(), 2u);
    EXPECT_FALSE(fs::exists(folder_ / "ImportedContent" / "Walk"));
}

TEST_F(SceneArchiveTest, ZipfileArchivesImportAndUnsafeOnesAreRefusedWithTheDataFolderUnchanged) {
    // Two good archives cover both compression methods. The bad ones each carry one fault: an
    // entry leading upwards, an absolute path, a drive path, 65 entries (the scene plus 64), a
    // symbolic link, a scene file one byte over 1 MiB, and 2 MiB of zeros that shrink to very
    // little. The link is made through the Unix file mode in the upper 16 bits of external_attr,
    // which counts as such because create_system is 3.
    Python(R"(import zipfile
scene = '{"OMDSceneName":"Walk","MediaFileName":"clip","MediaFileExtension":".mp4"}'
for name, method in (('stored/Walk.omf', zipfile.ZIP_STORED), ('deflated/Walk.omf', zipfile.ZIP_DEFLATED)):
    import os; os.makedirs(os.path.dirname(name), exist_ok=True)
    with zipfile.ZipFile(name, 'w', method) as z:
        z.writestr('Walk.omd', scene)
        z.writestr('clip.mp4', b'clip' * 100)
def bad(name, extra):
    with zipfile.ZipFile(name, 'w') as z:
        z.writestr('Bad.omd', '{"OMDSceneName":"Bad"}')
        for e in extra:
            z.writestr(e, 'x')
os.makedirs('bad', exist_ok=True)
bad('bad/dotdot.omf', ['../evil'])
bad('bad/abs.omf', ['/abs'])
bad('bad/drive.omf', ['C:\\evil'])
bad('bad/many.omf', ['f%d' % i for i in range(64)])
with zipfile.ZipFile('bad/link.omf', 'w') as z:
    z.writestr('Bad.omd', '{"OMDSceneName":"Bad"}')
    info = zipfile.ZipInfo('link')
    info.create_system = 3
    info.external_attr = 0o120777 << 16
    z.writestr(info, '/etc')
with zipfile.ZipFile('bad/bigscene.omf', 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('bigscene.omd', ' ' * (1024 * 1024 + 1))
with zipfile.ZipFile('bad/bomb.omf', 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('bomb.omd', '{"OMDSceneName":"Bomb"}')
    z.writestr('clip.mp4', bytes(2 * 1024 * 1024))
)");
    std::string clip;
    // The same 400 bytes the script wrote with b'clip' * 100.
    for (int i = 0; i < 100; ++i) clip += "clip";
    for (const char* name : {"stored/Walk.omf", "deflated/Walk.omf"}) {
        SCOPED_TRACE(name);
        Import((outside_ / name));
        ASSERT_FALSE(MyScenes().empty());
        EXPECT_EQ(engine::ReadFile(fs::path(MyScenes()[0].MediaDirectory) / "clip.mp4"), clip);
    }
    ASSERT_EQ(MyScenes().size(), 2u);
    // Taken after the good imports, so any leftover of a refused archive shows as a difference.
    // The save file's text is kept as well, because the listing would not reveal a change inside
    // it.
    const std::vector<std::string> before = Listing(folder_.path());
    const std::string saveFile = FileText();
    for (const char* name : {"dotdot", "abs", "drive", "many", "link", "bigscene", "bomb"}) {
        SCOPED_TRACE(name);
        engine::ScopedLogCapture log;
        Import((outside_ / "bad" / (std::string(name) + ".omf")));
        EXPECT_TRUE(log->Contains("Scene archive refused: "));
        EXPECT_EQ(MyScenes().size(), 2u);
        EXPECT_EQ(Listing(folder_.path()), before);
        EXPECT_EQ(FileText(), saveFile);
    }
    // Where "../evil" would land if it were resolved against the folder that holds the archive.
    EXPECT_FALSE(fs::exists(outside_ / "evil"));
}

TEST_F(SceneArchiveTest, TheButtonImportsThePickedArchive) {
    card_->SceneOmd = ForestWalk();
    card_->OnSaveMediaToDevice();
    // Lets the export dialog answer first, so that the picker is free for the click below.
    Step(2);
    // The importer shares its object with a ui::Button and gets no reference to it here, so it has
    // to connect itself to the click.
    engine::GameObject& go = ui::RectTransform::Create("AddSceneButton")->gameObject();
    auto* button = go.AddComponent<ui::Button>();
    auto* picked = go.AddComponent<AddSceneButton>();
    // The answer is queued before the click, since the pick dialog takes it from there instead of
    // asking a user.
    NativeFilePicker::QueuePickAnswers({NativeFilePicker::PickAnswer::Picked((folder_ / "Forest Walk.omf").string())});
    engine::ScopedLogCapture log;
    button->onClick.Raise();
    Step(2);
    for (int frame = 0; picked->IsImporting() && frame < 5000; ++frame) {
        Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Step();
    EXPECT_TRUE(log->Contains("Picked file: "));
    ASSERT_EQ(MyScenes().size(), 1u);
    EXPECT_EQ(NativeFilePicker::PickCalls().back().allowedFileTypes, std::vector<std::string>{"application/*"});
}

}  // namespace
}  // namespace virel::admin

namespace virel::admin {
namespace {

// The button is a child named "saveButton" and exists before ScenePreview is added; nothing in the
// test passes it to the card, so the card must find it.
TEST_F(SceneArchiveTest, TheCardsSaveButtonExports) {
    ui::RectTransform* root = ui::RectTransform::Create("SceneCard");
    auto* save = ui::RectTransform::Create("saveButton", root)->gameObject().AddComponent<ui::Button>();
    auto* card = root->gameObject().AddComponent<ScenePreview>();
    card->SceneOmd = ForestWalk();
    save->onClick.Raise();
    // No frame has run, so the handler was connected when the component was added and the archive
    // is written within the click.
    EXPECT_TRUE(fs::exists(folder_ / "Forest Walk.omf"));
    // Exactly one dialog: a handler connected twice would export twice.
    EXPECT_EQ(NativeFilePicker::ExportCalls().size(), 1u);
}

}  // namespace
}  // namespace virel::admin
