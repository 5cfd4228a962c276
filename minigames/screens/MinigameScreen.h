#pragma once
// What the screen-stack minigame screens share: their own UI document, landscape while shown, the
// deferred set-up one frame after each showing, buttons wired by name, the device status chip, and
// presses resolved by hand from the polled pointer (the element under it, then up its parents).
// A press resolved by hand is consumed: the toolkit's click of the same press does nothing, so one
// tap acts once.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "minigames/screens/MyScreen.h"
#include "platform/engine/Application.h"
#include "platform/engine/Routine.h"
#include "platform/uidoc/UiDocument.h"

namespace virel::minigames {

class MinigameScreen : public MyScreen {
public:
    using MyScreen::Init;
    void Init(std::string_view specialMess) override;
    void Init() override { Init(std::string_view()); }
    void Init(bool /*shouldRefresh*/) override { Init(std::string_view()); }

    // The document on the same object when unset.
    engine::Ref<uidoc::UiDocument> uiDocument;
    uidoc::Element* root = nullptr;
    uidoc::Element* deviceStatusDot = nullptr;
    uidoc::Element* deviceStatusLabel = nullptr;
    // The deferred set-up has finished.
    bool uiReady = false;
    engine::ScreenOrientation previousOrientation = engine::ScreenOrientation::Portrait;
    std::map<std::string, std::function<void()>, std::less<>> buttonActions;

    // True when the device link exists and is connected.
    static bool DeviceConnected();

protected:
    // "[MinigamesMenu]" or "[ScentMatch]".
    virtual std::string_view LogPrefix() const = 0;
    virtual std::string_view ManualClickArrow() const = 0;
    virtual std::string_view NoDeviceText() const = 0;
    // Called once the document is known, before SetupUI.
    virtual void BeforeSetup() {}
    virtual void SetupUI() = 0;
    virtual void AfterSetup() {}
    // A press on an element that is none of the buttons; true when it acted.
    virtual bool ResolvePressOn(uidoc::Element& /*element*/) { return false; }
    // After the chip was refreshed.
    virtual void ShowDeviceStatus(bool /*connected*/) {}

    void Update() override;
    void OnDisable() override;

    // Finds the document and its root; false (with the error) without one.
    bool TakeRoot();
    void WireButton(std::string_view name, std::function<void()> action);
    // Wraps a toolkit click handler so that a press already resolved by hand does not act again.
    std::function<void()> ToolkitClick(std::function<void()> action);
    void UpdateDeviceStatus();
    uidoc::Element* Find(std::string_view name) const { return root ? root->Q(name) : nullptr; }
    void SetText(std::string_view name, std::string text) const;
    static void SetVisible(uidoc::Element* element, bool visible);

private:
    engine::Routine DeferredSetup();
    engine::Coroutine setup_;
    bool pressHandledByHand_ = false;
    // What the device status chip shows now.
    std::optional<bool> shownConnected_;
};

}  // namespace virel::minigames
