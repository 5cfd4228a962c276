/*
 * Implements the object tree: transforms hold the parent and child links and the local placement,
 * game objects hold the components and the active state, and World owns the objects and carries
 * out activation, coroutines and destruction. World-space values are computed on demand by
 * climbing to the root; nothing of them is cached. Changes to the tree's shape bump one shared
 * revision counter. Active state is cached per object and pushed down from parent to child
 * whenever a parent or an object's own flag changes.
 */
#include "platform/engine/Object.h"

#include <algorithm>
#include <atomic>

#include "platform/engine/HierarchyRevision.h"
#include "platform/engine/Log.h"
#include "platform/engine/Routine.h"
#include "platform/engine/World.h"

namespace virel::engine {
namespace {

// "a/b/c" split on '/', empty parts dropped.
std::vector<std::string_view> SplitPath(std::string_view path) {
    // The parts are views into path, so its characters must outlive them. "a//b/" gives "a" and
    // "b".
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

uint64_t g_hierarchyRevision = 0;

}  // namespace

uint64_t HierarchyRevision() { return g_hierarchyRevision; }
void detail::HierarchyChanged() { ++g_hierarchyRevision; }

int Object::NextInstanceId() {
    static std::atomic<int> next{0};
    // Ids start at 1 and are unique across threads, as the counter is atomic.
    return ++next;
}

// ---- Transform ----

Transform* Transform::parent() const { return parent_ ? &parent_->transform() : nullptr; }

// Moves the object to the end of the new parent's children, or makes it a root when newParent is
// null. Local position, rotation and scale are not converted, so the object may move in the world.
void Transform::SetParent(Transform* newParent) {
    GameObject* target = newParent ? &newParent->gameObject() : nullptr;
    if (target == parent_) return;
    // Climbs from the new parent to its root; meeting this transform on the way means the move
    // would close a loop, and the climbs to the root elsewhere would never end.
    for (Transform* t = newParent; t; t = t->parent())
        if (t == this) {
            Debug::LogError("Cannot parent an object to itself or one of its descendants.", &owner_);
            return;
        }
    World& world = World::Get();
    // Read before unlinking, since scene() finds the scene through the parent chain that is about
    // to change.
    Scene* formerScene = owner_.scene();
    GameObject* formerParent = parent_;
    if (parent_) {
        auto& siblings = parent_->transform_.children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &owner_), siblings.end());
    } else {
        world.DetachRoot(owner_);
    }
    parent_ = target;
    detail::HierarchyChanged();
    if (target) {
        target->transform_.children_.push_back(&owner_);
        // Only roots carry a scene pointer; a child's scene is found through its root.
        owner_.scene_ = nullptr;
    } else {
        world.MoveToScene(owner_, formerScene ? *formerScene : world.SceneForNewRoots());
    }
    // The new parent may be active where the former was not, or the reverse. This runs before the
    // notifications, so handlers see the final links and active state.
    owner_.RefreshActiveInHierarchy();
    if (formerParent) formerParent->NotifyChildrenChanged();
    if (target) target->NotifyChildrenChanged();
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return &children_[static_cast<size_t>(index)]->transform();
}

// The position among the parent's children or, for a root, among the scene's roots; 0 when there
// is neither.
int Transform::GetSiblingIndex() const {
    const std::vector<GameObject*>* siblings = nullptr;
    if (parent_) {
        siblings = &parent_->transform_.children_;
    } else if (Scene* scene = owner_.scene()) {
        siblings = &scene->roots;
    }
    if (!siblings) return 0;
    auto it = std::find(siblings->begin(), siblings->end(), &owner_);
    return it == siblings->end() ? 0 : static_cast<int>(it - siblings->begin());
}

void Transform::SetSiblingIndex(int index) {
    std::vector<GameObject*>* siblings = nullptr;
    if (parent_) {
        siblings = &parent_->transform_.children_;
    } else if (Scene* scene = owner_.scene()) {
        siblings = &scene->roots;
    }
    if (!siblings) return;
    const auto at = std::find(siblings->begin(), siblings->end(), &owner_);
    const int former = static_cast<int>(at - siblings->begin());
    if (at != siblings->end()) siblings->erase(at);
    // Clamped after the object was taken out, so index is its final place: moving A to 2 in A B C
    // D leaves B C D, then gives B C A D.
    index = std::clamp(index, 0, static_cast<int>(siblings->size()));
    siblings->insert(siblings->begin() + index, &owner_);
    // Putting an object back where it was does not count as a change, so caches stay valid.
    if (index != former) detail::HierarchyChanged();
}

