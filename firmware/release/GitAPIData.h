#pragma once
// The release records of the code-hosting API as the release service reads them: fields by exact
// name, others ignored, missing (or mistyped) ones left empty, 0 or false.
#include <string>
#include <vector>

#include "platform/engine/Object.h"

namespace virel::firmware {

class GitAPIData final : public engine::Component {
    VIREL_COMPONENT("GitAPIData")
public:
    struct ReleaseAsset {
        std::string name;
        std::string browser_download_url;
        int size = 0;
        std::string digest;  // for example "sha256:" followed by hex
    };

    struct ReleaseInfo {
        std::string tag_name;
        std::string name;
        std::string body;
        std::string published_at;
        std::string html_url;
        bool draft = false;       // read, not used
        bool prerelease = false;  // read, not used
        std::vector<ReleaseAsset> assets;
    };
};

}  // namespace virel::firmware
