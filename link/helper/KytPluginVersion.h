#pragma once
#include <string_view>

namespace Kyt {

struct KytPluginVersion {
    static constexpr std::string_view Current = "1.0.0";
};

}  // namespace Kyt
