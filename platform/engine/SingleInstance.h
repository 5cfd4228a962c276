#pragma once
// The single-instance pattern of the app's components: a static instance, a second instance
// destroying itself (or its whole object), and EnsureInstance creating a persistent object on demand.
//
//   class Foo : public Component {
//       void Awake() override { if (!SingleInstance<Foo>::Claim(this)) return; ... }
//   };
//
// The instance is a weak handle, so it reads as absent once the component is destroyed; the
// static reset hook forgets it between tests.
#include <string>
#include <string_view>

#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "platform/engine/StaticReset.h"

namespace virel::engine {

enum class DuplicatePolicy { DestroyComponent, DestroyGameObject };

template <class T>
class SingleInstance {
public:
    static T* Instance() { return instance_.Get(); }

    // Makes self the instance when there is none; otherwise destroys the duplicate as the policy
    // says and returns false.
    static bool Claim(T* self, DuplicatePolicy policy = DuplicatePolicy::DestroyComponent) {
        RegisterReset();
        T* current = instance_.Get();
        if (current && current != self) {
            if (policy == DuplicatePolicy::DestroyGameObject)
                Destroy(&self->gameObject());
            else
                Destroy(self);
            return false;
        }
        instance_ = self;
        return true;
    }

    // Forgets self when it is the instance (call from OnDestroy).
    static void Release(T* self) {
        if (instance_.Get() == self) instance_.Reset();
    }

    // The live instance, else the first live component of type T in the scenes, else a new object
    // with that name that survives scene loads.
    static T* EnsureInstance(std::string_view objectName) {
        RegisterReset();
        if (T* current = instance_.Get()) return current;
        if (T* found = FindObjectOfType<T>(true)) {
            instance_ = found;
            return found;
        }
        GameObject* object = GameObject::Create(std::string(objectName));
        DontDestroyOnLoad(object);
        T* created = object->AddComponent<T>();
        if (!instance_.Get()) instance_ = created;
        return instance_.Get();
    }

    static void Reset() { instance_.Reset(); }

private:
    static void RegisterReset() {
        static const bool registered = StaticReset::Register([] { instance_.Reset(); });
        (void)registered;
    }
    static inline Ref<T> instance_;
};

}  // namespace virel::engine
