// Response curves, the inverse point transform and the minimal particle system.
#include <gtest/gtest.h>

#include "platform/engine/Clone.h"
#include "platform/engine/Curve.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Particles.h"
#include "platform/engine/Random.h"
#include "tests/support/EngineTest.h"

namespace virel::engine {
namespace {

TEST(AnimationCurveTest, HermiteBetweenKeysAndEndValuesHeldOutside) {
    // The arguments are start time, start value, end time and end value: the line falls from 1 to
    // 0, so time 0.25 gives 0.75. Before the first key and after the last, the nearest key's value
    // is held.
    const AnimationCurve line = AnimationCurve::Linear(0, 1, 1, 0);
    EXPECT_FLOAT_EQ(line.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(line.Evaluate(0.25f), 0.75f);
    EXPECT_FLOAT_EQ(line.Evaluate(-1), 1);
    EXPECT_FLOAT_EQ(line.Evaluate(3), 0);
    // Flat tangents make an ease: the midpoint is still halfway, a quarter is not.
    const AnimationCurve ease({{0, 0, 0, 0}, {2, 1, 0, 0}});
    EXPECT_FLOAT_EQ(ease.Evaluate(1), 0.5f);
    // A quarter of the way s is 0.25, and 3*s*s - 2*s*s*s = 0.1875 - 0.03125 = 0.15625.
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.15625f);
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.3f), 0);
    // Keys given out of order are sorted.
    EXPECT_FLOAT_EQ(AnimationCurve({{1, 0, -1, -1}, {0, 1, -1, -1}}).Evaluate(0.75f), 0.25f);
}

class SceneMathTest : public testing::EngineTest {};

TEST_F(SceneMathTest, InverseTransformPointUndoesTransformPointThroughParents) {
    auto* parent = GameObject::Create("Parent");
    parent->transform().localPosition = {1, 2, 3};
    parent->transform().localRotation = Quaternion::Euler(0, 90, 0);
    parent->transform().localScale = {2, 2, 2};
    auto* child = GameObject::Create("Child", &parent->transform());
    child->transform().localPosition = {0.5f, 0, 0};
    child->transform().localRotation = Quaternion::Euler(30, 0, 10);
    child->transform().localScale = {1, 3, 1};
    const Vector3 local{0.3f, -0.2f, 0.7f};
    const Vector3 world = child->transform().TransformPoint(local);
    EXPECT_EQ(child->transform().InverseTransformPoint(world), local);
    // With a y scale of 0 the transform can't be undone on that axis, and a plain division would
    // give infinity or NaN.
    child->transform().localScale = {1, 0, 1};
    EXPECT_EQ(child->transform().InverseTransformPoint(world).y, 0.0f) << "a flat axis maps to 0";
}

TEST_F(SceneMathTest, InstantiateAtAWorldPlacementMakesARootCopy) {
    auto* holder = GameObject::Create("Holder");
    holder->transform().localPosition = {5, 5, 5};
    auto* marker = GameObject::Create("Marker", &holder->transform());
    marker->transform().localRotation = Quaternion::Euler(0, 45, 0);
    // The marker stands under a parent offset by 5 and is turned by 45 degrees. The given position
    // and rotation replace both rather than add to them.
    auto* copy = Instantiate(marker, Vector3{1, 2, 3}, Quaternion::identity);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().parent(), nullptr);
    EXPECT_EQ(copy->transform().position(), (Vector3{1, 2, 3}));
    EXPECT_EQ(copy->transform().rotation(), Quaternion::identity);
}

TEST_F(SceneMathTest, ParticlesEmitMoveExpireAndSnapshotIntoABuffer) {
    Random::InitState(7);
    auto* object = GameObject::Create("Fire");
    auto* system = object->AddComponent<ParticleSystem>();
    // At 10 a second and a life of 1 second about ten particles would be alive, so this limit is
    // what holds the later count at 5.
    system->maxParticles = 5;
    system->rateOverTime = 10;
    system->startLifetime = 1;
    system->startVelocity = {0, 1, 0};
    Engine::RunFor(0.45, 0.05);
    // 0.45 s at 10 a second makes 4.5 particles; the range leaves room for how the fraction and
    // the first emission are counted.
    const int live = system->particleCount();
    EXPECT_GE(live, 3);
    EXPECT_LE(live, 5);
    std::vector<Particle> buffer(2);
    EXPECT_EQ(system->GetParticles(buffer), 2) << "only as many as fit";
    // Both rise at 1 unit a second, so height shows age, and the snapshot lists the older one
    // first.
    EXPECT_GT(buffer[0].position.y, buffer[1].position.y) << "the older particle rose further";
    Engine::RunFor(2, 0.05);
    EXPECT_EQ(system->particleCount(), 5) << "capped at the maximum";
    system->rateOverTime = 0;
    // 1.1 s is longer than the life of 1 s, so even a particle born just before the rate went to 0
    // is gone.
    Engine::RunFor(1.1, 0.05);
    EXPECT_EQ(system->particleCount(), 0) << "every particle expired";
    // Seven are handed in and five kept: the limit applies to particles set from outside as well.
    const std::vector<Particle> set(7, Particle{{1, 1, 1}, {}, 10});
    system->SetParticles(set);
    EXPECT_EQ(system->particleCount(), 5);
}

}  // namespace
}  // namespace virel::engine
