#pragma once
// Copies of objects (Instantiate). A copy has the original subtree's names, active flags,
// transforms and every component that can copy itself (VIREL_CLONEABLE) with its settings;
// references into the copied subtree point at the copies, others stay as they were. Run-time state
// and event listeners start afresh, as on a new object, and the copies wake and enable as new
// objects do (Object.h), never pending a destroy. A component type that cannot copy itself is
// left off, with one warning per type.
#include <unordered_map>

#include "platform/engine/Object.h"

namespace virel::engine {

// Originals of one copied subtree to their copies.
class CloneMap {
public:
    // The copy of an object or component of the copied subtree; the original itself otherwise.
    template <class T>
    T* operator()(T* original) const {
        if (!original) return nullptr;
        auto it = copies_.find(static_cast<const Object*>(original));
        if (it == copies_.end()) return original;
        return dynamic_cast<T*>(it->second);
    }
    template <class T>
    Ref<T> operator()(const Ref<T>& original) const {
        return Ref<T>((*this)(original.Get()));
    }
    template <class T>
    void Remap(Ref<T>& reference) const {
        reference = (*this)(reference);
    }
    template <class T>
    void Remap(T*& reference) const {
        reference = (*this)(reference);
    }
    bool Contains(const Object* original) const { return copies_.count(original) > 0; }

private:
    friend class World;
    std::unordered_map<const Object*, Object*> copies_;
};

// A copy of original and its subtree as the last child of parent (a root of the active scene when
// null); null (logged) without an original.
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr);
// A copy as a root of the active scene, placed at a world position and rotation.
GameObject* Instantiate(GameObject* original, const Vector3& position, const Quaternion& rotation);
// The same for the object of a component; returns the copy's matching component.
template <class T>
    requires std::is_base_of_v<Component, T>
T* Instantiate(T* original, Transform* parent = nullptr);

namespace detail {
GameObject* InstantiateWithMap(GameObject* original, Transform* parent, CloneMap& map);
}

template <class T>
    requires std::is_base_of_v<Component, T>
T* Instantiate(T* original, Transform* parent) {
    if (!original) return static_cast<T*>(nullptr);
    CloneMap map;
    if (!detail::InstantiateWithMap(&original->gameObject(), parent, map)) return nullptr;
    T* copy = map(original);
    return copy == original ? nullptr : copy;
}

}  // namespace virel::engine
