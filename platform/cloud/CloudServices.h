#pragma once
// The app's cloud services: start-up, the end-user consent, and where the local backend keeps its
// files. This build talks to no server: the local backend keeps the installation's ids in the data
// folder and writes what would be uploaded to files there (see Analytics.h, UserReporting.h).
// Main thread only.
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/engine/Task.h"

namespace virel::cloud {

// An operation refused or failed by the services (not started, a file that cannot be written).
class CloudServicesError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class ServicesState { Uninitialized, Initializing, Initialized };

enum class ConsentStatus { Unspecified, Granted, Denied };

// What the user agreed to, per purpose. Nothing is recorded for analytics unless it is Granted.
struct ConsentState {
    ConsentStatus advertising = ConsentStatus::Unspecified;
    ConsentStatus analytics = ConsentStatus::Unspecified;
    friend bool operator==(const ConsentState&, const ConsentState&) = default;
};

class CloudServices {
public:
    static ServicesState State();
    // Starts the services: opens the local backend's folder and loads or creates the installation's
    // id. A call while starting gets the same task; once initialised, a completed one. A failed
    // start faults the task and leaves the state Uninitialized.
    static engine::Task<void> InitializeAsync();

    // Consent is kept for this run only (the app applies it from its preferences at every start)
    // and may be read and written before the services start.
    static ConsentState GetConsent();
    static void SetConsent(const ConsentState& consent);

    // The cloud project the services belong to; empty unless the host sets one (the local backend
    // needs none).
    static std::string ProjectId();
    static void SetProjectId(std::string projectId);

    // <persistent data path>/cloud, read when the services start.
    static std::filesystem::path DataDirectory();

    // Tests script the start with this: InitializeAsync awaits the hook's task before the local
    // backend opens, so a faulted task fails the start and an incomplete one keeps it initialising.
    static void SetStartHook(std::function<engine::Task<void>()> hook);
};

}  // namespace virel::cloud
