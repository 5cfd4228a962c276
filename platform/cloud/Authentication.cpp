#include "platform/cloud/Authentication.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cctype>

#include <nlohmann/json.hpp>

#include "platform/cloud/AccountStore.h"
#include "platform/cloud/LocalBackend.h"
#include "platform/cloud/OperationHook.h"
#include "platform/engine/Log.h"
#include "platform/engine/StaticReset.h"
#include "platform/storage/AtomicFile.h"

namespace virel::cloud {
namespace {

constexpr std::string_view kAccountsFile = "accounts.json";
constexpr int kIterations = 100000;
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;

engine::Event<>& SignedInEvent() {
    static engine::Event<> event;
    return event;
}
engine::Event<const AuthenticationError&>& SignInFailedEvent() {
    static engine::Event<const AuthenticationError&> event;
    return event;
}

[[maybe_unused]] const bool g_reset = engine::StaticReset::Register([] {
    SignedInEvent().RemoveAll();
    SignInFailedEvent().RemoveAll();
});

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
        SignedInEvent().Raise();
        return engine::Task<void>::Completed();
    } catch (...) {
        return engine::Task<void>::FromException(std::current_exception());
    }
}

std::string Hex(const unsigned char* bytes, std::size_t count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

std::string HashPassword(const std::string& password, const std::string& salt, int iterations) {
    std::array<unsigned char, kHashBytes> hash{};
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                          iterations, EVP_sha256(), static_cast<int>(hash.size()), hash.data()) != 1)
        throw CloudServicesError("Could not hash the password.");
    return Hex(hash.data(), hash.size());
}

bool ValidUserName(const std::string& name) {
    if (name.size() < 3 || name.size() > 20) return false;
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != '.' && c != '_' && c != '-' && c != '@') return false;
    return true;
}

bool ValidPassword(const std::string& password) { return password.size() >= 8 && password.size() <= 128; }

std::filesystem::path AccountsFile() { return detail::State().directory / kAccountsFile; }

nlohmann::ordered_json ReadAccounts() { return detail::ReadObjectFile(AccountsFile(), "The accounts file"); }

AuthenticationError WrongCredentials() {
    return AuthenticationError(AuthenticationErrorCode::InvalidCredentials,
                               "Sign in failed: wrong user name or password.");
}

// Checks shared by sign-in and sign-up; the user name and password are never put in a message.
void CheckAccountRequest(const std::string& userName, const std::string& password) {
    detail::RequireInitialized("Signing in");
    if (!detail::State().accountUser.empty())
        throw AuthenticationError(AuthenticationErrorCode::InvalidClientUserState,
                                  "Invalid client state: an account is signed in already.");
    if (!ValidUserName(userName) || !ValidPassword(password))
        throw AuthenticationError(AuthenticationErrorCode::InvalidParameters,
                                  "Invalid parameters: the user name or password is not accepted.");
}

void StartAccountSession(const std::string& userName, const std::string& playerId) {
    auto& state = detail::State();
    state.anonymousPlayerId = state.playerId;
    state.playerId = playerId;
    state.accountUser = userName;
    state.accessToken = detail::RandomHex(32);
    state.signedIn = true;
    SignedInEvent().Raise();
}

void SignInWithAccount(const std::string& userName, const std::string& password) {
    CheckAccountRequest(userName, password);
    const auto accounts = ReadAccounts();
    const auto found = accounts.find(userName);
    // An unknown name costs the same hash as a wrong password and gets the same answer.
    if (found == accounts.end() || !found->is_object()) {
        HashPassword(password, std::string(kSaltBytes, '\0'), kIterations);
        throw WrongCredentials();
    }
    const auto& record = *found;
    const std::string salt = record.value("salt", std::string());
    const std::string stored = record.value("hash", std::string());
    const int iterations = record.value("iterations", kIterations);
    const std::string playerId = record.value("playerId", std::string());
    const std::string hash = HashPassword(password, salt, iterations);
    if (stored.size() != hash.size() || playerId.empty() ||
        CRYPTO_memcmp(stored.data(), hash.data(), hash.size()) != 0)
        throw WrongCredentials();
    StartAccountSession(userName, playerId);
}

void SignUpWithAccount(const std::string& userName, const std::string& password) {
    CheckAccountRequest(userName, password);
    auto accounts = ReadAccounts();
    if (accounts.contains(userName))
        throw AuthenticationError(AuthenticationErrorCode::UserNameTaken, "Sign up failed: the user name is taken.");
    std::array<unsigned char, kSaltBytes> saltBytes{};
    if (RAND_bytes(saltBytes.data(), static_cast<int>(saltBytes.size())) != 1)
        throw CloudServicesError("Could not make a salt.");
    const std::string salt = Hex(saltBytes.data(), saltBytes.size());
    const std::string playerId = detail::RandomHex(16);
    accounts[userName] = {{"salt", salt},
                          {"iterations", kIterations},
                          {"hash", HashPassword(password, salt, kIterations)},
                          {"playerId", playerId}};
    if (!storage::WriteFileAtomically(AccountsFile(), accounts.dump(), 0600))
        throw CloudServicesError("Could not store the account.");
    StartAccountSession(userName, playerId);
}

template <class Operation>
engine::Task<void> RunNow(Operation operation) {
    try {
        operation();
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

template <class Operation>
engine::Task<void> RunAfterHook(Operation operation) {
    auto before = CloudOperationHook::Before(CloudOperation::SignIn);
    co_await before;
    auto run = RunNow(std::move(operation));
    co_await run;
}

template <class Operation>
engine::Task<void> Run(Operation operation) {
    return CloudOperationHook::IsSet() ? RunAfterHook(std::move(operation)) : RunNow(std::move(operation));
}

}  // namespace

bool Authentication::IsSignedIn() { return detail::State().signedIn; }

engine::Task<void> Authentication::SignInAnonymouslyAsync() {
    return CloudOperationHook::IsSet() ? SignInAfterHook() : SignInNow();
}

engine::Task<void> Authentication::SignInWithUsernamePasswordAsync(std::string userName, std::string password) {
    return Run([userName = std::move(userName), password = std::move(password)] {
        SignInWithAccount(userName, password);
    });
}

engine::Task<void> Authentication::SignUpWithUsernamePasswordAsync(std::string userName, std::string password) {
    return Run([userName = std::move(userName), password = std::move(password)] {
        SignUpWithAccount(userName, password);
    });
}

void Authentication::SignOut(bool clearCredentials) {
    auto& state = detail::State();
    if (state.state != ServicesState::Initialized) return;
    if (!state.accountUser.empty()) state.playerId = state.anonymousPlayerId;
    state.accountUser.clear();
    state.anonymousPlayerId.clear();
    state.accessToken.clear();
    state.signedIn = false;
    if (clearCredentials) {
        state.playerId = detail::RandomHex(16);
        if (!detail::SaveInstallation())
            engine::Debug::LogWarning("Cloud: could not store the new anonymous player id.");
    }
    // A signed-out app carries on as a fresh anonymous session.
    if (!state.playerId.empty()) {
        state.accessToken = detail::RandomHex(32);
        state.signedIn = true;
    }
}

std::string Authentication::AccessToken() { return detail::State().accessToken; }

std::string Authentication::PlayerId() {
    const auto& state = detail::State();
    return state.signedIn ? state.playerId : std::string();
}

engine::Event<>& Authentication::SignedIn() { return SignedInEvent(); }
engine::Event<const AuthenticationError&>& Authentication::SignInFailed() { return SignInFailedEvent(); }

}  // namespace virel::cloud
