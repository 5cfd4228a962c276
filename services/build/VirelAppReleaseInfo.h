#pragma once
// Release notes carried by the build as the asset "VirelAppReleaseInfo", and the texts the
// preference screens build from them.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace virel::services {

class VirelAppReleaseInfo {
public:
    static constexpr std::string_view ResourcePath = "VirelAppReleaseInfo";

    class AppReleaseEntry {
    public:
        AppReleaseEntry() = default;
        AppReleaseEntry(std::string version, std::string title, std::string releaseDate, std::string releaseType,
                        std::vector<std::string> changeLog);

        const std::string& Version() const { return version_; }
        const std::string& Title() const { return title_; }
        const std::string& ReleaseDate() const { return releaseDate_; }
        const std::string& ReleaseType() const { return releaseType_; }
        std::span<const std::string> ChangeLog() const { return changeLog_; }
        // Every text blank and no change-log line that is not blank.
        bool IsEmpty() const;

    private:
        std::string version_ = "v1.0.0";
        std::string title_ = "Latest Virel Aromadesk update";
        std::string releaseDate_;
        std::string releaseType_ = "App update";
        std::vector<std::string> changeLog_;
    };

    // The asset's content; nullopt when the text is not JSON of the expected shape. Missing fields
    // of an entry take the defaults of a new entry; an entry that is not an object is an empty slot.
    static std::optional<VirelAppReleaseInfo> Parse(std::string_view json);

    std::span<const std::optional<AppReleaseEntry>> Releases() const { return releases_; }
    // The first entry that is present and not empty, or null.
    const AppReleaseEntry* LatestRelease() const;

private:
    std::vector<std::optional<AppReleaseEntry>> releases_;
};

class VirelAppReleaseInfoProvider {
public:
    // The "VirelAppReleaseInfo" asset or null; loaded on first use and kept, retried while absent.
    static const VirelAppReleaseInfo* Info();
    static void ClearCache();

    // The asset's latest release, else the fallback entry built from the app's version string.
    static VirelAppReleaseInfo::AppReleaseEntry LatestRelease();
    // "Virel Aromadesk v1.4.0" from the raw app version string, or "Virel Aromadesk version unavailable".
    static std::string BuildDisplayVersionLine();
    // The trimmed, non-blank change-log lines, at most max(0, maxCount).
    static std::vector<std::string> BuildChangeLogLines(const VirelAppReleaseInfo::AppReleaseEntry* release,
                                                        int maxCount);
};

}  // namespace virel::services
