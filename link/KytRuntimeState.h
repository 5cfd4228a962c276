#pragma once
// The plug-in's static state, reset once before the first scene loads.
#include <functional>

namespace Kyt {

class KytRuntimeState {
public:
    // Forgets the live link and the bound link, then resets, in order, the odor command list, the
    // codec, the request queue, the spatial odor listener, the dispatcher, the latency metrics, the
    // level gradient, the logger and the Android plug-in handles.
    static void ResetForPlayMode();

    // The spatial layer above the link registers the reset of its odor listener's class-wide state
    // here (the active flag, the per-frame count, the instance and the collected odor commands).
    // An empty hook uninstalls it.
    static void SetOlfactoryEpitheliumReset(std::function<void()> reset);
};

}  // namespace Kyt
