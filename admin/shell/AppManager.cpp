#include "admin/shell/AppManager.h"

#include <algorithm>

#include "admin/shell/MainPanels.h"
#include "link/connection/ConnectionManager.h"
#include "platform/engine/Log.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/text/Label.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "session/status/DeviceStatus.h"

namespace virel::admin {

using engine::Debug;

engine::GameObject* AppManager::GetPanelByName(std::string_view name) const {
    for (const auto& panel : appPanels)
        if (panel && panel->name() == name) return panel.Get();
    Debug::Log(std::string(name) + " not found.");
    return nullptr;
}

void AppManager::Start() {
    auto setup = services::VirelAnalyticsService::EnsurePlexoServicesInitializedForExternalUse();
    setup.ContinueWith([](const engine::Task<void>& done) {
        if (!done.IsFaulted()) {
            Debug::Log("Plexo Services successfully initialized through VirelAnalyticsService.");
            return;
        }
        try {
            std::rethrow_exception(done.Exception());
        } catch (const std::exception& error) {
            Debug::LogError(std::string("Failed to initialize Plexo Services: ") + error.what());
        } catch (...) {
            Debug::LogError("Failed to initialize Plexo Services: unknown error");
        }
    });
    AttachToLink();
    // The host may have started the link before this scene existed: wire now, not only on the
    // next link start.
    WireConnectionButtons();
    const Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance();
    ShowNoConnection(!(link && link->isConnected));
    isDevModeEnabled = storage::Prefs::GetInt(DevModeKey, 0) == 1;
    RefreshDevModeObjectListStates();
}

void AppManager::Update() {
    if (link_.Get() != Kyt::ConnectionManager::instance()) AttachToLink();
}

void AppManager::OnDestroy() { DetachFromLink(); }

void AppManager::DetachFromLink() {
    if (Kyt::ConnectionManager* link = link_.Get()) {
        link->OnBLEInit.Remove(linkListeners_.size() > 0 ? linkListeners_[0] : 0);
        if (linkListeners_.size() > 2) {
            link->OnBLEConnected.Remove(linkListeners_[1]);
            link->OnBLEDisconnected.Remove(linkListeners_[2]);
        }
        if (errorListener_) link->OnErrorUpdateResponse.Remove(errorListener_);
    }
    linkListeners_.clear();
    errorListener_ = 0;
    link_.Reset();
}

void AppManager::AttachToLink() {
    DetachFromLink();
    Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance();
    if (!link) return;
    link_ = link;
    linkListeners_.push_back(link->OnBLEInit.Add(*this, [this] { WireConnectionButtons(); }));
    linkListeners_.push_back(link->OnBLEConnected.Add(*this, [this] { ShowNoConnection(false); }));
    linkListeners_.push_back(link->OnBLEDisconnected.Add(*this, [this] { ShowNoConnection(true); }));
}

void AppManager::Wire(const engine::Ref<engine::GameObject>& object, Wiring& wiring, std::function<void()> handler) {
    if (wiring.button && wiring.id) wiring.button->onClick.Remove(wiring.id);
    wiring.button = object ? object->GetComponent<ui::Button>() : nullptr;
    wiring.id = wiring.button ? wiring.button->onClick.Add(*this, std::move(handler)) : 0;
}

void AppManager::WireConnectionButtons() {
    Wire(noConnectionUI, noConnectionWiring_, [this] { GoToSettings(); });
    Wire(connectBtn, connectWiring_, [this] { OnConnectBtnPressed.Raise(); });
    Wire(disconnectBtn, disconnectWiring_, [] {
        if (Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance()) link->Disconnect();
    });
}

void AppManager::ShowNoConnection(bool show) {
    if (session::DeviceStatus* status = session::DeviceStatus::instance()) {
        status->GetFirmwareVersion();
        status->GetDeviceSerial();
    }
    if (Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance()) {
        if (link_.Get() != link) AttachToLink();
        if (!errorListener_)
            errorListener_ = link->OnErrorUpdateResponse.Add(
                *this, [this](const std::vector<std::uint8_t>& data) { UpdateErrors(data); });
    }
    if (noConnectionUI) noConnectionUI->SetActive(show);
    if (connectBtn) connectBtn->SetActive(show);
    if (disconnectBtn) disconnectBtn->SetActive(!show);
}

void AppManager::UpdateErrors(const std::vector<std::uint8_t>& data) {
    lastErrorData = errorData;
    errorData = data;
    auto holds = [](const std::vector<std::uint8_t>& codes) {
        return std::find(codes.begin(), codes.end(), NO_CARTRIDGE_ERROR_CODE) != codes.end();
    };
    if (holds(lastErrorData) && !holds(errorData)) {
        Debug::Log("Cartridge swap detected, refreshing UI…");
        CartridgeRefreshEvent.Raise();
    }
}

void AppManager::GoToSettings() {
    if (!qorSettings || qorSettings->activeInHierarchy()) return;
    if (MainPanelTransitioner* current = appStateMachine.currentHomePanel.Get()) current->AnimateForward();
    qorSettings->SetActive(true);
}

void AppManager::RefreshDevModeObjectListStates() {
    for (size_t i = 0; i < DevModeFeaturedObjectList.size(); ++i) {
        engine::GameObject* entry = DevModeFeaturedObjectList[i].Get();
        if (!entry) continue;
        if (i == 0) {
            if (auto* label = entry->GetComponentInChildren<ui::Label>(true))
                label->text = isDevModeEnabled ? "Create" : "Scents";
            continue;
        }
        entry->SetActive(isDevModeEnabled);
    }
}

}  // namespace virel::admin
