/*
 * Hands out listener ids shared by all lists, starting at 1.
 */
#include "platform/engine/Event.h"

#include <atomic>

namespace virel::engine::detail {

ListenerId NextListenerId() {
    static std::atomic<ListenerId> next{1};
    return next++;
}

}  // namespace virel::engine::detail
