#pragma once
// The older device screens' own small widget set: a check box, an empty button component and a
// drop-down (a field that shows the selection and opens a list of text buttons); and the scroller
// that keeps the engine drop-down's selected item in view.
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/ui/controls/Dropdown.h"
#include "platform/ui/text/Label.h"

namespace virel::admin {

namespace Quorvex::UI {

class CheckBox final : public engine::Component {
    VIREL_COMPONENT("Quorvex.UI.CheckBox")
public:
    void Toggle();
    engine::Ref<engine::GameObject> fill;
    bool isActive = false;
};

class GenericBtn final : public engine::Component {
    VIREL_COMPONENT("Quorvex.UI.GenericBtn")
};

}  // namespace Quorvex::UI

namespace Quorvex_DropDown {

class DropDownSelection final : public engine::Component {
    VIREL_COMPONENT("Quorvex_DropDown.DropDownSelection")
public:
    const std::string& SelectedText() const { return selectedText; }
    void SetSelectedText(std::string_view value);
    void Init(const std::vector<std::string>& list);
    void Init(const std::vector<std::string>& list, int index);
    void Init(const std::vector<std::string>& list, std::string_view text);
    void UpdateSelection(std::string_view text);
    void ButtonOnClick();

    std::vector<std::string> buttons;
    engine::Ref<engine::GameObject> dropDown;
    engine::Ref<ui::Label> selectedTF;
    float selectedValue = 0;
    engine::Event<const std::string&> OnChange;
    std::string selectedText;

protected:
    void Start() override;

private:
    void ShowSelection();
};

class DropDown final : public engine::Component {
    VIREL_COMPONENT("Quorvex_DropDown.DropDown")
public:
    void Init(const std::vector<std::string>& texts, std::string_view selected, engine::GameObject* field);
    void ClearButtons();
    void Add(std::string_view text);
    void ButtonOnClick(std::string_view text);
    void Close();

    engine::Ref<engine::GameObject> buttonTemplate, buttonHolder;
    engine::Ref<ui::Label> selectedTF;
    engine::Ref<engine::GameObject> connectedButton;
};

class DropDownButton final : public engine::Component {
    VIREL_COMPONENT("Quorvex_DropDown.DropDownButton")
    VIREL_CLONEABLE(DropDownButton)
public:
    void Init(std::string_view text);
    void ButtonOnClick(std::string_view text);
    std::string buttonName = "Button";
    engine::Ref<ui::Label> buttonTF;

protected:
    void Start() override;
    void OnCloned(const engine::CloneMap& map) override;
};

}  // namespace Quorvex_DropDown

// Keeps the engine drop-down's selected item in view while it is browsed with keys, and opens it
// on a released vertical input.
class DropDownAutoScroller final : public engine::Component {
    VIREL_COMPONENT("Virel.DropDownAutoScroller")
public:
    engine::Ref<ui::Dropdown> dropdown;

protected:
    void Update() override;
};

}  // namespace virel::admin
