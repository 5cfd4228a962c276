/*
 * Plays the trail's rules without a screen: each test fills the room library, begins a case and
 * then acts as a player would. The usual path is focus a hotspot, sniff it, then commit or choose
 * it, and results are read from the status text, the counters and the recording host. BeginCase
 * comes after the libraries are filled because it enters the start room at once. Tests that need
 * the scent device connect first and give it time between scents.
 */
#include <gtest/gtest.h>

#include "minigames/trail/TrailRules.h"
#include "tests/minigames/trail/TrailTestSupport.h"

namespace virel::minigames::trail {
namespace {

using testing::Case;
using testing::Path;
using testing::Room;

// Adds a small three-room case to the shared trail fixture. It can be begun again within a test,
// and counters and failure must then start afresh.
class TrailRulesTest : public testing::TrailTest {
protected:
    // A -> B -> C on the fixed route; A also has a path straight to C.
    void ThreeRooms(int mistakeLimit = 3) {
        auto c = Case("A", {"A", "B", "C"});
        c->mistakeLimit = mistakeLimit;
        caseData = c;
        // Path order matters, since tests pick hotspots by index: in A, 0 follows the route and 1
        // is the wrong turn to C; in B, 1 leads back to A.
        rules.roomLibrary = {Room("A", {Path("to-b", "B", "trail"), Path("to-c", "C", "decoy")}),
                             Room("B", {Path("to-c", "C", "trail"), Path("back-a", "A", "decoy")}), Room("C")};
        rules.BeginCase(caseData);
    }
    // Reads the room the player is in now, so the same index means another path after a move. A
    // room must have been entered.
    const TarrowHotspotData& Hotspot(int i) const { return rules.CurrentRoom()->hotspots[static_cast<std::size_t>(i)]; }

