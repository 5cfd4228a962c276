#include "platform/cloud/Authentication.h"

#include "platform/cloud/LocalBackend.h"

namespace virel::cloud {

bool Authentication::IsSignedIn() { return detail::State().signedIn; }

engine::Task<void> Authentication::SignInAnonymouslyAsync() {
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

std::string Authentication::AccessToken() { return detail::State().accessToken; }

std::string Authentication::PlayerId() {
    const auto& state = detail::State();
    return state.signedIn ? state.playerId : std::string();
}

}  // namespace virel::cloud
