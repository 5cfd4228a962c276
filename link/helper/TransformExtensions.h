#pragma once
#include <string>

#include "platform/engine/Object.h"

namespace Kyt {

class TransformExtensions {
public:
    // "/Root/Child/Leaf": each name from the root down, preceded by "/".
    static std::string GetPath(const virel::engine::Transform& transform);
};

}  // namespace Kyt
