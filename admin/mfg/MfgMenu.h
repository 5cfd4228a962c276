#pragma once
// The manufacturing menu: one page at a time inside the manufacturing screen, one menu button per
// page (named after it); the button of the page on show cannot be pressed.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "admin/widgets/OrientedLayout.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace virel::admin {

class MFG_Menu final : public engine::Component {
    VIREL_COMPONENT("Virel.MFG_Menu")
public:
    static constexpr std::string_view ObjectName = "MFG_Menu";
    static MFG_Menu* instance();

    void Init();
    void LoadScreen(engine::GameObject& page);
    // The name must be one of the page table's keys.
    void LoadScreen(const std::string& name);
    void SetActiveButton(engine::GameObject* button);
    void ResetMFG();
    void OnClick(const std::string& name, engine::GameObject* button);
    void InitDictionairy();
    // Lays out the menu buttons and every page for the orientation on show.
    void ChangeOrientation();

    std::vector<engine::Ref<engine::GameObject>> mfgScreens;
    std::map<std::string, engine::Ref<engine::GameObject>> screenDictionary;
    bool firstRun = true;
    engine::Ref<engine::GameObject> defaultMFG;
    engine::Ref<engine::GameObject> defaultButton;
    engine::Ref<engine::GameObject> activeButton;
    // The menu buttons in both orientations.
    OrientedLayout layout;

protected:
    void Awake() override;
    void OnDestroy() override;
};

class MFGButton final : public engine::Component {
    VIREL_COMPONENT("Virel.MFGButton")
public:
    void OnClick();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::ListenerId click_ = 0;
};

// Lets the manufacturing and mixer screens start the menu and the mixer; call once at start-up.
void InstallManufacturingPages();

}  // namespace virel::admin
