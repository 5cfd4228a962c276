#pragma once
// One row of a detected-device list: the device name, the connect button with its add icon, a
// connecting spinner and a paired check mark, and the whole row as one nearly invisible tap
// target. The flows choose the state; the row binds its parts by object name, builds what is
// missing and draws the state.
#include <memory>
#include <string_view>

#include "platform/engine/Object.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/style/TypeScale.h"
#include "platform/ui/text/Label.h"

namespace virel::views {

class MobileDetectedDeviceRowView final : public engine::Component {
    VIREL_COMPONENT("MobileDetectedDeviceRowView")
    VIREL_CLONEABLE(MobileDetectedDeviceRowView)
public:
    static constexpr std::string_view SelectHitTargetName = "__SelectHitTarget";
    static constexpr std::string_view SpinnerSpriteName = "customspinner";
    static constexpr std::string_view GeneratedCheckIconName = "__GeneratedCheckIcon";

    engine::Ref<ui::RectTransform> selectableRoot;
    engine::Ref<ui::Label> deviceNameText;
    engine::Ref<ui::Button> connectButton;
    engine::Ref<engine::GameObject> spinner;
    engine::Ref<engine::GameObject> checkIcon;
    engine::Ref<ui::Image> connectIconImage;
    std::shared_ptr<ui::Sprite> addIconSprite;
    std::shared_ptr<ui::Sprite> spinnerIconSprite;
    std::shared_ptr<ui::Sprite> pairedIconSprite;
    float spinnerDegreesPerSecond = 320;
    engine::Ref<ui::Button> selectButton;
    engine::Ref<ui::Image> selectHitImage;
    bool applyRuntimeLayoutDefaults = true;
    int contentLeftPadding = 28;
    int contentRightPadding = 16;
    float contentSpacing = 12;
    float minimumRowHeight = 62;
    float deviceNameFontSize = ui::type::BodyLarge;

    ui::Label* DeviceNameText() const { return deviceNameText.Get(); }
    ui::Button* ConnectButton() const { return connectButton.Get(); }
    ui::Button* SelectButton() const { return selectButton.Get(); }
    engine::GameObject* Spinner() const { return spinner.Get(); }
    engine::GameObject* CheckIcon() const { return checkIcon.Get(); }
    engine::GameObject* GeneratedCheckIcon() const { return generatedCheckIcon_.Get(); }
    bool IsSpinning() const { return activeSpinRect_ && updating_; }

    void ResolveBindings();
    ui::Button* EnsureSelectButton();
    ui::Button* EnsurePrimaryActionButton();
    void SetConnectingVisual(bool isConnecting);
    void SetStatusVisual(bool isConnecting, bool isPaired, bool showActionVisual);
    void SetPairedVisual(bool isPaired);
    void SetActionVisualVisible(bool visible);
    void SetActionInteractable(bool interactable);

protected:
    void OnCloned(const engine::CloneMap& map) override;
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    void Bind();
    void Redraw();
    void MakeTapTarget();
    engine::GameObject* EnsureGeneratedCheckIcon();
    void StartSpin(ui::RectTransform* rect, engine::Quaternion rest);
    void StopSpin();
    static void DisableTapTarget(ui::Button* button, ui::Image* image);
    static void CaptureRest(engine::Ref<ui::RectTransform>& slot, engine::Quaternion& rotation, ui::RectTransform* rect);

    bool actionVisualVisible_ = true;
    bool connectingVisual_ = false;
    bool pairedVisual_ = false;
    bool updating_ = false;
    engine::Ref<ui::RectTransform> contentRect_;
    engine::Ref<ui::RectTransform> activeSpinRect_;
    engine::Quaternion activeSpinStartRotation_;
    engine::Ref<ui::RectTransform> connectIconRestRect_, spinnerRestRect_;
    engine::Quaternion connectIconRestRotation_, spinnerRestRotation_;
    engine::Ref<engine::GameObject> generatedCheckIcon_;
};

}  // namespace virel::views
