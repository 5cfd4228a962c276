/*
 * Keeps one screen shown at a time and a history of screens for going back. Waking fills the name
 * dictionary and, a frame later, hides the registered screens and loads the default one. The
 * overloads that take a name resolve it through Lookup and pass on to the pointer overloads, so
 * showing, recording and initialising all happen in one LoadScreen. activeScreen and screenHistory
 * are the shared state; Back and LoadScreenAndRemove trim the history first and then rely on
 * LoadScreen not to add a screen that is already on top.
 */
#include "minigames/screens/ScreenManager.h"

#include <algorithm>

#include "minigames/screens/MyScreen.h"
#include "minigames/screens/ScreenStackShell.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/StaticReset.h"
#include "session/legacy/OlderScreenHooks.h"

namespace virel::minigames {
namespace {

using engine::Debug;
using engine::GameObject;

engine::Ref<ScreenManager>& Instance() {
    static engine::Ref<ScreenManager> stack;
    return stack;
}

[[maybe_unused]] const bool kResetRegistered = engine::StaticReset::Register([] { Instance().Reset(); });

void Hide(const engine::Ref<GameObject>& object) {
    if (GameObject* go = object.Get()) go->SetActive(false);
}

}  // namespace

ScreenManager* ScreenManager::instance() { return Instance().Get(); }

void ScreenManager::Awake() {
    Instance() = this;
    screenHistory.clear();
    StartCoroutine(RegisterScreens());
}

engine::Routine ScreenManager::RegisterScreens() {
    for (const auto& screen : screens)
        if (GameObject* go = Register(screen)) go->SetActive(true);
    co_await engine::NextFrame{};
    for (const auto& screen : screens) Hide(screen);
    // Must follow the hiding loop: the default screen is normally one of the screens, and the loop
    // would hide it again.
    ContinueDefaultLoad();
}

void ScreenManager::Start() {
    ScreenStackShell* shell = ScreenStackShell::Current();
    if (!shell) return;
    shell->OnConnectBtnPressed().Add(*this, [this] { LoadScreen(IntroScreen, ""); });
}

GameObject* ScreenManager::Lookup(std::string_view name) const {
    auto found = screenDictionary.find(name);
    if (found == screenDictionary.end()) {
        Debug::LogError("[ScreenManager] No screen named '" + engine::LogSafe(name) + "'.", this);
        return nullptr;
    }
    return found->second.Get();
}

void ScreenManager::LoadScreen(GameObject* screen, std::string_view isSpecial) {
    if (!screen) return;
    // Hiding comes before showing, so loading the screen that is already active switches it off
    // and on again and leaves it visible.
    Hide(activeScreen);
    screen->SetActive(true);
    activeScreen = screen;

    // Reaching the main menu drops everything older, so Back from there finds nothing beneath it.
    if (screen->name() == MainMenuScreen) {
        ResetHistory(screen);
    } else {
        Debug::Log("Not Screen_Main_Menu");
        if (!screenHistory.empty()) {
            Debug::Log("screenHistory.Count > 0");
            // A screen already on top is not added twice: [Menu, A] stays [Menu, A] when A is
            // loaded again. Back depends on this, since it loads the entry it has just uncovered.
            if (screenHistory.back() == screen) {
                Debug::Log("screen is the same one");
            } else {
                Debug::Log("screen is not the same one");
                screenHistory.emplace_back(screen);
            }
        } else {
            Debug::Log("screenHistory.Count not greater than 0");
            screenHistory.emplace_back(screen);
        }
    }

    if (MyScreen* view = screen->GetComponent<MyScreen>()) {
        if (isSpecial == Refresh)
            view->Init(true);
        else
            view->Init();
    }
    // After a fresh connection the history is rebuilt as [main menu, this screen], so Back leads
    // to the main menu even if it was not visited on the way.
    if (isSpecial != JustConnected) return;
    GameObject* mainMenu = Lookup(MainMenuScreen);
    if (!mainMenu) return;
    ResetHistory(mainMenu);
    screenHistory.emplace_back(screen);
}

void ScreenManager::LoadScreen(std::string_view screenName, std::string_view isSpecial) {
    if (session::OlderScreenHooks* screens = session::OlderScreenHooks::Current()) screens->ClearFoundDevices();
    if (GameObject* screen = Lookup(screenName)) LoadScreen(screen, isSpecial);
}

GameObject* ScreenManager::GetScreen(std::string_view name) const { return Lookup(name); }

bool ScreenManager::CheckInternalApp(std::string_view str) const {
    GameObject* screen = Lookup(str);
    if (!screen) return false;
    const MyScreen* view = screen->GetComponent<MyScreen>();
    return view && view->internalApp;
}

void ScreenManager::Back() {
    Debug::Log("Back");
    // The active screen's latest entry: a screen reached twice is listed twice, and going back
    // must leave the top one.
    auto active = std::find(screenHistory.rbegin(), screenHistory.rend(), activeScreen);
    // Counts what would be left before anything is erased, so the last screen is never removed.
    // With [Menu, A, B] and B active, two remain, B is erased and A is loaded. If the active
    // screen is not in the history, nothing is erased and the top entry is loaded.
    const size_t remaining = screenHistory.size() - (active == screenHistory.rend() ? 0 : 1);
    if (remaining == 0) return;
    // A reverse iterator's base() points one element further on, so next() is needed to erase the
    // entry that was found.
    if (active != screenHistory.rend()) screenHistory.erase(std::next(active).base());
    GameObject* previous = screenHistory.back().Get();
    Debug::Log(previous ? previous->name() : std::string());
    LoadScreen(previous, "");
}

// The top is popped before loading: [Menu, A] becomes [Menu], then [Menu, B] when B is loaded.
void ScreenManager::LoadScreenAndRemove(GameObject* screen) {
    Debug::Log("LoadScreenAndRemove()");
    if (!screenHistory.empty()) screenHistory.pop_back();
    LoadScreen(screen, "");
}

void ScreenManager::LoadScreenAndRemove(std::string_view screenName) {
    if (GameObject* screen = Lookup(screenName)) LoadScreenAndRemove(screen);
}

void ScreenManager::ResetHistory(GameObject* screen) {
    Debug::Log("ResetHistory()");
    screenHistory.assign(1, engine::Ref<GameObject>(screen));
}

void ScreenManager::ResetHistory(std::string_view screenName) {
    if (GameObject* screen = Lookup(screenName)) ResetHistory(screen);
}

void ScreenManager::ContinueDefaultLoad() {
    if (GameObject* screen = defaultScreen.Get()) LoadScreen(screen, "");
}

void ScreenManager::OkLocation() {
    Hide(locationPopUp);
    ContinueDefaultLoad();
}

void ScreenManager::CancelLocation() {
    Hide(locationPopUp);
    engine::Application::Quit();
}

void ScreenManager::InitDictionairy() {
    for (const auto& screen : screens) Register(screen);
}

// An unset entry is left out of the dictionary and gives null, which lets RegisterScreens pass
// over it.
GameObject* ScreenManager::Register(const engine::Ref<GameObject>& screen) {
    GameObject* go = screen.Get();
    if (go) screenDictionary[go->name()] = screen;
    return go;
}

}  // namespace virel::minigames
