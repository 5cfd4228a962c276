#pragma once
// Sign-in to the cloud services: anonymous, or with a user name and password. The local backend
// creates the installation's player id on the first anonymous sign-in and keeps it with the
// installation's ids; an account keeps its own player id in <data>/cloud/accounts.json next to a
// salted PBKDF2 hash of its password (the password itself is never written or logged). Each
// sign-in makes a new random access token that lives in memory only. Main thread only.
#include <string>

#include "platform/cloud/CloudServices.h"
#include "platform/engine/Event.h"
#include "platform/engine/Task.h"

namespace virel::cloud {

enum class AuthenticationErrorCode {
    InvalidCredentials,      // wrong password and unknown user alike
    UserNameTaken,
    InvalidParameters,       // a user name or password the backend refuses
    InvalidClientUserState,  // a user-name sign-in or sign-up while an account is signed in
};

class AuthenticationError : public CloudServicesError {
public:
    AuthenticationError(AuthenticationErrorCode code, const std::string& message)
        : CloudServicesError(message), code_(code) {}
    AuthenticationErrorCode Code() const { return code_; }

private:
    AuthenticationErrorCode code_;
};

class Authentication {
public:
    static bool IsSignedIn();
    // Faults with CloudServicesError unless the services are initialised or when the player id
    // cannot be stored. Signing in again while signed in keeps the session. Tests hold, delay or
    // fail it with CloudOperationHook (OperationHook.h).
    static engine::Task<void> SignInAnonymouslyAsync();
    // Replace the anonymous session and its player id by the account's. Fault with
    // AuthenticationError for the cases of its codes, CloudServicesError when the services are not
    // initialised or the accounts file cannot be read or written. A failed sign-in raises no
    // SignInFailed and leaves the session as it was. The hook applies as to the anonymous sign-in.
    static engine::Task<void> SignInWithUsernamePasswordAsync(std::string userName, std::string password);
    static engine::Task<void> SignUpWithUsernamePasswordAsync(std::string userName, std::string password);
    // Ends the session. Clearing the credentials forgets the installation's player id too, so the
    // next session is a fresh anonymous one with a new id.
    static void SignOut(bool clearCredentials);
    // Empty while signed out.
    static std::string AccessToken();
    static std::string PlayerId();

    // Raised after every successful sign-in. SignInFailed is the backend's notice that a session
    // ended against the user's will; tests raise it to script one.
    static engine::Event<>& SignedIn();
    static engine::Event<const AuthenticationError&>& SignInFailed();
};

}  // namespace virel::cloud
