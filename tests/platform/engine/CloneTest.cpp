// Instantiate: what a copy keeps of its original and what starts afresh, the children-changed
// notice, and the seedable random source.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/engine/Clone.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Event.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "tests/support/EngineTest.h"

namespace virel::engine {
namespace {

// Journal of Awake and OnEnable calls, in order, shared by all probes. SetUp empties it, and a
// test clears it again after building its originals.
std::vector<std::string> g_calls;

// Settings, a reference to a part of its subtree, one to something outside, an event and
// run-time state that must not survive the copy.
class Probe final : public Component {
    VIREL_COMPONENT("Test.Probe")
    VIREL_CLONEABLE(Probe)
public:
    int setting = 0;
    Ref<GameObject> part;
    Ref<GameObject> outside;
    Component* partComponent = nullptr;
    Event<> changed;
    bool hooked = false;
    int childrenChanges = 0;

protected:
    // Runs on the copy before its Awake. Remap turns a reference into the copied tree into one to
    // the matching copy and leaves a reference to something outside unchanged. The run-time fields
    // came over with the rest and are reset here, so that Awake can set hooked afresh.
    void OnCloned(const CloneMap& map) override {
        map.Remap(part);
        map.Remap(outside);
        // A plain pointer needs this as much as a Ref does; without it the copy would go on
        // pointing at the original's component.
        map.Remap(partComponent);
        hooked = false;
        childrenChanges = 0;
    }
    void Awake() override {
        g_calls.push_back("awake " + gameObject().name() + " part=" + (part ? part->name() : "none"));
        hooked = true;
    }
    void OnEnable() override { g_calls.push_back("enable " + gameObject().name()); }
    void OnTransformChildrenChanged() override { ++childrenChanges; }
};

// Not copyable: left off the copies.
class Opaque final : public Component {
    VIREL_COMPONENT("Test.Opaque")
};

// Derives from a copyable type without saying so itself.
class Base : public Component {
    VIREL_COMPONENT("Test.Base")
    VIREL_CLONEABLE(Base)
};
class Derived final : public Base {
    VIREL_COMPONENT("Test.Derived")
};

class CloneTest : public virel::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_calls.clear();
    }
};

TEST_F(CloneTest, ACopyKeepsTheTreeAndSettingsAndPointsInnerReferencesAtTheCopies) {
    GameObject* outside = GameObject::Create("Outside");
    GameObject* card = GameObject::Create("Card");
    GameObject* button = GameObject::Create("Button", &card->transform());
    GameObject* icon = GameObject::Create("Icon", &button->transform());
    // Inactive before its probe is added, so that probe has not woken when the copy is made.
    icon->SetActive(false);
    button->transform().localPosition = {3, 4, 0};
    button->transform().localScale = {2, 2, 1};
    button->SetLayer(UiLayer);
    auto* probe = card->AddComponent<Probe>();
    probe->setting = 7;
    probe->part = icon;
    probe->outside = outside;
    auto* iconProbe = icon->AddComponent<Probe>();
    probe->partComponent = iconProbe;
    iconProbe->SetEnabled(false);
    int raised = 0;
    probe->changed.Add([&] { ++raised; });
    GameObject* list = GameObject::Create("List");
    // Drops the lines of the originals, so what follows in the journal comes from the copy alone.
    g_calls.clear();

    // The copy starts from the probe's object, takes the whole subtree along, and the returned
    // pointer is the copied root's probe.
    Probe* copy = Instantiate(probe, &list->transform());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, probe);
    GameObject& root = copy->gameObject();
    EXPECT_EQ(root.name(), "Card");
    EXPECT_EQ(root.transform().parent(), &list->transform());
    ASSERT_EQ(root.transform().childCount(), 1);
    GameObject& buttonCopy = root.transform().GetChild(0)->gameObject();
    EXPECT_EQ(buttonCopy.name(), "Button");
    EXPECT_EQ(buttonCopy.transform().localPosition, Vector3(3, 4, 0));
    EXPECT_EQ(buttonCopy.transform().localScale, Vector3(2, 2, 1));
    EXPECT_EQ(buttonCopy.layer(), UiLayer);
    // Layers are copied object by object: the button's does not spread to its parent.
    EXPECT_EQ(root.layer(), 0);
    GameObject& iconCopy = buttonCopy.transform().GetChild(0)->gameObject();
    EXPECT_FALSE(iconCopy.activeSelf());

    EXPECT_EQ(copy->setting, 7);
    EXPECT_EQ(copy->part.Get(), &iconCopy);
    EXPECT_EQ(copy->outside.Get(), outside);
    EXPECT_EQ(copy->partComponent, iconCopy.GetComponent<Probe>());
    EXPECT_FALSE(iconCopy.GetComponent<Probe>()->enabled());
    EXPECT_NE(copy->GetInstanceID(), probe->GetInstanceID());

    // Listeners stay with the original; the copy's event starts empty.
    EXPECT_TRUE(copy->changed.Empty());
    copy->changed.Raise();
    EXPECT_EQ(raised, 0);
    probe->changed.Raise();
    EXPECT_EQ(raised, 1);

    // The copy woke as a new object, its references already pointing at its own parts; the
    // inactive icon's probe waits as on any inactive object.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"awake Card part=Icon", "enable Card"}));
    iconCopy.SetActive(true);
    // The last entry is the awake line, with no enable after it, because the copied probe is
    // disabled. It has no part of its own, hence "none".
    EXPECT_EQ(g_calls.back(), "awake Icon part=none");

    // Destroying the original leaves the copy whole.
    DestroyImmediate(card);
    EXPECT_EQ(copy->part.Get(), &iconCopy);
}

