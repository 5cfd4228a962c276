// The detected-device row: its looks per state, the generated check mark, the spinning, the
// full-row tap target and the idle look of a row that comes back.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/ui/layout/LayoutGroups.h"
#include "tests/platform/ui/UiTest.h"
#include "views/widgets/MobileDetectedDeviceRowView.h"

namespace virel::views {
namespace {

using engine::Engine;
using ui::Image;
using ui::RectTransform;

// Builds a device row from plain nodes, lets the row view find its parts by waking it, and checks
// what the view shows and adds. Row can leave out the spinner or the check mark, which forces the
// view onto its substitutes. Tests then set a state and compare four visibilities at once through
// LookOf, or step the engine and read the spinner's angle. The icon and spinner pointers are set
// by Row, so they are valid only after it has run, and the spinner stays null when it is left out.
class DetectedDeviceRowTest : public ui::testing::UiTest {
protected:
    // The row as the pairing pages design it; built inactive so the row wakes with its parts.
    MobileDetectedDeviceRowView* Row(bool withSpinner, bool withCheck) {
        // The node names matter: nothing hands the parts to the view, so it has to find them in
        // this tree.
        RectTransform* row = Node("Container Mobile Detected Device");
        row->gameObject().SetActive(false);
        row->gameObject().AddComponent<Image>();
        RectTransform* content = Node("Content Mobile Detected Device Info", row);
        content->gameObject().AddComponent<ui::HorizontalLayoutGroup>();
        Node("Text Body Virel Device Name", content)->gameObject().AddComponent<ui::Label>()->text = "Virel One 4F2A";
        RectTransform* button = Node("btn - Button Connect Device Add", content);
        button->gameObject().AddComponent<Image>();
        button->gameObject().AddComponent<ui::Button>();
        icon = Node("Icon add", button)->gameObject().AddComponent<Image>();
        icon->sprite = ui::Sprite::LoadResource("device_add");
        if (withSpinner) {
            spinner = Node("customspinner", content);
            spinner->gameObject().AddComponent<Image>()->sprite = ui::Sprite::LoadResource("customspinner");
        }
        if (withCheck)
            Node("Icon check_circle", content)->gameObject().AddComponent<Image>()->sprite =
                ui::Sprite::LoadResource("device_check_circle");
        // The view comes last, on a row that is still inactive, so it cannot wake before its parts
        // are there.
        auto* view = row->gameObject().AddComponent<MobileDetectedDeviceRowView>();
        row->gameObject().SetActive(true);
        return view;
    }

    // What can be seen of a row, in the order button, add icon, spinner, check mark. The defaulted
    // comparison lets a case check all four in one expectation.
    struct Look {
        bool button, icon, spinner, check;
        bool operator==(const Look&) const = default;
    };
    Look LookOf(const MobileDetectedDeviceRowView& row) const {
        // A missing part counts as hidden, and so does one whose parent is switched off.
        auto shown = [](const engine::GameObject* go) { return go && go->activeInHierarchy(); };
        // The row's own check mark goes first; the generated one is looked at only when the row
        // has none.
        engine::GameObject* check = row.CheckIcon() ? row.CheckIcon() : row.GeneratedCheckIcon();
        // The icon needs a second test because its image can be disabled while its object stays
        // active.
        return {shown(&row.ConnectButton()->gameObject()), icon->enabled() && shown(&icon->gameObject()),
                shown(row.Spinner()), shown(check)};
    }
    // Angles are read as 0 to 360, so a clockwise turn by 90 degrees shows as 270.
    static float ZAngle(const RectTransform* rect) { return rect->transform().localRotation.eulerAngles().z; }

