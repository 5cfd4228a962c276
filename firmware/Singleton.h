#pragma once
// The single-instance base of the firmware components: the instance is found or created on first
// use and survives scene loads.
#include <mutex>
#include <string>

#include "platform/engine/SingleInstance.h"

namespace virel::firmware {

template <class T>
class Singleton {
public:
    // Under a lock: the cached instance, else the first T in the scenes (inactive ones included),
    // else a new persistent object named after the type followed by " (Singleton)".
    static T* Instance() {
        std::lock_guard lock(mutex_);
        return engine::SingleInstance<T>::EnsureInstance(std::string(T::StaticTypeName) + " (Singleton)");
    }

private:
    static inline std::mutex mutex_;
};

}  // namespace virel::firmware
