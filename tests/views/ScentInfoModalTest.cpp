// The scent info modal on a small designed dialog built here, without a device: opening, states,
// the switch-off confirmation, wiring by name and the gradient backdrop.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/layout/Layout.h"
#include "platform/ui/text/Label.h"
#include "tests/platform/ui/UiTest.h"
#include "views/scentlab/ScentLabScentCardController.h"
#include "views/scentlab/ScentLabScentInfoModalController.h"

namespace virel::views {
namespace {

using Modal = ScentLabScentInfoModalController;
using State = Modal::ModalState;
using engine::GameObject;

class ScentInfoModalTest : public ui::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // A fresh in-memory store per test keeps the "don't show" choice saved by one test from
        // suppressing the confirmation in the next.
        storage::Prefs::Use(std::make_shared<storage::MemoryKeyValueStore>());
        // The enabled flags and the playback lock are static on the card controller, and tests
        // below change both; without the reset they would carry over.
        ScentLabScentCardController::ResetStaticRuntimeState();
        Modal::ResetStaticRuntimeState();
        Modal::ModalVisibilityChanged.Add([this] { ++visibilityChanges; });
    }

    ui::RectTransform* Child(const char* name, ui::RectTransform* parent, float w = 100, float h = 40) {
        ui::RectTransform* rect = Node(name, parent);
        SetTopLeft(rect, 0, 0, w, h);
        return rect;
    }
    ui::Button* ButtonNode(const char* name, ui::RectTransform* parent, const char* label) {
        ui::RectTransform* rect = Child(name, parent);
        rect->gameObject().AddComponent<ui::Image>();
        auto* button = rect->gameObject().AddComponent<ui::Button>();
        Child("Button Text", rect)->gameObject().AddComponent<ui::TextLabel>()->text = label;
        return button;
    }

    // The phone drawer and its confirmation, siblings under the modal's object.
    Modal* PhoneModal(bool withDesktopRootToo = false) {
        ui::RectTransform* host = Child("Scent Info", nullptr, 400, 800);
        // The host stays inactive until the whole tree exists and the modal is added. The modal
        // finds its parts by name when it starts, so activating the host earlier would have it
        // search an unfinished tree.
        host->gameObject().SetActive(false);
        auto* overlay = Child("Mobile Overlay", host, 400, 800);
        overlay->gameObject().SetActive(false);
        // These names are what the wiring looks for, cut-off endings such as "Actio" included, so
        // they cannot be tidied up here alone.
        ui::RectTransform* drawer = Child("Mobile Drawer Modal Scent Detail", host, 400, 600);
        Child("Text Body Scent Name", drawer)->gameObject().AddComponent<ui::TextLabel>();
        Child("Text Body Smells Like", drawer)->gameObject().AddComponent<ui::TextLabel>();
        Child("Text Body Use in Games", drawer)->gameObject().AddComponent<ui::TextLabel>();
        // The size matters: the picture is laid out from the shorter side of this 120 x 100
        // backdrop, which the gradient test checks.
        ui::RectTransform* backdrop = Child("img - Scent Visual", drawer, 120, 100);
        backdrop->gameObject().AddComponent<ui::Image>();
        ButtonNode("btn - Mobile Button Smell it", drawer, "Smell it!");
        ButtonNode("btn - Button Exit Modal", drawer, "X");
        ui::RectTransform* row = Child("Mobile Enable Scent Toggle Actio", drawer, 300, 48);
        ui::RectTransform* toggle = Child("tgr - Mobile Scent OnOff", row, 44, 24);
        toggle->gameObject().AddComponent<ui::Image>();
        Child("knob", toggle, 20, 20)->gameObject().AddComponent<ui::Image>();
        if (withDesktopRootToo) Child("View Scent Info Modal Actions De", host);
        // Sits beside the drawer, not inside it: the drawer's CanvasGroup goes to alpha 0 while
        // the question shows and would hide a child too.
        ui::RectTransform* confirm = Child("Dialog Mobile Modal Check Unchec", host, 343, 220);
        confirm->gameObject().SetActive(false);
        // With a width of 0 the button sizing has to do without the row's own width, which the
        // wiring test relies on.
        ui::RectTransform* buttons = Child("Buttons", confirm, 0, 44);
        ButtonNode("btn - Button Back", buttons, "Back");
        ButtonNode("btn - Button Got it", buttons, "Got it");
        ui::RectTransform* frame = Child("Frame 1410126295", confirm, 300, 20);
        ui::RectTransform* box = Child("check_box_outline_blank", frame, 20, 20);
        box->gameObject().AddComponent<ui::Image>();
        box->gameObject().AddComponent<ui::Toggle>();
        auto* modal = host->gameObject().AddComponent<Modal>();
        host->gameObject().SetActive(true);
        return modal;
    }

    int visibilityChanges = 0;
};

