/*
 * Declares an engine component that keeps its widgets as public references and its running state
 * in a few plain fields. A device frame comes in through OnHandleResponse, and separate methods
 * refresh the gauges, the cartridge information and the best-by date. A detected cartridge swap
 * does no drawing of its own: it raises _needsUIRefresh and leaves the work to whatever reads that
 * flag.
 */
#pragma once
// The older app's settings panel: device status and error codes, the cartridge's information with
// one fill gauge per channel, the device rename pop-up, developer mode and the scent debug grid.
#include <string>
#include <string_view>

#include "link/protocol/Frame.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/ui/controls/InputField.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/graphics/Sprite.h"
#include "platform/ui/text/Label.h"

namespace virel::admin {

class SettingsPage final : public engine::Component {
    VIREL_COMPONENT("Virel.SettingsPage")
public:
    static constexpr std::string_view DepletedKeyPrefix = "ChannelDepleted_";
    static constexpr std::string_view ErrorCatalogName = "QimX - Error Codes - V0.21.0 Error Codes";
    // Fill of a channel from its burst count.
    static constexpr float GaugeBursts = 6000;

    void OnHandleResponse(const Kyt::Frame& frame);
    void RefreshGauges();
    void RefreshCartridgeInfo();
    void RefreshCartridgeBestBy();
    // Sets a flag and returns, so several swaps reported before the flag is read count as one
    // refresh.
    void OnCartridgeSwapDetected() { _needsUIRefresh = true; }
    void OpenErrorDisplayPopUp();
    void CloseErrorDisplayPopUp();
    void OpenDevModePopUp();
    void EnableDevMode();
    void CloseDevModePopUp();
    void OpenCartridgeInfoPopUp();
    void CloseCartridgeInfoPopUp();
    void OpenScentDebugPanel();
    void CloseScentDebugPanel();
    void OpenRenameDevicePopup();
    void CloseRenamePopup();
    // The rename pop-up's submit.
    void SubmitRename();

    // Shared ownership keeps both sprites alive for as long as this component holds them,
    // whichever one is on show.
    std::shared_ptr<ui::Sprite> DeviceStatusOkImage, DeviceStatusErrorImage;
    engine::Ref<ui::Button> DeviceStatusPageOpenBtn;
    engine::Ref<ui::Image> DeviceStatusImage;
    engine::Ref<ui::Label> DeviceStatusText;
    engine::Ref<engine::GameObject> ErrorDisplayPopUp;
    engine::Ref<ui::Label> ErrorList;
    engine::Ref<ui::Button> ErrorDisplayPopUpCloseBtn;
    engine::Ref<engine::GameObject> DevModePopUp;
    engine::Ref<ui::Label> DevModeText;
    engine::Ref<engine::GameObject> CartridgeInfoPopUp, FuelGaugeArea, gaugeTemplate;
    engine::Ref<ui::Button> CartridgeInfoPopUpOpenBtn, CartridgeInfoPopUpCloseBtn;
    engine::Ref<ui::Label> CartridgeNameText, CartridgeSKUText, CartridgeFillDateText, CartridgeBestByText;
    engine::Ref<engine::GameObject> ScentDebugPanel;

    int errorCount = 0;
    // Starts false, so a new panel has no swap pending until OnCartridgeSwapDetected runs.
    bool _needsUIRefresh = false;
    bool _needsBestByRefresh = false;
    std::string _lastCartridgeSerial;
    engine::Ref<engine::GameObject> _renamePopup;
    engine::Ref<ui::InputField> _renameInput;
    engine::Ref<ui::Button> _renameSubmitBtn, _renameCancelBtn;

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void SetStatus(bool ok, std::string_view text, engine::Color color);
    void StoreDevMode();
    // Holds the id of an engine listener, with 0 as its value before one is stored; removing a
    // listener takes the id that adding it returned.
    engine::ListenerId swapListener_ = 0;
};

}  // namespace virel::admin