// Any index beyond the end works, as SetSiblingIndex clamps it.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

// Each part is matched against direct children only, inactive ones included, and the first match
// is final: if two children are called "a" and only the second has a "b", "a/b" gives null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    for (std::string_view part : SplitPath(path)) {
        const Transform* next = nullptr;
        for (GameObject* child : current->children_)
            if (child->name() == part) {
                next = &child->transform();
                break;
            }
        if (!next) return nullptr;
        current = next;
    }
    // Still at the start when the path had no parts, as with "" or "/"; that counts as not found.
    return current == this ? nullptr : const_cast<Transform*>(current);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent()) t = t->parent();
    return const_cast<Transform*>(t);
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == &ancestor) return true;
    return false;
}

Quaternion Transform::rotation() const {
    const Transform* p = parent();
    // The parent's rotation stands on the left, so the local one is applied first.
    return p ? p->rotation() * localRotation : localRotation;
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale;
    if (const Transform* p = parent()) {
        Vector3 ps = p->lossyScale();
        // Multiplied axis by axis without regard to the rotations between the levels, so under a
        // rotated, unevenly scaled parent it is an approximation.
        s = {s.x * ps.x, s.y * ps.y, s.z * ps.z};
    }
    return s;
}

// Scales, then rotates, then moves. position() calls this on the parent, which in turn asks for
// its own position, so the two climb to the root together.
Vector3 Transform::TransformPoint(const Vector3& local) const {
    Vector3 scale = lossyScale();
    return position() + rotation() * Vector3{local.x * scale.x, local.y * scale.y, local.z * scale.z};
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    const Quaternion r = rotation();
    // Undoes TransformPoint in reverse order. Negating x, y and z inverts a quaternion only if it
    // has unit length, so rotations must be kept normalised.
    const Vector3 local = Quaternion{-r.x, -r.y, -r.z, r.w} * (world - position());
    const Vector3 s = lossyScale();
    // An axis scaled to 0 has lost its coordinate; 0 is returned there instead of infinity or NaN.
    auto safeDiv = [](float v, float d) { return d == 0 ? 0.0f : v / d; };
    return {safeDiv(local.x, s.x), safeDiv(local.y, s.y), safeDiv(local.z, s.z)};
}

Vector3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->TransformPoint(localPosition) : localPosition;
}

// Stores the local position that makes position() return world. With an unrotated parent at x 10
// and scale 2, a world x of 14 is stored as (14 - 10) / 2 = 2.
void Transform::SetPosition(const Vector3& world) {
    const Transform* p = parent();
    if (!p) {
        localPosition = world;
        return;
    }
    Quaternion r = p->rotation();
    Quaternion inverse{-r.x, -r.y, -r.z, r.w};
    Vector3 local = inverse * (world - p->position());
    Vector3 s = p->lossyScale();
    auto safeDiv = [](float v, float d) { return d == 0 ? 0.0f : v / d; };
    localPosition = {safeDiv(local.x, s.x), safeDiv(local.y, s.y), safeDiv(local.z, s.z)};
}

Vector3 Transform::forward() const { return rotation() * Vector3{0, 0, 1}; }

// ---- GameObject ----

GameObject::GameObject(std::string name) : name_(std::move(name)) {}
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    auto object = std::make_unique<GameObject>(std::move(name));
    // Taken before the move empties the unique_ptr. World owns the object; the caller gets a plain
    // pointer and must not delete it.
    GameObject* raw = object.get();
    World::Get().AdoptObject(std::move(object), parent);
    return raw;
}

