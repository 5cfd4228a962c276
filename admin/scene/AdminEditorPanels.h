#pragma once
// The editor side of the AdminApp scene: the scent playback manager with the default cartridge's
// channel odors, and the slider scent editor on the "Scent Creator" panel.
#include <vector>

#include "platform/engine/Object.h"

namespace virel::admin {

// The default cartridge's channel scents, in channel order.
const std::vector<const char*>& DefaultChannelScents();

// Wires the editor's managers and panels; returns the panels it made navigable.
std::vector<engine::GameObject*> AttachEditorPanels(engine::GameObject& root, engine::GameObject& managers);

}  // namespace virel::admin
