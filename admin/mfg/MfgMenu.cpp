#include "admin/mfg/MfgMenu.h"

#include <array>

#include "admin/device/DeviceScreens.h"
#include "admin/device/Orientation.h"
#include "admin/mfg/MfgMixer.h"
#include "admin/mfg/MfgPage.h"
#include "platform/engine/Log.h"
#include "platform/engine/SingleInstance.h"
#include "platform/ui/controls/Selectable.h"

namespace virel::admin {
namespace {
using engine::GameObject;

constexpr std::array<std::string_view, 5> kPageNames{"General", "Frequency", "MaxT", "Scents", "Mixer"};

void SetInteractable(GameObject* button, bool on) {
    if (!button) return;
    if (auto* b = button->GetComponent<ui::Button>()) b->SetInteractable(on);
}
}  // namespace

MFG_Menu* MFG_Menu::instance() { return engine::SingleInstance<MFG_Menu>::Instance(); }
void MFG_Menu::Awake() { engine::SingleInstance<MFG_Menu>::Claim(this); }
void MFG_Menu::OnDestroy() { engine::SingleInstance<MFG_Menu>::Release(this); }

void MFG_Menu::InitDictionairy() {
    for (const auto& page : mfgScreens)
        if (GameObject* go = page.Get()) screenDictionary[go->GetName()] = page;
}

void MFG_Menu::Init() {
    if (firstRun) {
        InitDictionairy();
        firstRun = false;
    }
    if (GameObject* page = defaultMFG.Get()) LoadScreen(*page);
    SetActiveButton(defaultButton.Get());
}

void MFG_Menu::ChangeOrientation() {
    layout.Apply(Orientation::Portrait());
    for (const auto& page : mfgScreens)
        if (GameObject* go = page.Get())
            if (auto* component = go->GetComponent<MfgPage>()) component->ChangeOrientation();
}

void MFG_Menu::ResetMFG() {
    for (const auto& page : mfgScreens)
        if (GameObject* go = page.Get()) go->SetActive(false);
}

void MFG_Menu::LoadScreen(GameObject& page) {
    ResetMFG();
    // The mixer screen may have borrowed the page.
    if (page.transform().parent() != &transform()) page.transform().SetParent(&transform());
    page.SetActive(true);
    const std::string name = page.GetName();
    bool known = false;
    for (std::string_view n : kPageNames) known = known || n == name;
    if (!known) return;
    if (auto* component = page.GetComponent<MfgPage>()) component->Init();
}

void MFG_Menu::LoadScreen(const std::string& name) {
    auto it = screenDictionary.find(name);
    if (it == screenDictionary.end() || !it->second) {
        engine::Debug::LogError("[MFG_Menu] No page named " + engine::LogSafe(name) + ".");
        return;
    }
    LoadScreen(*it->second);
}

void MFG_Menu::SetActiveButton(GameObject* button) {
    SetInteractable(activeButton.Get(), true);
    SetInteractable(button, false);
    activeButton = button;
}

void MFG_Menu::OnClick(const std::string& name, GameObject* button) {
    SetActiveButton(button);
    LoadScreen(name);
}

void MFGButton::OnEnable() {
    if (auto* button = gameObject().GetComponent<ui::Button>()) click_ = button->onClick.Add(*this, [this] { OnClick(); });
}

void MFGButton::OnDisable() {
    if (auto* button = gameObject().GetComponent<ui::Button>()) button->onClick.Remove(click_);
    click_ = 0;
}

void MFGButton::OnClick() {
    GameObject* menuObject = GameObject::Find(MFG_Menu::ObjectName);
    MFG_Menu* menu = menuObject ? menuObject->GetComponent<MFG_Menu>() : nullptr;
    if (!menu) return;
    menu->OnClick(gameObject().GetName(), &gameObject());
}

void InstallManufacturingPages() {
    ManufacturingPages::SetMenuInit([] {
        if (MFG_Menu* menu = MFG_Menu::instance())
            menu->Init();
        else
            engine::Debug::Log("[MyScreen_MFG] No manufacturing menu in this scene.");
    });
    // The mixer screen shows the menu's own Mixer page: the page moves onto the screen, and the
    // menu takes it back when it shows it again.
    ManufacturingPages::SetMixerInit([](GameObject& screen) {
        MFGMixer* mixer = MFGMixer::instance();
        // A page never shown has not woken yet.
        if (!mixer) mixer = engine::FindObjectOfType<MFGMixer>(true);
        if (!mixer) {
            engine::Debug::Log("[MyScreen_Mixer] No mixer page in this scene.");
            return;
        }
        GameObject& page = mixer->gameObject();
        if (page.transform().parent() != &screen.transform()) page.transform().SetParent(&screen.transform());
        page.SetActive(true);
        mixer->Init();
    });
}

}  // namespace virel::admin
