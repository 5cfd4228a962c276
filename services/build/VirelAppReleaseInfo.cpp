/*
 * Reads release notes from a JSON asset and turns them into texts for display. Info loads and
 * parses the asset on demand into one shared cache, and the provider's LatestRelease takes the
 * first usable entry from it or builds a substitute from the app version. Parsing is lenient about
 * single fields and entries but refuses a wrong overall shape.
 */
#include "services/build/VirelAppReleaseInfo.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Application.h"
#include "platform/engine/Assets.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/Text.h"

namespace virel::services {
namespace {

// Empty means not loaded yet or not loadable; Info tries again in both cases.
std::optional<VirelAppReleaseInfo> g_cachedInfo;

[[maybe_unused]] const bool g_reset = engine::StaticReset::Register([] { g_cachedInfo.reset(); });

using virel::engine::text::IsBlank;

// A text field; null or another type reads as empty, a missing one keeps the default.
void ReadText(const nlohmann::json& entry, const char* key, std::string& field) {
    const auto it = entry.find(key);
    if (it == entry.end()) return;
    field = it->is_string() ? it->get<std::string>() : std::string();
}

// Starts from the defaults of a new entry, so {} yields version "v1.0.0" and is not empty in the
// sense of IsEmpty. A field set to null becomes "" instead.
std::optional<VirelAppReleaseInfo::AppReleaseEntry> ParseEntry(const nlohmann::json& entry) {
    if (!entry.is_object()) return std::nullopt;
    const VirelAppReleaseInfo::AppReleaseEntry defaults;
    std::string version = defaults.Version(), title = defaults.Title(), date = defaults.ReleaseDate(),
                type = defaults.ReleaseType();
    ReadText(entry, "version", version);
    ReadText(entry, "title", title);
    ReadText(entry, "releaseDate", date);
    ReadText(entry, "releaseType", type);
    std::vector<std::string> lines;
    // A line that is not a string is kept as an empty one. A changeLog that is not an array counts
    // as no lines.
    if (const auto it = entry.find("changeLog"); it != entry.end() && it->is_array())
        for (const auto& line : *it) lines.push_back(line.is_string() ? line.get<std::string>() : std::string());
    return VirelAppReleaseInfo::AppReleaseEntry(std::move(version), std::move(title), std::move(date),
                                                std::move(type), std::move(lines));
}

}  // namespace

VirelAppReleaseInfo::AppReleaseEntry::AppReleaseEntry(std::string version, std::string title, std::string releaseDate,
                                                      std::string releaseType, std::vector<std::string> changeLog)
    : version_(std::move(version)),
      title_(std::move(title)),
      releaseDate_(std::move(releaseDate)),
      releaseType_(std::move(releaseType)),
      changeLog_(std::move(changeLog)) {}

bool VirelAppReleaseInfo::AppReleaseEntry::IsEmpty() const {
    if (!IsBlank(version_) || !IsBlank(title_) || !IsBlank(releaseDate_) || !IsBlank(releaseType_)) return false;
    for (const auto& line : changeLog_)
        if (!IsBlank(line)) return false;
    return true;
}

std::optional<VirelAppReleaseInfo> VirelAppReleaseInfo::Parse(std::string_view json) {
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // line turns into nullopt.
    const auto root = nlohmann::json::parse(json, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return std::nullopt;
    VirelAppReleaseInfo info;
    const auto releases = root.find("releases");
    // A missing list is valid and means no releases, while a list of another type fails the whole
    // parse.
    if (releases == root.end()) return info;
    if (!releases->is_array()) return std::nullopt;
    // Entries that are not objects stay as nullopt, so positions match those in the JSON array.
    for (const auto& entry : *releases) info.releases_.push_back(ParseEntry(entry));
    return info;
}

// Takes the order of the asset and compares neither dates nor versions, so the newest release must
// be listed first. The pointer lives as long as this object's list stays unchanged.
const VirelAppReleaseInfo::AppReleaseEntry* VirelAppReleaseInfo::LatestRelease() const {
    for (const auto& entry : releases_)
        if (entry && !entry->IsEmpty()) return &*entry;
    return nullptr;
}

// The pointer refers into the cache and is invalid after ClearCache or a static reset.
const VirelAppReleaseInfo* VirelAppReleaseInfoProvider::Info() {
    if (!g_cachedInfo) {
        // A text that fails to parse leaves the cache empty, so each further call loads and parses
        // it again.
        if (auto text = engine::Assets::LoadText(VirelAppReleaseInfo::ResourcePath))
            g_cachedInfo = VirelAppReleaseInfo::Parse(*text);
    }
    return g_cachedInfo ? &*g_cachedInfo : nullptr;
}

void VirelAppReleaseInfoProvider::ClearCache() { g_cachedInfo.reset(); }

// Returns a copy, which outlives a cleared cache.
VirelAppReleaseInfo::AppReleaseEntry VirelAppReleaseInfoProvider::LatestRelease() {
    if (const auto* info = Info())
        if (const auto* latest = info->LatestRelease()) return *latest;
    std::string version = engine::text::Trim(engine::Application::Version());
    if (version.empty()) version = "Unavailable";
    return VirelAppReleaseInfo::AppReleaseEntry(std::move(version), "Latest Virel Aromadesk update", "", "App update",
                                                {"App release notes have not been added yet."});
}

std::string VirelAppReleaseInfoProvider::BuildDisplayVersionLine() {
    const std::string version = engine::text::Trim(engine::Application::Version());
    if (version.empty()) return "Virel Aromadesk version unavailable";
    // Avoids a doubled prefix: "v1.4.0" is used as it is, while "1.4.0" gets a "v".
    if (version.front() == 'v' || version.front() == 'V') return "Virel Aromadesk " + version;
    return "Virel Aromadesk v" + version;
}

std::vector<std::string> VirelAppReleaseInfoProvider::BuildChangeLogLines(
    const VirelAppReleaseInfo::AppReleaseEntry* release, int maxCount) {
    std::vector<std::string> lines;
    if (!release) return lines;
    // Zero and negative counts both become 0, and the loop then stops before its first line.
    const std::size_t limit = maxCount > 0 ? static_cast<std::size_t>(maxCount) : 0;
    for (const auto& line : release->ChangeLog()) {
        if (lines.size() >= limit) break;
        std::string trimmed = engine::text::Trim(line);
        // Blank lines are skipped without counting, so a limit of 3 gives three lines with text if
        // there are that many.
        if (!trimmed.empty()) lines.push_back(std::move(trimmed));
    }
    return lines;
}

}  // namespace virel::services