TEST_F(ScentInfoModalTest, OpeningShowsTheScentAndRaisesVisibilityOncePerOpening) {
    Modal* modal = PhoneModal();
    EXPECT_EQ(visibilityChanges, 1);  // the designed dialog hidden at start
    visibilityChanges = 0;
    ASSERT_TRUE(modal->modalRoot);
    EXPECT_EQ(modal->modalRoot->name(), "Mobile Drawer Modal Scent Detail");
    EXPECT_FALSE(modal->IsVisible());
    // With nothing open, the close request is reported as not handled and raises no event, so a
    // caller can pass it on.
    EXPECT_FALSE(modal->TryHandleOverlayClose());
    EXPECT_EQ(visibilityChanges, 0);

    // A key of blanks counts as missing: the fallback name stands in for the key as well as the
    // title, and both detail texts get their placeholder.
    modal->OpenForScent("   ");
    EXPECT_EQ(modal->CurrentState(), State::Default);
    EXPECT_EQ(modal->CurrentScentKey(), "Unknown Scent");
    EXPECT_EQ(modal->scentNameText->text, "Unknown Scent");
    EXPECT_EQ(modal->smellsLikeText->text, "No \"Smells Like\" details yet.");
    EXPECT_EQ(modal->useInGamesText->text, "No \"Use In Games\" details yet.");
    EXPECT_EQ(modal->smellButtonText->text, "Smell it!");
    EXPECT_TRUE(modal->mobileOverlayRoot->activeSelf());
    EXPECT_EQ(visibilityChanges, 1);
    modal->OpenForScent("Rose");  // reopened while visible: hidden and shown again
    EXPECT_EQ(visibilityChanges, 3);
    EXPECT_TRUE(modal->IsVisible());
    EXPECT_TRUE(modal->TryHandleOverlayClose());
    EXPECT_FALSE(modal->IsVisible());
    EXPECT_FALSE(modal->mobileOverlayRoot->activeSelf());
    EXPECT_EQ(visibilityChanges, 4);
}

TEST_F(ScentInfoModalTest, SwitchingOffAsksOnceAndGotItWithTheBoxTickedStoresTheChoice) {
    Modal* modal = PhoneModal();
    modal->OpenForScent("Rose");
    // Without a device there is no confirmation to wait for, so the state is Disabled at once; on
    // the device the controls stay locked until the write is confirmed.
    modal->scentEnabledToggle->SetIsOn(false);
    EXPECT_EQ(modal->CurrentState(), State::Disabled);
    EXPECT_EQ(modal->smellButtonText->text, "Scent Disabled");
    EXPECT_FALSE(modal->smellButton->interactable());
    ASSERT_TRUE(modal->IsDisableConfirmModalVisible());
    EXPECT_FLOAT_EQ(modal->modalRoot->GetComponent<ui::CanvasGroup>()->alpha, 0);
    // Switched off as "Rose" and asked for as "rose": the lookup ignores case.
    EXPECT_FALSE(ScentLabScentCardController::IsScentEnabled("rose"));

    // "Back" switches it on again.
    modal->TryHandleOverlayClose();
    EXPECT_FALSE(modal->IsDisableConfirmModalVisible());
    EXPECT_EQ(modal->CurrentState(), State::Default);
    EXPECT_TRUE(ScentLabScentCardController::IsScentEnabled("rose"));
    EXPECT_FLOAT_EQ(modal->modalRoot->GetComponent<ui::CanvasGroup>()->alpha, 1);

    modal->scentEnabledToggle->SetIsOn(false);
    modal->disableScentConfirmDontShowToggle->SetIsOn(true);
    modal->disableScentConfirmGotItButton->onClick.Raise();
    EXPECT_EQ(storage::Prefs::GetInt("scent_lab_disable_confirm_dont_show"), 1);
    EXPECT_EQ(modal->CurrentState(), State::Disabled);
    // On and off once more: the stored choice skips the question, and the scent still ends up
    // disabled.
    modal->scentEnabledToggle->SetIsOn(true);
    modal->scentEnabledToggle->SetIsOn(false);
    EXPECT_FALSE(modal->IsDisableConfirmModalVisible());
    EXPECT_EQ(modal->CurrentState(), State::Disabled);
}

// Closing leaves the question unanswered, and an unanswered switch-off counts as taken back, so
// the scent does not stay off unconfirmed.
TEST_F(ScentInfoModalTest, CloseWithAPendingConfirmationSwitchesTheScentBackOn) {
    Modal* modal = PhoneModal();
    modal->OpenForScent("Rose");
    modal->scentEnabledToggle->SetIsOn(false);
    ASSERT_TRUE(modal->IsDisableConfirmModalVisible());
    modal->Close();
    EXPECT_EQ(modal->CurrentState(), State::Hidden);
    EXPECT_FALSE(modal->IsAnyModalVisible());
    EXPECT_TRUE(ScentLabScentCardController::IsScentEnabled("Rose"));
}

