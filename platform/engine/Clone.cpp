/*
 * Copies an object tree in passes whose order matters. The first pass creates the objects and
 * components, inactive, and records each original with its copy in the CloneMap. Then the
 * components get OnCloned with the full map, the root is attached, the active flags are worked out
 * from the top down, and the components are registered. The free functions at the end check for
 * null, supply the map and place the copy.
 */
#include "platform/engine/Clone.h"

#include <set>
#include <string>

#include "platform/engine/HierarchyRevision.h"
#include "platform/engine/Log.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/World.h"

namespace virel::engine {
namespace {

std::set<std::string, std::less<>>& WarnedTypes() {
    static std::set<std::string, std::less<>> types;
    return types;
}

[[maybe_unused]] const bool kResetRegistered = StaticReset::Register([] { WarnedTypes().clear(); });

void WarnNotCopyable(const Component& component) {
    // A type already in the set makes emplace report false, so it warns again only after a static
    // reset.
    if (!WarnedTypes().emplace(component.TypeName()).second) return;
    Debug::LogWarning("Instantiate: components of type " + std::string(component.TypeName()) +
                      " cannot be copied and are left off the copies.");
}

}  // namespace

GameObject* World::Instantiate(GameObject& original, Transform* parent, CloneMap& map) {
    // Copy the whole tree first, asleep (inactive in the hierarchy), so nothing wakes half-built.
    std::vector<GameObject*> order;  // pre-order
    std::vector<Component*> copiedComponents;
    auto copyNode = [&](auto& self, const GameObject& from, GameObject* copyParent) -> GameObject* {
        auto object = std::make_unique<GameObject>(from.name_);
        GameObject& to = *object;
        objects_.emplace(&to, std::move(object));
        to.activeSelf_ = from.activeSelf_;
        to.activeInHierarchy_ = false;
        to.hiddenFromLookups_ = from.hiddenFromLookups_;
        to.tag_ = from.tag_;
        to.layer_ = from.layer_;
        to.transform_.localPosition = from.transform_.localPosition;
        to.transform_.localRotation = from.transform_.localRotation;
        to.transform_.localScale = from.transform_.localScale;
        if (copyParent) {
            to.transform_.parent_ = copyParent;
            copyParent->transform_.children_.push_back(&to);
        }
        map.copies_[&from] = &to;
        order.push_back(&to);
        for (const auto& component : from.components_) {
            std::unique_ptr<Component> copy = component->CloneComponent();
            // A type that inherits its base's copy would come out as the base: leave it off too.
            if (!copy || copy->TypeName() != component->TypeName()) {
                WarnNotCopyable(*component);
                continue;
            }
            copy->gameObject_ = &to;
            map.copies_[component.get()] = copy.get();
            copiedComponents.push_back(copy.get());
            to.components_.push_back(std::move(copy));
            ++to.componentsRevision_;
        }
        for (GameObject* child : from.transform_.children_) self(self, *child, &to);
        return &to;
    };
    // The root stays detached during the recursion: were parent inside the original tree,
    // attaching it earlier would change a child list being walked.
    GameObject* root = copyNode(copyNode, original, nullptr);

    // This waits until the map is complete, so a component can remap a reference to an object
    // copied after it. One that throws is logged and the rest still get their call.
    for (Component* c : copiedComponents) {
        try {
            c->OnCloned(map);
        } catch (...) {
            Debug::LogException(std::current_exception(), c);
        }
    }

    detail::HierarchyChanged();
    if (parent) {
        GameObject& parentObject = parent->gameObject();
        root->transform_.parent_ = &parentObject;
        parentObject.transform_.children_.push_back(root);
    } else {
        MoveToScene(*root, SceneForNewRoots());
    }
    // Pre-order settles a parent's flag before its children read it: under an inactive parent, a
    // child with activeSelf_ true still gets false.
    for (GameObject* go : order) {
        GameObject* up = go->transform_.parent_;
        go->activeInHierarchy_ = go->activeSelf_ && (!up || up->activeInHierarchy_);
    }
    // Now they are new objects: each component registers, wakes and enables as if just added.
    // (An Awake may add or destroy components; only the copies register here.)
    std::vector<Ref<Component>> copies(copiedComponents.begin(), copiedComponents.end());
    // The Ref is read just before use, since an earlier copy's Awake may have destroyed this one.
    for (const Ref<Component>& copy : copies)
        if (Component* c = copy.Get()) RegisterComponent(*c);
    if (parent) parent->gameObject().NotifyChildrenChanged();
    return root;
}

namespace detail {
// The caller owns the map, so the component overload of Instantiate can look up its copy
// afterwards.
GameObject* InstantiateWithMap(GameObject* original, Transform* parent, CloneMap& map) {
    if (!original) {
        Debug::LogError("Instantiate: the object to copy is null.");
        return nullptr;
    }
    return World::Get().Instantiate(*original, parent, map);
}
}  // namespace detail

GameObject* Instantiate(GameObject* original, Transform* parent) {
    CloneMap map;
    return detail::InstantiateWithMap(original, parent, map);
}

GameObject* Instantiate(GameObject* original, const Vector3& position, const Quaternion& rotation) {
    GameObject* copy = Instantiate(original, nullptr);
    if (!copy) return nullptr;
    // The copy is a root, so its local placement is its world placement. It is set after the
    // components have registered, so an Awake still sees the original's local position; the scale
    // stays the original's.
    copy->transform().localPosition = position;
    copy->transform().localRotation = rotation;
    return copy;
}

}  // namespace virel::engine
