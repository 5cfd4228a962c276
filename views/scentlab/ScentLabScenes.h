#pragma once
// The designed scenes of the scent lab and the home cards: "ScentLab" (assets/scenes/ScentLab.json)
// and "ScentHome" (assets/scenes/ScentHome.json). Each builder instantiates the description, adds
// the scene's odor catalogue and attaches the views' components to their nodes by name.
#include "platform/engine/Object.h"

namespace virel::views {

class ScentIntensityLevelController;

void RegisterScentLabScenes();

// The scene's odor catalogue, the built-in mobile one on every platform.
void AddOdorCatalog();

// Attach the components to an instantiated prefab (the flows use these on their own screens).
void AttachScentCard(engine::GameObject& card);
ScentIntensityLevelController* AttachIntensitySelector(engine::GameObject& selector);
void AttachScentLabCardList(engine::GameObject& list);
void AttachScentPreviewCard(engine::GameObject& card);
void AttachTopScentsCard(engine::GameObject& group);

}  // namespace virel::views
