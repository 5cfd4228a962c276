/*
 * Runs a check box, a text drop-down and a scroller for the engine's drop-down. Clicking the
 * selection field hands its texts to the list, which clears its old entries, clones one button per
 * text and remembers the field. Clicking an entry walks up to the list, which closes and passes
 * the text back to that field; the field stores it, raises OnChange if it differs, and redraws its
 * label. The scroller works apart from these and polls the event system on each update.
 */
#include "admin/widgets/QuorvexWidgets.h"

#include "platform/engine/Clone.h"
#include "platform/engine/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/events/EventSystem.h"

namespace virel::admin {

namespace Quorvex::UI {

void CheckBox::Toggle() {
    engine::Debug::Log("Toggle()");
    isActive = !isActive;
    if (engine::GameObject* tick = fill.Get()) tick->SetActive(isActive);
}

}  // namespace Quorvex::UI

namespace Quorvex_DropDown {

void DropDownSelection::Start() {
    if (auto* button = gameObject().GetComponent<ui::Button>()) button->onClick.Add(*this, [this] { ButtonOnClick(); });
    // Takes the label's text as the starting selection without raising OnChange. After an earlier
    // Init the label already shows the selected text, so nothing is lost.
    if (ui::Label* label = selectedTF.Get()) selectedText = label->text;
}

void DropDownSelection::SetSelectedText(std::string_view value) {
    // Choosing the same text again raises no event.
    if (value == selectedText) return;
    selectedText = std::string(value);
    OnChange.Raise(selectedText);
}

void DropDownSelection::ShowSelection() {
    if (ui::Label* label = selectedTF.Get()) label->text = selectedText;
}

void DropDownSelection::Init(const std::vector<std::string>& list) {
    buttons = list;
    if (!list.empty()) SetSelectedText(list.front());
    selectedValue = 0;
    ShowSelection();
}

void DropDownSelection::Init(const std::vector<std::string>& list, int index) {
    buttons = list;
    // An index outside the list leaves the selected text as it was, and the index is stored all
    // the same.
    if (index >= 0 && index < static_cast<int>(list.size())) SetSelectedText(list[static_cast<size_t>(index)]);
    selectedValue = static_cast<float>(index);
    ShowSelection();
}

void DropDownSelection::Init(const std::vector<std::string>& list, std::string_view text) {
    buttons = list;
    UpdateSelection(text);
}

void DropDownSelection::UpdateSelection(std::string_view text) {
    SetSelectedText(text);
    ShowSelection();
}

void DropDownSelection::ButtonOnClick() {
    if (engine::GameObject* list = dropDown.Get())
        if (auto* drop = list->GetComponent<DropDown>()) drop->Init(buttons, selectedText, &gameObject());
}

void DropDown::Init(const std::vector<std::string>& texts, std::string_view selected, engine::GameObject* field) {
    ClearButtons();
    connectedButton = field;
    gameObject().SetActive(true);
    if (ui::Label* label = selectedTF.Get()) label->text = std::string(selected);
    for (const std::string& text : texts) Add(text);
}

void DropDown::ClearButtons() {
    engine::GameObject* holder = buttonHolder.Get();
    if (!holder) return;
    auto& t = holder->transform();
    // Runs from last to first because detaching a child shifts the ones after it.
    for (int i = t.childCount() - 1; i >= 0; --i) {
        engine::GameObject& child = t.GetChild(i)->gameObject();
        // Inactive children stay, so a hidden template may live in the holder; Add switches its
        // copies on, which marks them for removal here.
        if (!child.activeSelf()) continue;
        // Gone at once, so a list reopened in the same frame shows each entry once.
        child.transform().SetParent(nullptr);
        engine::Destroy(&child);
    }
}

void DropDown::Add(std::string_view text) {
    engine::GameObject* holder = buttonHolder.Get();
    engine::GameObject* original = buttonTemplate.Get();
    if (!holder || !original) return;
    engine::GameObject* button = engine::Instantiate(original, &holder->transform());
    button->SetActive(true);
    if (auto* entry = button->GetComponent<DropDownButton>()) entry->Init(text);
}

void DropDown::ButtonOnClick(std::string_view text) {
    // Closes first, so OnChange listeners run with the list already hidden.
    Close();
    if (engine::GameObject* field = connectedButton.Get())
        if (auto* selection = field->GetComponent<DropDownSelection>()) selection->UpdateSelection(text);
}

void DropDown::Close() { gameObject().SetActive(false); }

void DropDownButton::Init(std::string_view text) {
    buttonName = std::string(text);
    if (ui::Label* label = buttonTF.Get()) label->text = buttonName;
}

void DropDownButton::Start() {
    // buttonName is read at the click, so the text set by Init counts whichever of Init and Start
    // ran first.
    if (auto* button = gameObject().GetComponent<ui::Button>())
        button->onClick.Add(*this, [this] { ButtonOnClick(buttonName); });
}

void DropDownButton::ButtonOnClick(std::string_view text) {
    // The list lies four levels up: button, three containers, list.
    engine::Transform* up = &transform();
    for (int i = 0; i < 4 && up; ++i) up = up->parent();
    if (up)
        if (auto* drop = up->gameObject().GetComponent<DropDown>()) drop->ButtonOnClick(text);
}

void DropDownButton::OnCloned(const engine::CloneMap& map) {
    Component::OnCloned(map);
    // Points the copy at its own label, so that Init does not write into the template's.
    map.Remap(buttonTF);
}

}  // namespace Quorvex_DropDown

namespace {
// An object counts as inside itself.
bool Inside(const engine::GameObject& go, const engine::GameObject& ancestor) {
    for (const engine::Transform* t = &go.transform(); t; t = t->parent())
        if (&t->gameObject() == &ancestor) return true;
    return false;
}
}  // namespace

void DropDownAutoScroller::Update() {
    ui::Dropdown* drop = dropdown.Get();
    ui::EventSystem* events = ui::EventSystem::current();
    if (!drop || !events) return;
    engine::GameObject& own = drop->gameObject();
    engine::GameObject* selected = events->currentSelectedGameObject();
    if (selected == &own) {
        // Opens on release, and not while a child named "Dropdown List" exists, which means the
        // list is already open.
        if (input::Input::GetButtonUp(input::Input::Vertical) && !own.transform().Find("Dropdown List")) drop->Show();
        return;
    }
    const auto hits = events->RaycastAll(input::Input::MousePosition());
    // With the pointer over the drop-down, scrolling is left to the mouse.
    if (!hits.empty() && hits.front().gameObject && Inside(*hits.front().gameObject.Get(), own)) return;
    if (!selected || !Inside(*selected, own) || !selected->name().starts_with("Item ")) return;
    engine::Transform* parent = selected->transform().parent();
    if (!parent) return;
    int n = 0, k = 0;
    bool before = true;
    for (int i = 0; i < parent->childCount(); ++i) {
        engine::GameObject& child = parent->GetChild(i)->gameObject();
        if (&child == selected) before = false;
        // Inactive siblings take no room in the list, so they count neither towards the total nor
        // towards the position.
        if (!child.activeSelf()) continue;
        ++n;
        if (before) ++k;
    }
    // A single item has nowhere to scroll, and n - 1 would be a zero divisor.
    if (n < 2) return;
    engine::GameObject* scroll = engine::GameObject::Find("Scrollbar");
    if (!scroll || !scroll->activeInHierarchy()) return;
    auto* bar = scroll->GetComponent<ui::Scrollbar>();
    if (!bar) return;
    // The third of five active items has k = 2 and n = 5, so v is 0.5. The first gives 0, which
    // becomes 1 on a bar that does not run top to bottom.
    const float v = static_cast<float>(k) / static_cast<float>(n - 1);
    bar->SetValue(bar->direction == ui::SlideDirection::TopToBottom ? v : 1 - v);
}

}  // namespace virel::admin
