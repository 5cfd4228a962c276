/*
 * Fetches the firmware manifest with stored credentials and passes its version text to the intro
 * animation; it also holds the Wi-Fi form and a timed progress circle. CheckRoutine does the work
 * in order: credentials, address, request, parsing, and it stops at the first step that fails, so
 * the intro hears only of a readable version. SameVersion compares version texts and depends on
 * none of this. The popup and the circle are separate components that share no state with the
 * check.
 */
#include "admin/device/FirmwareVersion.h"

#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>

#include "admin/device/IntroAnimation.h"
#include "platform/engine/Base64.h"
#include "platform/engine/BoundedJson.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/SecureCredentialStore.h"
#include "services/backend/VirelBackendEndpoint.h"
#include "session/legacy/LocalStorage.h"
#include "session/status/DeviceStatus.h"

namespace virel::admin {
namespace {

// ISO-8859-1 bytes of a UTF-8 text; characters beyond it become '?'.
std::vector<std::uint8_t> Latin1(std::string_view utf8) {
    std::vector<std::uint8_t> out;
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out.push_back(c);
            ++i;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            // Joins the low five bits of the first byte with the low six of the second. For é,
            // bytes C3 A9, that is 0xC0 | 0x29 = 0xE9, which fits in one byte. Bytes C4 80 give
            // 0x100, which doesn't, and become '?'.
            const unsigned cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
            out.push_back(cp <= 0xFF ? static_cast<std::uint8_t>(cp) : '?');
            i += 2;
        } else {
            // Longer sequences, stray bytes and a two-byte character cut off at the end land here.
            // The loop below skips the continuation bytes, so the euro sign's three bytes give one
            // '?' and not three.
            out.push_back('?');
            ++i;
            while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) ++i;
        }
    }
    return out;
}

// Splits "1.2.0" into numbers and drops zeros at the end, giving {1, 2}. At least one number
// stays, so "0.0" gives {0}. When it returns false, parts may be half filled and must not be used.
bool DottedNumbers(std::string_view text, std::vector<long>& parts) {
    if (text.empty()) return false;
    for (const std::string& part : engine::text::Split(text, ".")) {
        // Nine digits at most keeps each number within even a 32-bit long, so std::stol can't
        // throw. Signs and letters are refused too.
        if (part.empty() || part.size() > 9 || !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        parts.push_back(std::stol(part));
    }
    while (parts.size() > 1 && parts.back() == 0) parts.pop_back();
    return true;
}

}  // namespace

std::string FirmwareVersion::authenticate(std::string_view userName, std::string_view password) {
    std::string joined(userName);
    joined += ':';
    joined += password;
    // HTTP Basic authentication: the name and password joined by a colon, then Base64 over the
    // Latin-1 bytes.
    return "Basic " + engine::base64::Encode(Latin1(joined));
}

bool FirmwareVersion::SameVersion(std::string_view a, std::string_view b) {
    std::vector<long> x, y;
    // Compares by number, so "1.2" equals "1.2.0" and "1.02". If either text is not purely dotted
    // numbers, the original texts must match exactly, spaces included.
    if (DottedNumbers(engine::text::Trim(a), x) && DottedNumbers(engine::text::Trim(b), y)) return x == y;
    return a == b;
}

std::string FirmwareVersion::ManifestUrl(std::string_view workspace) const {
    // The request to this address carries the password, so an address that isn't accepted yields
    // an empty URL, which CheckRoutine takes as the signal to stop.
    if (!services::IsAcceptedBackendEndpoint(baseAddress)) {
        engine::Debug::LogWarning("[FirmwareVersion] The manifest address must be https (plain http only to this machine).");
        return {};
    }
    session::DeviceStatus* status = session::DeviceStatus::instance();
    // Without a status model the internal repository is used.
    const bool internalBuild = !status || status->internalApp;
    std::string base = baseAddress;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/2.0/repositories/" + std::string(workspace) + "/" +
           (internalBuild ? internalRepository : publicRepository) + "/src/master/OTAupdate.json?raw";
}

void FirmwareVersion::CheckVersion() {
    if (gameObject().activeInHierarchy()) StartCoroutine(CheckRoutine());
}

engine::Routine FirmwareVersion::CheckRoutine() {
    const auto workspace = storage::SecureCredentials::Get(WorkspaceCredential);
    const auto password = storage::SecureCredentials::Get(PasswordCredential);
    if (!workspace || !password || workspace->empty() || password->empty()) {
        engine::Debug::LogWarning("Firmware manifest credentials are not set.");
        co_return;
    }
    net::HttpRequest request;
    request.url = ManifestUrl(*workspace);
    if (request.url.empty()) co_return;
    // Set only after the address has been accepted, so the credentials are not sent to a refused
    // one.
    request.headers = {{"AUTHORIZATION", authenticate(*workspace, *password)}};
    request.maxDownloadBytes = MaxManifestBytes;
    request.timeoutSeconds = 30;
    auto task = net::HttpClient::Shared().Send(std::move(request));
    // The lambda refers to the local task, which lives in the coroutine's frame and so survives
    // the wait. Result is read only after completion.
    const engine::WaitUntil done{[&task] { return task.IsCompleted(); }};
    co_await done;
    const net::HttpResponse& response = task.Result();
    if (!response.Succeeded()) {
        engine::Debug::LogWarning("[FirmwareVersion] Manifest request failed: " +
                                  std::string(net::HttpErrorKindName(response.error)) + " " +
                                  engine::LogSafe(response.errorText));
        co_return;
    }
    const auto manifest = virel::engine::ParseBoundedJson(response.body, false);
    // The order matters: a failed parse comes back discarded, contains needs an object to look in,
    // and get below would throw if Version were not a string.
    if (manifest.is_discarded() || !manifest.is_object() || !manifest.contains("Version") || !manifest["Version"].is_string()) {
        engine::Debug::LogWarning("[FirmwareVersion] The manifest is not readable.");
        co_return;
    }
    // Looked up only now, because the intro may have gone while the request was running.
    if (IntroAnimation* intro = IntroAnimation::instance()) intro->HandleFirmwareCheck(manifest["Version"].get<std::string>());
}

void WifiInfoPopUp::Init() {
    const session::WifiInfo info = session::LocalStorage::GetWifi();
    // Filled without notifying, so loading the saved values doesn't look like the user typing.
    if (ui::InputField* ssid = ssidText.Get()) ssid->SetTextWithoutNotify(info.ssid);
    if (ui::InputField* pw = pwText.Get()) {
        // Set before the text, so the saved password goes into a field that already masks it.
        pw->contentType = ui::InputField::ContentType::Password;
        pw->SetTextWithoutNotify(info.pw);
    }
}

void WifiInfoPopUp::SaveWifi() {
    // A field that isn't set is saved as empty text.
    session::LocalStorage::SaveWifi(ssidText ? ssidText->text() : std::string(), pwText ? pwText->text() : std::string());
}

void FirmwareLoadingCircle::Init() {
    elapsedTime = 0;
    isRunning = true;
}

void FirmwareLoadingCircle::Update() {
    if (!isRunning) return;
    elapsedTime += static_cast<float>(engine::Time::Delta());
    // The share of totalTime that has passed, capped at a full circle: 3 of 12 gives 0.25. A
    // totalTime of zero or less shows a full circle and avoids the division.
    if (ui::Image* image = circle.Get()) image->fillAmount = std::min(1.0f, totalTime > 0 ? elapsedTime / totalTime : 1);
}

}  // namespace virel::admin
