#pragma once
// A test hook around the cloud operations that talk to the backend, like the start hook of
// CloudServices: each operation awaits the hook's task before it runs, so a faulted task fails the
// operation with that fault, an incomplete one holds it and a delay slows it down.
#include <functional>

#include "platform/engine/Task.h"

namespace virel::cloud {

enum class CloudOperation { SignIn, LoadCustomData, LoadPlayerData, SavePlayerData };

class CloudOperationHook {
public:
    using Hook = std::function<engine::Task<void>(CloudOperation operation)>;

    // An empty hook removes it; the static reset does too.
    static void Set(Hook hook);
    static bool IsSet();
    // What an operation awaits first: the hook's task, or a completed one without a hook.
    static engine::Task<void> Before(CloudOperation operation);
};

}  // namespace virel::cloud
