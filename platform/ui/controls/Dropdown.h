#pragma once
// A drop-down list. The template is an inactive rectangle holding the list's look, with an item
// (a toggle, by default the template's descendant named "Item") inside its content. Show opens the
// template above everything else with one row per option, made from the item: its rectangle, its
// background image's look and its label's text settings (itemText); a full-screen blocker behind
// the list closes it. Choosing a row sets the value and closes the list.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/controls/Selectable.h"
#include "platform/ui/text/Label.h"

namespace virel::ui {

class Dropdown final : public Selectable, public PointerClickHandler, public SubmitHandler, public CancelHandler {
    VIREL_COMPONENT("UI.Dropdown")
    VIREL_CLONEABLE(Dropdown)
public:
    struct OptionData {
        std::string text;
        std::shared_ptr<Sprite> image;
    };

    std::vector<OptionData> options;
    engine::Ref<RectTransform> templateRect;
    engine::Ref<Label> captionText;
    engine::Ref<Image> captionImage;
    engine::Ref<Label> itemText;  // the label inside the item
    engine::Event<int> onValueChanged;

    int value() const { return value_; }
    void SetValue(int v) { Set(v, true); }
    void SetValueWithoutNotify(int v) { Set(v, false); }
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();
    void RefreshShownValue();

    void Show();
    void Hide();
    bool IsExpanded() const { return !rows_.empty(); }
    // The rows of the open list, in option order.
    std::vector<Toggle*> Rows() const;

    void OnPointerClick(PointerEventData& data) override;
    void OnSubmit() override;
    void OnCancel() override { Hide(); }

protected:
    void OnCloned(const engine::CloneMap& map) override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void Set(int v, bool notify);
    int value_ = 0;
    std::vector<engine::Ref<engine::GameObject>> rows_;
    engine::Ref<engine::GameObject> blocker_;
};

}  // namespace virel::ui
