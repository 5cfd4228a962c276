// The scent info modal on a small designed dialog built here, without a device: opening, states,
// the switch-off confirmation, wiring by name and the gradient backdrop.
#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/Engine.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/layout/Layout.h"
#include "platform/ui/text/Label.h"
#include "tests/platform/ui/UiTest.h"
#include "views/scentlab/ScentLabScentCardController.h"
#include "views/scentlab/ScentLabScentInfoModalController.h"
#include "views/scentlab/ViewSearch.h"

namespace virel::views {
namespace {

using Modal = ScentLabScentInfoModalController;
using State = Modal::ModalState;
using engine::Color;
using engine::GameObject;

class ScentInfoModalTest : public ui::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        storage::Prefs::Use(std::make_shared<storage::MemoryKeyValueStore>());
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
    Modal* PhoneModal(bool withDesktopRootToo = false, const std::function<void(GameObject& drawer)>& design = {}) {
        ui::RectTransform* host = Child("Scent Info", nullptr, 400, 800);
        host->gameObject().SetActive(false);
        auto* overlay = Child("Mobile Overlay", host, 400, 800);
        overlay->gameObject().SetActive(false);
        ui::RectTransform* drawer = Child("Mobile Drawer Modal Scent Detail", host, 400, 600);
        Child("Text Body Scent Name", drawer)->gameObject().AddComponent<ui::TextLabel>();
        Child("Text Body Smells Like", drawer)->gameObject().AddComponent<ui::TextLabel>();
        Child("Text Body Use in Games", drawer)->gameObject().AddComponent<ui::TextLabel>();
        ui::RectTransform* backdrop = Child("img - Scent Visual", drawer, 120, 100);
        backdrop->gameObject().AddComponent<ui::Image>();
        ButtonNode("btn - Mobile Button Smell it", drawer, "Smell it!");
        ButtonNode("btn - Button Exit Modal", drawer, "X");
        ui::RectTransform* row = Child("Mobile Enable Scent Toggle Actio", drawer, 300, 48);
        ui::RectTransform* toggle = Child("tgr - Mobile Scent OnOff", row, 44, 24);
        toggle->gameObject().AddComponent<ui::Image>();
        Child("knob", toggle, 20, 20)->gameObject().AddComponent<ui::Image>();
        if (withDesktopRootToo) Child("View Scent Info Modal Actions De", host);
        ui::RectTransform* confirm = Child("Dialog Mobile Modal Check Unchec", host, 343, 220);
        confirm->gameObject().SetActive(false);
        ui::RectTransform* buttons = Child("Buttons", confirm, 0, 44);
        ButtonNode("btn - Button Back", buttons, "Back");
        ButtonNode("btn - Button Got it", buttons, "Got it");
        ui::RectTransform* frame = Child("Frame 1410126295", confirm, 300, 20);
        ui::RectTransform* box = Child("check_box_outline_blank", frame, 20, 20);
        box->gameObject().AddComponent<ui::Image>();
        box->gameObject().AddComponent<ui::Toggle>();
        if (design) design(drawer->gameObject());
        auto* modal = host->gameObject().AddComponent<Modal>();
        host->gameObject().SetActive(true);
        return modal;
    }

    // A designed copy of the action area, inactive, under the modal's object.
    GameObject& TemplateRoot(Modal* modal, const char* name) {
        ui::RectTransform* root = Child(name, ui::RectTransform::Of(modal->gameObject()));
        root->gameObject().SetActive(false);
        return root->gameObject();
    }
    static std::shared_ptr<ui::Sprite> Picture() {
        return ui::Sprite::Create(std::make_shared<ui::Texture2D>(4, 4), {0, 0, 4, 4});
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
    EXPECT_FALSE(modal->TryHandleOverlayClose());
    EXPECT_EQ(visibilityChanges, 0);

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
    modal->scentEnabledToggle->SetIsOn(false);
    EXPECT_EQ(modal->CurrentState(), State::Disabled);
    EXPECT_EQ(modal->smellButtonText->text, "Scent Disabled");
    EXPECT_FALSE(modal->smellButton->interactable());
    ASSERT_TRUE(modal->IsDisableConfirmModalVisible());
    EXPECT_FLOAT_EQ(modal->modalRoot->GetComponent<ui::CanvasGroup>()->alpha, 0);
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
    modal->scentEnabledToggle->SetIsOn(true);
    modal->scentEnabledToggle->SetIsOn(false);
    EXPECT_FALSE(modal->IsDisableConfirmModalVisible());
    EXPECT_EQ(modal->CurrentState(), State::Disabled);
}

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
    Modal* modal = PhoneModal(/*withDesktopRootToo=*/true);
    EXPECT_EQ(modal->modalRoot->name(), "View Scent Info Modal Actions De");

