#pragma once
// Runs actions posted from platform threads on the main thread, in posting order, once per frame.
// Lives on its own object that survives scene loads.
#include <functional>

#include "platform/engine/Object.h"

namespace Kyt::Helper {

class MainThreadDispatcher : public virel::engine::Component {
    VIREL_COMPONENT("Kyt.Helper.MainThreadDispatcher")
public:
    // The dispatcher, created on a persistent object "MainThreadDispatcher" when there is none.
    static MainThreadDispatcher* Instance();
    static void Init();
    // Any thread. An empty action is ignored.
    static void ExecuteOnMainThread(std::function<void()> action);
    static std::size_t PendingCount();
    // Forgets the instance (its object stays) and drops every queued action.
    static void ResetRuntimeState();

protected:
    // Runs queued actions, including those they post; a throwing action ends this frame's drain.
    void Update() override;
    void OnDestroy() override;
};

}  // namespace Kyt::Helper
