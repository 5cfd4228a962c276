#pragma once
// What the channel settings ask of the scent lab: whether the user has a scent switched on. The
// scent lab's cards own that choice and install themselves here; until they do, the answer is the
// choice as the scent lab stores it.
#include <memory>
#include <string>
#include <string_view>

namespace virel::session {

class VirelScentLabServices {
public:
    static constexpr std::string_view ScentEnabledPreferencePrefix = "virel_scent_enabled_";

    virtual ~VirelScentLabServices() = default;
    virtual bool IsScentEnabled(std::string_view scentName) = 0;

    // A null pointer uninstalls.
    static void Install(std::shared_ptr<VirelScentLabServices> services);
    static VirelScentLabServices* Current();

    // The installed scent lab's answer, else the stored choice.
    static bool QueryScentEnabled(std::string_view scentName);
    // 1 under the scent's key is on, any other value off; a blank name or no value counts as on.
    static bool ReadStoredScentEnabled(std::string_view scentName);
    // The prefix, then the trimmed name in lower case.
    static std::string BuildScentEnabledPreferenceKey(std::string_view scentName);
};

}  // namespace virel::session
