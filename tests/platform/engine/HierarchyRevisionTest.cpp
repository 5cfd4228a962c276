// The hierarchy revision moves with every change to the shape of the scene and with nothing else:
// a change it missed would leave the caches built on it stale.
#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/Clone.h"
#include "platform/engine/Engine.h"
#include "platform/engine/HierarchyRevision.h"
#include "platform/engine/Object.h"
#include "tests/support/EngineTest.h"

namespace virel::engine {
namespace {

// Carries no data; the cases need it only as something to add, disable and destroy.
class Plain : public Component {
    VIREL_COMPONENT("Test.Plain")
    VIREL_CLONEABLE(Plain)
};

class HierarchyRevisionTest : public testing::EngineTest {};

TEST_F(HierarchyRevisionTest, MovesWithEveryChangeOfShapeAndNotWithRepeatsOrValues) {
    // Built anew for each case: parent holds first and second, other is a separate root, and plain
    // sits on second. Since second is already the last child, SetAsLastSibling changes nothing
    // while SetAsFirstSibling does.
    struct Scene {
        GameObject *parent, *first, *second, *other;
        Plain* plain;
    };
    // "moves" tells whether the change must alter the revision; the false cases set a state that
    // already holds, or touch only a name or position.
    struct Case {
        const char* name;
        std::function<void(Scene&)> change;
        bool moves;
    } cases[] = {
        {"object created", [](Scene& s) { GameObject::Create("new", &s.parent->transform()); }, true},
        {"reparented", [](Scene& s) { s.second->transform().SetParent(&s.other->transform()); }, true},
        {"made a root", [](Scene& s) { s.second->transform().SetParent(nullptr); }, true},
        {"reordered", [](Scene& s) { s.second->transform().SetAsFirstSibling(); }, true},
        {"deactivated", [](Scene& s) { s.parent->SetActive(false); }, true},
        {"component added", [](Scene& s) { s.first->AddComponent<Plain>(); }, true},
        {"component disabled", [](Scene& s) { s.plain->SetEnabled(false); }, true},
        {"component destroyed", [](Scene& s) { DestroyImmediate(s.plain); }, true},
        {"object destroyed at the end of the frame",
         [](Scene& s) {
             // Destroy alone only marks the object, so the step that carries it out belongs to the
             // change.
             Destroy(s.second);
             Engine::Step();
         },
         true},
        {"copied", [](Scene& s) { Instantiate(s.first, &s.other->transform()); }, true},
        {"same parent", [](Scene& s) { s.second->transform().SetParent(&s.parent->transform()); }, false},
        {"same place", [](Scene& s) { s.second->transform().SetAsLastSibling(); }, false},
        {"same activity", [](Scene& s) { s.parent->SetActive(true); }, false},
        {"same enabled state", [](Scene& s) { s.plain->SetEnabled(true); }, false},
        {"values", [](Scene& s) {
             s.first->transform().localPosition = {1, 2, 3};
             s.first->SetName("renamed");
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s{};
        s.parent = GameObject::Create("parent");
        s.first = GameObject::Create("first", &s.parent->transform());
        s.second = GameObject::Create("second", &s.parent->transform());
        s.other = GameObject::Create("other");
        s.plain = s.second->AddComponent<Plain>();
        // Read after the scene is built, because creating objects moves the revision too.
        const uint64_t before = HierarchyRevision();
        c.change(s);
        // Only a difference is asked for, not its amount, so a change may move the revision by
        // more than one.
        EXPECT_EQ(HierarchyRevision() != before, c.moves);
        // Empties the scene for the next case. Walking the roots also catches objects a case has
        // detached: after "made a root" there are three, parent, other and second.
        for (GameObject* root : AllRootObjects()) DestroyImmediate(root);
    }
}

}  // namespace
}  // namespace virel::engine
