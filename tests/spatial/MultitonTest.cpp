/*
 * Checks how a Multiton subclass registers, hands out and drops its instances, using Beacon, which
 * counts its Init calls. Each test builds game objects on a freshly booted engine and reads the
 * outcome from Beacon::Instance(), the static list m_Instances and the captured log. Enabling,
 * disabling or destroying a beacon has to show in Instance() and Exists() without a frame being
 * stepped in between.
 */
#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "spatial/Multiton.h"
#include "tests/support/EngineTest.h"

namespace Kyt::Components::testing {
namespace {

using virel::engine::GameObject;

class Beacon : public Multiton<Beacon> {
    VIREL_COMPONENT("Test.Beacon")
public:
    int inits = 0;

protected:
    void Init() override { ++inits; }
};

// Asks for the beacon while waking, ahead of the beacon on the same object.
class EarlyCaller : public virel::engine::Component {
    VIREL_COMPONENT("Test.EarlyCaller")
public:
    Beacon* seen = nullptr;

protected:
    void Awake() override { seen = Beacon::Instance(); }
};

class MultitonTest : public virel::testing::EngineTest {
protected:
    virel::engine::ScopedLogCapture log;
};

TEST_F(MultitonTest, AnInstanceFoundBeforeItWokeIsInitialisedAndRegisteredOnce) {
    auto* object = GameObject::Create("Lighthouse");
    // Both components are added while the object is inactive, so EarlyCaller cannot wake before
    // the beacon exists. On an active object its lookup would run before there was a beacon to
    // find.
    object->SetActive(false);
    auto* caller = object->AddComponent<EarlyCaller>();
    auto* beacon = object->AddComponent<Beacon>();
    object->SetActive(true);
    EXPECT_EQ(caller->seen, beacon);
    EXPECT_EQ(beacon->inits, 1);
    EXPECT_EQ(Beacon::m_Instances().size(), 1u);
    EXPECT_EQ(log->CountContaining("[Test.Beacon] Awake"), 0u) << "found first, so its wake does nothing";
}

TEST_F(MultitonTest, TheFirstEnabledRegisteredInstanceIsHandedOut) {
    auto* a = GameObject::Create("A")->AddComponent<Beacon>();
    auto* b = GameObject::Create("B")->AddComponent<Beacon>();
    EXPECT_TRUE(log->Contains("[Test.Beacon] Awake\n[Scene] "));
    EXPECT_TRUE(log->Contains("\n[Path] /B"));
    EXPECT_EQ(Beacon::Instance(), a);
    a->SetEnabled(false);
    EXPECT_EQ(Beacon::Instance(), b);
    b->SetEnabled(false);
    EXPECT_EQ(Beacon::Instance(), nullptr) << "no scene search while some are registered";
    EXPECT_FALSE(Beacon::Exists());
    b->SetEnabled(true);
    EXPECT_TRUE(Beacon::Exists());
}

TEST_F(MultitonTest, DestroyedInstancesLeaveTheRegister) {
    auto* a = GameObject::Create("A")->AddComponent<Beacon>();
    virel::engine::DestroyImmediate(&a->gameObject());
    EXPECT_TRUE(log->Contains("<b>[Test.Beacon]</b> OnDestroy"));
    EXPECT_TRUE(Beacon::m_Instances().empty());
    EXPECT_EQ(Beacon::Instance(), nullptr);
    EXPECT_FALSE(Beacon::Exists());
    auto* b = GameObject::Create("B")->AddComponent<Beacon>();
    Beacon::m_Instances().clear();  // as after a quit: the live one is found again
    EXPECT_EQ(Beacon::Instance(), b);
    // One Init came from waking and one from being found again after the list was cleared, so an
    // Init override must bear running twice on one instance.
    EXPECT_EQ(b->inits, 2);
}

}  // namespace
}  // namespace Kyt::Components::testing
