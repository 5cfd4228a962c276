#pragma once
// The plug-in's static state, reset once before the first scene loads.
namespace Kyt {

class KytRuntimeState {
public:
    // Forgets the bound link, then resets, in order, the odor command list, the codec, the request
    // queue, the dispatcher, the latency metrics, the level gradient, the logger and the
    // Android plug-in handles.
    static void ResetForPlayMode();
};

}  // namespace Kyt
