#pragma once
// The UI document toolkit's demo scene "UiDocDemo": the layout assets/ui/UiDocDemo.json with its
// style sheet, driven by UiDocDemoController.
#include "platform/engine/Object.h"
#include "platform/uidoc/UiDocument.h"

namespace virel::app {

// On the demo's document object. Tapping a mode card selects it ("mode-card--selected"); the
// "btn-play" button adds a PLAY row for the next demo scent to "scent-log" and scrolls the list to
// its end once the row has been laid out.
class UiDocDemoController final : public engine::Component {
    VIREL_COMPONENT("Virel.UiDocDemoController")
public:
    void Select(uidoc::Element* card);
    void PlayNext();

protected:
    void Start() override;

private:
    engine::Ref<uidoc::UiDocument> document_;
    int played_ = 0;
};

// Registers the scene "UiDocDemo": a phone-sized document (reference 390 x 844) with the bridge
// that routes taps to it and the controller.
void RegisterUiDocDemoScene();

}  // namespace virel::app
