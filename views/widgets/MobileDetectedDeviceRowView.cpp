/*
 * Finds a row's widgets by object name and shows one of its states on them: idle, connecting or
 * paired. Setters store the state in three flags and call Redraw, which derives the visibility of
 * the button, icon, spinner and check mark from them; Update merely turns the spinning picture.
 * Bind can run repeatedly and keeps most references and sprites it already has, so it must capture
 * icons and rest rotations before Redraw changes them. Taps on the whole row go to a nearly
 * transparent button stretched over it, which exists once EnsureSelectButton has been called.
 */
#include "views/widgets/MobileDetectedDeviceRowView.h"

#include <algorithm>

#include "platform/engine/Clone.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "platform/ui/layout/Layout.h"
#include "platform/ui/layout/LayoutGroups.h"

namespace virel::views {

namespace {

// The first object of the row (the row itself included, inactive ones too) whose name contains
// the fragment, ignoring case.
engine::GameObject* FirstContaining(engine::GameObject& row, std::string_view fragment) {
    engine::GameObject* found = nullptr;
    row.VisitSubtree(true, [&](engine::GameObject& go) {
        if (engine::text::ContainsIgnoreCase(go.name(), fragment)) found = &go;
        return found == nullptr;
    });
    return found;
}

// With the anchors on the parent's corners, a zero size delta means exactly the parent's size, so
// the target follows the row when it is resized.
void Stretch(ui::RectTransform& rect) {
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.pivot = {0.5f, 0.5f};
    rect.anchoredPosition = {0, 0};
    rect.sizeDelta = {0, 0};
    rect.transform().localPosition = {0, 0, 0};
    rect.transform().localScale = {1, 1, 1};
    rect.transform().localRotation = engine::Quaternion::identity;
}

// Accepts null, so callers need not check optional widgets, and skips SetActive when the state
// already matches, since Redraw runs on every setter call.
void SetShown(engine::GameObject* go, bool shown) {
    if (go && go->activeSelf() != shown) go->SetActive(shown);
}

// Class-wide: the first spinner picture loaded, for rows without a spinner object.
std::shared_ptr<ui::Sprite> g_cachedSpinnerSprite;
// Dropping the shared pointer on a static reset makes the next row that needs the picture load it
// again; rows that already hold it keep their own reference.
[[maybe_unused]] const bool g_spinnerReset = engine::StaticReset::Register([] { g_cachedSpinnerSprite.reset(); });

}  // namespace

// Turns the references to the clone's own objects; without this, a cloned row would redraw the
// widgets of the row it was copied from.
void MobileDetectedDeviceRowView::OnCloned(const engine::CloneMap& map) {
    map.Remap(selectableRoot);
    map.Remap(deviceNameText);
    map.Remap(connectButton);
    map.Remap(spinner);
    map.Remap(checkIcon);
    map.Remap(connectIconImage);
    map.Remap(selectButton);
    map.Remap(selectHitImage);
    map.Remap(generatedCheckIcon_);
}

void MobileDetectedDeviceRowView::Awake() { ResolveBindings(); }

// Binding comes first because Redraw swaps sprites and rotates icons, and Bind has to record their
// resting state before that. Repeated calls are expected: EnsureSelectButton and
// EnsurePrimaryActionButton come through here too.
void MobileDetectedDeviceRowView::ResolveBindings() {
    Bind();
    Redraw();
}

void MobileDetectedDeviceRowView::DisableTapTarget(ui::Button* button, ui::Image* image) {
    if (image) {
        image->SetEnabled(false);
        image->raycastTarget = false;
    }
    if (button) {
        button->SetInteractable(false);
        button->SetEnabled(false);
    }
}

// Records the rotation once per rect. A second Bind during a spin finds the same rect and returns,
// so a half-turned angle does not become the rest pose.
void MobileDetectedDeviceRowView::CaptureRest(engine::Ref<ui::RectTransform>& slot, engine::Quaternion& rotation,
                                              ui::RectTransform* rect) {
    if (!rect || slot == rect) return;
    slot = rect;
    rotation = rect->transform().localRotation;
}

// The order matters: selectableRoot is settled first because stale tap targets are judged against
// it, and the icon and spinner objects are found before their sprites and rest rotations are read.
void MobileDetectedDeviceRowView::Bind() {
    engine::GameObject& row = gameObject();
    ui::RectTransform* rowRect = ui::RectTransform::Of(row);

    if (engine::GameObject* content = FirstContaining(row, "Content Mobile Detected Device I"))
        contentRect_ = ui::RectTransform::Of(*content);
    // The row's own rect is preferred; the content rect serves just when the row has none.
    selectableRoot = rowRect ? rowRect : contentRect_.Get();

    // A tap target left under another parent (a row re-parented by its flow) must not catch taps.
    if (selectButton && selectButton->transform().parent() !=
                            (selectableRoot ? &selectableRoot->transform() : nullptr)) {
        DisableTapTarget(selectButton.Get(), selectHitImage.Get());
        // Clearing both references lets MakeTapTarget find or create a target under the present
        // parent instead of returning early with the old one.
        selectButton.Reset();
        selectHitImage.Reset();
    }
    // Also switches off targets that no field refers to, found by name anywhere below the row,
    // unless they sit directly under selectableRoot.
    row.VisitSubtree(true, [&](engine::GameObject& go) {
        if (go.name() == SelectHitTargetName &&
            go.transform().parent() != (selectableRoot ? &selectableRoot->transform() : nullptr))
            DisableTapTarget(go.GetComponent<ui::Button>(), go.GetComponent<ui::Image>());
        return true;
    });

    if (!deviceNameText)
        if (engine::GameObject* go = FirstContaining(row, "Text Body Virel")) deviceNameText = go->GetComponent<ui::Label>();
    if (deviceNameText) {
        // Fixes one font size on a single line, so a long device name is cut with an ellipsis
        // rather than shrunk or wrapped.
        deviceNameText->enableAutoSizing = false;
        deviceNameText->fontSize = deviceNameText->fontSizeMin = deviceNameText->fontSizeMax = deviceNameFontSize;
        deviceNameText->wordWrapping = false;
        deviceNameText->overflowMode = ui::TextOverflow::Ellipsis;
    }

    // The walk goes on past an object with the right name but no Button component, and stops at
    // the first one that has it.
    if (!connectButton)
        row.VisitSubtree(true, [&](engine::GameObject& go) {
            if (&go != &row && go.name() == "btn - Button Connect Device Add") connectButton = go.GetComponent<ui::Button>();
            return !connectButton;
        });
    if (connectButton && !connectIconImage) {
        // Prefers a child image over the button's own, because Redraw disables this image and may
        // replace its sprite, which would otherwise hit the button's background. The button's own
        // image is the fallback when there is no child image.
        for (ui::Image* image : connectButton->gameObject().GetComponentsInChildren<ui::Image>(true))
            if (&image->gameObject() != &connectButton->gameObject()) {
                connectIconImage = image;
                break;
            }
        if (!connectIconImage) connectIconImage = connectButton->gameObject().GetComponent<ui::Image>();
    }
    // Taken once, while the image still shows its designed picture. Redraw may later put the
    // spinner sprite on the same image and needs this one to restore it.
    if (connectIconImage && !addIconSprite) addIconSprite = connectIconImage->sprite;

    if (!spinner) spinner = FirstContaining(row, SpinnerSpriteName);
    if (!checkIcon) checkIcon = FirstContaining(row, "Icon check_circle");
    if (checkIcon && !pairedIconSprite)
        if (auto* image = checkIcon->GetComponent<ui::Image>()) pairedIconSprite = image->sprite;

    if (connectIconImage) CaptureRest(connectIconRestRect_, connectIconRestRotation_, connectIconImage->rectTransform());
    if (spinner) CaptureRest(spinnerRestRect_, spinnerRestRotation_, ui::RectTransform::Of(*spinner));

    // The spinner picture comes from the first source that has one: the sprite already set, the
    // row's spinner object, then the class-wide cache, which is loaded on first need.
    if (!spinnerIconSprite && spinner)
        if (auto* image = spinner->GetComponent<ui::Image>()) spinnerIconSprite = image->sprite;
    if (!spinnerIconSprite) {
        if (!g_cachedSpinnerSprite) g_cachedSpinnerSprite = ui::Sprite::LoadResource(SpinnerSpriteName);
        spinnerIconSprite = g_cachedSpinnerSprite;
    }

    if (applyRuntimeLayoutDefaults) {
        auto* element = row.GetComponent<ui::LayoutElement>();
        if (!element) element = row.AddComponent<ui::LayoutElement>();
        // Taking the larger value means a taller designed row keeps its height: 80 stays 80 under
        // a minimum of 64, while 50 is raised to 64.
        element->minHeightValue = std::max(element->minHeightValue, minimumRowHeight);
        element->preferredHeightValue = std::max(element->preferredHeightValue, minimumRowHeight);
        if (contentRect_)
            if (auto* layout = contentRect_->gameObject().GetComponent<ui::HorizontalLayoutGroup>()) {
                layout->padding.left = contentLeftPadding;
                layout->padding.right = contentRightPadding;
                layout->spacing = contentSpacing;
                layout->childAlignment = ui::TextAnchor::MiddleLeft;
            }
        // The canvas update lays the row out again in its next pass.
    }
}

// Makes a check mark for rows that have none, once, and returns the same object afterwards. It
// returns null while no paired sprite is known. The icon starts inactive, and Redraw decides when
// it shows; under the connect button it also depends on that button's object being active.
engine::GameObject* MobileDetectedDeviceRowView::EnsureGeneratedCheckIcon() {
    if (generatedCheckIcon_) return generatedCheckIcon_.Get();
    if (!pairedIconSprite) return nullptr;
    ui::RectTransform* parent = connectButton ? ui::RectTransform::Of(connectButton->gameObject()) : selectableRoot.Get();
    if (!parent) parent = ui::RectTransform::Of(gameObject());
    ui::RectTransform* rect = ui::RectTransform::Create(std::string(GeneratedCheckIconName), parent);
    rect->anchorMin = rect->anchorMax = rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition = {0, 0};
    rect->sizeDelta = {25, 25};
    auto* image = rect->gameObject().AddComponent<ui::Image>();
    image->sprite = pairedIconSprite;
    image->color = {47 / 255.0f, 163 / 255.0f, 107 / 255.0f, 1};
    image->preserveAspect = true;
    // Keeps the check mark from catching taps meant for the button or the row's tap target.
    image->raycastTarget = false;
    rect->gameObject().SetActive(false);
    generatedCheckIcon_ = &rect->gameObject();
    return generatedCheckIcon_.Get();
}

// Calling this again for the rect already spinning does nothing, so repeated redraws do not jerk
// the spinner back to its start. Changing to another rect first gives the old one its starting
// rotation back.
void MobileDetectedDeviceRowView::StartSpin(ui::RectTransform* rect, engine::Quaternion rest) {
    if (!rect || activeSpinRect_ == rect) return;
    if (activeSpinRect_) activeSpinRect_->transform().localRotation = activeSpinStartRotation_;
    activeSpinRect_ = rect;
    activeSpinStartRotation_ = rect->transform().localRotation;
    rect->transform().localRotation = rest;
}

// The starting rotation is restored first, then the recorded rest rotations, which have the last
// word for the connect icon and the spinner.
void MobileDetectedDeviceRowView::StopSpin() {
    if (activeSpinRect_) activeSpinRect_->transform().localRotation = activeSpinStartRotation_;
    activeSpinRect_.Reset();
    if (connectIconRestRect_) connectIconRestRect_->transform().localRotation = connectIconRestRotation_;
    if (spinnerRestRect_) spinnerRestRect_->transform().localRotation = spinnerRestRotation_;
}

// Derives the whole look from the three flags, so setters may change them in any order before
// calling it. Example: paired without connecting shows the button and the check mark, disables the
// connect icon and stops the spin, even if actionVisualVisible_ is false.
void MobileDetectedDeviceRowView::Redraw() {
    const bool connecting = connectingVisual_;
    const bool paired = pairedVisual_;
    const bool showAction = actionVisualVisible_ || connecting || paired;

    // The button's object stays active while connecting or paired, since the icon, and a generated
    // check mark, can live inside it.
    if (connectButton && connectButton != selectButton) SetShown(&connectButton->gameObject(), showAction);

    engine::GameObject* check = checkIcon.Get();
    if (!check && paired) check = EnsureGeneratedCheckIcon();
    SetShown(check, paired);
    // This hides a generated check mark once the row is no longer paired, as check is then null,
    // and also when the row has a check icon of its own.
    if (generatedCheckIcon_ && generatedCheckIcon_.Get() != check) SetShown(generatedCheckIcon_.Get(), false);

    ui::RectTransform* iconRect = connectIconImage ? connectIconImage->rectTransform() : nullptr;
    // With a spinner object, the connect icon gives way to it and keeps its sprite. Without one,
    // the connect icon itself takes the spinner picture, if there is one, and turns.
    if (spinner) {
        SetShown(spinner.Get(), connecting);
        if (connecting) StartSpin(ui::RectTransform::Of(*spinner), spinnerRestRotation_);
        if (connectIconImage) connectIconImage->SetEnabled(showAction && !connecting && !paired);
    } else if (connectIconImage) {
        connectIconImage->SetEnabled(showAction && !paired);
        if (connecting) {
            if (spinnerIconSprite) connectIconImage->sprite = spinnerIconSprite;
            StartSpin(iconRect, connectIconRestRotation_);
        } else if (addIconSprite) {
            connectIconImage->sprite = addIconSprite;
        }
    }
    if (!connecting) StopSpin();
    // Lets Update return at once in rows that are not connecting, have nothing to turn, or have a
    // spin speed of zero or less.
    updating_ = connecting && activeSpinRect_ && spinnerDegreesPerSecond > 0;
}

// The negative angle turns clockwise, and unscaled time keeps the spinner going when game time is
// paused. At 360 degrees per second, a frame of 1/60 s adds a turn of 6 degrees.
void MobileDetectedDeviceRowView::Update() {
    if (!updating_ || !activeSpinRect_) return;
    const float step = -spinnerDegreesPerSecond * static_cast<float>(engine::Time::UnscaledDelta());
    auto& rotation = activeSpinRect_->transform().localRotation;
    rotation = rotation * engine::Quaternion::Euler(0, 0, step);
}

void MobileDetectedDeviceRowView::OnDisable() {
    // Disabling just the component leaves the look alone. When the object itself goes inactive,
    // the flags return to idle with the action visible, so a reused row does not come back as
    // connecting or paired.
    if (gameObject().activeInHierarchy()) return;
    pairedVisual_ = false;
    actionVisualVisible_ = true;
    connectingVisual_ = false;
    Redraw();
}

// Reuses the bound button, or else a direct child with the target's name, before creating one, so
// repeated calls do not stack targets. Without a RectTransform to hang it on, selectButton stays
// null.
void MobileDetectedDeviceRowView::MakeTapTarget() {
    if (selectButton) {
        if (auto* rect = ui::RectTransform::Of(selectButton->gameObject())) Stretch(*rect);
        return;
    }
    ui::RectTransform* parent = selectableRoot ? selectableRoot.Get() : ui::RectTransform::Of(gameObject());
    if (!parent) return;
    ui::RectTransform* target = nullptr;
    for (int i = 0; i < parent->transform().childCount(); ++i) {
        engine::GameObject& child = parent->transform().GetChild(i)->gameObject();
        if (child.name() == SelectHitTargetName) target = ui::RectTransform::Of(child);
        if (target) break;
    }
    if (!target) target = ui::RectTransform::Create(std::string(SelectHitTargetName), parent);
    // As the last sibling, the target lies above the row's other children and gets the tap first.
    target->transform().SetAsLastSibling();
    Stretch(*target);
    auto* image = target->gameObject().GetComponent<ui::Image>();
    if (!image) image = target->gameObject().AddComponent<ui::Image>();
    auto* button = target->gameObject().GetComponent<ui::Button>();
    if (!button) button = target->gameObject().AddComponent<ui::Button>();
    image->color = {1, 1, 1, 0.001f};
    button->transition = ui::Selectable::Transition::None;
    button->targetGraphic = image;
    // A new target starts switched off; EnsureSelectButton turns it on after this method returns.
    image->SetEnabled(false);
    button->SetEnabled(false);
    selectHitImage = image;
    selectButton = button;
}

// Binding runs first because it may drop a target left under another parent, which MakeTapTarget
// then replaces. Each call makes the target interactable again, so a disabled state must be set
// afterwards. Returns null when no target could be made.
ui::Button* MobileDetectedDeviceRowView::EnsureSelectButton() {
    ResolveBindings();
    MakeTapTarget();
    if (!selectButton) return nullptr;
    selectButton->SetEnabled(true);
    selectButton->SetInteractable(true);
    selectButton->transition = ui::Selectable::Transition::None;
    if (selectHitImage) {
        selectHitImage->SetEnabled(true);
        selectHitImage->raycastTarget = true;
    }
    return selectButton.Get();
}

// The row-wide button takes precedence and is returned without binding again; otherwise the result
// is the connect button, which may be null.
ui::Button* MobileDetectedDeviceRowView::EnsurePrimaryActionButton() {
    if (selectButton) return selectButton.Get();
    ResolveBindings();
    return connectButton.Get();
}

// Clears the paired look for either argument, so passing false leads to the idle look and not back
// to paired.
void MobileDetectedDeviceRowView::SetConnectingVisual(bool isConnecting) {
    connectingVisual_ = isConnecting;
    pairedVisual_ = false;
    Redraw();
}

void MobileDetectedDeviceRowView::SetStatusVisual(bool isConnecting, bool isPaired, bool showActionVisual) {
    actionVisualVisible_ = showActionVisual;
    connectingVisual_ = isConnecting;
    // Connecting wins over paired: with both arguments true, the row shows the spinner and no
    // check mark.
    pairedVisual_ = isPaired && !isConnecting;
    Redraw();
}

void MobileDetectedDeviceRowView::SetPairedVisual(bool isPaired) {
    connectingVisual_ = false;
    pairedVisual_ = isPaired;
    Redraw();
}

// Hiding the action has no visible effect while the row is connecting or paired; the flag is kept
// and applies once both have ended.
void MobileDetectedDeviceRowView::SetActionVisualVisible(bool visible) {
    actionVisualVisible_ = visible;
    Redraw();
}

// Acts on buttons that already exist and stores nothing, so a tap target made later starts
// interactable. When turned off, the hit image stops catching taps, and the connect button beneath
// it is made non-interactable too.
void MobileDetectedDeviceRowView::SetActionInteractable(bool interactable) {
    if (selectButton) {
        selectButton->SetEnabled(true);
        selectButton->SetInteractable(interactable);
        if (selectHitImage) {
            selectHitImage->SetEnabled(interactable);
            selectHitImage->raycastTarget = interactable;
        }
    }
    if (connectButton && connectButton != selectButton) connectButton->SetInteractable(interactable);
}

}  // namespace virel::views
