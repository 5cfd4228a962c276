#pragma once
// The single-instance base of the app's manager components: Instance() gives the live T, found in
// the loaded scenes or created on demand. A second T placed in a scene is left alone; it is just
// never returned while the first one lives.
#include <mutex>
#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "platform/engine/StaticReset.h"

namespace virel::firmware {

template <class T>
class Singleton {
public:
    // Under the lock: the cached instance, else the first active T in the scenes (not marked to
    // survive loads), else a new object named after the type followed by " (Singleton)" that
    // survives scene loads. The cache is a weak handle, so a destroyed T reads as absent and the
    // next call finds or creates another.
    static T* Instance() {
        // Recursive: a T whose Awake asks for the instance runs inside the creation below.
        std::lock_guard lock(lock_);
        RegisterReset();
        if (!instance_) instance_ = engine::FindObjectOfType<T>(false);
        if (!instance_) {
            engine::GameObject* object = engine::GameObject::Create(std::string(T::StaticTypeName) + " (Singleton)");
            T* created = object->AddComponent<T>();
            if (!instance_) instance_ = created;
            engine::DontDestroyOnLoad(object);
        }
        return instance_.Get();
    }

private:
    static void RegisterReset() {
        static const bool registered = engine::StaticReset::Register([] { instance_.Reset(); });
        (void)registered;
    }
    static inline std::recursive_mutex lock_;
    static inline engine::Ref<T> instance_;
};

}  // namespace virel::firmware