TEST_F(CloneTest, ACopyNeverInheritsAPendingDestroyOrRunTimeState) {
    GameObject* card = GameObject::Create("Card");
    auto* probe = card->AddComponent<Probe>();
    Engine::Step();
    // Adding the child after the probe is in place raises its count to 1, a value the copy must
    // not take over.
    GameObject::Create("Child", &card->transform());
    EXPECT_EQ(probe->childrenChanges, 1);
    Destroy(card);
    // Copied while the original is still waiting to be destroyed. If the copy took over that
    // request, the next frame would remove both and Find would return null.
    GameObject* copy = Instantiate(card);
    Engine::Step();
    EXPECT_EQ(GameObject::Find("Card"), copy);
    auto* copied = copy->GetComponent<Probe>();
    ASSERT_NE(copied, nullptr);
    // Still zero although the copy arrived with a child: being built with children does not count
    // as a change.
    EXPECT_EQ(copied->childrenChanges, 0);
    EXPECT_TRUE(copied->hooked);  // set again by its own Awake
    EXPECT_EQ(copy->transform().childCount(), 1);
}

TEST_F(CloneTest, ComponentsThatCannotCopyThemselvesAreLeftOffWithOneWarningPerType) {
    ScopedLogCapture log;
    GameObject* original = GameObject::Create("Thing");
    original->AddComponent<Opaque>();
    original->AddComponent<Derived>();
    original->AddComponent<Probe>();
    GameObject* first = Instantiate(original);
    // The second copy meets the same uncopyable types again, yet the counts below stay at one
    // each.
    GameObject* second = Instantiate(original);
    for (GameObject* copy : {first, second}) {
        EXPECT_EQ(copy->GetComponent<Opaque>(), nullptr);
        EXPECT_EQ(copy->GetComponent<Base>(), nullptr);  // not copied as its base either
        EXPECT_NE(copy->GetComponent<Probe>(), nullptr);
    }
    EXPECT_EQ(log->CountContaining("Test.Opaque cannot be copied"), 1u);
    EXPECT_EQ(log->CountContaining("Test.Derived cannot be copied"), 1u);
    // The cast gives the template a type to work with, which a bare nullptr would not.
    EXPECT_EQ(Instantiate(static_cast<GameObject*>(nullptr)), nullptr);
    EXPECT_TRUE(log->Contains("Instantiate: the object to copy is null."));
}

TEST_F(CloneTest, TheParentHearsOfChildrenAddedRemovedAndMovedAway) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    auto* pa = a->AddComponent<Probe>();
    auto* pb = b->AddComponent<Probe>();
    GameObject* child = GameObject::Create("Child", &a->transform());
    EXPECT_EQ(pa->childrenChanges, 1);
    // A move notifies both sides: the old parent goes from 1 to 2, the new one from 0 to 1.
    child->transform().SetParent(&b->transform());
    EXPECT_EQ(pa->childrenChanges, 2);
    EXPECT_EQ(pb->childrenChanges, 1);
    // A copy placed directly under a parent counts as an added child, just like a created one.
    Instantiate(child, &a->transform());
    EXPECT_EQ(pa->childrenChanges, 3);
    Destroy(child);
    EXPECT_EQ(pb->childrenChanges, 1);  // at the end of the frame
    Engine::Step();
    EXPECT_EQ(pb->childrenChanges, 2);
    // The old pointer's object was destroyed in the frame above, so the variable is pointed at the
    // copy, now the only child of A.
    child = a->transform().GetChild(0) ? &a->transform().GetChild(0)->gameObject() : nullptr;
    ASSERT_NE(child, nullptr);
    child->transform().SetSiblingIndex(0);
    EXPECT_EQ(pa->childrenChanges, 3);  // reordering is no change of children
    DestroyImmediate(a);               // a parent going away is not told about its own children
}

TEST(RandomTest, ASeedRepeatsItsSequenceAndRangesHoldTheirBounds) {
    auto draw = [] {
        std::vector<int> values;
        for (int i = 0; i < 50; ++i) values.push_back(Random::Range(0, 5));
        return values;
    };
    // The generator's state is shared, so the seed is set right before each sequence that is to be
    // compared.
    Random::InitState(1234);
    const auto first = draw();
    Random::InitState(1234);
    EXPECT_EQ(draw(), first);
    Random::InitState(99);
    EXPECT_NE(draw(), first);

    std::set<int> seen(first.begin(), first.end());
    // Whole-number ranges leave out the upper bound: Range(0, 5) gives 0 to 4.
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(Random::Range(3, 3), 3);
    // With equal or reversed bounds the first argument comes back, and Range(-2, -1) has only -2
    // to give.
    EXPECT_EQ(Random::Range(5, 2), 5);
    EXPECT_EQ(Random::Range(-2, -1), -2);
    for (int i = 0; i < 200; ++i) {
        // Fractional ranges accept their bounds in either order, and both ends may occur.
        const float f = Random::Range(2.0f, -1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 2.0f);
        const float v = Random::Value();
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
    }
}

}  // namespace
}  // namespace virel::engine