    std::shared_ptr<TarrowCaseData> caseData;
};

TEST_F(TrailRulesTest, FinalStartRoomCompletesAtOnce) {
    auto start = Room("gatehouse");
    start->finalRoom = true;
    rules.roomLibrary = {start};
    rules.BeginCase(Case("gatehouse"));
    EXPECT_TRUE(rules.CaseComplete());
    EXPECT_EQ(rules.TerminalTitle(), "Case Solved");
    EXPECT_EQ(rules.Status(), "Crown recovered. Prototype case complete.");
    EXPECT_EQ(rules.TerminalBody(rules.TerminalMessage()),
              "Crown recovered. Prototype case complete.\n\nSniffs: 0/12\nMistakes: 0/3");
    // Exactly one end is reported, as a win, although no path was ever taken.
    EXPECT_EQ(host.ended, std::vector<bool>{true});
}

TEST_F(TrailRulesTest, CaseStartRefusals) {
    rules.BeginCase(nullptr);
    EXPECT_EQ(rules.Status(), "No Tarrow case assigned.");
    rules.BeginCase(Case("  "));
    EXPECT_EQ(rules.Status(), "Test Case has no start room ID.");
    EXPECT_EQ(rules.CurrentRoom(), nullptr);
    rules.BeginCase(Case("nowhere"));
    // No room has been entered yet, so the message names "Start" as the place the player came
    // from.
    EXPECT_EQ(rules.Status(), "Missing destination room 'nowhere' from Start.");
}

TEST_F(TrailRulesTest, RestartDuringIntroIgnoresTheOldCompletion) {
    host.director = true;
    auto c = Case("A");
    auto intro = std::make_shared<TarrowCutsceneData>();
    intro->beats.push_back(std::make_shared<TarrowCutsceneBeatData>());
    c->introCutscene = intro;
    rules.roomLibrary = {Room("A")};
    rules.BeginCase(c);
    EXPECT_TRUE(rules.WaitingForIntro());
    EXPECT_EQ(rules.Status(), "Playing case intro.");
    rules.RestartCase();
    ASSERT_EQ(host.introTokens.size(), 2u);
    // Each start of the intro hands out its own token. The restart made the first one stale, so
    // its late completion must not enter a room behind the running intro.
    rules.CompleteIntro(host.introTokens[0]);
    EXPECT_EQ(rules.CurrentRoom(), nullptr);
    EXPECT_EQ(host.roomsShown, 0);
    rules.CompleteIntro(host.introTokens[1]);
    ASSERT_NE(rules.CurrentRoom(), nullptr);
    // A token is used up by its first completion. Accepting it twice would enter the start room
    // again.
    rules.CompleteIntro(host.introTokens[1]);
    EXPECT_EQ(host.roomsShown, 1) << "the start room is entered once";
}

TEST_F(TrailRulesTest, CountersAndEscapeMeter) {
    auto c = Case("A", {"A", "B", "C"});
    // A limit of 0 reads as unlimited for sniffs, while a negative reminder limit is shown as
    // invalid.
    c->sniffLimit = 0;
    c->targetReminderLimit = -1;
    rules.roomLibrary = {Room("A", {Path("to-c", "C"), Path("to-b", "B")}), Room("B"), Room("C")};
    rules.BeginCase(c);
    EXPECT_EQ(rules.CounterText(), "Sniffs 0/Unlimited   Mistakes 0/3   Target 0/Invalid");

    c = Case("A", {"A", "B", "C"});
    c->mistakeLimit = 4;
    rules.BeginCase(c);
    EXPECT_TRUE(rules.EscapeMeterShown());
    rules.SelectBackExit(false);  // no history: nothing
    EXPECT_EQ(rules.SelectedPath(), nullptr);
    // Hotspot 0 leads to C but the route wants B next, so following it is a mistake. One of four
    // allowed fills the meter to 1/4 = 0.25.
    rules.FocusHotspot(Hotspot(0));
    rules.SniffSelection();
    rules.CommitSelectedPath();
    EXPECT_EQ(rules.MistakeCount(), 1);
    EXPECT_FLOAT_EQ(rules.EscapeMeterFill(), 0.25f);
    rules.settings.debugView = true;
    EXPECT_FALSE(rules.EscapeMeterShown());
}

TEST_F(TrailRulesTest, FixedRouteDecidesMistakes) {
    ThreeRooms();
    // The route outranks the path's own marking. This one is flagged true but leads to C, so it is
    // wrong; the other is flagged false with a mistake penalty, yet "b " matches B once trimmed
    // and case is ignored.
    PendingPath toC = PendingPath::FromHotspot(Path("x", "C", "", 1, true), "x", 0);
    PendingPath toB = PendingPath::FromHotspot(Path("y", "b ", "", 1, false), "y", 0);
    toB.ManualPenaltyType = TarrowPenaltyType::Mistake;
    EXPECT_TRUE(rules.IsMistake(&toC));
    EXPECT_FALSE(rules.IsMistake(&toB));
    rules.ShowRoom("C", true, "test", false);
    // After the last room the route expects nothing, so the same path to B now becomes a mistake
    // through its penalty.
    EXPECT_EQ(rules.GetExpectedFixedRouteDestination(), "");
    EXPECT_TRUE(rules.IsMistake(&toB)) << "the last room: the penalty decides";
}

TEST_F(TrailRulesTest, MistakeLimits) {
    struct Limit {
        int limit;
        int failsOnMistake;  // 0: never within three
    };
    // A limit of 3 fails on the third mistake, 0 on the very first, and a negative one never
    // fails.
    for (const Limit l : {Limit{3, 3}, Limit{0, 1}, Limit{-1, 0}}) {
        ThreeRooms(l.limit);
        for (int mistake = 1; mistake <= 3; ++mistake) {
            rules.FocusHotspot(Hotspot(1));  // A -> C
            rules.SniffSelection();
            rules.CommitSelectedPath();
            if (mistake == l.failsOnMistake) {
                EXPECT_TRUE(rules.CaseFailed()) << l.limit;
                EXPECT_EQ(rules.Status(), "Too many wrong paths. Miasma escaped.");
                // The failing choice must not move the player first, or the case would end in a
                // room that was never really reached.
                EXPECT_EQ(rules.CurrentRoom()->roomId, "A") << "fails before the room changes";
                break;
            }
            EXPECT_FALSE(rules.CaseFailed()) << l.limit << " mistake " << mistake;
            EXPECT_EQ(rules.CurrentRoom()->roomId, "C");
            // Going back makes the same wrong turn possible again. It adds no mistake of its own,
            // or the limit of 3 would be reached too early.
            rules.HandleBackExitPressed();
            EXPECT_EQ(rules.CurrentRoom()->roomId, "A");
        }
        EXPECT_EQ(rules.CaseFailed(), l.failsOnMistake != 0) << l.limit;
    }
}

TEST_F(TrailRulesTest, ReturnRouteIsKnownAndBackPushesNothing) {
    ThreeRooms();
    rules.FocusHotspot(Hotspot(0));
    rules.SniffSelection();
    rules.CommitSelectedPath();
    ASSERT_EQ(rules.CurrentRoom()->roomId, "B");
    EXPECT_EQ(rules.RoomHistory(), std::vector<std::string>{"A"});
    // The way back is already known, so it arrives sampled and without a scent, although the path
    // was set up with a decoy scent.
    rules.FocusHotspot(Hotspot(1));  // B -> A, the previous room
    ASSERT_NE(rules.SelectedPath(), nullptr);
    EXPECT_TRUE(rules.SelectedPath()->Sniffed);
    EXPECT_FALSE(rules.SelectedPath()->RequiresSniffBeforeChoice);
    EXPECT_TRUE(rules.SelectedPath()->ScentProfileId.empty());
    rules.HandleBackExitPressed();
    EXPECT_EQ(rules.CurrentRoom()->roomId, "A");
    // Back takes A off the history and does not add B. Otherwise pressing it repeatedly would
    // bounce between the two rooms.
    EXPECT_TRUE(rules.RoomHistory().empty());
    EXPECT_FALSE(rules.BackAvailable());
    EXPECT_EQ(rules.MistakeCount(), 0);
    EXPECT_EQ(rules.Status(), "Returned to the previous room. Back does not count as a mistake.");
}

TEST_F(TrailRulesTest, SniffedPathStaysSampledAfterLeavingAndComingBack) {
    ThreeRooms();
    rules.FocusHotspot(Hotspot(0));
    EXPECT_FALSE(rules.CanChoose());
    rules.SniffSelection();
    EXPECT_TRUE(rules.CanChoose());
    rules.CommitSelectedPath();
    rules.HandleBackExitPressed();
    // Focusing builds the selection anew, so the sampled state has to be remembered outside it.
    // The count stays at 1 because no second sniff was needed.
    rules.FocusHotspot(Hotspot(0));
    EXPECT_TRUE(rules.SelectedPath()->Sniffed);
    EXPECT_EQ(rules.SniffCount(), 1);
}

TEST_F(TrailRulesTest, WrongHidingSpotCountsAMistake) {
    auto c = Case("A");
    // Leaves room for one miss, so the right spot can still be tried afterwards.
    c->mistakeLimit = 2;
    TarrowHotspotData chest = Path("chest", "", "trail", 1, false);
    chest.isFinalHideoutCandidate = true;
    TarrowHotspotData right = Path("crate", "", "trail", 1, true);
    right.isFinalHideoutCandidate = true;
    rules.roomLibrary = {Room("A", {chest, right})};
    rules.BeginCase(c);
    rules.FocusHotspot(Hotspot(0));
    rules.SniffSelection();
    rules.ChooseSelectedPath();
    EXPECT_EQ(rules.Status(), "Not the right hiding spot.");
    EXPECT_EQ(rules.MistakeCount(), 1);
    rules.FocusHotspot(Hotspot(1));
    rules.SniffSelection();
    rules.ChooseSelectedPath();
    EXPECT_TRUE(rules.CaseComplete());
}

TEST_F(TrailRulesTest, ScentedObjectIsNeitherCountedNorFollowed) {
    auto c = Case("A");
    // With the limit enforced at 1, three sniffs would fail the case if a scented object were
    // counted like a path.
    c->sniffLimit = 1;
    TarrowHotspotData lamp = Path("lamp", "", "decoy");
    lamp.interactionType = TarrowHotspotInteractionType::ScentProp;
    rules.settings.enforceSniffLimit = true;
    rules.roomLibrary = {Room("A", {lamp})};
    rules.BeginCase(c);
    for (int i = 0; i < 3; ++i) {
        rules.FocusHotspot(Hotspot(0));
        rules.SniffSelection();
    }
    EXPECT_EQ(rules.SniffCount(), 0);
    EXPECT_FALSE(rules.CaseFailed());
    EXPECT_FALSE(rules.CanChoose());
    rules.CommitSelectedPath();
    EXPECT_EQ(rules.Status(), "That scent has no path to follow.");
}

// Scents through the real link to the simulated device.
TEST_F(TrailRulesTest, SniffLimitOnTheDevice) {
    ConnectReady();
    auto c = Case("A");
    c->sniffLimit = 2;
    rules.settings.enforceSniffLimit = true;
    rules.roomLibrary = {Room("A", {Path("p", "B", "trail", 0.5f)}), Room("B")};
    rules.BeginCase(c);
    for (int i = 0; i < 2; ++i) {
        rules.FocusHotspot(Hotspot(0));
        rules.SniffSelection();
        EXPECT_EQ(rules.Status(), "Scent sampled. Tap the path to follow.");
        // The link needs time to send the scent and become ready again before the next sniff.
        Run(0.1);
        WaitReady();
    }
    EXPECT_EQ(OdorFrames().size(), 2u);
    EXPECT_FALSE(rules.CanSniff());
    // The sniff beyond the limit is not just ignored: it fails the case. The frame count after it
    // must still be 2, so no scent goes out.
    rules.SniffSelection();
    EXPECT_TRUE(rules.CaseFailed());
    EXPECT_EQ(rules.Status(), "Sniff limit reached.");
    Run(0.1);
    EXPECT_EQ(OdorFrames().size(), 2u);
}

TEST_F(TrailRulesTest, DeviceNotReady) {
    rules.roomLibrary = {Room("A", {Path("p", "B", "trail")}), Room("B")};
    rules.BeginCase(Case("A"));  // the link exists but is not connected
    rules.FocusHotspot(Hotspot(0));
    rules.SniffSelection();
    EXPECT_EQ(rules.Status(), "Scent sampled. Tap the path to follow.");
    // The outcome of the sniff is the same in both control modes; the hint changes to name the
    // inputs that work in this one.
    rules.settings.resolvedControlMode = GameplayControlMode::MouseFollowNose;
    rules.SniffSelection();
    EXPECT_EQ(rules.Status(), "Scent sampled. Left click or press Enter to follow, or right click/Space to sniff again.");
    EXPECT_TRUE(rules.CanChoose());
    rules.ChooseSelectedPath();
    EXPECT_EQ(rules.CurrentRoom()->roomId, "B");

    // Without a device the sniff is still counted, but the path is not sampled and cannot be
    // chosen. The count of 1 also shows that beginning a case clears the earlier sniffs.
    rules.settings.allowNavigationWithoutDevice = false;
    rules.BeginCase(Case("A"));
    rules.FocusHotspot(Hotspot(0));
    rules.SniffSelection();
    EXPECT_EQ(rules.Status(), "Scent device is not ready.");
    EXPECT_EQ(rules.SniffCount(), 1);
    EXPECT_FALSE(rules.CanChoose());
    rules.settings.debugView = true;
    rules.SniffSelection();
    EXPECT_EQ(rules.Status(), "Focused path: blocked because device not ready.");
}

TEST_F(TrailRulesTest, PrototypeArchSendsRoseAtPointSix) {
    ConnectReady();
    auto crown = LoadCase("trail/cases/crown");
    ASSERT_NE(crown, nullptr);
    rules.roomLibrary = {LoadRoom("trail/rooms/gatehouse"), LoadRoom("trail/rooms/courtyard")};
    rules.scentProfileLibrary = {LoadScentProfile("trail/scents/crown-trail")};
    rules.BeginCase(crown);
    // The first hotspot must stay the arch, whose strength of 0.6 times a profile default of 1
    // gives the intensity sent. Reordering the shipped room would change this frame.
    rules.FocusHotspot(Hotspot(0));
    rules.SniffSelection();
    Run(0.1);
    ASSERT_EQ(OdorFrames().size(), 1u);
    EXPECT_EQ(OdorFrames()[0], Hex({0xE3, 0x14, 0x07, 0x00, 0x04, 0x99, 0x52, 0x6F, 0x73, 0x65, 0x0A}));
}

TEST_F(TrailRulesTest, TargetReminderThreeTimes) {
    ConnectReady();
    rules.roomLibrary = {Room("A")};
    rules.BeginCase(Case("A"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(rules.CanPlayTarget());
        rules.PlayTargetScent();
        Run(0.1);
        WaitReady();
    }
    // The allowance is spent after three reminders. A further request changes the status, and the
    // three recorded frames must be identical.
    EXPECT_FALSE(rules.CanPlayTarget());
    rules.PlayTargetScent();
    EXPECT_EQ(rules.Status(), "No target scent reminders left.");
    const auto frames = OdorFrames();
    ASSERT_EQ(frames.size(), 3u);
    for (const auto& f : frames) EXPECT_EQ(f, Hex({0xE3, 0x14, 0x07, 0x00, 0x04, 0xFF, 0x52, 0x6F, 0x73, 0x65, 0x0A}));
}

TEST_F(TrailRulesTest, HitTestPicksTheSmallestRegion) {
    TarrowHotspotData big = Path("big", "B");
    big.normalizedScreenRegion = {0, 0, 1, 1};
    TarrowHotspotData small = Path("small", "B");
    small.normalizedScreenRegion = {0.2f, 0.2f, 0.2f, 0.2f};
    // Same region as the one before it. On equal areas the earlier hotspot wins, so this one is
    // never the expected answer.
    TarrowHotspotData twin = Path("twin", "B");
    twin.normalizedScreenRegion = {0.2f, 0.2f, 0.2f, 0.2f};
    TarrowHotspotData hidden = Path("answer", "B");
    hidden.visualStyle = TarrowHotspotVisualStyle::DebugOnlyAnswer;
    // The smallest region of all, which would win at 0.255, 0.255. It can be hit in the debug view
    // only, so that players do not find the answer by tapping.
    hidden.normalizedScreenRegion = {0.25f, 0.25f, 0.01f, 0.01f};
    rules.roomLibrary = {Room("A", {big, small, twin, hidden}), Room("B")};
    rules.BeginCase(Case("A"));
    struct Probe {
        float u, t;
        const char* expected;
    };
    // The second probe sits on the edge, at 0.2 and 0.2 + 0.2 = 0.4, and still counts as inside.
    for (const Probe p : {Probe{0.3f, 0.3f, "small"}, Probe{0.2f, 0.4f, "small"}, Probe{0.8f, 0.8f, "big"},
                          Probe{0.255f, 0.255f, "small"}}) {
        const TarrowHotspotData* found = rules.FindHotspotAt(p.u, p.t);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->hotspotId, p.expected) << p.u << "," << p.t;
    }
    rules.settings.debugView = true;
    EXPECT_EQ(rules.FindHotspotAt(0.255f, 0.255f)->hotspotId, "answer");
}

}  // namespace
}  // namespace virel::minigames::trail