GameObject* GameObject::Find(std::string_view name) {
    World& world = World::Get();
    // A name with a slash is a path that starts at a root: "/a" matches only a root called "a",
    // while "a" is looked for at every depth.
    if (name.find('/') != std::string_view::npos) {
        auto parts = SplitPath(name);
        if (parts.empty()) return nullptr;
        for (GameObject* root : world.AllRoots()) {
            if (root->name() != parts.front()) continue;
            Transform* found = &root->transform();
            if (parts.size() > 1) {
                std::string rest;
                // The trailing slash this leaves does no harm, as SplitPath drops empty parts.
                for (size_t i = 1; i < parts.size(); ++i) rest += std::string(parts[i]) + "/";
                found = root->transform().Find(rest);
            }
            // Transform::Find ignores active state and hiding, so both are checked here; on a miss
            // the next root with the same name is tried.
            if (found && found->gameObject().activeInHierarchy() && !found->gameObject().hiddenFromLookups())
                return &found->gameObject();
        }
        return nullptr;
    }
    for (GameObject* root : world.AllRoots()) {
        GameObject* found = nullptr;
        root->VisitSubtree(false, [&](GameObject& go) {
            if (go.name() == name && !go.hiddenFromLookups()) found = &go;
            // False as soon as there is a match, so that a later object does not replace it.
            return found == nullptr;
        });
        if (found) return found;
    }
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (GameObject* root : World::Get().AllRoots()) {
        GameObject* found = nullptr;
        root->VisitSubtree(false, [&](GameObject& go) {
            if (go.tag() == tag && !go.hiddenFromLookups()) found = &go;
            return found == nullptr;
        });
        if (found) return found;
    }
    return nullptr;
}

void GameObject::SetLayer(int layer) {
    // An invalid layer is logged and the former one stays.
    if (layer < 0 || layer >= LayerCount) {
        Debug::LogError("A layer must be from 0 to " + std::to_string(LayerCount - 1) + ", not " +
                            std::to_string(layer) + ".",
                        this);
        return;
    }
    layer_ = layer;
}

Scene* GameObject::scene() const {
    const GameObject* root = this;
    while (root->transform_.parent_) root = root->transform_.parent_;
    return root->scene_;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
    // Uses the parent's cached flag, so a parent must be up to date before its children are
    // refreshed.
    bool parentActive = !transform_.parent_ || transform_.parent_->activeInHierarchy_;
    bool now = activeSelf_ && parentActive;
    // Children depend on this flag and their own, so an unchanged flag ends the descent: a child
    // switched off itself stays off when its parent comes on, and its subtree is not visited.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    detail::HierarchyChanged();
    World& world = World::Get();
    if (now)
        world.Activate(*this);
    else
        world.Deactivate(*this);
    // Indexed, with the size read anew each time, so that a change to the list during the calls
    // leaves no dangling iterator.
    for (size_t i = 0; i < transform_.children_.size(); ++i) transform_.children_[i]->RefreshActiveInHierarchy();
}

void GameObject::NotifyChildrenChanged() {
    // By index: a handler may add or remove components.
    for (size_t i = 0; i < components_.size(); ++i) {
        // The vector holds pointers, so this reference survives its growth when a handler adds
        // components. Components not yet awoken or already due for destruction are passed over.
        Component& c = *components_[i];
        if (!c.awoken_ || c.pendingDestroy_) continue;
        try {
            c.OnTransformChildrenChanged();
        } catch (...) {
            Debug::LogException(std::current_exception(), &c);
        }
    }
}

void GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component& c = *component;
    // Set before registration, so that World receives a component that already knows its object
    // and can give its name.
    c.gameObject_ = this;
    components_.push_back(std::move(component));
    ++componentsRevision_;
    detail::HierarchyChanged();
    World::Get().RegisterComponent(c);
}

// ---- Component ----

Component::~Component() = default;

// Empty before the component is attached, as the name is that of its game object.
std::string Component::GetName() const { return gameObject_ ? gameObject_->name() : std::string(); }

void Component::SetEnabled(bool enabled) { World::Get().SetComponentEnabled(*this, enabled); }

Coroutine Component::StartCoroutine(Routine routine) { return World::Get().StartRoutine(*this, std::move(routine)); }

void Component::StopCoroutine(const Coroutine& routine) {
    // An empty handle is ignored.
    if (routine) World::Get().StopRoutine(routine.id);
}

void Component::StopAllCoroutines() { World::Get().StopRoutinesOf(*this); }

// ---- Destroy ----

void Destroy(GameObject* object) {
    if (object) World::Get().RequestDestroy(*object);
}
void Destroy(Component* component) {
    if (component) World::Get().RequestDestroy(*component);
}
void DestroyImmediate(GameObject* object) {
    if (object) World::Get().DestroyObjectNow(*object);
}
void DestroyImmediate(Component* component) {
    if (component) World::Get().DestroyComponentNow(*component);
}

std::vector<GameObject*> AllRootObjects() { return World::Get().AllRoots(); }

}  // namespace virel::engine
