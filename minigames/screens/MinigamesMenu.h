#pragma once
// The minigame menu of the screen stack ("Screen_MinigamesMenu"): offers the scent memory game and
// shows whether a device is connected.
#include "minigames/screens/MinigameScreen.h"

namespace virel::minigames {

class MinigamesMenu final : public MinigameScreen {
    VIREL_COMPONENT("Virel.MinigamesMenu")
public:
    static constexpr std::string_view GameScreen = "Screen_ScentMatch";

protected:
    std::string_view LogPrefix() const override { return "[MinigamesMenu]"; }
    std::string_view ManualClickArrow() const override { return "->"; }
    std::string_view NoDeviceText() const override { return "No device — games use text hints"; }
    void SetupUI() override;
};

}  // namespace virel::minigames