    Modal* phone = PhoneModal();
    phone->OpenForScent("Rose");
    phone->scentEnabledToggle->SetIsOn(false);
    // The button row has no width: (311 - 0 - 0 - 8) / 2 = 151.5 each.
    auto* element = phone->disableScentConfirmGotItButton->gameObject().GetComponent<ui::LayoutElement>();
    ASSERT_NE(element, nullptr);
    EXPECT_FLOAT_EQ(element->preferredWidthValue, 151.5f);
    EXPECT_FLOAT_EQ(element->minHeightValue, 44);
}

TEST_F(ScentInfoModalTest, EqualColoursShareOneGradientSpriteAndAReleasedOneIsRebuilt) {
    const engine::Color top{1, 0.9f, 0.9f, 1}, bottom{0.8f, 0.5f, 0.5f, 1};
    auto first = Modal::GetOrCreateGradientSprite(top, bottom, 0);
    EXPECT_EQ(Modal::GetOrCreateGradientSprite(top, bottom, 0), first);
    EXPECT_EQ(first->name, "ScentVisualGradient_" + std::to_string(Modal::BuildGradientKey(top, bottom, 0)));
    EXPECT_EQ(first->texture->GetPixel32(0, 0), engine::Color32::FromColor(bottom));
    EXPECT_EQ(first->texture->GetPixel32(0, 63), engine::Color32::FromColor(top));
    const std::string name = first->name;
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
    const engine::Color base = modal->defaultScentVisualBaseColor;
    EXPECT_EQ(backdrop->texture->GetPixel32(0, 0),
              engine::Color32::FromColor({1 + (base.r - 1) * 0.4f, 1 + (base.g - 1) * 0.4f, 1 + (base.b - 1) * 0.4f, 1}));
    // The picture sits on its own child of the backdrop, sized automatically: min(120, 100) x 0.8.
    ASSERT_NE(modal->scentVisualImage.Get(), modal->scentVisualBackdropImage.Get());
    EXPECT_FLOAT_EQ(modal->scentVisualImage->rectTransform()->sizeDelta.x, 80);
    modal->scentVisualGraphicSize = {58, 58};  // counts as automatic
    modal->OpenForScent("Rose");
    EXPECT_FLOAT_EQ(modal->scentVisualImage->rectTransform()->sizeDelta.x, 80);
}

TEST_F(ScentInfoModalTest, TheTriggeredLookAddsThePurpleOutline) {
    Modal* modal = PhoneModal();
    modal->OpenForScent("Rose");
    ScentLabScentCardController::NotifyExternalPlaybackDispatched();
    engine::Engine::Step();
    EXPECT_EQ(modal->CurrentState(), State::Triggered);
    EXPECT_EQ(modal->smellButtonText->text, "Take a deep breath!");
    auto* outline = modal->smellButton->gameObject().GetComponent<ui::Outline>();
    ASSERT_NE(outline, nullptr);
    EXPECT_TRUE(outline->enabled());
    EXPECT_EQ(engine::Color32::FromColor(outline->effectColor), engine::Color32(155, 124, 255, 255));
}

TEST_F(ScentInfoModalTest, TemplateLooksAreCopiedAndTheOwnLooksPutTheRememberedShapeBack) {
    const auto designed = Picture();
    Modal* modal = PhoneModal(false, [&](GameObject& drawer) {
        auto* image = FindDescendantNamed(drawer, "btn - Mobile Button Smell it")->GetComponent<ui::Image>();
        image->sprite = designed;
        image->type = ui::Image::Type::Sliced;
        image->pixelsPerUnitMultiplier = 2;
    });
    auto* image = modal->smellButton->gameObject().GetComponent<ui::Image>();
    modal->OpenForScent("Rose");
    // Only a triggered template: a filled purple pill with a border and a dark label.
    GameObject& triggered = TemplateRoot(modal, "View Scent Info Modal Actions Tr");
    ui::Button* pill = ButtonNode("btn - Mobile Button Smell it", ui::RectTransform::Of(triggered), "Go");
    auto* pillImage = pill->gameObject().GetComponent<ui::Image>();
    const auto pillPicture = Picture();
    pillImage->sprite = pillPicture;
    pillImage->type = ui::Image::Type::Filled;
    pillImage->fillAmount = 0.5f;
    pillImage->color = {0.2f, 0.1f, 0.6f, 1};
    auto* border = pill->gameObject().AddComponent<ui::Outline>();
    border->effectColor = {0, 1, 0, 1};
    border->effectDistance = {3, 2};
    FindDescendantNamed(pill->gameObject(), "Button Text")->GetComponent<ui::TextLabel>()->color = {0.1f, 0.1f, 0.1f, 1};
    modal->legacyTriggeredRoot = &triggered;

    ScentLabScentCardController::NotifyExternalPlaybackDispatched();
    engine::Engine::Step();
    ASSERT_EQ(modal->CurrentState(), State::Triggered);
    EXPECT_EQ(image->sprite, pillPicture);
    EXPECT_EQ(image->type, ui::Image::Type::Filled);
    EXPECT_FLOAT_EQ(image->fillAmount, 0.5f);
    EXPECT_EQ(image->color, (Color{0.2f, 0.1f, 0.6f, 1}));
    EXPECT_EQ(modal->smellButtonText->color, (Color{0.1f, 0.1f, 0.1f, 1}));
    auto* outline = modal->smellButton->gameObject().GetComponent<ui::Outline>();
    ASSERT_NE(outline, nullptr);
    EXPECT_TRUE(outline->enabled());
    EXPECT_EQ(outline->effectColor, (Color{0, 1, 0, 1}));
    EXPECT_EQ(outline->effectDistance, (engine::Vector2{3, 2}));

    // No disabled template: the own disabled look on the remembered shape, not the pill's.
    ScentLabScentCardController::ResetStaticRuntimeState();
    modal->scentEnabledToggle->SetIsOn(false);
    ASSERT_EQ(modal->CurrentState(), State::Disabled);
    EXPECT_EQ(image->sprite, designed);
    EXPECT_EQ(image->type, ui::Image::Type::Sliced);
    EXPECT_FLOAT_EQ(image->fillAmount, 1);
    EXPECT_FLOAT_EQ(image->pixelsPerUnitMultiplier, 2);
    EXPECT_EQ(engine::Color32::FromColor(image->color), engine::Color32(242, 244, 248, 255));
    EXPECT_FALSE(outline->enabled());
}

TEST_F(ScentInfoModalTest, WithTemplateTogglesTheKnobAndTrackFollowTheTemplateOfEachState) {
    Modal* modal = PhoneModal();
    modal->useLegacyToggleVisualTemplates = true;
    struct Design {
        const char* root;
        Color track;
        engine::Vector2 knobAt;
    };
    const Design off{"View Scent Info Modal Actions Di", {0.9f, 0.9f, 0.9f, 1}, {-10, 0}};
    const Design on{"View Scent Info Modal Actions Tr", {0.5f, 0.3f, 1, 1}, {10, 0}};
    for (const Design& d : {off, on}) {
        GameObject& root = TemplateRoot(modal, d.root);
        ui::RectTransform* toggle = Child("tgr - Mobile Scent OnOff", ui::RectTransform::Of(root), 44, 24);
        toggle->gameObject().AddComponent<ui::Image>()->color = d.track;
        ui::RectTransform* knob = Child("knob", toggle, 18, 18);
        knob->gameObject().AddComponent<ui::Image>();
        knob->anchoredPosition = d.knobAt;
    }
    modal->OpenForScent("Rose");
    ui::Image* track = modal->scentEnabledToggleTrackImage.Get();
    EXPECT_EQ(track->color, on.track);
    EXPECT_EQ(modal->scentEnabledToggleKnobRect->anchoredPosition, on.knobAt);
    EXPECT_EQ(modal->scentEnabledToggleKnobRect->sizeDelta, (engine::Vector2{18, 18}));
    modal->scentEnabledToggle->SetIsOn(false);
    EXPECT_EQ(track->color, off.track);
    EXPECT_EQ(modal->scentEnabledToggleKnobRect->anchoredPosition, off.knobAt);

    // A template without its knob is incomplete: the configured look.
    engine::DestroyImmediate(FindDescendantNamed(*modal->legacyTriggeredRoot, "knob"));
    modal->TryHandleOverlayClose();  // "Back": on again
    EXPECT_EQ(engine::Color32::FromColor(track->color), engine::Color32(155, 124, 255, 255));
    EXPECT_EQ(modal->scentEnabledToggleKnobRect->sizeDelta, (engine::Vector2{20, 20}));
}

// The don't-show-again row per variant: its height, alignment and the square check box.
TEST_F(ScentInfoModalTest, TheDontShowRowIsLaidOutPerVariant) {
    struct Case {
        const char* confirmName;
        float size;
        ui::TextAnchor rowAlignment;
        ui::TextAlignment label;
    };
    for (const Case& c : {Case{"Dialog Mobile Modal Check Unchec", 20, ui::TextAnchor::MiddleLeft, ui::TextAlignment::Left},
                          Case{"DialogModal CheckUnchecked", 16, ui::TextAnchor::MiddleCenter, ui::TextAlignment::Center}}) {
        SCOPED_TRACE(c.confirmName);
        storage::Prefs::Use(std::make_shared<storage::MemoryKeyValueStore>());
        ScentLabScentCardController::ResetStaticRuntimeState();
        Modal* modal = PhoneModal();
        GameObject& confirm = *modal->disableScentConfirmModalRoot;
        confirm.SetName(c.confirmName);
        GameObject& row = *FindDescendantNamed(confirm, "Frame 1410126295");
        auto* label = Child("Dont show", ui::RectTransform::Of(row), 200, 20)->gameObject().AddComponent<ui::TextLabel>();
        auto* title = Child("Title", ui::RectTransform::Of(confirm))->gameObject().AddComponent<ui::RichTextLabel>();
        title->lineSpacing = 12;
        modal->OpenForScent("Rose");
        modal->scentEnabledToggle->SetIsOn(false);
        ASSERT_TRUE(modal->IsDisableConfirmModalVisible());

        auto* element = row.GetComponent<ui::LayoutElement>();
        ASSERT_NE(element, nullptr);
        EXPECT_FLOAT_EQ(element->preferredHeightValue, c.size);
        auto* group = row.GetComponent<ui::HorizontalLayoutGroup>();
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->childAlignment, c.rowAlignment);
        EXPECT_FLOAT_EQ(group->spacing, 8);
        EXPECT_EQ(ui::RectTransform::Of(modal->disableScentConfirmDontShowToggle->gameObject())->sizeDelta,
                  (engine::Vector2{c.size, c.size}));
        EXPECT_EQ(label->alignment, c.label);
        EXPECT_TRUE(label->wordWrapping);
        EXPECT_EQ(label->overflowMode, ui::TextOverflow::Truncate);
        // Rich text outside the row is centred with no extra line spacing.
        EXPECT_EQ(title->alignment, ui::TextAlignment::Center);
        EXPECT_FLOAT_EQ(title->lineSpacing, 0);
        engine::DestroyImmediate(&modal->gameObject());
    }
}

}  // namespace
}  // namespace virel::views
