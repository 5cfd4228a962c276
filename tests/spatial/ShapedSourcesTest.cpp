/*
 * Checks how strongly the sphere, box and cone sources reach the listener for a given offset,
 * shape and transform, and what their validation logs. Most tests go through FirstTick, which puts
 * a source at an offset from the listening point, configures it, steps the engine and returns the
 * intensity handed over, or -1 for none. No device is connected, so commands stay in the
 * listener's static list, where they can be read.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/spatial/SpatialTestSupport.h"

namespace Kyt::Components::testing {
namespace {

using virel::engine::AnimationCurve;
using virel::engine::LogType;
using virel::engine::Quaternion;

class ShapedSourcesTest : public SpatialTest {};

TEST_F(ShapedSourcesTest, SphereFallsOffBetweenItsRadii) {
    struct Case {
        float distance, inner, outer;
        int expected;
    };
    // With 127 at the core, 0.2 is halfway from 0.1 to 0.3 and gives 63. At 0.3 the falloff has
    // reached zero and nothing is handed over. Equal radii leave no band to fade across, so 0.19
    // gets the full value and 0.21 nothing.
    for (const Case c : {Case{0.05f, 0.1f, 0.3f, 127}, Case{0.2f, 0.1f, 0.3f, 63}, Case{0.3f, 0.1f, 0.3f, -1},
                         Case{0.5f, 0.1f, 0.3f, -1}, Case{0.19f, 0.2f, 0.2f, 127}, Case{0.21f, 0.2f, 0.2f, -1}}) {
        SCOPED_TRACE(::testing::Message() << c.distance << " " << c.inner << "/" << c.outer);
        EXPECT_EQ(FirstTick<OdorantSphere>({c.distance, 0, 0},
                                           [&](OdorantSphere& s) {
                                               s._innerRadius = c.inner;
                                               s._outerRadius = c.outer;
                                           }),
                  c.expected);
    }
}

TEST_F(ShapedSourcesTest, SphereRadiusWrittenThroughItsPropertyChangesTheReach) {
    AddListener();
    auto* sphere = AddSource<OdorantSphere>("Sphere", "Rose", P() + Vector3{0.5f, 0, 0});
    Step(2);
    // Half a metre is beyond the default reach, so the two steps must leave the list empty;
    // otherwise the later command would prove nothing about the setters.
    EXPECT_TRUE(OlfactoryEpithelium::_odorantCommands.empty());
    // The outer radius grows first, which keeps it above the inner one throughout. Afterwards 0.5
    // lies within the inner 0.6, hence the full 127.
    sphere->SetOuterRadius(1);
    sphere->SetInnerRadius(0.6f);
    Run(1.0);
    ASSERT_EQ(OlfactoryEpithelium::_odorantCommands.size(), 1u);
    EXPECT_EQ(OlfactoryEpithelium::_odorantCommands[0]->Intensity, 127);
}

TEST_F(ShapedSourcesTest, BoxCoreAndFalloffRoundHalvesToEven) {
    struct Case {
        float intensity, ratio, x;
        int expected;
    };
    // Ratio 0.5 of a 2 m box: the core's face at 0.5, the box's at 1; 0.75 is halfway. At the face
    // the falloff reaches 0, which is not handed over; with the full core the face is inside.
    for (const Case c : {Case{0.5f, 0.5f, 0.75f, 64}, Case{125.0f / 255, 0.5f, 0.75f, 62}, Case{0.5f, 0.5f, 0.2f, 127},
                         Case{0.5f, 0.5f, 1.0f, -1}, Case{0.5f, 1, 1.0f, 127}, Case{0.5f, 1, 1.01f, -1}}) {
        SCOPED_TRACE(::testing::Message() << c.ratio << " at " << c.x);
        EXPECT_EQ(FirstTick<OdorantBox>({c.x, 0, 0},
                                        [&](OdorantBox& b) {
                                            b._intensity = c.intensity;
                                            b._innerSizeRatio = c.ratio;
                                            // Without a curve the falloff is a straight line,
                                            // which is what makes the halfway point worth exactly
                                            // half.
                                            b._falloffCurve.reset();
                                        }),
                  c.expected);
    }
}

TEST_F(ShapedSourcesTest, BoxWorldModeIgnoresRotationLocalModeFollowsRotationAndScale) {
    // A 2 x 0.2 x 2 slab turned 90 degrees about z: in local mode it stands upright.
    auto configure = [](bool local) {
        // The flag is captured by value because the returned lambda runs after configure has
        // returned, when the parameter no longer exists.
        return [local](OdorantBox& b) {
            b._boxSize = {2, 0.2f, 2};
            b._useTransformRotation = local;
            b.transform().localRotation = Quaternion::Euler(0, 0, 90);
        };
    };
    // The slab's half sizes are 1, 0.1 and 1. Unrotated, 0.8 is outside along y and inside along
    // x; turned by 90 degrees the two swap, so each mode must fail exactly where the other
    // succeeds.
    EXPECT_EQ(FirstTick<OdorantBox>({0, 0.8f, 0}, configure(false)), -1);
    EXPECT_EQ(FirstTick<OdorantBox>({0, 0.8f, 0}, configure(true)), 127);
    EXPECT_EQ(FirstTick<OdorantBox>({0.8f, 0, 0}, configure(false)), 127);
    EXPECT_EQ(FirstTick<OdorantBox>({0.8f, 0, 0}, configure(true)), -1);
    // Scale: world mode scales the size by the local scale, local mode through the transform.
    for (bool local : {false, true}) {
        // The default box reaches 1 m from its centre along x. Only a scale of 2 carries that to 2
        // m and takes in the point at 1.8.
        EXPECT_EQ(FirstTick<OdorantBox>({1.8f, 0, 0},
                                        [local](OdorantBox& b) {
                                            b._useTransformRotation = local;
                                            b.transform().localScale = {2, 1, 1};
                                        }),
                  127)
            << local;
    }
}

TEST_F(ShapedSourcesTest, ConeFollowsItsAxisAndAngles) {
    struct Case {
        float angle;
        int expected;
    };
    // On the axis 0.1 from the apex gives 63, about half the full 127, and 45 degrees off it
    // halves again to 31.
    for (const Case c : {Case{0, 63}, Case{45, 31}, Case{70, -1}}) {  // a zero byte is not handed over
        SCOPED_TRACE(c.angle);
        const float rad = c.angle * virel::engine::Mathf::Deg2Rad;
        // The apex below P, so P lies 0.1 away at the given angle off the up axis.
        const Vector3 apexFromP{-0.1f * std::sin(rad), -0.1f * std::cos(rad), 0};
        // At 45 degrees the apex sits at about (-0.071, -0.071, 0) from P, so the distance stays
        // 0.1 and only the angle varies between the cases.
        EXPECT_EQ(FirstTick<OdorantCone>(apexFromP, [](OdorantCone&) {}), c.expected);
    }
    // Turned upside down, the plume points away from P.
    EXPECT_EQ(FirstTick<OdorantCone>({0, -0.1f, 0},
                                     [](OdorantCone& c) { c.transform().localRotation = Quaternion::Euler(180, 0, 0); }),
              -1);
    // Straight up the axis, but beyond the length of the plume.
    EXPECT_EQ(FirstTick<OdorantCone>({0, -0.21f, 0}, [](OdorantCone&) {}), -1);
}

TEST_F(ShapedSourcesTest, ConeClampsACurveAboveOneInsteadOfWrapping) {
    // Full intensity times 1.2 is 306, which would wrap to 50 in a byte. The flat curve makes the
    // factor the same wherever it is sampled.
    EXPECT_EQ(FirstTick<OdorantCone>({0, -0.1f, 0},
                                     [](OdorantCone& c) {
                                         c._intensity = 1;
                                         c._radialScalar = AnimationCurve::Linear(0, 1.2f, 1, 1.2f);
                                     }),
              255);
}

TEST_F(ShapedSourcesTest, ValidationNamesTheObjectByItsAncestors) {
    AddListener();
    auto* world = GameObject::Create("World");
    auto* room = GameObject::Create("Room", &world->transform());
    struct Case {
        std::function<void(GameObject&)> add;
        std::vector<std::string> warnings;
    };
    // One bad value can break two rules: an outer radius of 0 is neither above zero nor above the
    // inner 0.1. In the second case equal radii raise no warning, in line with the hard edge they
    // give a sphere.
    const std::vector<Case> cases{
        {[](GameObject& o) { o.AddComponent<OdorantSphere>()->_outerRadius = 0; },
         {"An Odorant Configuration must be referenced.", "The outer radius must be greater than zero.",
          "The outer radius (0) must be greater than inner radius (0.1)."}},
        {[](GameObject& o) {
             auto* s = o.AddComponent<OdorantSphere>();
             s->odorAsset = Asset("Rose");
             s->_intensity = 0;
             s->_innerRadius = s->_outerRadius;
         },
         {"Maximum threshold must be greater than zero."}},
        {[](GameObject& o) {
             auto* b = o.AddComponent<OdorantBox>();
             b->odorAsset = Asset("Rose");
             b->_boxSize = {};
         },
         {"Collision box must be greater than zero."}},
        {[](GameObject& o) {
             auto* c = o.AddComponent<OdorantCone>();
             c->odorAsset = Asset("Rose");
             c->_outerDiffusionAngle = 0;
             c->_odorantVector = {};
         },
         {"The outer diffusion angle must be greater than zero.",
          "The outer diffusion angle must be greater than the inner diffusion angle.",
          "The odorant vector must be greater than zero."}},
    };
    for (const auto& c : cases) {
        auto* lamp = GameObject::Create("Lamp", &room->transform());
        log->Clear();
        // The fields are set after AddComponent but before the step, so validation has to run late
        // enough to see these values and not the defaults.
        c.add(*lamp);
        Step();
        std::vector<std::string> expected;
        for (const auto& w : c.warnings) expected.push_back("<b>[Kyt]</b> World -> Room -> Lamp: " + w);
        // Comparing the whole list fixes the order of the warnings and fails on any extra one.
        EXPECT_EQ(log->Messages(LogType::Warning), expected);
        virel::engine::DestroyImmediate(lamp);
    }
}

}  // namespace
}  // namespace Kyt::Components::testing
