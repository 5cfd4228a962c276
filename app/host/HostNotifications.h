#pragma once
// The host's side of the OS notifications until the onboarding flows ask themselves:
// `--fact notificationPermission=allow|deny|none` is the simulated OS answer (the phone's dialog,
// the macOS status) and, once the first scene has loaded, the host asks once as the onboarding
// does. On Windows and macOS (`--platform`) every shortcut, toast and macOS post the stand-ins
// accept is appended as one JSON line to <data>/notifications/native-alerts.jsonl; with macOS the
// host installs a stand-in "VirelMacNotifications" that answers on a worker released once a frame.
#include <memory>
#include <string>

#include "platform/engine/Scene.h"

namespace virel::app {

// The fact's value; applied with the other facts, before the first scene.
void SetHostNotificationPermission(const std::string& value);

// Set up for one run, after boot and the data folder; undone when destroyed (after shutdown).
class HostNotifications {
public:
    HostNotifications();
    ~HostNotifications();
    HostNotifications(const HostNotifications&) = delete;
    HostNotifications& operator=(const HostNotifications&) = delete;

    // The start-up hook after the first scene: asks once when the fact was given.
    static void AskOnceAfterFirstScene();
    // Adds the scene's one "Notifications Manager".
    static void AddNotificationsManager(engine::Scene& scene);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace virel::app
