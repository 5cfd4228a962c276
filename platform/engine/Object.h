#pragma once
// Scene objects, their transforms and components, and weak handles to them.
//
// Lifecycle of a component (all on the main thread):
//   AddComponent on an object that is active in the hierarchy: Awake, then OnEnable when enabled,
//   both at once. On an inactive object both wait until the object becomes active.
//   Start runs at the beginning of the update phase of the first frame in which the component is
//   enabled and active; a component added during a frame's updates starts on the next frame.
//   Update / LateUpdate run every frame for started, enabled components of active objects, in the
//   order the components were created.
//   Deactivating an object calls OnDisable on its enabled components and stops their routines;
//   disabling a component calls OnDisable but leaves its routines running.
//   Destroy takes effect at the end of the frame: OnDisable (when enabled), then OnDestroy (when it
//   had woken), then every Ref to it reads as absent and the memory is freed.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/ObjectMemory.h"
#include "platform/engine/Values.h"

namespace virel::engine {

class GameObject;
class Component;
class Transform;
struct Scene;
class World;

// Base of everything that can be destroyed and referenced weakly.
class Object {
public:
    Object() = default;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    // Objects and components come from memory of their own, laid out in the order they are made.
    static void* operator new(std::size_t size) { return detail::AllocateObjectMemory(size); }
    static void operator delete(void* memory, std::size_t size) noexcept { detail::FreeObjectMemory(memory, size); }
    static void* operator new(std::size_t size, std::align_val_t alignment) { return ::operator new(size, alignment); }
    static void operator delete(void* memory, std::size_t size, std::align_val_t alignment) noexcept {
        ::operator delete(memory, size, alignment);
    }

    virtual std::string GetName() const = 0;
    // Unique among the objects and components of one run; never reused.
    int GetInstanceID() const { return instanceId_; }
    // False once the object was destroyed (its memory may already be gone; ask through a Ref).
    const std::weak_ptr<const void> AliveToken() const { return alive_; }

protected:
    // Copies (Instantiate) are new objects: an identity and a liveness of their own.
    Object(const Object&) : Object() {}

private:
    friend class World;
    static int NextInstanceId();
    std::shared_ptr<const void> alive_ = std::allocate_shared<int>(detail::ObjectMemoryAllocator<int>(), 0);
    int instanceId_ = NextInstanceId();
};

// A weak handle: reads as absent once the object is destroyed. Main thread only.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object) {
        if (object) alive_ = static_cast<const Object*>(object)->AliveToken();
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const { return ptr_ && !alive_.expired() ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    void Reset() { *this = Ref(); }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<const void> alive_;
};

template <class T>
Ref<T> MakeRef(T* object) {
    return Ref<T>(object);
}

// Position, rotation and scale relative to the parent, and the place in the hierarchy.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const;
    // Reparents; the object keeps its local values. A null parent makes it a root of its scene.
    void SetParent(Transform* parent);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // Descendant by path "a/b/c" relative to this transform, inactive objects included.
    Transform* Find(std::string_view path) const;
    Transform* root() const;
    bool IsChildOf(const Transform& ancestor) const;

    Vector3 localPosition{};
    Quaternion localRotation = Quaternion::identity;
    Vector3 localScale{1, 1, 1};

    // World space, composed through the parents (scale is applied per axis, no skew).
    Vector3 position() const;
    void SetPosition(const Vector3& world);
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    Vector3 TransformPoint(const Vector3& local) const;
    // The inverse of TransformPoint (a zero scale axis maps to 0).
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 forward() const;


private:
    friend class GameObject;
    friend class World;
    GameObject& owner_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
};

// The name the engine gives a new scene object when nobody names it.
inline constexpr std::string_view DefaultObjectName = "GameObject";
// The tag of an object nobody tagged.
inline constexpr std::string_view UntaggedTag = "Untagged";
// Object layers are 0 .. LayerCount - 1; new objects are on layer 0.
inline constexpr int LayerCount = 32;
// The layer of user-interface objects.
inline constexpr int UiLayer = 5;

class GameObject final : public Object {
public:
    // Creates an active object at the end of the active scene's roots, or as the last child of parent.
    static GameObject* Create(std::string name, Transform* parent = nullptr);
    // The first active object with this name, depth-first pre-order over the loaded scenes; a name
    // with "/" is a path from a root ("/a/b" or "a/b").
    static GameObject* Find(std::string_view name);
    // The first active object with this tag, in the same order as Find.
    static GameObject* FindWithTag(std::string_view tag);

    std::string GetName() const override { return name_; }
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Changes whenever a component is added to or removed from the object, so caches of its
    // components know when to look again.
    uint64_t componentsRevision() const { return componentsRevision_; }

