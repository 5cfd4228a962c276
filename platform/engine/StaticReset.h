#pragma once
// Every piece of static state registers a reset hook here. Tests run all hooks between cases so
// that no test sees state left behind by another.
#include <functional>

namespace virel::engine {

class StaticReset {
public:
    // Registers a hook; returns true so it can initialise a namespace-scope constant:
    //   static const bool registered = StaticReset::Register([] { ... });
    static bool Register(std::function<void()> hook);
    // Runs every hook in registration order.
    static void RunAll();
};

}  // namespace virel::engine
