/*
 * Checks how bursts and particle systems turn into odorant intensities at a listener placed by the
 * fixture. With no link connected, handed-over commands stay in the listener's class-wide list,
 * and a helper steps the engine frame by frame and moves them into a plain list of integers. Tests
 * place sources relative to the listening point P() and compare that list. Sources are destroyed
 * between rounds of a loop, since a leftover one would add to the next round's list.
 */
#include <gtest/gtest.h>

#include "platform/engine/Particles.h"
#include "spatial/sources/OdorantBurst.h"
#include "spatial/sources/OdorantParticleSystem.h"
#include "tests/spatial/SpatialTestSupport.h"

namespace Kyt::Components::testing {
namespace {

using virel::engine::LogType;
using virel::engine::Particle;
using virel::engine::ParticleSystem;
using virel::engine::ParticleSystemSimulationSpace;

class BurstAndParticlesTest : public SpatialTest {
protected:
    // The intensities handed over, frame by frame, for that long (no link: the list keeps them).
    static std::vector<int> Collect(double seconds) {
        std::vector<int> seen;
        // The cast drops any fraction, so the run covers whole frames and never exceeds the
        // requested time.
        const int frames = static_cast<int>(seconds / kFrame);
        for (int i = 0; i < frames; ++i) {
            Step();
            for (const auto& command : OlfactoryEpithelium::_odorantCommands) seen.push_back(command->Intensity);
            // Emptied after each frame. Otherwise a waiting command would be counted again on the
            // following frames.
            OlfactoryEpithelium::_odorantCommands.clear();
        }
        return seen;
    }
};

TEST_F(BurstAndParticlesTest, ABurstFadesOverThreeTicksAndReachesAFarListenerLater) {
    AddListener();
    auto* near = AddSource<OdorantBurst>("Bell", "Lavender", P() + Vector3{0.5f, 0, 0});
    Step();
    near->Burst();
    const auto seen = Collect(4);
    // Four seconds leave room for a further tick, so a count of three also shows that the burst
    // has ended.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], 127);
    EXPECT_EQ(seen[1], 68);
    EXPECT_GE(seen[2], 1);
    EXPECT_LE(seen[2], 9);

    auto* far = AddSource<OdorantBurst>("Far Bell", "Lavender", P() + Vector3{15, 0, 0});
    Step();
    far->Burst();
    const auto farSeen = Collect(4);
    // The near bell is still in the scene, but its burst is over and adds nothing here.
    ASSERT_EQ(farSeen.size(), 2u) << "outside the shell on the first tick";
    EXPECT_NEAR(farSeen[0], 18, 1);
    EXPECT_NEAR(farSeen[1], 5, 1);
}

TEST_F(BurstAndParticlesTest, OverlappingBurstsShareTheCommandAndMarkersFollowTheShell) {
    AddListener();
    auto* marker = GameObject::Create("Marker");
    auto* burst = AddSource<OdorantBurst>("Bell", "Lavender", P());
    burst->_debugRadius = marker;
    Step();
    burst->Burst();
    Run(0.1);
    // Counts root objects by name, so it relies on marker copies being roots and keeping the
    // template's name.
    auto markers = [] {
        int n = 0;
        for (auto* root : virel::engine::AllRootObjects()) n += root->name() == "Marker" ? 1 : 0;
        return n;
    };
    EXPECT_EQ(markers(), 3) << "the template and one core and one shell copy";
    // Fired 0.1 s after the first, which is then still fading.
    burst->Burst();
    const auto seen = Collect(4);
    // A single burst close by gave three commands in the test above, so five or more needs both.
    EXPECT_GE(seen.size(), 5u) << "both bursts hand over";
    EXPECT_EQ(markers(), 1) << "finished bursts take their markers";
}

TEST_F(BurstAndParticlesTest, AFollowingBurstMovesItsReleasePointWithTheObject) {
    AddListener();
    for (bool follow : {false, true}) {
        SCOPED_TRACE(follow);
        auto* burst = AddSource<OdorantBurst>("Bell", "Lavender", P());
        burst->_parentTransform = follow;
        Step();
        burst->Burst();
        Step();
        // Moved after the burst has had one frame, so the first tick uses the old place and the
        // second depends on whether the release point follows.
        burst->transform().localPosition = P() + Vector3{15, 0, 0};
        // Long enough for the second tick but not for a third. The first command is included, as
        // it has been waiting in the list since the step above.
        const auto seen = Collect(1.5);
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0], 127);
        if (follow)
            EXPECT_NEAR(seen[1], 18, 1) << "15 away, in the shell";
        else
            EXPECT_EQ(seen[1], 68);
        // This burst has not finished fading, so it must go before the next round.
        virel::engine::DestroyImmediate(&burst->gameObject());
    }
}

