#pragma once
// Anonymous sign-in to the cloud services. The local backend creates the installation's player id on
// the first sign-in and keeps it with the installation's ids; each sign-in makes a new random access
// token that lives in memory only: it is never written to a file or the log. Main thread only.
#include <string>

#include "platform/engine/Task.h"

namespace virel::cloud {

class Authentication {
public:
    static bool IsSignedIn();
    // Faults with CloudServicesError unless the services are initialised or when the player id
    // cannot be stored. Signing in again while signed in keeps the session. Tests hold, delay or
    // fail it with CloudOperationHook (OperationHook.h).
    static engine::Task<void> SignInAnonymouslyAsync();
    // Empty while signed out.
    static std::string AccessToken();
    static std::string PlayerId();
};

}  // namespace virel::cloud
