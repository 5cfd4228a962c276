#pragma once
// The donation relay of a run: a persistent "Donation Relay" object, created only when a config
// file is named (--relay-config) or found where the relay looks for one, so a plain run writes no
// template and connects nowhere.
#include <string>

namespace virel::triggers {
class TiltifyCookieDonationManager;
}

namespace virel::app {

// Null when no config is named and none exists.
triggers::TiltifyCookieDonationManager* CreateHostDonationRelay(const std::string& configOverride);

}  // namespace virel::app
