#pragma once
// Releasing the loaded-asset caches of Sprite::Load and Texture2D::Load (defined in Sprite.cpp,
// beside the caches).
#include "platform/engine/Task.h"

namespace virel::ui {

class Resources {
public:
    // Drops every cached sprite nothing but the cache holds, then every cached texture nothing but
    // the cache holds (those the dropped sprites held included), and the entries of assets that
    // were missing. The work runs in the main-thread queue's next drain (the next frame's; asked
    // during a drain, the frame after), never during the call; the task then completes with the
    // number of entries dropped. A later Load of a dropped name reads the asset again.
    static engine::Task<int> UnloadUnusedAssets();
};

}  // namespace virel::ui
