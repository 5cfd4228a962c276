#include "link/helper/TransformExtensions.h"

namespace Kyt {

std::string TransformExtensions::GetPath(const virel::engine::Transform& transform) {
    const std::string& name = transform.gameObject().name();
    if (const virel::engine::Transform* parent = transform.parent()) return GetPath(*parent) + "/" + name;
    return "/" + name;
}

}  // namespace Kyt
