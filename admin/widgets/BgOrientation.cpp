/*
 * Reads the orientation once and turns the background and smoke of that orientation on and the
 * other pair off, skipping empty references.
 */
#include "admin/widgets/BgOrientation.h"

#include "admin/device/Orientation.h"

namespace virel::admin {

void BgOrientation::ChangeOrientation() {
    const bool portrait = Orientation::Portrait();
    for (auto* go : {portraitBG.Get(), portraitSmoke.Get()})
        if (go) go->SetActive(portrait);
    for (auto* go : {landscapeBG.Get(), landscapeSmoke.Get()})
        if (go) go->SetActive(!portrait);
}

}  // namespace virel::admin
