#pragma once
// The screen stack: shows one screen object at a time out of a fixed set, keeps the history for
// going back and tells each screen when it is shown. Screens are found by object name
// ("Screen_" followed by the screen's name).
//
// At launch every screen is active for exactly one frame (so each runs its own wake and start),
// then all are hidden and the default screen, when set, is loaded.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace virel::minigames {

class ScreenManager final : public engine::Component {
    VIREL_COMPONENT("Virel.ScreenManager")
public:
    static constexpr std::string_view MainMenuScreen = "Screen_Main_Menu";
    static constexpr std::string_view IntroScreen = "Screen_Intro";
    // Special messages of LoadScreen.
    static constexpr std::string_view Refresh = "refresh";
    static constexpr std::string_view JustConnected = "just connected";

    // The stack that woke last; none before one has woken or once it is destroyed.
    static ScreenManager* instance();

    // Hides the active screen, shows this one, records it and initialises it; none does nothing.
    void LoadScreen(engine::GameObject* screen, std::string_view isSpecial);
    // Empties the busy overlay's found-device list first, then loads the screen of that name.
    void LoadScreen(std::string_view screenName, std::string_view isSpecial);
    // None (with an error log) when no screen bears the name.
    engine::GameObject* GetScreen(std::string_view name) const;
    // The named screen's internal-only flag; false (with an error log) for an unknown name.
    bool CheckInternalApp(std::string_view str) const;
    // Shows the screen beneath the active one; nothing when there is none.
    void Back();
    // Loads the screen in place of the current top of the history.
    void LoadScreenAndRemove(engine::GameObject* screen);
    void LoadScreenAndRemove(std::string_view screenName);
    // The history becomes just this screen.
    void ResetHistory(engine::GameObject* screen);
    void ResetHistory(std::string_view screenName);
    void ContinueDefaultLoad();
    // The location pop-up's answers: go on to the default screen, or quit.
    void OkLocation();
    void CancelLocation();
    // Registers every screen by object name, leaving their activation as it is.
    void InitDictionairy();

    // Set before the stack wakes.
    engine::Ref<engine::GameObject> locationPopUp;
    std::vector<engine::Ref<engine::GameObject>> screens;
    engine::Ref<engine::GameObject> defaultScreen;

    // Oldest first; the active screen is normally the last entry.
    engine::Ref<engine::GameObject> activeScreen;
    std::vector<engine::Ref<engine::GameObject>> screenHistory;
    // Exact object names; of two screens with one name the later in screens wins.
    std::map<std::string, engine::Ref<engine::GameObject>, std::less<>> screenDictionary;

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Routine RegisterScreens();
    engine::GameObject* Lookup(std::string_view name) const;
    engine::GameObject* Register(const engine::Ref<engine::GameObject>& screen);
};

}  // namespace virel::minigames
