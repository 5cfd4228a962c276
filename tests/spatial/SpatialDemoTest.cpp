/*
 * Loads the demo scene, connects the simulated device, lets 15 seconds pass and judges the sources
 * by the odor frames the device received. Intensities are gathered per odor across all frames,
 * then each frame is checked on its own for which sources travelled together.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform/engine/Scene.h"
#include "spatial/demo/SpatialDemo.h"
#include "tests/spatial/SpatialTestSupport.h"

namespace Kyt::Components::testing {
namespace {

class SpatialDemoTest : public SpatialTest {};

TEST_F(SpatialDemoTest, TheStaticSourcesShareOdorFramesAndTheFarAndBrokenOnesNeverSend) {
    // The scene is loaded by name, so it has to be registered first.
    RegisterSpatialDemoScene();
    virel::engine::SceneManager::LoadScene("SpatialDemo", virel::engine::LoadSceneMode::Additive);
    Step(2);
    ASSERT_NE(OlfactoryEpithelium::Instance, nullptr);
    EXPECT_EQ(OlfactoryEpithelium::Instance->Position(), P());
    EXPECT_TRUE(log->Contains(
        "<b>[Kyt]</b> Spatial Demo -> Broken Sphere: The outer radius must be greater than zero."));
    ConnectReady();
    Run(15);
    const auto frames = OdorFrames();
    ASSERT_FALSE(frames.empty());
    std::map<std::string, std::set<int>> seen;
    for (const auto& frame : frames) {
        EXPECT_LE(frame.size(), 8u);
        for (const auto& packet : frame) seen[packet.odor].insert(packet.intensity);
    }
    // A set with a single value means the intensity never changed during the run.
    EXPECT_EQ(seen["Rose"], std::set<int>{63});
    EXPECT_EQ(seen["Pine"], std::set<int>{51});
    EXPECT_EQ(seen["Mint"], std::set<int>{31});
    // Asked with contains, since indexing the map would insert the missing odor.
    EXPECT_FALSE(seen.contains("Smoke"));
    EXPECT_FALSE(seen.contains("Coffee"));
    EXPECT_FALSE(seen.contains("Cedar")) << "the campfire's particles stay out of reach";
    // The three static sources tick in one frame, so every frame carrying one carries all three.
    for (const auto& frame : frames) {
        int statics = 0;
        for (const auto& packet : frame) statics += packet.odor == "Rose" || packet.odor == "Pine" || packet.odor == "Mint";
        // One or two of the three in a frame leave a remainder; none or all three do not.
        EXPECT_EQ(statics % 3, 0);
    }
}

}  // namespace
}  // namespace Kyt::Components::testing
