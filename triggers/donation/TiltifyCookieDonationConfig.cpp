// The operator's configuration file "virel-relay-config.json": where it is looked for, its keys and
// their aliases, and the template written when none loads.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/engine/Application.h"
#include "platform/engine/BoundedJson.h"
#include "platform/engine/Culture.h"
#include "platform/engine/Files.h"
#include "platform/engine/JsonPath.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "triggers/donation/DonationRelayText.h"
#include "triggers/donation/TiltifyCookieDonationManager.h"

namespace virel::triggers {

namespace fs = std::filesystem;
namespace text = engine::text;
using engine::FirstString;
using nlohmann::json;

namespace {

constexpr std::string_view ConfigIdSeparators = ",;\n\r\t ";

bool TryParseFloat(const std::string& value, float& out) {
    const std::string trimmed = text::Trim(value);
    double parsed = 0;
    const auto styles = engine::NumberStyles::Float();
    if (!engine::TryParseNumber(trimmed, engine::Culture::Invariant(), styles, parsed) &&
        !engine::TryParseNumber(trimmed, engine::Culture::Current(), styles, parsed))
        return false;
    // A value no float holds (or no number at all) is not a setting.
    if (!std::isfinite(parsed) || std::fabs(parsed) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(parsed);
    return true;
}

void AppendConfigIds(const json* value, std::vector<std::string>& ids) {
    if (!value || value->is_null()) return;
    if (value->is_array()) {
        for (const auto& element : *value) AppendConfigIds(&element, ids);
        return;
    }
    for (auto& id : DonationRelayText::SplitIds(engine::TokenToString(*value), ConfigIdSeparators))
        ids.push_back(std::move(id));
}

void AppendConfigSubscriptionIds(const json* value, std::vector<std::string>& ids) {
    if (!value || !value->is_array()) return;
    for (const auto& element : *value) {
        if (!element.is_object()) {
            AppendConfigIds(&element, ids);
            continue;
        }
        const std::string provider = FirstString(element, {"provider", "source"});
        if (!provider.empty() && !text::EqualsIgnoreCase(provider, "tiltify")) continue;
        const std::string id = FirstString(element, {"id", "campaignId", "factId", "externalCampaignId"});
        for (auto& piece : DonationRelayText::SplitIds(id, ConfigIdSeparators)) ids.push_back(std::move(piece));
    }
}

// Trimmed, blanks dropped, the first of repeats kept (ignoring case).
std::vector<std::string> UniqueStrings(const std::vector<std::string>& values) {
    std::vector<std::string> unique;
    for (const auto& value : values) {
        const std::string trimmed = text::Trim(value);
        if (trimmed.empty()) continue;
        const bool seen = std::any_of(unique.begin(), unique.end(),
                                      [&](const std::string& u) { return text::EqualsIgnoreCase(u, trimmed); });
        if (!seen) unique.push_back(trimmed);
    }
    return unique;
}

std::vector<std::string> GetCampaignIdsFromConfig(const json& root) {
    std::vector<std::string> ids;
    for (const char* key : {"campaignIds", "campaignId", "factIds", "factId"})
        AppendConfigIds(engine::SelectToken(root, key), ids);
    AppendConfigSubscriptionIds(engine::SelectToken(root, "subscriptions"), ids);
    return UniqueStrings(ids);
}

bool IsExistingFolder(const std::string& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

bool IsExistingFile(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

}  // namespace

// --- Where ---

std::string TiltifyCookieDonationManager::GetConfigFileName() const {
    const std::string name = text::Trim(configFileName);
    return name.empty() ? std::string(DefaultConfigFileName) : name;
}

std::string TiltifyCookieDonationManager::GetDocumentsConfigPath() const {
    const std::string documents = engine::Application::DocumentsPath();
    if (!text::IsBlank(documents))
        return (fs::path(documents) / std::string(DefaultConfigDirectoryName) / GetConfigFileName()).string();
    return (fs::path(engine::Application::PersistentDataPath()) / GetConfigFileName()).string();
}

std::string TiltifyCookieDonationManager::GetExecutableDirectory() {
    try {
        const std::string data = engine::Application::DataPath();
        if (text::IsBlank(data)) return {};
        const fs::path parent = engine::FullPath(data).parent_path();
        return parent.empty() ? std::string() : parent.string();
    } catch (const std::exception&) {
        return {};
    }
}

std::string TiltifyCookieDonationManager::GetOverrideConfigPath() const {
    if (text::IsBlank(configFilePathOverride)) return {};
    const std::string overridePath = text::Trim(configFilePathOverride);
    if (IsExistingFolder(overridePath) || !fs::path(overridePath).has_extension())
        return (fs::path(overridePath) / GetConfigFileName()).string();
    return overridePath;
}

std::string TiltifyCookieDonationManager::GetDefaultTemplateConfigPath() const {
    const std::string overridePath = GetOverrideConfigPath();
    return overridePath.empty() ? GetDocumentsConfigPath() : overridePath;
}

std::vector<std::string> TiltifyCookieDonationManager::GetConfigCandidatePaths() const {
    std::vector<std::string> paths;
    auto add = [&](const std::string& path) {
        if (text::IsBlank(path)) return;
        const bool given = std::any_of(paths.begin(), paths.end(),
                                       [&](const std::string& p) { return text::EqualsIgnoreCase(p, path); });
        if (!given) paths.push_back(path);
    };
    const std::string fileName = GetConfigFileName();
    add(GetOverrideConfigPath());
    add(GetDocumentsConfigPath());
    if (const std::string exe = GetExecutableDirectory(); !exe.empty()) add((fs::path(exe) / fileName).string());
    if (const std::string data = engine::Application::PersistentDataPath(); !text::IsBlank(data))
        add((fs::path(data) / fileName).string());
    return paths;
}

std::optional<std::string> TiltifyCookieDonationManager::TryFindExistingConfigPath() const {
    for (const auto& path : GetConfigCandidatePaths())
        if (IsExistingFile(path)) return path;
    return std::nullopt;
}

// --- Loading ---

bool TiltifyCookieDonationManager::TryLoadRelayConfigFile(std::string& status) {
    const auto path = TryFindExistingConfigPath();
    if (!path) {
        status = "No " + GetConfigFileName() +
                 " found. Checked Documents/Virel, the executable folder, and persistent data.";
        return false;
    }
    try {
        std::error_code sizeError;
        if (const auto size = fs::file_size(*path, sizeError); !sizeError && size > MaxConfigFileBytes)
            throw std::runtime_error("the file is larger than 1 MiB");
        const auto content = engine::ReadUtf8Text(*path);
        if (!content) throw std::runtime_error("the file could not be read");
        const json root = engine::ParseBoundedJson(*content);
        if (!root.is_object()) throw std::runtime_error("the file does not hold a JSON object");
        ApplyRelayConfig(root);
        lastConfigPath = *path;
        lastConfigLoadedAt = DonationRelayText::UtcNowIso();
        status = lastConfigStatus = "Loaded relay config from " + *path + ".";
        return true;
    } catch (const std::exception& e) {
        lastConfigPath = *path;
        status = lastConfigStatus = "Failed to load relay config from " + *path + ": " + engine::LogSafe(e.what());
        return false;
    }
}

void TiltifyCookieDonationManager::ApplyRelayConfig(const json& root) {
    if (auto v = FirstString(root, {"relayWebSocketUrl", "webSocketUrl", "wsUrl"}); !v.empty()) relayWebSocketUrl = v;
    if (auto v = FirstString(root, {"authenticationMode", "authMode"}); !v.empty())
        authenticationMode = text::ContainsIgnoreCase(v, "device") ? RelayAuthenticationMode::DeviceToken
                                                                   : RelayAuthenticationMode::SharedTokenAndCampaign;
    if (auto v = FirstString(root, {"relayToken", "clientToken", "token"}); !v.empty()) relayToken = v;
    if (auto v = FirstString(root, {"deviceToken"}); !v.empty()) {
        deviceToken = v;
        SaveDeviceTokenToSecureStorage();
    }
    if (const auto ids = GetCampaignIdsFromConfig(root); !ids.empty()) campaignId = text::Join(ids, ",");
    if (auto v = FirstString(root, {"odorKey", "cookieOdorKey"}); !v.empty()) cookieOdorKey = v;
    float number = 0;
    if (TryParseFloat(FirstString(root, {"minimumDonationAmountUsd", "minimumAmountUsd", "minimumDonationAmount"}),
                      number))
        minimumDonationAmountUsd = std::max(0.0f, number);
    if (TryParseFloat(FirstString(root, {"cookieIntensity", "odorIntensity", "intensity"}), number))
        cookieIntensity = std::clamp(number, 0.0f, 255.0f);
    if (auto v = FirstString(root, {"requireCampaignMatch"}); text::EqualsIgnoreCase(v, "true"))
        requireCampaignMatch = true;
    else if (text::EqualsIgnoreCase(v, "false"))
        requireCampaignMatch = false;
}

// --- Template and folder ---

bool TiltifyCookieDonationManager::TryWriteConfigTemplate(const std::string& path, std::string& status) {
    if (IsExistingFile(path)) {
        status = "Relay config template already exists at " + path + ".";
        return true;
    }
    if (!TryEnsureConfigDirectory(path, status)) return false;
    nlohmann::ordered_json config;
    config["version"] = 1;
    config["relayWebSocketUrl"] = relayWebSocketUrl;
    config["authenticationMode"] = std::string(RelayAuthenticationModeName(authenticationMode));
    config["relayToken"] = "";
    config["provider"] = "tiltify";
    config["campaignIds"] = GetConfiguredCampaignIds();
    config["minimumDonationAmountUsd"] = minimumDonationAmountUsd;
    config["odorKey"] = cookieOdorKey;
    config["requireCampaignMatch"] = requireCampaignMatch;
    std::string error;
    if (!engine::WriteUtf8TextWithBom(path, engine::IndentedJson(config), &error)) {
        status = "Failed to write relay config template to " + path + ": " + error;
        return false;
    }
    status = "Wrote relay config template to " + path + ".";
    return true;
}

bool TiltifyCookieDonationManager::TryEnsureConfigDirectory(const std::string& path, std::string& status) {
    if (text::IsBlank(path)) {
        status = "Relay config path is empty.";
        return false;
    }
    const fs::path folder = fs::path(text::Trim(path)).parent_path();
    if (folder.empty()) {
        status = "Relay config path has no directory: " + path + ".";
        return false;
    }
    std::string error;
    if (!engine::CreateFolders(folder, &error)) {
        status = "Failed to create relay config directory " + folder.string() + ": " + error;
        return false;
    }
    lastConfigDirectory = folder.string();
    status = "Relay config directory ready at " + folder.string() + ".";
    return true;
}

// --- Wake and commands ---

void TiltifyCookieDonationManager::PrepareConfigOnAwake() {
    std::string status;
    if (ensureConfigDirectoryOnAwake) {
        if (TryEnsureConfigDirectory(GetDocumentsConfigPath(), status)) {
            Log(status);
        } else {
            lastConfigStatus = status;
            Warn(status);
        }
    }
    if (!loadConfigFileOnAwake) return;
    if (TryLoadRelayConfigFile(status)) {
        Log(status);
        return;
    }
    lastConfigStatus = status;
    // A file that is there but does not load is the operator's mistake: say so as a warning.
    if (TryFindExistingConfigPath()) {
        Warn(status);
    } else {
        Log(status);
    }
    if (!createConfigTemplateIfMissing) return;
    const std::string loadStatus = status;
    std::string templateStatus;
    if (TryWriteConfigTemplate(GetDefaultTemplateConfigPath(), templateStatus)) Log(templateStatus);
    else Warn(templateStatus);
    lastConfigStatus = text::IsBlank(loadStatus) ? templateStatus : loadStatus + " " + templateStatus;
}

void TiltifyCookieDonationManager::LoadRelayConfigFile() {
    std::string status;
    if (TryLoadRelayConfigFile(status)) Log(status);
    else Warn(status);
}

void TiltifyCookieDonationManager::WriteRelayConfigTemplate() {
    std::string status;
    if (TryWriteConfigTemplate(GetDocumentsConfigPath(), status)) Log(status);
    else Warn(status);
}

void TiltifyCookieDonationManager::CreateRelayConfigDirectory() {
    std::string status;
    if (TryEnsureConfigDirectory(GetDocumentsConfigPath(), status)) Log(status);
    else Warn(status);
}

}  // namespace virel::triggers