    // A label for lookups that does not change with the object's name.
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }

    // A number other code groups objects by (0 .. LayerCount - 1); nothing in the engine draws or
    // hits by it. A layer out of range is refused (logged) and the object keeps its layer.
    int layer() const { return layer_; }
    void SetLayer(int layer);

    // Hidden objects (tools' own helpers) are skipped by Find and by tools that list the scene.
    bool hiddenFromLookups() const { return hiddenFromLookups_; }
    void SetHiddenFromLookups(bool hidden) { hiddenFromLookups_ = hidden; }

    // Destroy was called and the object goes at the end of the frame.
    bool destroyPending() const { return pendingDestroy_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        AttachComponent(std::move(component));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* found = dynamic_cast<T*>(c.get());found) return found;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* found = dynamic_cast<T*>(c.get());found) out.push_back(found);
        return out;
    }
    // This object and its descendants, depth-first pre-order; inactive ones only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) {
        T* found = nullptr;
        VisitSubtree(includeInactive, [&](GameObject& go) {
            found = go.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        VisitSubtree(includeInactive, [&](GameObject& go) {
            for (T* c : go.GetComponents<T>()) out.push_back(c);
            return true;
        });
        return out;
    }
    // This object, then its ancestors.
    template <class T>
    T* GetComponentInParent() {
        for (GameObject* go = this; go; go = go->transform_.parent_)
            if (T* found = go->GetComponent<T>()) return found;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Visits this object and its descendants pre-order until the visitor returns false.
    // Returns false when the visit was stopped.
    template <class Visitor>
    bool VisitSubtree(bool includeInactive, Visitor&& visit) {
        if (!includeInactive && !activeInHierarchy_) return true;
        if (!visit(*this)) return false;
        for (size_t i = 0; i < transform_.children_.size(); ++i)
            if (!transform_.children_[i]->VisitSubtree(includeInactive, visit)) return false;
        return true;
    }

    explicit GameObject(std::string name);
    ~GameObject() override;

private:
    friend class World;
    friend class Transform;
    void AttachComponent(std::unique_ptr<Component> component);
    void RefreshActiveInHierarchy();
    // Tells the woken components of this object that a child was added, removed or moved away.
    void NotifyChildrenChanged();

    std::string name_;
    std::string tag_{UntaggedTag};
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool pendingDestroy_ = false;
    bool hiddenFromLookups_ = false;
    Scene* scene_ = nullptr;  // the scene of the root object
    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
    uint64_t componentsRevision_ = 0;
};

// Declares the registered, namespace-qualified type name of a component ("Kyt.ConnectionManager").
#define VIREL_COMPONENT(QualifiedName)                                     \
public:                                                                    \
    static constexpr std::string_view StaticTypeName = QualifiedName;      \
    std::string_view TypeName() const override { return StaticTypeName; } \
                                                                           \
private:

// Lets a component type copy itself for Instantiate: a new component with this one's settings
// (its copy constructor); OnCloned then points references at the copies and clears run-time state.
#define VIREL_CLONEABLE(Type)                                                   \
public:                                                                       \
    std::unique_ptr<::virel::engine::Component> CloneComponent() const override { \
        return std::unique_ptr<::virel::engine::Component>(new Type(*this));   \
    }                                                                          \
                                                                               \
private:

class Routine;
struct Coroutine;
class CloneMap;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    virtual std::string_view TypeName() const = 0;
    std::string GetName() const override;

    // A copy for Instantiate, not yet on an object; null for a type that cannot copy itself.
    virtual std::unique_ptr<Component> CloneComponent() const { return nullptr; }

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const { return gameObject_->transform(); }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }

    // Starts a timed routine owned by this component; it runs at once up to its first wait.
    // Refused (logged, no routine) while the object is inactive.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(const Coroutine& routine);
    void StopAllCoroutines();

protected:
    // The copy keeps the enabled flag and nothing of the original's life cycle.
    Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

    // On a copy made by Instantiate, once the whole subtree is copied and before it wakes: point
    // references into the copied subtree at the copies and start run-time state afresh. Overrides
    // call their base's.
    virtual void OnCloned(const CloneMap& /*map*/) {}
    // A child of this object was added, removed or moved away (woken components only).
    virtual void OnTransformChildrenChanged() {}

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnLowMemory() {}

private:
    friend class World;
    friend class GameObject;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool onEnabled_ = false;  // OnEnable ran and OnDisable has not
    bool pendingDestroy_ = false;
    uint64_t creationOrder_ = 0;
};

// Destroys at the end of the frame (see the lifecycle above).
void Destroy(GameObject* object);
void Destroy(Component* component);
// Destroys at once; not for use while the object's own callbacks run.
void DestroyImmediate(GameObject* object);
void DestroyImmediate(Component* component);

// Every component of type T in the loaded scenes: scene load order, roots in order, depth-first
// pre-order, components in order on each object.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);
template <class T>
T* FindObjectOfType(bool includeInactive = false);

// Roots of every loaded scene, in scene load order; used by the lookups above.
std::vector<GameObject*> AllRootObjects();

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (GameObject* root : AllRootObjects()) {
        auto found = root->GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), found.begin(), found.end());
    }
    return out;
}

template <class T>
T* FindObjectOfType(bool includeInactive) {
    for (GameObject* root : AllRootObjects())
        if (T* found = root->GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
}

}  // namespace virel::engine
