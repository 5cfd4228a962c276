#pragma once
// A counter of changes to the shape of the scene: objects created, destroyed, reparented or
// reordered among their siblings, objects activated or deactivated in the hierarchy, components
// added, destroyed, enabled or disabled. Caches of what the hierarchy looks like (which nodes are
// laid out, which groups are above a node) stay valid while it reads the same; values held in the
// components (sizes, alphas, flags) are not counted.
#include <cstdint>

namespace virel::engine {

uint64_t HierarchyRevision();

namespace detail {
void HierarchyChanged();
}  // namespace detail

}  // namespace virel::engine
