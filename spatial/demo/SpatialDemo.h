#pragma once
// The scene "SpatialDemo": plain nodes from assets/scenes/SpatialDemo.json; its settings block
// names, per node path, the listener or source to attach and its settings.
namespace Kyt::Components {

void RegisterSpatialDemoScene();

}  // namespace Kyt::Components