TEST_F(ScentInfoModalTest, WiringPrefersTheDesktopRootAndSizesTheConfirmationButtons) {
    // Both roots exist in this tree, so the name shows which one wins and not merely which one is
    // there.
    Modal* modal = PhoneModal(/*withDesktopRootToo=*/true);
    EXPECT_EQ(modal->modalRoot->name(), "View Scent Info Modal Actions De");

    Modal* phone = PhoneModal();
    phone->OpenForScent("Rose");
    phone->scentEnabledToggle->SetIsOn(false);
    // The button row has no width: (311 - 0 - 0 - 8) / 2 = 151.5 each.
    auto* element = phone->disableScentConfirmGotItButton->gameObject().GetComponent<ui::LayoutElement>();
    // ButtonNode adds no LayoutElement, so finding one shows that the modal put it there.
    ASSERT_NE(element, nullptr);
    EXPECT_FLOAT_EQ(element->preferredWidthValue, 151.5f);
    EXPECT_FLOAT_EQ(element->minHeightValue, 44);
}

TEST_F(ScentInfoModalTest, EqualColoursShareOneGradientSpriteAndAReleasedOneIsRebuilt) {
    const engine::Color top{1, 0.9f, 0.9f, 1}, bottom{0.8f, 0.5f, 0.5f, 1};
    auto first = Modal::GetOrCreateGradientSprite(top, bottom, 0);
    EXPECT_EQ(Modal::GetOrCreateGradientSprite(top, bottom, 0), first);
    EXPECT_EQ(first->name, "ScentVisualGradient_" + std::to_string(Modal::BuildGradientKey(top, bottom, 0)));
    // Row 0 is the bottom of the texture and row 63 the top, so swapping the two colours would
    // turn the backdrop upside down.
    EXPECT_EQ(first->texture->GetPixel32(0, 0), engine::Color32::FromColor(bottom));
    EXPECT_EQ(first->texture->GetPixel32(0, 63), engine::Color32::FromColor(top));
    const std::string name = first->name;
    // The weak pointer shows that the cache does not own its sprites: once the last user lets go
    // the sprite is gone, and the next call has to build one again under the same key. A cache
    // that held a shared pointer would fail the expired check.
    const std::weak_ptr<ui::Sprite> old = first;
    first.reset();
    ASSERT_TRUE(old.expired());
    auto rebuilt = Modal::GetOrCreateGradientSprite(top, bottom, 0);
    EXPECT_EQ(rebuilt->name, name);

    // A modal paints the default base colour: 40 % of the way from white at the bottom.
    Modal* modal = PhoneModal();
    modal->OpenForScent("Rose");
    const auto& backdrop = modal->scentVisualBackdropImage->sprite;
    ASSERT_NE(backdrop, nullptr);
    // With a base channel of 0.5, for example, the bottom comes out as 1 + (0.5 - 1) * 0.4 = 0.8,
    // while a channel of 1 stays 1.
    const engine::Color base = modal->defaultScentVisualBaseColor;
    EXPECT_EQ(backdrop->texture->GetPixel32(0, 0),
              engine::Color32::FromColor({1 + (base.r - 1) * 0.4f, 1 + (base.g - 1) * 0.4f, 1 + (base.b - 1) * 0.4f, 1}));
    // The picture sits on its own child of the backdrop, sized automatically: min(120, 100) x 0.8.
    ASSERT_NE(modal->scentVisualImage.Get(), modal->scentVisualBackdropImage.Get());
    EXPECT_FLOAT_EQ(modal->scentVisualImage->rectTransform()->sizeDelta.x, 80);
    modal->scentVisualGraphicSize = {58, 58};  // counts as automatic
    // Opened again so that the size is worked out anew; 58 would show up here if the field were
    // taken as a fixed size.
    modal->OpenForScent("Rose");
    EXPECT_FLOAT_EQ(modal->scentVisualImage->rectTransform()->sizeDelta.x, 80);
}

TEST_F(ScentInfoModalTest, TheTriggeredLookAddsThePurpleOutline) {
    Modal* modal = PhoneModal();
    modal->OpenForScent("Rose");
    // The button is not pressed here. The notice starts the cards' shared lock, and the modal
    // follows that lock in its next frame, hence the step.
    ScentLabScentCardController::NotifyExternalPlaybackDispatched();
    engine::Engine::Step();
    EXPECT_EQ(modal->CurrentState(), State::Triggered);
    EXPECT_EQ(modal->smellButtonText->text, "Take a deep breath!");
    // PhoneModal builds the button without an outline, so the modal must have added this one.
    auto* outline = modal->smellButton->gameObject().GetComponent<ui::Outline>();
    ASSERT_NE(outline, nullptr);
    EXPECT_TRUE(outline->enabled());
    EXPECT_EQ(engine::Color32::FromColor(outline->effectColor), engine::Color32(155, 124, 255, 255));
}

}  // namespace
}  // namespace virel::views
