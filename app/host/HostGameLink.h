#pragma once
// The Game Link server of a run: a persistent object with the odor catalogue and the server, so a
// game on this machine can play scents on the (simulated) device.
namespace virel::triggers {
class VirelWebSocketBridge;
}

namespace virel::app {

// Creates the object and starts the server on the loopback port; logs its address.
triggers::VirelWebSocketBridge* CreateHostGameLink(int port);

}  // namespace virel::app
