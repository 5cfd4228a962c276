/*
 * Tests the scent editor from its plain rules up to a full editor on the simulated device. The
 * rule tests call free functions; the others build sixteen slider rows with CreateEditor, which
 * has to run before the data, playback and editor pointers are used. A moved slider is snapped and
 * can lock the other rows, and a save turns the rows, in the order shown, into a formula in
 * UserScents and in the file. The last tests follow names and colours from the device through the
 * status model to the rows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "admin/data/EditableScentManager.h"
#include "admin/data/SavedDataManager.h"
#include "admin/editor/ScentPlaybackManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "session/status/DeviceStatus.h"
#include "tests/spatial/SpatialTestSupport.h"
#include "tests/support/TempFolder.h"

namespace virel::admin {
namespace {

using engine::GameObject;
using Kyt::Data::FormulaData;
using Kyt::Data::SavedFormula;

// The position is the channel number. The same order fills coreOdorAssets and is expected from the
// device's name reports, so changing it here alone breaks the connect test.
constexpr const char* kChannels[] = {"Rose", "Mint", "Lavender", "Ocean", "Pine", "Citrus", "Vanilla", "Smoke",
                                     "Coffee", "Rain", "Cedar", "Floral", "Sweet", "Leather", "Grass", "Amber"};

TEST(ScentEditorRules, SlidersSnapToTensWithHalvesToTheEvenTen) {
    // A tie goes to the even ten: 45 is 4.5 tens and gives 40, 55 is 5.5 and gives 60, and 5 gives
    // 0. Rounding halves up would give 50, 60 and 10.
    const std::pair<float, float> cases[] = {{47, 50}, {45, 40}, {55, 60}, {44.9f, 40}, {3, 0}, {5, 0}, {96, 100}};
    for (const auto& [raw, snapped] : cases) EXPECT_EQ(SnapToTens(raw), snapped) << raw;
}

TEST(ScentEditorRules, IntensityFieldKeepsTheWholePartWithinZeroToHundred) {
    // The fraction is cut off, not rounded, so "12.7" gives 12. Text without a number empties the
    // field, while a number outside the range moves to the nearer limit.
    const std::pair<const char*, const char*> cases[] = {{"150", "100"}, {"12.7", "12"}, {"abc", ""}, {"-4", "0"}, {"", ""}};
    for (const auto& [typed, shown] : cases) EXPECT_EQ(IntensityFieldText(typed), shown) << typed;
}

TEST(ScentEditorRules, PercentBecomesAFlooredByte) {
    // 50 percent of 255 is 127.5 and becomes 127; 10 percent is 25.5 and becomes 25. Above 100 the
    // result stays at 255, so it can't overflow a byte.
    const std::pair<float, int> cases[] = {{100, 255}, {50, 127}, {10, 25}, {0, 0}, {120, 255}};
    for (const auto& [percent, byte] : cases) EXPECT_EQ(PercentToByte(percent), byte) << percent;
}

TEST(ScentEditorRules, ScentNamesKeepToLettersDigitsBlanksAndCommas) {
    EXPECT_TRUE(IsAllowedScentName("Forest walk, 2"));
    EXPECT_FALSE(IsAllowedScentName("Forest!!"));
    // The two escaped bytes are an accented letter in UTF-8, so "letters" means the unaccented
    // ones.
    EXPECT_FALSE(IsAllowedScentName("Caf\xC3\xA9"));
}

// The editor with one slider row per channel as the scene authors them, on the simulated device.
class EditableScentTest : public Kyt::Components::testing::SpatialTest {
protected:
    void SetUp() override {
        SpatialTest::SetUp();
        // Set before an editor exists, so that saved scents go to this test's own temporary folder
        // and no test finds those of another.
        engine::Application::SetPersistentDataPath(folder_.path().string());
    }

    // Builds managers and rows while both parents are inactive, so that no component wakes with
    // half of its references set. The managers are activated first, then the rows, and one step
    // lets them start. Passing false leaves out the status model, for the test that runs without a
    // device.
    void CreateEditor(bool withStatus = true) {
        if (withStatus) GameObject::Create("DeviceStatus")->AddComponent<session::DeviceStatus>();
        auto* managers = GameObject::Create("Managers");
        managers->SetActive(false);
        data = managers->AddComponent<SavedDataManager>();
        playback = managers->AddComponent<ScentPlaybackManager>();
        for (const char* channel : kChannels) playback->coreOdorAssets.push_back(Asset(channel));
        editor = managers->AddComponent<EditableScentManager>();
        auto* parent = GameObject::Create("Sliders");
        parent->SetActive(false);
        editor->scentSlidersParent = parent;
        for (int c = 0; c < 16; ++c) {
            auto* row = GameObject::Create("Channel " + std::to_string(c), &parent->transform());
            auto* slider = row->AddComponent<ui::Slider>();
            // With a maximum of 100 the slider's value is a percentage, which the snapping to tens
            // depends on.
            slider->maxValue = 100;
            GameObject::Create("Tube Name Text", &row->transform())->AddComponent<ui::TextLabel>();
            auto* area = GameObject::Create("Fill Area", &row->transform());
            GameObject::Create("Fill", &area->transform())->AddComponent<ui::Image>();
            auto* preview = GameObject::Create("Preview", &row->transform());
            preview->AddComponent<ui::Button>();
            preview->AddComponent<TubePreviewButton>()->channelIndex = c;
            auto* element = row->AddComponent<ScentSliderElement>();
            element->IntensityInput = GameObject::Create("Intensity", &row->transform())->AddComponent<ui::InputField>();
            element->ChannelNoteInput = GameObject::Create("Note", &row->transform())->AddComponent<ui::InputField>();
            element->playPreviewButton = preview->GetComponent<ui::Button>();
            // The list is filled in channel order, matching the names in kChannels.
            editor->scentSliders.emplace_back(slider);
        }
        editor->_inputField = GameObject::Create("Name")->AddComponent<ui::InputField>();
        managers->SetActive(true);
        parent->SetActive(true);
        Step();
    }
    // Slider goes through the editor's list, while Row goes through the child order on screen.
    // They agree at first, but opening a saved formula rearranges the children, so tests about the
    // shown order need Row.
    ui::Slider& Slider(int c) { return *editor->scentSliders[static_cast<size_t>(c)]; }
    ui::Slider& Row(int c) {
        return *editor->scentSlidersParent->transform().GetChild(c)->gameObject().GetComponent<ui::Slider>();
    }

    virel::testing::TempFolder folder_{"virel-scent-editor"};
    SavedDataManager* data = nullptr;
    ScentPlaybackManager* playback = nullptr;
    EditableScentManager* editor = nullptr;
};

TEST_F(EditableScentTest, ThreeMixedChannelsLockTheOthersUntilOneReturnsToZero) {
    CreateEditor();
    // The third slider above zero completes the mix, and the thirteen others lock. The three in
    // use stay movable, since lowering one of them is the way to free the rest.
    for (int c : {0, 4, 9}) Slider(c).SetValue(30);
    for (int c = 0; c < 16; ++c) EXPECT_EQ(Slider(c).interactable(), c == 0 || c == 4 || c == 9) << c;
    Slider(4).SetValue(0);
    for (int c = 0; c < 16; ++c) EXPECT_TRUE(Slider(c).interactable()) << c;
}

TEST_F(EditableScentTest, ADraggedSliderSnapsAndShowsItsValueWhileTypedIntensityLeavesItAlone) {
    CreateEditor();
    auto* element = Slider(2).gameObject().GetComponent<ScentSliderElement>();
    Slider(2).SetValue(47);
    // The snap writes back to the slider itself, so 47 can't be read from it afterwards; the field
    // and the preview button follow the snapped value.
    EXPECT_EQ(Slider(2).value(), 50);
    EXPECT_EQ(element->IntensityInput->text(), "50");
    EXPECT_TRUE(element->playPreviewButton->interactable());
    Slider(2).SetValue(0);
    EXPECT_FALSE(element->playPreviewButton->interactable());

    element->IntensityInput->SetText("150");
    // SetText alone doesn't finish an edit. Raising onEndEdit stands for leaving the field, and
    // that is where 150 is cut to 100.
    element->IntensityInput->onEndEdit.Raise("150");
    EXPECT_EQ(element->IntensityInput->text(), "100");
    EXPECT_EQ(Slider(2).value(), 0) << "the slider stays";
}

TEST_F(EditableScentTest, ASaveFromSixteenRowsStoresEveryChannelAndWritesTheFileAtOnce) {
    CreateEditor();
    // Three channels are the most a mix may hold, so the other rows are locked now, yet they must
    // still be saved.
    Slider(0).SetValue(100);
    Slider(1).SetValue(50);
    Slider(5).SetValue(10);
    Slider(5).gameObject().GetComponent<ScentSliderElement>()->ChannelNoteInput->SetText("light");
    editor->_inputField->SetText("Morning");
    // Without a burst field the save must fall back on a count of 1.
    playback->PlayBurstInputField = nullptr;
    editor->SaveScent();

    ASSERT_EQ(data->UserScents.size(), 1u);
    const SavedFormula& saved = data->UserScents.front();
    EXPECT_EQ(saved.name, "Morning");
    EXPECT_EQ(saved.SendRateInternal, playback->BurstUpdateInterval);
    EXPECT_EQ(saved.BurstCountInternal, 1) << "no burst field reads as 1";
    // Unused channels are stored with intensity 0, not left out, so a saved formula has an entry
    // for the whole row set.
    ASSERT_EQ(saved.formulaDataList.size(), 16u);
    for (size_t c = 0; c < 16; ++c) EXPECT_EQ(saved.formulaDataList[c].odor, kChannels[c]);
    // Slider percentages become floored bytes: 100 gives 255, 50 gives 127 and 10 gives 25.
    EXPECT_EQ(saved.formulaDataList[0].intensity, 255);
    EXPECT_EQ(saved.formulaDataList[1].intensity, 127);
    EXPECT_EQ(saved.formulaDataList[5].intensity, 25);
    EXPECT_EQ(saved.formulaDataList[5].notes, "light");
    EXPECT_EQ(saved.formulaDataList[2].intensity, 0);
    // No engine step lies between the save and this read. A missing file turns into an empty
    // string, so the check fails normally instead of reading an empty optional.
    EXPECT_NE(engine::ReadFile(folder_ / "UserScenes.dat").value_or("").find("Morning"), std::string::npos)
        << "written without waiting for the frame's end";
    EXPECT_EQ(editor->_inputField->text(), "") << "the editor resets";
    EXPECT_EQ(Slider(0).value(), 0);

    // The first save has emptied the name field, so this second one has no name to store under.
    editor->SaveScent();
    EXPECT_EQ(data->UserScents.size(), 1u) << "no name, nothing stored";
}

TEST_F(EditableScentTest, EditingShowsTheFormulaInItsOwnOrderAndOverwritingKeepsThePosition) {
    CreateEditor();
    data->UserScents = {SavedFormula("Other", {}, false, 0.95f, 3),
                        SavedFormula("Dusk", {FormulaData("Ocean", 204), FormulaData("Rose", 51)}, false, 1.5f, 4)};
    // The flag is set before the formula is loaded, and it decides that the later save replaces an
    // entry instead of adding one.
    editor->isEditingExistingScent = true;
    editor->EditExistingScent(data->UserScents[1]);
    EXPECT_EQ(editor->_inputField->text(), "Dusk");
    EXPECT_EQ(playback->BurstUpdateInterval, 1.5f);
    // Ocean is channel 3 and Rose channel 0, but the formula lists Ocean first, so its row moves
    // to the top.
    EXPECT_EQ(Row(0).gameObject().name(), "Channel 3");
    EXPECT_EQ(Row(1).gameObject().name(), "Channel 0");
    // The stored bytes return to percentages: 204 / 255 is 80 and 51 / 255 is 20.
    EXPECT_EQ(Row(0).value(), 80);
    EXPECT_EQ(Row(1).value(), 20);

    editor->_inputField->SetText("Late Dusk");
    editor->SaveScent();
    ASSERT_EQ(data->UserScents.size(), 2u);
    const SavedFormula& replaced = data->UserScents[1];
    EXPECT_EQ(replaced.name, "Late Dusk");
    ASSERT_EQ(replaced.formulaDataList.size(), 16u);
    // Both values survive the way back unchanged, because 80 and 20 percent of 255 are the whole
    // numbers 204 and 51 and flooring takes nothing away.
    EXPECT_EQ(replaced.formulaDataList[0], FormulaData("Ocean", 204)) << "the rows in their shown order";
    EXPECT_EQ(replaced.formulaDataList[1], FormulaData("Rose", 51));
    EXPECT_FALSE(editor->isEditingExistingScent);
    EXPECT_EQ(data->UserScents[0].name, "Other");
}

TEST_F(EditableScentTest, ANameWithForbiddenCharactersLosesThemAndWarnsForOneAndAHalfSeconds) {
    CreateEditor();
    auto* saveObject = GameObject::Create("Save");
    saveObject->SetActive(false);
    // The button starts locked, so that the guard has to unlock it; the object is activated once
    // the field and the warning are assigned.
    saveObject->AddComponent<ui::Button>()->SetInteractable(false);
    auto* guard = saveObject->AddComponent<EditableScentConditionalButton>();
    guard->inputField = editor->_inputField;
    guard->warningObject = GameObject::Create("Warning");
    guard->warningObject->SetActive(false);
    saveObject->SetActive(true);
    Step();

    editor->_inputField->SetText("Forest");
    EXPECT_FALSE(guard->_button->interactable()) << "no mix yet";
    Slider(1).SetValue(40);
    // A name and a mix are both needed; moving a slider is enough to make the guard look again.
    EXPECT_TRUE(guard->_button->interactable());

    editor->_inputField->SetText("Forest!!");
    EXPECT_EQ(editor->_inputField->text(), "Forest");
    // The field now holds a valid name and the mix is still there, but the button locks all the
    // same after a rejected entry.
    EXPECT_FALSE(guard->_button->interactable());
    EXPECT_TRUE(guard->warningObject->activeSelf());
    // 1.4 s lies just before the end of the warning and 1.6 s in total just after it, which
    // brackets the 1.5 s.
    Run(1.4);
    EXPECT_TRUE(guard->warningObject->activeSelf());
    Run(0.2);
    EXPECT_FALSE(guard->warningObject->activeSelf());
}

TEST_F(EditableScentTest, OnConnectTheRowsAskForTheirChannelsAndShowTheNamesAndColoursTheDeviceReports) {
    CreateEditor();
    auto* status = session::DeviceStatus::instance();
    ConnectReady();
    // Drops the traffic of the connection itself, so the requests counted below start with
    // SetSliderNames.
    device->ClearRecords();
    editor->SetSliderNames();
    // Names arrive from the device over time. Waiting for the last channel gives the earlier ones
    // time to arrive before the loop checks them.
    ASSERT_TRUE(RunUntil([&] { return editor->scentSlidersNameText[15]->text == "Amber"; }));
    for (int c = 0; c < 16; ++c) EXPECT_EQ(editor->scentSlidersNameText[static_cast<size_t>(c)]->text, kChannels[c]) << c;
    int nameRequests = 0;
    for (const auto& bytes : device->ReceivedFrames())
        if (bytes.size() >= 2 && bytes[1] == 28) ++nameRequests;
    // One request per channel; a higher number would mean that rows ask twice.
    EXPECT_EQ(nameRequests, 16);
    ASSERT_GE(status->channelData.size(), 16u);
    EXPECT_EQ(status->channelData[0].name, "Rose");
    const auto& rose = status->channelData[0].color;
    const auto& fill = editor->scentSlidersColor[0]->color;
    // The fill is compared with the colour in the status model, not with a fixed one, so the test
    // holds whatever colour the device reports.
    EXPECT_EQ(fill.r, rose.r);
    EXPECT_EQ(fill.a, rose.a);
}

TEST_F(EditableScentTest, ARowWithoutItsLabelOrFillIsWarnedAboutAndSkipped) {
    auto log = std::make_shared<engine::CaptureLogSink>();
    // Added before the editor is built, so that warnings from its first frame are captured too.
    engine::Debug::AddSink(log);
    CreateEditor(false);
    // Removes one label at once. A removal put off to the end of the frame would leave it in place
    // for the call on the next line.
    engine::DestroyImmediate(engine::GameObject::Find("Tube Name Text"));
    editor->SetSliderNames();
    // The fifteen labels left fill slots 0 to 14, so after a gap a slot number no longer has to
    // match its row.
    EXPECT_EQ(editor->scentSlidersNameText[15], nullptr) << "the labels close up";
    EXPECT_NE(editor->scentSlidersNameText[14], nullptr);
    EXPECT_EQ(log->CountContaining("\"Tube Name Text\" object was not found"), 1u);
    // The sink was registered with the global log, so it has to be taken out again or it would go
    // on collecting in later tests.
    engine::Debug::RemoveSink(log);
}

}  // namespace
}  // namespace virel::admin
