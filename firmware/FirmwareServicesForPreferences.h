#pragma once
// Lets the preferences' firmware check reach the release service and the simulation settings.
// Called once at start-up.
namespace virel::firmware {

void InstallFirmwareServicesForPreferences();

}  // namespace virel::firmware