class ParticleSourceTest : public BurstAndParticlesTest {
protected:
    // A particle source whose particles are set directly (no emitter).
    OdorantParticleSystem* AddCampfire(Vector3 position, ParticleSystemSimulationSpace space,
                                       std::vector<Vector3> particles) {
        auto* object = GameObject::Create("Campfire");
        object->transform().localPosition = position;
        auto* system = object->AddComponent<ParticleSystem>();
        system->simulationSpace = space;
        std::vector<Particle> live;
        for (auto p : particles) live.push_back({p, {}, 100});
        // Filled before the odorant source is added, so the source finds its particles in place
        // from the start.
        system->SetParticles(live);
        auto* source = object->AddComponent<OdorantParticleSystem>();
        source->odorAsset = Asset("Cedar");
        return source;
    }
};

TEST_F(ParticleSourceTest, TheNearestParticleWithinReachDecides) {
    struct Case {
        std::vector<Vector3> particles;
        std::vector<int> expected;
    };
    const Vector3 p = P();
    // The nearest particle comes second in the first two cases, so taking the first in the list
    // would fail: 0.05 away gives 127 and 0.2 away gives 63. In the third case the nearest is 0.3
    // away and already out of reach.
    const std::vector<Case> cases{
        {{p + Vector3{0.2f, 0, 0}, p + Vector3{0, 0.05f, 0}}, {127}},
        {{p + Vector3{0.5f, 0, 0}, p + Vector3{0, -0.2f, 0}}, {63}},
        {{p + Vector3{0.3f, 0, 0}, p + Vector3{3, 0, 0}}, {}},
        {{}, {}},
    };
    AddListener();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.particles.size());
        auto* source = AddCampfire({}, ParticleSystemSimulationSpace::World, c.particles);
        // The first tick comes before any snapshot; the second works on the one taken just before it.
        EXPECT_EQ(Collect(1.5), c.expected);
        virel::engine::DestroyImmediate(&source->gameObject());
    }
}

TEST_F(ParticleSourceTest, LocalSimulationSpaceGoesThroughTheObjectsTransform) {
    AddListener();
    for (auto space : {ParticleSystemSimulationSpace::Local, ParticleSystemSimulationSpace::World}) {
        auto* source = AddCampfire(P() + Vector3{10, 0, 0}, space, {{-10, 0, 0}});
        // In local space the particle's -10 is added to the object at P() + 10 and lands on the
        // listener. In world space the same -10 is a scene position, out of reach.
        EXPECT_EQ(Collect(1.5), space == ParticleSystemSimulationSpace::Local ? std::vector<int>{127} : std::vector<int>{});
        virel::engine::DestroyImmediate(&source->gameObject());
    }
}

TEST_F(ParticleSourceTest, EqualRadiiWarnForTheParticleSourceOnly) {
    auto* world = GameObject::Create("World");
    // The parent chain matters, because the warnings name the object by its full path.
    auto* room = GameObject::Create("Room", &world->transform());
    auto* lamp = GameObject::Create("Lamp", &room->transform());
    lamp->AddComponent<ParticleSystem>();
    auto* source = lamp->AddComponent<OdorantParticleSystem>();
    source->odorAsset = Asset("Cedar");
    // Zero for both breaks two rules at once, a positive outer radius and an outer radius above
    // the inner, so two warnings follow in that order.
    source->_innerRadius = source->_outerRadius = 0;
    Step();
    EXPECT_EQ(log->Messages(LogType::Warning),
              (std::vector<std::string>{"<b>[Kyt]</b> World -> Room -> Lamp: The outer radius must be greater than zero.",
                                        "<b>[Kyt]</b> World -> Room -> Lamp: The outer radius (0) must be greater than "
                                        "inner radius (0)."}));
}

}  // namespace
}  // namespace Kyt::Components::testing
