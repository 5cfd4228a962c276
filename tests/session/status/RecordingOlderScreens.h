/*
 * Keeps one list of text entries: a recorded call adds its name, with the busy text or the
 * overlay's name after a colon, so tests can check order with front() and back() and number with
 * Count. The object installs itself on construction and uninstalls itself on destruction, so its
 * scope is the time it listens. The two public flags start false and decide what the session layer
 * is told is on screen, so set them before the start-up sequence under test.
 */
#pragma once
// Stands in for the older admin app's screens: records what the session layer asks of them, in
// order, while installed.
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "session/legacy/OlderScreenHooks.h"

namespace virel::session::testing {

class RecordingOlderScreens final : public OlderScreenHooks {
public:
    RecordingOlderScreens() { Install(this); }
    ~RecordingOlderScreens() override { Uninstall(this); }
    RecordingOlderScreens(const RecordingOlderScreens&) = delete;
    RecordingOlderScreens& operator=(const RecordingOlderScreens&) = delete;

    bool BusyOverlayShown() const override { return busyOverlayShown; }
    bool HasBusyOverlay() const override { return busyOverlayShown; }
    void UpdateBusyText(std::string_view text) override { calls.push_back("busy:" + std::string(text)); }
    void ClearFoundDevices() override { calls.push_back("clear-devices"); }
    bool HasDeviceStatusScreen() const override { return hasDeviceStatusScreen; }
    void ClearDeviceStatus() override { calls.push_back("status:clear"); }
    void UpdateDeviceStatus() override { calls.push_back("status:update"); }
    void FadeAwayDeviceStatusRefresh() override { calls.push_back("status:fade-away"); }
    void ShowWarnings(engine::GameObject& overlay) override { calls.push_back("warnings:" + overlay.name()); }
    engine::GameObject* ConnectedOverlay() const override { return connected.Get(); }

    // Matches the whole entry, so "busy:" alone finds nothing.
    int Count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) n += c == call;
        return n;
    }
    bool Has(const std::string& call) const { return Count(call) > 0; }

    bool busyOverlayShown = false;
    bool hasDeviceStatusScreen = false;
    engine::Ref<engine::GameObject> connected;
    std::vector<std::string> calls;
};

}  // namespace virel::session::testing
