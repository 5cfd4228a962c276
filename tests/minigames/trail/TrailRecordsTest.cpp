/*
 * Checks the rules built into the trail's data records: screen regions, scent strength, room
 * lookup and which exits can be used. Most tests build small records in memory, and those that
 * look up scents or rooms must rebuild the lookups after filling the libraries. The last test
 * loads the shipped case instead and pins the ids, strengths and layout that other tests depend
 * on.
 */
#include <gtest/gtest.h>

#include "minigames/trail/TarrowRecords.h"
#include "minigames/trail/TrailRules.h"
#include "tests/minigames/trail/TrailTestSupport.h"

namespace virel::minigames::trail {
namespace {

using testing::Profile;
using testing::Room;

// Regions measure y down from the top, while the result measures up from the bottom. The start is
// clamped before the size is added: in the second case y -0.2 becomes 0, so top is 1 and bottom is
// 1 - 0.3 = 0.7. Clamping later would give 0.9. The right edge, 0.9 + 0.5, is cut to 1.
TEST(TrailRecordsTest, ScreenRectOfRegions) {
    struct Case {
        NormalizedRegion region;
        ScreenRect expected;
    };
    const Case cases[] = {
        {{}, {0.4f, 0.6f, 0.6f, 0.4f}},
        {{0.9f, -0.2f, 0.5f, 0.3f}, {0.9f, 1, 1, 0.7f}},
    };
    for (const Case& c : cases) {
        TarrowHotspotData h;
        h.normalizedScreenRegion = c.region;
        const ScreenRect r = h.GetScreenRect();
        EXPECT_FLOAT_EQ(r.left, c.expected.left);
        EXPECT_FLOAT_EQ(r.right, c.expected.right);
        EXPECT_FLOAT_EQ(r.top, c.expected.top);
        EXPECT_FLOAT_EQ(r.bottom, c.expected.bottom);
    }
}

TEST(TrailRecordsTest, ResolvedIntensityUsesTheProfileDefault) {
    TrailRules rules;
    rules.scentProfileLibrary = {Profile("soft", "Rose", 0.8f)};
    rules.RebuildLookups();
    TarrowGenericExitData exit;
    EXPECT_FLOAT_EQ(exit.ResolveIntensity(rules.GetScentDefaultIntensity("soft")), 0);
    exit.trailStrength = 0.5f;
    exit.scentProfileId = "soft";
    // Trail strength times the profile's default: 0.5 x 0.8 = 0.4. An unknown profile counts as 1,
    // so the strength passes through unchanged.
    EXPECT_FLOAT_EQ(exit.ResolveIntensity(rules.GetScentDefaultIntensity(exit.scentProfileId)), 0.4f);
    EXPECT_FLOAT_EQ(exit.ResolveIntensity(rules.GetScentDefaultIntensity("missing")), 0.5f);
    exit.useIntensityOverride = true;
    // With the override on, strength and profile no longer matter: 0.75 is the exit's own override
    // value, which this test leaves as created.
    EXPECT_FLOAT_EQ(exit.ResolveIntensity(0.8f), 0.75f);
    TarrowHotspotData h;
    h.trailStrength = 3;
    EXPECT_FLOAT_EQ(h.ResolveIntensity(1), 1) << "clamped";
}

TEST(TrailRecordsTest, FirstRoomWinsUnderEitherFormOfItsId) {
    TrailRules rules;
    auto first = Room("Hall");
    auto second = Room("  hall ");
    // Both halls reduce to the same key once spaces and case are ignored, and the earlier one
    // keeps it. The null entry and the blank id must be passed over, so an empty search finds
    // nothing.
    rules.roomLibrary = {first, second, nullptr, Room("   ")};
    rules.RebuildLookups();
    EXPECT_EQ(rules.FindRoom("hall"), first.get());
    EXPECT_EQ(rules.FindRoom(" HALL  "), first.get());
    EXPECT_EQ(rules.FindRoom(""), nullptr);
}

TEST(TrailRecordsTest, ExitAvailability) {
    TarrowGenericExitData exit;
    EXPECT_FALSE(IsGenericExitAvailable(nullptr));
    EXPECT_FALSE(IsGenericExitAvailable(&exit));
    exit.enabled = true;
    exit.destinationRoomId = " ";
    EXPECT_FALSE(IsGenericExitAvailable(&exit));
    exit.destinationRoomId = "b";
    EXPECT_TRUE(IsGenericExitAvailable(&exit));
    // An exit that leads back is refused even though it is enabled and names a destination.
    exit.returnToPreviousRoom = true;
    EXPECT_FALSE(IsGenericExitAvailable(&exit));
}

// The shipped case as the tests and the QA script rely on it.
TEST(TrailRecordsTest, PrototypeCaseSkeleton) {
    auto crown = LoadCase("trail/cases/crown");
    ASSERT_NE(crown, nullptr);
    EXPECT_EQ(crown->startRoomId, "gatehouse");
    EXPECT_EQ(crown->targetScentProfileId, "crown-trail");
    auto gatehouse = LoadRoom("trail/rooms/gatehouse");
    ASSERT_NE(gatehouse, nullptr);
    EXPECT_TRUE(gatehouse->ambientScentProfileId.empty());
    ASSERT_NE(gatehouse->background, nullptr);
    ASSERT_FALSE(gatehouse->hotspots.empty());
    const TarrowHotspotData& arch = gatehouse->hotspots.front();
    EXPECT_EQ(arch.hotspotId, "gatehouse-arch");
    EXPECT_EQ(arch.destinationRoomId, "courtyard");
    EXPECT_EQ(arch.scentProfileId, "crown-trail");
    EXPECT_FLOAT_EQ(arch.trailStrength, 0.6f);
    // The arch's centre must lie in no other hotspot, edges included. Hit testing prefers the
    // smallest region, so an overlapping one could take a tap aimed at the arch.
    const float cu = arch.normalizedScreenRegion.x + arch.normalizedScreenRegion.width / 2;
    const float ct = arch.normalizedScreenRegion.y + arch.normalizedScreenRegion.height / 2;
    for (std::size_t i = 1; i < gatehouse->hotspots.size(); ++i) {
        const auto& r = gatehouse->hotspots[i].normalizedScreenRegion;
        EXPECT_FALSE(cu >= r.x && cu <= r.x + r.width && ct >= r.y && ct <= r.y + r.height) << i;
    }
    auto trail = LoadScentProfile("trail/scents/crown-trail");
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->odorKey, "Rose");
    // A default of 1 leaves the arch's strength of 0.6 unscaled, which the device test in the
    // rules suite relies on.
    EXPECT_FLOAT_EQ(trail->defaultIntensity, 1);

    ASSERT_NE(crown->introCutscene, nullptr);
    EXPECT_TRUE(crown->introCutscene->skippable);
    ASSERT_GE(crown->introCutscene->beats.size(), 3u);
    int cues = 0, animated = 0;
    for (const auto& beat : crown->introCutscene->beats) {
        ASSERT_NE(beat, nullptr);
        cues += beat->scentProfileId.empty() ? 0 : 1;
        // An animation counts here when its id resolves on the character and it has at least two
        // pictures, since one picture cannot move.
        if (beat->character)
            if (const auto* a = beat->character->TryGetAnimation(beat->animationId); a && a->FrameCount() > 1) ++animated;
    }
    EXPECT_GE(cues, 1);
    EXPECT_GE(animated, 1);
}

}  // namespace
}  // namespace virel::minigames::trail
