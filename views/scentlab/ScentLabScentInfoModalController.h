#pragma once
// The scent info modal of the scent lab, opened from a card's info button. This build has the
// modal's entry point only: it remembers the card it was opened for; its screen comes later.
#include "platform/engine/Object.h"

namespace virel::views {

class ScentLabScentCardController;

class ScentLabScentInfoModalController final : public engine::Component {
    VIREL_COMPONENT("ScentLabScentInfoModalController")
    VIREL_CLONEABLE(ScentLabScentInfoModalController)
public:
    void OpenForCard(ScentLabScentCardController& card);
    // The card the modal was last opened for; none before.
    ScentLabScentCardController* OpenedCard() const { return openedCard_.Get(); }

protected:
    void OnCloned(const engine::CloneMap&) override { openedCard_.Reset(); }

private:
    engine::Ref<ScentLabScentCardController> openedCard_;
};

}  // namespace virel::views
