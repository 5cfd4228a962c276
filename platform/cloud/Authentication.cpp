#include "platform/cloud/Authentication.h"

#include "platform/cloud/LocalBackend.h"
#include "platform/cloud/OperationHook.h"

namespace virel::cloud {
namespace {

engine::Task<void> SignInNow() {
    try {
        detail::RequireInitialized("Signing in");
        auto& state = detail::State();
        if (state.signedIn) return engine::Task<void>::Completed();
        if (state.playerId.empty()) {
            state.playerId = detail::RandomHex(16);
            if (!detail::SaveInstallation()) {
                state.playerId.clear();
                throw CloudServicesError("Could not store the player id.");
            }
        }
        state.accessToken = detail::RandomHex(32);
        state.signedIn = true;
        return engine::Task<void>::Completed();
    } catch (...) {
        return engine::Task<void>::FromException(std::current_exception());
    }
}

engine::Task<void> SignInAfterHook() {
    auto before = CloudOperationHook::Before(CloudOperation::SignIn);
    co_await before;
    auto signIn = SignInNow();
    co_await signIn;
}

}  // namespace

bool Authentication::IsSignedIn() { return detail::State().signedIn; }

engine::Task<void> Authentication::SignInAnonymouslyAsync() {
    return CloudOperationHook::IsSet() ? SignInAfterHook() : SignInNow();
}

std::string Authentication::AccessToken() { return detail::State().accessToken; }

std::string Authentication::PlayerId() {
    const auto& state = detail::State();
    return state.signedIn ? state.playerId : std::string();
}

}  // namespace virel::cloud
