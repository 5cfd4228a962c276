// The scent info modal's references found by name in the designed dialog, the control bindings
// and the enlarged touch targets.
#include <algorithm>

#include "platform/engine/Text.h"
#include "platform/ui/controls/ScrollRect.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Label.h"
#include "views/scentlab/ScentIntensityLevelController.h"
#include "views/scentlab/ScentLabScentInfoModalController.h"
#include "views/scentlab/ViewSearch.h"

namespace virel::views {

using engine::GameObject;
using Modal = ScentLabScentInfoModalController;

namespace {

// A null root gives null, so a lookup under an absent part does not dereference it.
GameObject* Exact(GameObject* root, std::initializer_list<std::string_view> names) {
    return root ? FindFirstNamed(*root, names) : nullptr;
}

// The order of the fragments is a priority: the whole tree is searched for the first one before
// the second is tried.
GameObject* Containing(GameObject* root, std::initializer_list<std::string_view> fragments) {
    if (!root) return nullptr;
    for (std::string_view fragment : fragments) {
        // An empty string is contained in every name, so a blank fragment would match an unrelated
        // object and hide the later fragments.
        if (engine::text::Trim(fragment).empty()) continue;
        if (GameObject* found = FindDescendantContaining(*root, fragment)) return found;
    }
    return nullptr;
}

// The first button under root whose label, trimmed, equals one of the labels (ignoring case).
ui::Button* ButtonLabelled(GameObject& root, std::initializer_list<std::string_view> labels) {
    ui::Button* found = nullptr;
    root.VisitSubtree(true, [&](GameObject& go) {
        ui::Button* button = go.GetComponent<ui::Button>();
        if (!button) return true;
        go.VisitSubtree(true, [&](GameObject& child) {
            std::string text;
            if (auto* rich = child.GetComponent<ui::RichTextLabel>()) text = rich->text;
            else if (auto* plain = child.GetComponent<ui::TextLabel>()) text = plain->text;
            else return true;
            for (std::string_view label : labels)
                if (engine::text::EqualsIgnoreCase(engine::text::Trim(text), label)) found = button;
            return found == nullptr;
        });
        return found == nullptr;
    });
    return found;
}

// The object found by name may be the label itself or a container around it; the inner "Text
// Mobile Body" is used only when it has no label of either kind. A kind that is not there leaves
// its reference as it was.
void TakeTexts(GameObject* object, engine::Ref<ui::TextLabel>& plain, engine::Ref<ui::RichTextLabel>& rich) {
    if (!object) return;
    GameObject* holder = object;
    if (!object->GetComponent<ui::TextLabel>() && !object->GetComponent<ui::RichTextLabel>()) {
        if (GameObject* inner = FindDescendantContaining(*object, "Text Mobile Body")) holder = inner;
    }
    if (auto* p = holder->GetComponent<ui::TextLabel>()) plain = p;
    if (auto* r = holder->GetComponent<ui::RichTextLabel>()) rich = r;
}

// A padding above 0 grows the graphic's ray area on all four sides.
void Enlarge(ui::Graphic* graphic, float left, float right, float top, float bottom) {
    // The order is left, bottom, right, top: 12, 12, 4, 4 becomes {-12, -4, -12, -4}. The value is
    // assigned, not added to, so running the setup again gives the same area.
    if (graphic) graphic->raycastPadding = {-left, -bottom, -right, -top};
}

// A button without a target graphic gets the Image on its own object, or a new one at alpha 0.01,
// so there is something to touch that hardly shows. A target already set is kept, even when it
// sits on another object.
void EnsureButtonUsesOwnGraphic(ui::Button* button, float padding) {
    if (!button) return;
    ui::Graphic* target = button->targetGraphic.Get();
    if (!target) {
        ui::Image* image = button->gameObject().GetComponent<ui::Image>();
        if (!image) {
            image = button->gameObject().AddComponent<ui::Image>();
            image->type = ui::Image::Type::Simple;
            image->preserveAspect = false;
            image->color = {1, 1, 1, 0.01f};
        }
        button->targetGraphic = image;
        target = image;
    }
    // An image on the button itself with no sprite and an alpha of at most 0.02 counts as a mere
    // touch area. Alpha 0 is raised to 0.01, while an image at alpha 0.5, or with a sprite, keeps
    // its look.
    if (auto* image = dynamic_cast<ui::Image*>(target);
        image && &image->gameObject() == &button->gameObject() && !image->sprite && image->color.a <= 0.02f) {
        image->type = ui::Image::Type::Simple;
        image->preserveAspect = false;
        image->color = {1, 1, 1, 0.01f};
    }
    target->raycastTarget = true;
    if (auto* image = dynamic_cast<ui::Image*>(target)) image->alphaHitTestMinimumThreshold = 0;
    // Negative padding counts as 0, and 0 leaves raycastPadding alone, so padding set in the
    // design stays.
    const float p = std::max(0.0f, padding);
    if (p > 0) Enlarge(target, p, p, p, p);
}

// A label in front of the row's graphic could take the touch itself, so labels are switched off as
// ray targets.
void TextsStopCatchingRays(GameObject& row) {
    row.VisitSubtree(true, [](GameObject& go) {
        if (auto* label = go.GetComponent<ui::Label>()) label->raycastTarget = false;
        return true;
    });
}

// A Button already on the row is reused. The target graphic is left to EnsureButtonUsesOwnGraphic,
// which SetupTouchTargets calls next.
ui::Button* EnsureRowButton(GameObject& row) {
    ui::Button* button = row.GetComponent<ui::Button>();
    if (!button) button = row.AddComponent<ui::Button>();
    button->transition = ui::Selectable::Transition::None;
    TextsStopCatchingRays(row);
    return button;
}

}  // namespace

// Runs again on every BindControls, under two rules. The roots, the overlay, the scroll rect, the
// toggle's row button and the intensity selector are looked up only while empty. The smell and
// close buttons, the toggle parts, the texts and the backdrop are replaced whenever a match is
// found and keep their old value otherwise.
void Modal::AutoWireReferences() {
    // Comes before the early return below, so the confirmation dialog, which has its own root, is
    // wired even when modalRoot is not found.
    AutoWireDisableScentConfirmReferences();
    GameObject& self = gameObject();
    if (!modalRoot) modalRoot = Exact(&self, {DefaultModalRootName, MobileModalRootName});
    if (!legacyDisabledRoot) legacyDisabledRoot = Exact(&self, {LegacyDisabledRootName});
    if (!legacyTriggeredRoot) legacyTriggeredRoot = Exact(&self, {LegacyTriggeredRootName});
    GameObject* root = modalRoot.Get();
    // The overlay may be a sibling of the modal root, so the search starts at the root's parent
    // and falls back to this object's own tree.
    if (!mobileOverlayRoot && root) {
        engine::Transform* parent = root->transform().parent();
        mobileOverlayRoot = Exact(parent ? &parent->gameObject() : &self, {MobileOverlayRootName});
        if (!mobileOverlayRoot) mobileOverlayRoot = Exact(&self, {MobileOverlayRootName});
    }
    if (mobileOverlayRoot && !mobileOverlayButton) {
        mobileOverlayButton = mobileOverlayRoot->GetComponent<ui::Button>();
        if (!mobileOverlayButton) mobileOverlayButton = mobileOverlayRoot->AddComponent<ui::Button>();
    }
    // Applied on each call, so a changed mobileOverlayAlpha takes effect at the next wiring. The
    // clamp turns 1.4 into 1.
    if (mobileOverlayRoot) {
        ui::Image* overlay = mobileOverlayRoot->GetComponent<ui::Image>();
        if (!overlay) overlay = mobileOverlayRoot->AddComponent<ui::Image>();
        overlay->raycastTarget = true;
        overlay->color = {0, 0, 0, std::clamp(mobileOverlayAlpha, 0.0f, 1.0f)};
        if (mobileOverlayButton) {
            mobileOverlayButton->targetGraphic = overlay;
            mobileOverlayButton->transition = ui::Selectable::Transition::None;
        }
    }
    if (!root) return;
    if (!modalScrollRect) modalScrollRect = FindComponentBelow<ui::ScrollRect>(*root);
    if (GameObject* found = Exact(root, {"btn - Button Smell it", "btn - Mobile Button Smell it"}))
        if (auto* button = found->GetComponent<ui::Button>()) smellButton = button;
    if (smellButton) {
        if (GameObject* label = Containing(&smellButton->gameObject(), {"Button Text"})) {
            if (auto* p = label->GetComponent<ui::TextLabel>()) smellButtonText = p;
            if (auto* r = label->GetComponent<ui::RichTextLabel>()) smellButtonTmpText = r;
        }
        if (GameObject* icon = Exact(&smellButton->gameObject(), {"Icon customvirel_play_circle"})) smellButtonPlayIcon = icon;
    }
    if (GameObject* found = Exact(root, {"btn - Button Close Modal", "btn - Button Exit Modal"}))
        if (auto* button = found->GetComponent<ui::Button>()) closeButton = button;
    if (GameObject* toggleRoot = Exact(root, {"tgr - OnOff", "tgr - Mobile Scent OnOff"})) {
        if (auto* image = toggleRoot->GetComponent<ui::Image>()) scentEnabledToggleTrackImage = image;
        if (auto* toggle = toggleRoot->GetComponent<ui::Toggle>()) scentEnabledToggle = toggle;
        // A parent that already has a Button serves as the row, unless it is the modal root, where
        // a press anywhere in the modal could flip the toggle. If the search by name fails too,
        // the reference stays empty for SetupTouchTargets to fill.
        if (!scentEnabledToggleRowButton) {
            if (engine::Transform* parent = toggleRoot->transform().parent())
                if (auto* button = parent->gameObject().GetComponent<ui::Button>(); button && &parent->gameObject() != root)
                    scentEnabledToggleRowButton = button;
        }
    }
    if (!scentEnabledToggleRowButton)
        if (GameObject* row = Exact(root, {MobileEnableScentToggleRowName}))
            if (auto* button = row->GetComponent<ui::Button>()) scentEnabledToggleRowButton = button;
    if (GameObject* knob = Exact(root, {"knob"})) {
        if (auto* rect = ui::RectTransform::Of(*knob)) scentEnabledToggleKnobRect = rect;
        if (auto* image = knob->GetComponent<ui::Image>()) scentEnabledToggleKnobImage = image;
    }
    if (GameObject* title = Containing(root, {"Text Body Scent", "Text Header Scen"}))
        TakeTexts(title, scentNameText, scentNameTmpText);
    if (GameObject* smells = Containing(root, {"Text Body Smells", "Smells Like Text"}))
        TakeTexts(smells, smellsLikeText, smellsLikeTmpText);
    if (GameObject* use = Containing(root, {"Text Body Use in", "Use In Games Text"}))
        TakeTexts(use, useInGamesText, useInGamesTmpText);
    if (GameObject* backdrop = Containing(root, {"img - Scent Visual"}))
        if (auto* image = backdrop->GetComponent<ui::Image>()) scentVisualBackdropImage = image;
    // Without a separate picture inside it, the backdrop itself takes the picture's role, but only
    // if scentVisualImage is still empty.
    if (scentVisualBackdropImage) {
        GameObject* picture = Containing(&scentVisualBackdropImage->gameObject(),
                                         {"img - Scent Visual Graphic", "Scent Visual Graphic"});
        if (auto* image = picture ? picture->GetComponent<ui::Image>() : nullptr) scentVisualImage = image;
        else if (!scentVisualImage) scentVisualImage = scentVisualBackdropImage;
    }
    if (!intensityLevelController) {
        if (GameObject* selector = Exact(root, {"Content Scent Intensity levels", "Container Mobile Scent Intensity"}))
            intensityLevelController = selector->GetComponent<ScentIntensityLevelController>();
    }
}

void Modal::AutoWireDisableScentConfirmReferences() {
    if (!disableScentConfirmModalRoot)
        disableScentConfirmModalRoot = Exact(&gameObject(), {DisableConfirmModalRootName, MobileDisableConfirmModalRootName});
    GameObject* root = disableScentConfirmModalRoot.Get();
    if (!root) return;
    // The visible label is tried only when no object has the designed name; an object with that
    // name but no Button leaves the reference empty.
    if (!disableScentConfirmBackButton) {
        GameObject* found = Exact(root, {"btn - Button Back"});
        disableScentConfirmBackButton = found ? found->GetComponent<ui::Button>() : ButtonLabelled(*root, {"Back"});
    }
    if (!disableScentConfirmGotItButton) {
        GameObject* found = Exact(root, {"btn - Button Got it"});
        disableScentConfirmGotItButton =
            found ? found->GetComponent<ui::Button>() : ButtonLabelled(*root, {"Got it", "Got It"});
    }
    if (!disableScentConfirmDontShowToggle) disableScentConfirmDontShowToggle = FindComponentBelow<ui::Toggle>(*root);
    ui::Toggle* box = disableScentConfirmDontShowToggle.Get();
    if (!disableScentConfirmDontShowRowButton && box)
        if (engine::Transform* parent = box->transform().parent())
            disableScentConfirmDontShowRowButton = parent->gameObject().GetComponent<ui::Button>();
    GameObject* blank = Exact(root, {"check_box_outline_blank", "check_box"});
    // An icon on the dialog root itself counts as unset and is looked up again. Candidates go from
    // the most specific to the least: the toggle's graphic, its target graphic, the named check
    // box, "_shape", and last an Image found below the root.
    if (!disableScentConfirmDontShowIconImage || &disableScentConfirmDontShowIconImage->gameObject() == root) {
        ui::Image* icon = nullptr;
        if (box) icon = dynamic_cast<ui::Image*>(box->graphic.Get());
        if (!icon && box) icon = dynamic_cast<ui::Image*>(box->targetGraphic.Get());
        if (!icon && blank) icon = blank->GetComponent<ui::Image>();
        if (!icon)
            if (GameObject* shape = Exact(root, {"_shape"})) icon = shape->GetComponent<ui::Image>();
        if (!icon) icon = FindComponentBelow<ui::Image>(*root);
        disableScentConfirmDontShowIconImage = icon;
    }
    if (box) {
        // The icon may have been taken from box->graphic above. Once it also becomes the target
        // graphic, both references point to one image and graphic is cleared, so the comparison
        // has to follow the assignment.
        if (!box->targetGraphic) box->targetGraphic = disableScentConfirmDontShowIconImage.Get();
        if (box->graphic.Get() == box->targetGraphic.Get()) box->graphic.Reset();
        box->transition = ui::Selectable::Transition::None;
    }
    if (!disableScentConfirmUncheckedSprite) {
        if (auto* image = blank ? blank->GetComponent<ui::Image>() : nullptr) disableScentConfirmUncheckedSprite = image->sprite;
        else if (disableScentConfirmDontShowIconImage) disableScentConfirmUncheckedSprite = disableScentConfirmDontShowIconImage->sprite;
    }
    // The search starts at the dialog's parent, so a ticked box placed beside the dialog is found
    // too. If no Image turns up, both states share the unchecked sprite.
    if (!disableScentConfirmCheckedSprite) {
        engine::Transform* parent = root->transform().parent();
        GameObject* ticked = Exact(parent ? &parent->gameObject() : root, {"check_box", "check_box_outline_blank"});
        if (auto* image = ticked ? ticked->GetComponent<ui::Image>() : nullptr) disableScentConfirmCheckedSprite = image->sprite;
        else disableScentConfirmCheckedSprite = disableScentConfirmUncheckedSprite;
    }
}

// Dropping the old subscriptions first keeps a second call from running each handler twice per
// press. The wiring comes next because the bindings read the references as they stand now; a
// button added afterwards has no handler until this runs again.
void Modal::BindControls() {
    UnbindControls();
    AutoWireReferences();
    auto bindClick = [this](ui::Button* button, std::function<void()> handler) {
        if (!button) return;
        controlSubscriptions_.Add(button->onClick.Subscribe(*this, std::move(handler)));
    };
    auto bindToggle = [this](ui::Toggle* toggle, std::function<void(bool)> handler) {
        if (!toggle) return;
        controlSubscriptions_.Add(toggle->onValueChanged.Subscribe(*this, std::move(handler)));
    };
    bindClick(smellButton.Get(), [this] { HandleSmellPressed(); });
    bindClick(closeButton.Get(), [this] { Close(); });
    bindClick(mobileOverlayButton.Get(), [this] { TryHandleOverlayClose(); });
    // The row only flips the toggle and leaves HandleToggleChanged to the toggle's own value
    // event, so both presses take the same path. Nothing flips while the main modal is hidden or
    // the toggle is not interactable.
    bindClick(scentEnabledToggleRowButton.Get(), [this] {
        if (IsMainModalVisible() && scentEnabledToggle && scentEnabledToggle->interactable())
            scentEnabledToggle->SetIsOn(!scentEnabledToggle->isOn());
    });
    bindToggle(scentEnabledToggle.Get(), [this](bool on) { HandleToggleChanged(on); });
    bindClick(disableScentConfirmBackButton.Get(), [this] { HandleDisableConfirmBackPressed(); });
    bindClick(disableScentConfirmGotItButton.Get(), [this] { HandleDisableConfirmGotItPressed(); });
    bindToggle(disableScentConfirmDontShowToggle.Get(), [this](bool on) { HandleDisableConfirmDontShowChanged(on); });
    bindClick(disableScentConfirmDontShowRowButton.Get(), [this] {
        if (IsDisableConfirmModalVisible() && disableScentConfirmDontShowToggle &&
            disableScentConfirmDontShowToggle->interactable())
            disableScentConfirmDontShowToggle->SetIsOn(!disableScentConfirmDontShowToggle->isOn());
    });
    if (ScentIntensityLevelController* selector = intensityLevelController.Get()) HookIntensitySelector(*selector);
}

// The selector has a subscription list of its own, so another one can be hooked without rebinding
// the other controls. Clearing it first means one selector at a time reports to this modal.
void Modal::HookIntensitySelector(ScentIntensityLevelController& selector) {
    intensitySelectorSubscription_.Clear();
    intensitySelectorSubscription_.Add(
        selector.UserLevelChanged.Subscribe(*this, [this](int level) { HandleIntensityLevelChangedByUser(level); }));
}

// Ends the handlers but keeps the references, so BindControls can attach to the same objects
// again.
void Modal::UnbindControls() {
    controlSubscriptions_.Clear();
    intensitySelectorSubscription_.Clear();
}

// Works on the references set by AutoWireReferences and skips empty ones. It can add row buttons,
// which react to presses only once a later BindControls has subscribed to them.
void Modal::SetupTouchTargets() {
    EnsureButtonUsesOwnGraphic(smellButton.Get(), 0);
    EnsureButtonUsesOwnGraphic(closeButton.Get(), closeButtonHitPadding);
    EnsureButtonUsesOwnGraphic(mobileOverlayButton.Get(), 0);
    if (!scentEnabledToggleRowButton && (scentEnabledToggle || scentEnabledToggleTrackImage)) {
        engine::GameObject& toggleObject =
            scentEnabledToggle ? scentEnabledToggle->gameObject() : scentEnabledToggleTrackImage->gameObject();
        if (engine::Transform* parent = toggleObject.transform().parent())
            scentEnabledToggleRowButton = EnsureRowButton(parent->gameObject());
    } else if (scentEnabledToggleRowButton) {
        EnsureRowButton(scentEnabledToggleRowButton->gameObject());
    }
    EnsureButtonUsesOwnGraphic(scentEnabledToggleRowButton.Get(), scentEnabledToggleRowHitPadding);
    ui::Graphic* toggleGraphic = scentEnabledToggle && scentEnabledToggle->targetGraphic
                                     ? scentEnabledToggle->targetGraphic.Get()
                                     : static_cast<ui::Graphic*>(scentEnabledToggleTrackImage.Get());
    // The ray area grows to the row's size plus the hit padding, centred on the graphic. With a
    // row of 300 by 48, a graphic of 52 by 32 and a hit padding of 8, x is 8 + 124 = 132 and y is
    // 8 + 8 = 16, giving 316 by 64.
    if (toggleGraphic && scentEnabledToggleRowButton) {
        const float h = std::max(0.0f, scentEnabledToggleRowHitPadding);
        const engine::Rect row = scentEnabledToggleRowButton->gameObject().GetComponent<ui::RectTransform>()
                                     ? ui::RectTransform::Of(scentEnabledToggleRowButton->gameObject())->rect()
                                     : engine::Rect{};
        const engine::Rect own = toggleGraphic->rectTransform()->rect();
        const float x = h + std::max(0.0f, (row.width - own.width) / 2);
        const float y = h + std::max(0.0f, (row.height - own.height) / 2);
        Enlarge(toggleGraphic, x, x, y, y);
    }
    GameObject* confirm = disableScentConfirmModalRoot.Get();
    if (!disableScentConfirmDontShowRowButton && confirm) {
        GameObject* row = nullptr;
        if (disableScentConfirmDontShowToggle)
            if (engine::Transform* parent = disableScentConfirmDontShowToggle->transform().parent()) row = &parent->gameObject();
        if (!row) row = Exact(confirm, {DisableConfirmDontShowRowName});
        if (row) disableScentConfirmDontShowRowButton = EnsureRowButton(*row);
    }
    if (ui::Button* rowButton = disableScentConfirmDontShowRowButton.Get()) {
        // Padding 0 here because it differs by side and is set below; the call makes sure there is
        // a target graphic to enlarge.
        EnsureButtonUsesOwnGraphic(rowButton, 0);
        const float p = std::max(0.0f, disableConfirmDontShowRowHitPadding);
        ui::RectTransform* rowRect = ui::RectTransform::Of(rowButton->gameObject());
        ui::RectTransform* parentRect = rowRect ? rowRect->parentRect() : nullptr;
        // With a parent 600 wide, a row 520 and a padding of 6, left and right get 6 + 40 = 46,
        // top and bottom 6. A row wider than its parent is not narrowed.
        const float widen = parentRect && rowRect ? std::max(0.0f, (parentRect->rect().width - rowRect->rect().width) / 2) : 0;
        Enlarge(rowButton->targetGraphic.Get(), p + widen, p + widen, p, p);
    }
}

}  // namespace virel::views
