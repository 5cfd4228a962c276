/*
 * Checks the object model through its public calls: loading scenes, finding objects,
 * single-instance components, transforms through parents, ids, layers and the playing flag. A
 * scene is registered as a function that creates its objects, and loading the scene runs that
 * function and raises SceneLoaded. Timing matters in many of the tests: a load asked for between
 * frames runs at once, while one asked for during a frame waits for its end. Objects given to
 * Destroy are likewise checked only after an Engine::Step.
 */
#include <gtest/gtest.h>

#include "platform/engine/Clone.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SingleInstance.h"
#include "tests/support/EngineTest.h"

namespace virel::engine {
namespace {

class Marker : public Component {
    VIREL_COMPONENT("Test.Marker")
};

// Claims the single place in Awake and records whether it came too late. It does nothing more
// about being a duplicate: Claim itself sees to it that the loser is destroyed.
class Solo : public Component {
    VIREL_COMPONENT("Test.Solo")
public:
    bool duplicate = false;

protected:
    void Awake() override { duplicate = !SingleInstance<Solo>::Claim(this); }
    // A duplicate gives up its claim here too when it is destroyed, and the first instance must
    // still hold the place afterwards.
    void OnDestroy() override { SingleInstance<Solo>::Release(this); }
};

class SceneTest : public testing::EngineTest {};

TEST_F(SceneTest, SingleLoadKeepsOnlySurvivorsAndRaisesLoaded) {
    SceneManager::Register("First", [](Scene&) { GameObject::Create("first-only"); });
    SceneManager::Register("Second", [](Scene&) { GameObject::Create("second-only")->AddComponent<Marker>(); });
    std::vector<std::string> loaded;
    SceneManager::SceneLoaded.Add([&](Scene& s, LoadSceneMode) { loaded.push_back(s.name); });

    ASSERT_TRUE(SceneManager::LoadScene("First"));
    auto* keeper = GameObject::Create("keeper");
    DontDestroyOnLoad(keeper);
    // A Ref tests as false once its object is destroyed, so it can still be asked after the next
    // load, when a plain pointer would dangle.
    Ref<GameObject> firstOnly = GameObject::Find("first-only");
    ASSERT_TRUE(firstOnly);

    ASSERT_TRUE(SceneManager::LoadScene("Second"));
    EXPECT_FALSE(firstOnly);
    EXPECT_EQ(GameObject::Find("keeper"), keeper);
    EXPECT_NE(GameObject::Find("second-only"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Second");
    EXPECT_EQ(loaded, (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(FindObjectsOfType<Marker>().size(), 1u);
}

TEST_F(SceneTest, LoadRequestedDuringAFrameHappensAtItsEnd) {
    SceneManager::Register("Next", [](Scene&) { GameObject::Create("next"); });
    // The posted action runs inside Step, so the load is requested in mid-frame and held back
    // until the frame's end.
    MainThread::Post([] { SceneManager::LoadScene("Next"); });
    Engine::Step();
    EXPECT_NE(GameObject::Find("next"), nullptr);

    SceneManager::Register("Extra", [](Scene&) { GameObject::Create("extra"); });
    // Additive keeps the objects of Next, and Next stays the active scene; the new objects belong
    // to Extra.
    ASSERT_TRUE(SceneManager::LoadScene("Extra", LoadSceneMode::Additive));
    EXPECT_NE(GameObject::Find("next"), nullptr);
    EXPECT_EQ(GameObject::Find("extra")->scene()->name, "Extra");
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Next");

    ScopedLogCapture log;
    EXPECT_FALSE(SceneManager::LoadScene("Missing"));
    EXPECT_TRUE(log->Contains("Scene 'Missing' couldn't be loaded"));
}

TEST_F(SceneTest, LookupRules) {
    auto* body = GameObject::Create("Body");
    auto* arm = GameObject::Create("Arm", &body->transform());
    auto* hand = GameObject::Create("Hand", &arm->transform());
    hand->AddComponent<Marker>();
    // Hand keeps its own active flag but counts as inactive while its parent is off.
    arm->SetActive(false);

    EXPECT_EQ(GameObject::Find("Hand"), nullptr) << "global find sees only active objects";
    EXPECT_EQ(body->transform().Find("Arm/Hand"), &hand->transform()) << "path find includes inactive ones";
    // A leading slash starts the path at a root object. The path is right, as the same call
    // succeeds below, but the inactive Arm keeps it from matching.
    EXPECT_EQ(GameObject::Find("/Body/Arm/Hand"), nullptr);
    EXPECT_EQ(body->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_NE(body->GetComponentInChildren<Marker>(true), nullptr);
    EXPECT_EQ(FindObjectsOfType<Marker>(true).size(), 1u);
    arm->SetActive(true);
    EXPECT_EQ(GameObject::Find("/Body/Arm/Hand"), hand);
    // The search upwards begins with the object itself, so it finds the marker on Hand.
    EXPECT_EQ(hand->GetComponentInParent<Marker>(), hand->GetComponent<Marker>());

    // Tags: the first active tagged object, whatever its name; copies keep the tag.
    EXPECT_EQ(body->tag(), UntaggedTag);
    hand->SetTag("Grip");
    arm->SetActive(false);
    EXPECT_EQ(GameObject::FindWithTag("Grip"), nullptr);
    arm->SetActive(true);
    EXPECT_EQ(GameObject::FindWithTag("Grip"), hand);
    GameObject* copy = Instantiate(hand);
    EXPECT_EQ(copy->tag(), "Grip");
    // Two objects now carry the tag; hiding hand leaves the copy as the match.
    hand->SetHiddenFromLookups(true);
    EXPECT_EQ(GameObject::FindWithTag("Grip"), copy);
    // Immediate, since no frame runs in this test to carry out a deferred Destroy.
    DestroyImmediate(copy);
    hand->SetHiddenFromLookups(false);

    auto* sibling = GameObject::Create("Leg", &body->transform());
    EXPECT_EQ(sibling->transform().GetSiblingIndex(), 1);
    // Arm goes from index 0 to 1, and Leg moves up to 0.
    arm->transform().SetAsLastSibling();
    EXPECT_EQ(arm->transform().GetSiblingIndex(), 1);
    EXPECT_EQ(body->transform().GetChild(0), &sibling->transform());

    ScopedLogCapture log;
    // Putting Body under its own descendant would make a cycle, so the call is refused with one
    // error and Body stays a root.
    body->transform().SetParent(&hand->transform());
    EXPECT_EQ(body->transform().parent(), nullptr);
    EXPECT_EQ(log->Messages(LogType::Error).size(), 1u);
}

TEST_F(SceneTest, SecondInstanceDestroysItselfAndEnsureInstanceCreatesAPersistentOne) {
    auto* first = GameObject::Create("a")->AddComponent<Solo>();
    auto* second = GameObject::Create("b")->AddComponent<Solo>();
    EXPECT_FALSE(first->duplicate);
    EXPECT_TRUE(second->duplicate);
    Ref<Solo> secondRef = second;
    // The duplicate lives until this frame, which is why its flag could still be read above.
    Engine::Step();
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(SingleInstance<Solo>::Instance(), first);

    Destroy(&first->gameObject());
    Engine::Step();
    EXPECT_EQ(SingleInstance<Solo>::Instance(), nullptr);
    Solo* created = SingleInstance<Solo>::EnsureInstance("Solo Runtime");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->gameObject().name(), "Solo Runtime");
    EXPECT_EQ(created->gameObject().scene()->name, "DontDestroyOnLoad");
    // An existing instance is returned as it is, and the name given here is not applied.
    EXPECT_EQ(SingleInstance<Solo>::EnsureInstance("other"), created);
}

}  // namespace
}  // namespace virel::engine

namespace virel::engine {
namespace {

TEST_F(SceneTest, WorldPositionComposesThroughParents) {
    auto* parent = GameObject::Create("p");
    parent->transform().localPosition = {10, 0, 0};
    parent->transform().localRotation = Quaternion::Euler(0, 90, 0);
    parent->transform().localScale = {2, 2, 2};
    auto* child = GameObject::Create("c", &parent->transform());
    child->transform().localPosition = {0, 0, 1};
    // A quarter turn about y takes +z to +x; the parent's scale doubles the offset.
    Vector3 p = child->transform().position();
    // The offset (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and added to the parent's
    // (10, 0, 0), so x is 12.
    EXPECT_NEAR(p.x, 12, 1e-4);
    EXPECT_NEAR(p.y, 0, 1e-4);
    EXPECT_NEAR(p.z, 0, 1e-4);
    child->transform().SetPosition({10, 4, 0});
    // World y 4 is divided by the parent's scale of 2; the turn about y leaves it alone.
    EXPECT_NEAR(child->transform().localPosition.y, 2, 1e-4);
    EXPECT_NEAR(child->transform().position().y, 4, 1e-4);
}

TEST_F(SceneTest, InstanceIdsAreUniqueAcrossObjectsAndComponents) {
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("a");
    auto* marker = a->AddComponent<Marker>();
    EXPECT_NE(a->GetInstanceID(), b->GetInstanceID());
    EXPECT_NE(a->GetInstanceID(), marker->GetInstanceID());
    EXPECT_NE(b->GetInstanceID(), marker->GetInstanceID());
    // Read before the Destroy, as b must not be used after the step. The next object gets a higher
    // id, so the destroyed one's id isn't handed out again to it.
    const int destroyedId = b->GetInstanceID();
    Destroy(b);
    Engine::Step();
    EXPECT_GT(GameObject::Create("c")->GetInstanceID(), destroyedId);
}

TEST_F(SceneTest, FindSkipsHiddenObjectsByNameAndByPath) {
    auto* root = GameObject::Create("Tools");
    auto* runner = GameObject::Create("Runner", &root->transform());
    runner->SetHiddenFromLookups(true);
    EXPECT_EQ(GameObject::Find("Runner"), nullptr);
    EXPECT_EQ(GameObject::Find("Tools/Runner"), nullptr);
    runner->SetHiddenFromLookups(false);
    EXPECT_EQ(GameObject::Find("Runner"), runner);
    EXPECT_EQ(GameObject::Find("Tools/Runner"), runner);
}

TEST_F(SceneTest, ALayerOutOfRangeIsRefusedAndTheObjectKeepsItsLayer) {
    auto* go = GameObject::Create("Panel");
    EXPECT_EQ(go->layer(), 0);
    go->SetLayer(UiLayer);
    EXPECT_EQ(go->layer(), 5);
    go->SetLayer(LayerCount - 1);
    EXPECT_EQ(go->layer(), 31);
    // The values lie just below, just above and far beyond the range 0 to 31. Each gets a new
    // capture, so a message from an earlier round can't satisfy the check.
    for (int refused : {-1, LayerCount, 1000}) {
        ScopedLogCapture log;
        go->SetLayer(refused);
        EXPECT_EQ(go->layer(), 31) << refused;
        EXPECT_TRUE(log->Contains("A layer must be from 0 to 31, not " + std::to_string(refused))) << refused;
    }
}

TEST_F(SceneTest, PlayingRunsFromTheFirstSceneUntilTheQuit) {
    SceneManager::Register("First", [](Scene&) {});
    // The fixture's setup alone does not count as playing; Start does, and QuitNow ends it without
    // a further step.
    EXPECT_FALSE(Application::IsPlaying());
    Engine::Start("First");
    EXPECT_TRUE(Application::IsPlaying());
    Engine::Step();
    EXPECT_TRUE(Application::IsPlaying());
    Engine::QuitNow();
    EXPECT_FALSE(Application::IsPlaying());
}

}  // namespace
}  // namespace virel::engine
