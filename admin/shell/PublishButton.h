#pragma once
// A scene card's publish button and its published look ("PUBLISHED", greyed, the edit entry off).
#include "admin/shell/Binding.h"
#include "platform/engine/Object.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/text/Label.h"

namespace virel::admin {

class PublishButton final : public engine::Component {
    VIREL_COMPONENT("Kyt.PublishButton")
    VIREL_CLONEABLE(PublishButton)
public:
    engine::Ref<ui::Label> buttonText, editText;
    engine::Ref<ui::Image> publishSprite, editSprite;
    engine::Ref<ui::Button> editButton;
    ui::Color inactiveColor{0.7f, 0.7f, 0.7f, 1};

    // Binds the parts by their field names under the button's parent (the card's options modal).
    void BindParts();
    void SetPublishedVisuals();

protected:
    void Awake() override { BindParts(); }
};

}  // namespace virel::admin
