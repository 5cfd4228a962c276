#pragma once
// The "AssemblyGuide" scene (assets/scenes/AssemblyGuide.json): a guide slide playing the sample
// clip muted and looping, the busy bar, the scent-science link and the notes area whose wheel
// scrolls the page.
namespace virel::views {

void RegisterAssemblyGuideScene();

}  // namespace virel::views
