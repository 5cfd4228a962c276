/*
 * Keeps one process-wide hook and turns it into the task that a cloud operation awaits before its
 * work.
 */
#include "platform/cloud/OperationHook.h"

#include "platform/engine/StaticReset.h"

namespace virel::cloud {
namespace {

CloudOperationHook::Hook& Installed() {
    static CloudOperationHook::Hook hook;
    return hook;
}

[[maybe_unused]] const bool kResetRegistered = engine::StaticReset::Register([] { Installed() = nullptr; });

}  // namespace

void CloudOperationHook::Set(Hook hook) { Installed() = std::move(hook); }

bool CloudOperationHook::IsSet() { return static_cast<bool>(Installed()); }

engine::Task<void> CloudOperationHook::Before(CloudOperation operation) {
    if (!Installed()) return engine::Task<void>::Completed();
    try {
        return Installed()(operation);
    } catch (...) {
        // A hook that throws instead of returning a task gives a faulted task, so the operation
        // meets both failures at its co_await.
        return engine::Task<void>::FromException(std::current_exception());
    }
}

}  // namespace virel::cloud
