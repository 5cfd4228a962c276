#include "views/scentlab/ScentLabScentInfoModalController.h"

#include "views/scentlab/ScentLabScentCardController.h"

namespace virel::views {

void ScentLabScentInfoModalController::OpenForCard(ScentLabScentCardController& card) { openedCard_ = &card; }

}  // namespace virel::views