    Image* icon = nullptr;
    RectTransform* spinner = nullptr;
};

TEST_F(DetectedDeviceRowTest, BindsItsPartsAndFixesTheNameText) {
    MobileDetectedDeviceRowView* row = Row(true, true);
    ASSERT_NE(row->DeviceNameText(), nullptr);
    EXPECT_EQ(row->DeviceNameText()->text, "Virel One 4F2A");
    EXPECT_FLOAT_EQ(row->DeviceNameText()->fontSize, 16);
    EXPECT_FALSE(row->DeviceNameText()->wordWrapping);
    EXPECT_EQ(row->DeviceNameText()->overflowMode, ui::TextOverflow::Ellipsis);
    EXPECT_EQ(row->connectIconImage.Get(), icon);
    EXPECT_EQ(row->addIconSprite, icon->sprite);
    EXPECT_EQ(row->spinnerIconSprite, spinner->gameObject().GetComponent<Image>()->sprite);
    // Row adds no layout element and leaves padding and spacing alone, so these values come from
    // the view itself.
    auto* element = row->gameObject().GetComponent<ui::LayoutElement>();
    ASSERT_NE(element, nullptr);
    EXPECT_FLOAT_EQ(element->minHeightValue, 62);
    auto* layout = row->gameObject().transform().GetChild(0)->gameObject().GetComponent<ui::HorizontalLayoutGroup>();
    EXPECT_EQ(layout->padding.left, 28);
    EXPECT_EQ(layout->padding.right, 16);
    EXPECT_FLOAT_EQ(layout->spacing, 12);
}

TEST_F(DetectedDeviceRowTest, StatusLooks) {
    MobileDetectedDeviceRowView* row = Row(true, true);
    struct Case {
        bool connecting, paired, action;
        Look look;
    };
    // With no state and no action the whole button disappears; an action alone brings it back with
    // the add icon.
    for (const Case& c : {Case{true, true, false, {true, false, true, false}},   // connecting wins over paired
                          Case{false, true, false, {true, false, false, true}},
                          Case{false, false, false, {false, false, false, false}},
                          Case{false, false, true, {true, true, false, false}}}) {
        // All cases run on the same row, so each one also proves that the look before it was
        // cleared: the check mark of the second case must be gone in the third.
        row->SetStatusVisual(c.connecting, c.paired, c.action);
        EXPECT_EQ(LookOf(*row), c.look) << c.connecting << c.paired << c.action;
    }
}

TEST_F(DetectedDeviceRowTest, GeneratesTheCheckMarkWhenTheRowHasNone) {
    MobileDetectedDeviceRowView* row = Row(true, false);
    // The view has no check mark to copy from in this row, so the picture is supplied by hand.
    row->pairedIconSprite = ui::Sprite::LoadResource("device_check_circle");
    row->SetStatusVisual(false, true, false);
    engine::GameObject* check = row->GeneratedCheckIcon();
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->activeSelf());
    EXPECT_EQ(check->name(), "__GeneratedCheckIcon");
    // As a child of the connect button, the mark shows only while the button does.
    EXPECT_EQ(&check->transform().parent()->gameObject(), &row->ConnectButton()->gameObject());
    const RectTransform* rect = RectTransform::Of(*check);
    EXPECT_FLOAT_EQ(rect->sizeDelta.x, 25);
    EXPECT_FLOAT_EQ(rect->sizeDelta.y, 25);
    const auto* image = check->GetComponent<Image>();
    // Colours are stored from 0 to 1; times 255 gives the expected 47, 163, 107.
    EXPECT_NEAR(image->color.r * 255, 47, 1e-3);
    EXPECT_NEAR(image->color.g * 255, 163, 1e-3);
    EXPECT_NEAR(image->color.b * 255, 107, 1e-3);
    // The mark must not catch rays, or it would take the taps meant for the button beneath it.
    EXPECT_FALSE(image->raycastTarget);
    row->SetPairedVisual(false);
    EXPECT_FALSE(check->activeSelf());
    row->SetPairedVisual(true);
    EXPECT_EQ(row->GeneratedCheckIcon(), check);  // made once
}

TEST_F(DetectedDeviceRowTest, SpinnerTurnsOnUnscaledTimeAndComesBackToRest) {
    MobileDetectedDeviceRowView* row = Row(true, true);
    // Binding again while the spinner stands at 10 degrees must not record that as its rest. If it
    // did, stopping at the end of the test would leave it at 10 instead of 0.
    spinner->transform().localRotation = engine::Quaternion::Euler(0, 0, 10);
    row->ResolveBindings();  // the same rectangle: its first rest rotation stays
    spinner->transform().localRotation = engine::Quaternion::identity;
    // With the time scale at 0, any turning must come from unscaled time.
    engine::Time::SetScale(0);
    row->SetConnectingVisual(true);
    EXPECT_TRUE(row->IsSpinning());
    Engine::Step();
    // 320 degrees a second over one frame of 1/60 s is about 5.3, clockwise, so the angle reads
    // about 354.7.
    EXPECT_NEAR(ZAngle(spinner), 360 - 320.0 / 60, 0.05);
    Engine::RunFrames(29);
    // 30 frames are half a second and 160 degrees, so the angle reads 200.
    EXPECT_NEAR(ZAngle(spinner), 360 - 160, 0.1);
    row->SetConnectingVisual(false);
    EXPECT_FALSE(row->IsSpinning());
    EXPECT_NEAR(ZAngle(spinner), 0, 0.05);
}

TEST_F(DetectedDeviceRowTest, WithoutASpinnerTheConnectIconSpinsWithTheSpinnerPicture) {
    MobileDetectedDeviceRowView* row = Row(false, true);
    // Kept for the end of the test, because spinning replaces the icon's picture.
    const auto add = icon->sprite;
    row->SetConnectingVisual(true);
    EXPECT_TRUE(icon->enabled());
    ASSERT_NE(row->spinnerIconSprite, nullptr);  // the shipped picture
    EXPECT_EQ(icon->sprite, row->spinnerIconSprite);
    Engine::RunFrames(10);
    // Ten frames are 1/6 s, or about 53.3 degrees, so the angle reads about 306.7.
    EXPECT_NEAR(ZAngle(icon->rectTransform()), 360 - 320.0 / 6, 0.1);  // clockwise
    row->SetConnectingVisual(false);
    // Picture and rotation must both come back, or the add icon would stay tilted.
    EXPECT_EQ(icon->sprite, add);
    EXPECT_NEAR(ZAngle(icon->rectTransform()), 0, 0.05);
}

TEST_F(DetectedDeviceRowTest, OneFullRowTapTargetAndStaleOnesDisabled) {
    MobileDetectedDeviceRowView* row = Row(true, true);
    // A tap target left behind under the content by an older layout.
    RectTransform* content = RectTransform::Of(row->gameObject().transform().GetChild(0)->gameObject());
    // It has the same name as the real target but sits one level deeper, under the content instead
    // of the row.
    RectTransform* stale = Node("__SelectHitTarget", content);
    auto* staleImage = stale->gameObject().AddComponent<Image>();
    auto* staleButton = stale->gameObject().AddComponent<ui::Button>();

    ui::Button* first = row->EnsureSelectButton();
    ui::Button* second = row->EnsureSelectButton();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    int targets = 0;
    // Counts the row's direct children only, so the stale target under the content is left out.
    for (int i = 0; i < row->gameObject().transform().childCount(); ++i)
        targets += row->gameObject().transform().GetChild(i)->gameObject().name() == "__SelectHitTarget";
    EXPECT_EQ(targets, 1);
    // The last sibling lies on top, so the target gets taps anywhere on the row before the content
    // does.
    EXPECT_EQ(row->gameObject().transform().GetChild(row->gameObject().transform().childCount() - 1),
              &first->transform());
    EXPECT_TRUE(first->enabled());
    EXPECT_TRUE(first->interactable());
    EXPECT_EQ(first->transition, ui::Selectable::Transition::None);
    // Almost clear, so the row looks unchanged while the image still takes rays.
    EXPECT_NEAR(row->selectHitImage->color.a, 0.001f, 1e-6);
    EXPECT_TRUE(row->selectHitImage->raycastTarget);
    EXPECT_FALSE(staleButton->enabled());
    EXPECT_FALSE(staleImage->enabled());
    EXPECT_EQ(row->EnsurePrimaryActionButton(), first);

    // One call switches off the full-row button, its ray image and the connect button, so no tap
    // can start the action by another way.
    row->SetActionInteractable(false);
    EXPECT_FALSE(first->interactable());
    EXPECT_FALSE(row->selectHitImage->raycastTarget);
    EXPECT_FALSE(row->ConnectButton()->interactable());
}

TEST_F(DetectedDeviceRowTest, ARowThatComesBackStartsIdle) {
    MobileDetectedDeviceRowView* row = Row(true, true);
    row->SetStatusVisual(false, true, false);
    // Switching the row off and on stands for a row that is used again. The paired look must not
    // survive it: the row returns with its button and add icon, as if only the action were set.
    row->gameObject().SetActive(false);
    row->gameObject().SetActive(true);
    EXPECT_EQ(LookOf(*row), (Look{true, true, false, false}));
}

}  // namespace
}  // namespace virel::views
