/*
 * Drives the message queue through its static interface and checks what reaches the fake link,
 * when, and which events follow. A test queues frames, advances simulated time with Step or Run,
 * and feeds replies back through HandleResponse, mostly by way of the fixture's Answer. Three
 * records are then compared: link.writes for the order and time of sending, QueueEvents for the
 * events raised, and a captured log for the messages. The queue's state is static, so tests also
 * read and set members such as lastMessage, timeOutCount and bIsDoingOTA directly. A recorder has
 * to be registered before the step whose events it should see.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>

#include "link/log/KytLog.h"
#include "link/protocol/KytMessage.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "tests/link/LinkTestSupport.h"

namespace Kyt::testing {
namespace {
using virel::engine::LogType;
using virel::engine::ScopedLogCapture;
using Q = MessageQueueManager;
using Strings = std::vector<std::string>;

// Byte 1 is the type, which the reply rules work from. Byte 2 counts the payload bytes: 1 here for
// the channel at index 4, and 0 in the overload without a channel.
Frame Req(std::uint8_t type, std::uint8_t channel) { return Frame(Bytes{0, type, 1, 0, channel}); }
Frame Req(std::uint8_t type) { return Frame(Bytes{0, type, 0, 0}); }
Frame Reply(std::uint8_t type) { return Frame(Bytes{0, type, 0, 0}); }
// A marker is told by its first byte, 100. The queue never writes it; it reports the second byte
// when the marker's turn comes, so Marker(7) is recorded as End(7).
Frame Marker(std::uint8_t code) { return Frame(Bytes{100, code}); }

// Records the queue's events in order with the real time they were raised at.
class QueueEvents {
public:
    // The lambdas capture this, so the recorder must stay in place for as long as the queue can
    // raise events. Listeners added later run after these, which the throwing-listener test relies
    // on.
    QueueEvents() {
        Q::OnRequestCompleted.Add([this](const Frame& req, const Frame&) { Record("Completed", req); });
        // TimedOut stands for one request given up after its resend. TimeOut, below, stands for
        // the drop of the whole queue.
        Q::OnRequestTimedOut.Add([this](const Frame& req) { Record("TimedOut", req); });
        Q::OnTimeOut.Add([this] { Record("TimeOut", {}); });
        Q::OnEndMessageRecieved.Add([this](int code) { Record("End(" + std::to_string(code) + ")", {}); });
        Q::OnHandleResponse.Add([this](const Frame& f) { Record("Handle(" + std::to_string(f[1]) + ")", {}); });
    }
    struct Seen {
        std::string what;
        Frame frame;
        double time;
    };
    Strings Names() const {
        Strings out;
        for (const auto& s : seen) out.push_back(s.what);
        return out;
    }
    std::vector<Seen> seen;

private:
    // Events without a request pass an empty frame. The stored copy still compares equal to the
    // frame that was queued, because copies of a Frame keep its identity.
    void Record(std::string what, const Frame& frame) {
        seen.push_back({std::move(what), frame, virel::engine::Time::Realtime()});
    }
};

class QueueTest : public LinkTest {
protected:
    // Answers the request last written, as the device would.
    void Answer(std::uint8_t type) { Q::HandleResponse(Reply(type)); }
    // The queue is an optional that stays empty until a frame is first accepted, so "no queue yet"
    // and "an empty queue" both count as 0. A frame leaves the queue when it is written, so the
    // request in flight is not counted.
    size_t Waiting() const { return Q::messageQueue() ? Q::messageQueue()->size() : 0; }
};

// With the first write at t, the resend comes at t + 2.02, the give-up at t + 4.04 and the next
// request at t + 4.06. The run of 4.2 s covers all of these but ends well before the second
// request could time out.
TEST_F(QueueTest, UnansweredRequestIsResentOnceThenGivenUp) {
    KytLog::Configure(API::KytLogLevel::Verbose, API::KytLogCategory::All);
    QueueEvents events;
    const Frame request = Req(12);
    const Frame next = Req(4);
    ScopedLogCapture log;
    Q::Add(request);
    Q::Add(next);
    Step();
    ASSERT_EQ(link.writes.size(), 1u);
    // All later times are measured from this write, so the test does not depend on when the first
    // tick falls.
    const double t = link.writes[0].time;
    EXPECT_EQ(log->Messages(), Strings{"[Kyt][Messages] REQUEST: DEVICE_BATTERY_LEVEL_REQUEST : 0x00, 0x0C, 0x00, 0x00"});
    log->Clear();

    Run(4.2);
    ASSERT_EQ(link.writes.size(), 3u);
    EXPECT_TRUE(link.writes[1].frame == request);
    EXPECT_NEAR(link.writes[1].time - t, 2.02, 1e-6);  // first tick more than 2 s after the send
    ASSERT_EQ(events.Names(), Strings{"TimedOut"});
    EXPECT_TRUE(events.seen[0].frame == request);
    EXPECT_NEAR(events.seen[0].time - link.writes[1].time, 2.02, 1e-6);
    EXPECT_TRUE(link.writes[2].frame == next);
    EXPECT_NEAR(link.writes[2].time - events.seen[0].time, 0.02, 1e-6);  // the following tick

    const Strings expected = {"[Kyt][Messages] TIME OUT", "[Kyt][Messages] Retry Message",
                              "[Kyt][Messages] REQUEST: DEVICE_BATTERY_LEVEL_REQUEST : 0x00, 0x0C, 0x00, 0x00",
                              "[Kyt][Messages] TIME OUT",
                              "[Kyt][Messages] REQUEST: FIRMWARE_VERSION_REQUEST : 0x00, 0x04, 0x00, 0x00"};
    EXPECT_EQ(log->Messages(), expected);
    // Only the time-out and retry lines are errors, which are entries 0, 1 and 3; the two REQUEST
    // lines have a lower level.
    EXPECT_EQ(log->Messages(LogType::Error), (Strings{expected[0], expected[1], expected[3]}));
}

// Each unanswered request takes about 4.06 s: two waits of 2.02 s and one tick before the next
// send. Nine of them need roughly 36.5 s, and the run lasts 37.36 s, so a tenth request still in
// the queue would have been written.
TEST_F(QueueTest, NineGiveUpsInARowDropTheQueue) {
    QueueEvents events;
    ScopedLogCapture log;
    for (int i = 0; i < 10; ++i) Q::Add(Req(12));
    Q::Add(Marker(0));
    Run(9 * 4.04 + 1);
    // The ninth give-up raises TimeOut before that request's own TimedOut. No End(0) follows,
    // because the marker is dropped together with the tenth request.
    Strings expected(8, "TimedOut");
    expected.push_back("TimeOut");
    expected.push_back("TimedOut");
    EXPECT_EQ(events.Names(), expected);
    // Nine requests, each written twice.
    EXPECT_EQ(link.writes.size(), 18u);  // the tenth request never went out
    EXPECT_EQ(Waiting(), 0u);
    EXPECT_EQ(Q::timeOutCount, 0);
    EXPECT_EQ(log->CountContaining("[Kyt][Messages] Init ERROR"), 1u);
}

// Eight give-ups bring the count to 8, the marker sets it back to 0, and the request behind it
// raises it to 1. Without the reset that last give-up would be the ninth and would drop the queue.
TEST_F(QueueTest, AMatchedReplyOrAMarkerResetsTheGiveUpCount) {
    QueueEvents events;
    for (int i = 0; i < 8; ++i) Q::Add(Req(12));
    Q::Add(Marker(1));
    Q::Add(Req(12));
    Run(9 * 4.04 + 1);
    EXPECT_EQ(Q::timeOutCount, 1);
    for (const auto& s : events.seen) EXPECT_NE(s.what, "TimeOut");

    // The request needs a tick to go out before its reply can match, and the reply needs another
    // step to be handed out. Only then is the count back at 0.
    Q::Add(Req(6));
    Run(0.05);
    Answer(7);
    Step();
    EXPECT_EQ(Q::timeOutCount, 0);
}

// The count keeps rising during a transfer and passes nine without any effect. The explicit reply
// type matters: in transfer mode a plain Add waits for nothing, so nothing could time out.
TEST_F(QueueTest, InFirmwareTransferGiveUpsNeverDropTheQueue) {
    QueueEvents events;
    Q::bIsDoingOTA = true;
    for (int i = 0; i < 10; ++i) Q::Add(Req(6), 7);  // an explicit reply still waits
    Run(10 * 4.04 + 0.5);
    EXPECT_EQ(events.Names(), Strings(10, "TimedOut"));
    EXPECT_EQ(Q::timeOutCount, 10);

    // The first give-up after the transfer drops what is left.
    Q::bIsDoingOTA = false;
    Q::Add(Req(6));
    Q::Add(Req(8));
    Run(4.1);
    // Entries 0 to 9 are the ten give-ups from the transfer, so index 10 is the first event after
    // it.
    EXPECT_EQ(events.Names().at(10), "TimeOut");
    EXPECT_EQ(Waiting(), 0u);
}

TEST_F(QueueTest, MarkerIsHandedOutOnlyAfterEveryRequestBeforeItResolves) {
    QueueEvents events;
    const Frame marker = Marker(7);
    // Same code and same bytes as the first marker, but another Frame object. It lets the end of
    // the test show that comparison follows the object.
    const Frame otherMarker = Marker(7);
    Frame reached;
    Q::OnEndMarkerReached.Add([&](const Frame& m) {
        // An empty frame is false, so only the first marker reached is kept.
        if (!reached) reached = m;
    });
    Q::Add(Req(4));
    Q::Add(Req(6));
    Q::Add(Req(8));
    Q::Add(marker);
    Q::Add(otherMarker);

    Step();
    // Replies carry the request's type plus one: 5 answers 4, and 7 answers 6. The short run after
    // each reply gives time to hand it out and to write the next request.
    Answer(5);
    Run(0.05);
    Answer(7);
    Run(0.05);
    ASSERT_EQ(link.writes.size(), 3u);
    // The third request is resent 2.02 s after its write and given up after 4.04 s. At about 3 s
    // both markers must still be held back; the next 2 s pass the give-up and release them in one
    // go.
    Run(3);  // the third is still being retried
    EXPECT_EQ(events.Names(), (Strings{"Completed", "Handle(5)", "Completed", "Handle(7)"}));
    Run(2);
    EXPECT_EQ(events.Names(), (Strings{"Completed", "Handle(5)", "Completed", "Handle(7)", "TimedOut", "End(7)",
                                       "End(7)"}));
    EXPECT_TRUE(reached == marker);
    EXPECT_FALSE(reached == otherMarker);
    EXPECT_EQ(link.writes.size(), 4u);  // three requests and one resend; markers are never written
    for (const auto& w : link.writes) EXPECT_NE(w.frame[0], 100);
}

// Type 20 awaits no reply, so only the tick limits the pace. One second holds about 50 ticks of
// 0.02 s, more than enough for the 20 frames.
TEST_F(QueueTest, SendsAtMostOneFramePerTick) {
    for (int i = 0; i < 20; ++i) Q::Add(KytMessage::CreateMessage(20, -1));
    Run(1);
    ASSERT_EQ(link.writes.size(), 20u);
    for (size_t i = 1; i < link.writes.size(); ++i)
        EXPECT_GE(link.writes[i].time - link.writes[i - 1].time, 0.02 - 1e-9);

    // At a 60 Hz frame rate a tick spans two frames.
    link.writes.clear();
    for (int i = 0; i < 10; ++i) Q::AddWithoutResponse(Req(12));
    // One frame lasts 0.0167 s, less than the 0.02 s tick, so a send has to wait for the second
    // frame at 0.0333 s. Ten sends take about a third of a second.
    virel::engine::Engine::RunFor(1, 1.0 / 60);
    ASSERT_EQ(link.writes.size(), 10u);
    for (size_t i = 1; i < link.writes.size(); ++i)
        EXPECT_NEAR(link.writes[i].time - link.writes[i - 1].time, 2.0 / 60, 1e-6);
}

// Picks the call that queues the frame: Add, Add with a reply type, or AddWithoutResponse.
enum class AddForm { Default, Explicit, WithoutResponse };

// One row of the reply rules. explicitType is read only for AddForm::Explicit and is 0 elsewhere.
struct ReplyCase {
    const char* name;
    Frame frame;
    AddForm form;
    std::uint8_t explicitType;
    bool ota;
    int awaited;  // -1: waits for nothing
};

// GoogleTest finds this overload through the type's namespace and prints the case name in place of
// the raw bytes of the struct.
void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }

class ReplyRuleTest : public QueueTest, public ::testing::WithParamInterface<ReplyCase> {};

// The second frame serves as a probe. If the first one awaits a reply, the probe is held back and
// only one write is seen; otherwise both go out within the 0.03 s.
TEST_P(ReplyRuleTest, WaitsForTheReplyTheRuleNames) {
    const ReplyCase& c = GetParam();
    Q::bIsDoingOTA = c.ota;
    if (c.form == AddForm::Default) Q::Add(c.frame);
    if (c.form == AddForm::Explicit) Q::Add(c.frame, c.explicitType);
    if (c.form == AddForm::WithoutResponse) Q::AddWithoutResponse(c.frame);
    Q::AddWithoutResponse(Req(12));  // goes out on the next tick only when nothing is awaited
    Run(0.03);
    ASSERT_GE(link.writes.size(), 1u);
    EXPECT_TRUE(link.writes[0].frame == c.frame);
    EXPECT_EQ(Q::lastMessage.awaiting, c.awaited >= 0);
    EXPECT_EQ(link.writes.size(), c.awaited >= 0 ? 1u : 2u);
    // responseInt is compared only when something is awaited; the -1 in the table is a sign of the
    // test, not a value expected from the queue.
    if (c.awaited >= 0) {
        EXPECT_EQ(Q::lastMessage.responseInt, c.awaited);
        EXPECT_TRUE(Q::IsPendingResponse(static_cast<std::uint8_t>(c.awaited)));
    }
}

// By default the awaited reply is the type plus one: 12 gives 13, 62 gives 63 and 208 gives 209.
// Type 46 is answered with 46, and the rows with -1 go out without a wait. An explicit type wins
// over the rule, also during a transfer, where a plain Add waits for nothing. Outside a transfer a
// raw chunk follows the default rule on its second byte, so {1, 5, 3} awaits 6.
INSTANTIATE_TEST_SUITE_P(
    Rules, ReplyRuleTest,
    ::testing::Values(ReplyCase{"TypePlusOne", Req(12), AddForm::Default, 0, false, 13},
                      ReplyCase{"ChannelRequest", Req(28, 3), AddForm::Default, 0, false, 29},
                      ReplyCase{"RgbRequestRepliesWith46", Req(46, 1), AddForm::Default, 0, false, 46},
                      ReplyCase{"CsvSaveRepliesWith209", Frame(Bytes{0, 208, 1, 0, 'a'}), AddForm::Default, 0, false, 209},
                      ReplyCase{"SettingsIdOutsideTheEnumeration", Req(62), AddForm::Default, 0, false, 63},
                      ReplyCase{"OdorCommands", Frame(Bytes{227, 20, 0, 0}), AddForm::Default, 0, false, -1},
                      ReplyCase{"OdorCommand", Req(19), AddForm::Default, 0, false, -1},
                      ReplyCase{"NoCommand1", Req(21), AddForm::Default, 0, false, -1},
                      ReplyCase{"SetSMaxT", Req(27), AddForm::Default, 0, false, -1},
                      ReplyCase{"BurstCountReset", Req(36), AddForm::Default, 0, false, -1},
                      ReplyCase{"ScentNamesSetter", Req(37), AddForm::Default, 0, false, -1},
                      ReplyCase{"FreqSetter", Req(38), AddForm::Default, 0, false, -1},
                      ReplyCase{"RgbSetter", Req(39), AddForm::Default, 0, false, -1},
                      ReplyCase{"DeviceNameSetter", Req(40), AddForm::Default, 0, false, -1},
                      ReplyCase{"SerialSetter", Req(45), AddForm::Default, 0, false, -1},
                      ReplyCase{"ScalarSetter", Req(47), AddForm::Default, 0, false, -1},
                      ReplyCase{"MaxValveTime", Req(55), AddForm::Default, 0, false, -1},
                      ReplyCase{"FirstUseDateSetter", Req(58), AddForm::Default, 0, false, -1},
                      ReplyCase{"ExplicitType", Req(12), AddForm::Explicit, 99, false, 99},
                      ReplyCase{"WithoutResponse", Req(12), AddForm::WithoutResponse, 0, false, -1},
                      ReplyCase{"TransferModeDefault", Req(6), AddForm::Default, 0, true, -1},
                      ReplyCase{"TransferModeExplicit", Req(6), AddForm::Explicit, 7, true, 7},
                      ReplyCase{"RawChunkInTransfer", Frame::Raw(Bytes{1, 2, 3}), AddForm::Default, 0, true, -1},
                      ReplyCase{"RawChunkOutsideTransfer", Frame::Raw(Bytes{1, 5, 3}), AddForm::Default, 0, false, 6}));

// Request 28 awaits 29. Reply 13 does not match, yet it is handed out without an error and without
// a Completed event. Reply 7 does not match either and is logged as an error. The wait for 29
// survives both.
TEST_F(QueueTest, UnaskedBatteryLevelIsHandedOutWithoutDisturbingTheWait) {
    QueueEvents events;
    ScopedLogCapture log;
    Q::Add(Req(28, 1));
    Step();
    Answer(13);
    Step();
    EXPECT_EQ(events.Names(), Strings{"Handle(13)"});
    EXPECT_TRUE(log->Messages(LogType::Error).empty());
    EXPECT_TRUE(Q::IsPendingResponse(29));

    Q::HandleResponse(Frame(Bytes{0, 7, 1, 0, 0xAB}));
    Step();
    EXPECT_EQ(log->Messages(LogType::Error),
              Strings{"MessageQue, not a response to previous message:0x00, 0x07, 0x01, 0x00, 0xAB"});
    EXPECT_TRUE(Q::IsPendingResponse(29));
    // IsPendingRequestEcho compares with the type that was sent, 28, while IsPendingResponse
    // compares with the type awaited, 29.
    EXPECT_TRUE(Q::IsPendingRequestEcho(28));
    EXPECT_FALSE(Q::IsPendingRequestEcho(29));
}

// The request is given up at about 4.04 s, but the queue still remembers it as the last message
// because nothing else was sent. Each late reply of type 11 therefore completes it again, with the
// same frame.
TEST_F(QueueTest, LateReplyStillCompletesTheRequestThatGaveUp) {
    QueueEvents events;
    const Frame request = Req(10);
    Q::Add(request);
    Run(4.1);
    ASSERT_EQ(events.Names(), Strings{"TimedOut"});
    Answer(11);
    Answer(11);
    Step();
    ASSERT_EQ(events.Names(), (Strings{"TimedOut", "Completed", "Handle(11)", "Completed", "Handle(11)"}));
    EXPECT_TRUE(events.seen[1].frame == request);
    EXPECT_TRUE(events.seen[3].frame == request);
}

// The probe is queued last, behind five waiting requests, and is still the next one written. Those
// five remain afterwards, since the probe has left the queue.
TEST_F(QueueTest, AddNextGoesRightAfterTheRequestInFlight) {
    Q::Add(Req(4));
    Step();
    for (std::uint8_t t : {6, 8, 10, 30, 32}) Q::Add(Req(t));
    const Frame probe = Req(14);
    Q::AddNext(probe, 15);
    Answer(5);
    Run(0.03);
    ASSERT_EQ(link.writes.size(), 2u);
    EXPECT_TRUE(link.writes[1].frame == probe);
    EXPECT_EQ(Q::lastMessage.responseInt, 15);
    EXPECT_EQ(Waiting(), 5u);
}

// The types of the frames written, in order.
std::vector<int> WrittenTypes(const FakeLink& link) {
    std::vector<int> types;
    for (const auto& w : link.writes) types.push_back(w.frame[1]);
    return types;
}

// After the reply to 4, the probe 14 goes first because AddNext put it at the head. Commands 20
// and 19 follow in the order they were added, ahead of the reads 6, 62 and 8. The marker in
// between is never written and so does not show in the list.
TEST_F(QueueTest, OdorCommandsGoAheadOfWaitingReadsInTheirOwnOrder) {
    Q::Add(Req(4));
    Step();  // in flight: odor commands never overtake it
    Q::Add(Req(6));
    Q::Add(Req(62, 4), 63);
    Q::Add(Marker(1));
    const Frame first = KytMessage::CreateMessage(20, -1);
    Q::Add(first);
    Q::Add(Req(8));
    Q::AddNext(Req(14), 15);
    const Frame second = Req(19);
    Q::Add(second);  // behind the first, though a request went to the head since
    // Each reply once its request is out.
    for (std::uint8_t reply : {5, 15, 7, 63, 9}) {
        Answer(reply);
        Run(0.1);
    }
    EXPECT_EQ(WrittenTypes(link), (std::vector<int>{4, 14, 20, 19, 6, 62, 8}));
    EXPECT_TRUE(link.writes[2].frame == first);
    EXPECT_TRUE(link.writes[3].frame == second);
    for (size_t i = 1; i < link.writes.size(); ++i)
        EXPECT_GE(link.writes[i].time - link.writes[i - 1].time, 0.02 - 1e-9);
}

// Command 20 passes the read 8 but stops behind 52, the last waiting write. That also leaves it
// behind read 6, which stands before the writes.
TEST_F(QueueTest, OdorCommandsStayBehindWaitingWrites) {
    // A write may set how the scent plays (a channel's volume): the scent must not pass it.
    Q::Add(Req(6));
    Q::Add(Req(64, 4), 66);
    Q::AddWithoutResponse(Req(52, 1));
    Q::Add(Req(8));
    Q::Add(KytMessage::CreateMessage(20, -1));
    std::vector<int> order;
    // No step is run, so the queue still holds all the frames and its order can be read directly.
    for (const auto& e : *Q::messageQueue()) order.push_back(e.frame[1]);
    EXPECT_EQ(order, (std::vector<int>{6, 64, 52, 20, 8}));
}

// Two separate conditions keep the strict order, and each is tested alone: a raw chunk waiting
// while the transfer flag is off, then the flag set with no chunk in the queue.
TEST_F(QueueTest, OdorCommandsWaitBehindAFirmwareTransfer) {
    const Frame chunk = Frame::Raw(Bytes{1, 2, 3});
    Q::Add(Req(6));
    Q::Add(chunk);
    const Frame afterChunk = KytMessage::CreateMessage(20, -1);
    Q::Add(afterChunk);  // a chunk is waiting: nothing may land before it
    ASSERT_EQ(Waiting(), 3u);
    EXPECT_TRUE(Q::messageQueue()->back().frame == afterChunk);

    // Empties the queue so that the chunk of the first half cannot influence the second.
    Q::ClearPendingMessagesForDisconnect();
    Q::bIsDoingOTA = true;  // transfer mode: strict order even before the first chunk
    Q::Add(Req(6));
    const Frame duringTransfer = KytMessage::CreateMessage(20, -1);
    Q::Add(duringTransfer);
    ASSERT_EQ(Waiting(), 2u);
    EXPECT_TRUE(Q::messageQueue()->back().frame == duringTransfer);
}

// A frame of type 16 is written inside Add itself, without a step and although the queue is
// paused. The request of type 6 added next stays queued for the whole second and goes out only
// after ResumeQueue. The abandoned request 4 is not sent again.
TEST_F(QueueTest, SetStateBypassesQueueAndPause) {
    Q::Add(Req(4));
    Step();
    Q::PauseQueue();
    EXPECT_FALSE(Q::lastMessage.awaiting);  // the wait is abandoned without an event
    const Frame setState = KytMessage::CreateMessage(16, -1, Bytes{0});
    Q::Add(setState);
    EXPECT_TRUE(link.writes.back().frame == setState);
    Q::Add(Req(6));
    Run(1);
    EXPECT_EQ(link.writes.size(), 2u);
    Q::ResumeQueue();
    Run(0.03);
    ASSERT_EQ(link.writes.size(), 3u);
    EXPECT_EQ(link.writes[2].frame[1], 6);
}

// The filtered call compares the type and the channel at index 4, and takes both (62, 4) frames
// whether or not they await a reply. The unfiltered call then takes the other two of type 62. The
// marker stays although its second byte is 62, because markers are not requests.
TEST_F(QueueTest, RemoveQueuedMessagesTakesWaitingFramesOfTheType) {
    Q::Add(Req(4));
    Step();  // in flight: never removed
    Q::Add(Req(62, 4), 63);
    Q::Add(Req(62, 5), 63);
    Q::AddWithoutResponse(Req(62, 4));
    Q::Add(Req(62));  // too short for the filter
    Q::Add(Req(6));
    Q::Add(Marker(62));
    EXPECT_EQ(Q::RemoveQueuedMessages(62, 4), 2);
    EXPECT_EQ(Waiting(), 4u);
    EXPECT_EQ(Q::RemoveQueuedMessages(62), 2);
    EXPECT_EQ(Waiting(), 2u);  // the request of type 6 and the marker
    // Request 4 was written in the first step and has left the queue, so nothing is found.
    EXPECT_EQ(Q::RemoveQueuedMessages(4), 0);
}

// AddWithoutResponse marks the Frame object, once per call. Two adds leave two marks, and each
// send uses one up. The twin has equal bytes but no mark, so it waits for its reply. Matching by
// bytes would let the twin take a mark that belongs to the other frame.
TEST_F(QueueTest, MarksFollowTheFrameObjectNotItsBytes) {
    const Frame once = Req(12);
    const Frame twin = Req(12);
    Q::AddWithoutResponse(once);
    Q::AddWithoutResponse(once);
    Q::Add(twin);
    Run(0.1);
    ASSERT_EQ(link.writes.size(), 3u);  // both copies went out without waiting
    EXPECT_TRUE(Q::lastMessage.awaiting);
    EXPECT_TRUE(Q::lastMessage.data == twin);

    // Both marks were used up: the same frame now follows the default rule.
    Answer(13);
    Step();
    Q::Add(once);
    Run(0.03);
    EXPECT_TRUE(Q::lastMessage.awaiting);
    EXPECT_TRUE(Q::lastMessage.data == once);
}

// The first chunk starts with 0x64, which is 100, the first byte of a marker. The second carries
// 0x10, which is 16, where a framed message has its type, and type 16 would bypass the queue. Both
// must go out in their turn as plain data, with no End event.
TEST_F(QueueTest, MarkersAndRawChunksAreToldApartByKindNotBytes) {
    QueueEvents events;
    Q::bIsDoingOTA = true;
    const Frame chunkLikeMarker = KytMessage::CreateMessage(251, -1, Bytes{0x64, 0x00, 0x01});
    const Frame chunkLikeSetState = KytMessage::CreateMessage(251, -1, Bytes{0x00, 0x10, 0x02});
    Q::Add(Req(6));
    Q::Add(chunkLikeMarker);
    Q::Add(chunkLikeSetState);
    EXPECT_TRUE(link.writes.empty());  // the chunk did not jump the queue
    Run(0.1);
    ASSERT_EQ(link.writes.size(), 3u);
    EXPECT_TRUE(link.writes[1].frame == chunkLikeMarker);
    EXPECT_TRUE(link.writes[2].frame == chunkLikeSetState);
    EXPECT_TRUE(events.seen.empty());
}

// The type is read from the second byte, so a shorter frame cannot be classified. It is refused
// before the queue is created, which leaves the optional empty.
TEST_F(QueueTest, RefusesFramesShorterThanTwoBytes) {
    ScopedLogCapture log;
    Q::Add(Frame(Bytes{4}));
    Q::AddWithoutResponse(Frame());
    EXPECT_EQ(log->Messages(LogType::Error),
              Strings(2, "MessageQueueManager cannot enqueue a framed message shorter than two bytes."));
    EXPECT_FALSE(Q::messageQueue().has_value());
}

TEST_F(QueueTest, ThrowingListenerSkipsTheRestOfThatReplyOnly) {
    QueueEvents events;
    // Added after the recorder, so "Completed" is noted before the exception. What the throw skips
    // is the Handle(5) that would have followed.
    Q::OnRequestCompleted.Add([](const Frame&, const Frame&) { throw std::runtime_error("boom"); });
    ScopedLogCapture log;
    Q::Add(Req(4));
    Step();
    Answer(5);
    // A reply of one byte is accepted here and rejected only while replies are handed out. That is
    // why its error comes after the "boom" line, although this call precedes the step.
    Q::HandleResponse(Frame(Bytes{9}));
    Answer(13);
    Step();
    EXPECT_EQ(events.Names(), (Strings{"Completed", "Handle(13)"}));
    EXPECT_EQ(log->Messages(LogType::Error), (Strings{"MessageQueueManager FlushPendingResponses exception: boom",
                                                      "ProcessResponsePacket received invalid packet"}));
}

// HandleResponse only stores the reply; the next step on the main thread raises the events in
// order of arrival. Joining the thread first ensures that both replies are stored when the check
// for no events is made.
TEST_F(QueueTest, RepliesFromOtherThreadsAreHandedOutOnTheMainThread) {
    QueueEvents events;
    Q::Add(Req(4));
    Step();
    std::thread device([] {
        Q::HandleResponse(Reply(13));
        Q::HandleResponse(Reply(5));
    });
    device.join();
    EXPECT_TRUE(events.seen.empty());
    Step();
    EXPECT_EQ(events.Names(), (Strings{"Handle(13)", "Completed", "Handle(5)"}));
}

// A disconnect drops the waiting frames, the last message, undelivered replies and the app-connect
// flag, but it keeps the pause, the transfer flag and the queue object. A full reset clears those
// too and removes the listeners.
TEST_F(QueueTest, DisconnectAndResetForgetTheWork) {
    QueueEvents events;
    Q::Add(Req(4));
    Q::Add(Req(6));
    Step();
    Q::PauseQueue();
    Q::bIsDoingOTA = true;
    Q::MarkDeviceAppConnectProcessed();
    // Stored but not handed out, since no step runs before the clear.
    Answer(5);
    Q::ClearPendingMessagesForDisconnect();
    EXPECT_EQ(Waiting(), 0u);
    EXPECT_TRUE(Q::messageQueue().has_value());
    EXPECT_FALSE(Q::lastMessage.data);
    EXPECT_FALSE(Q::HasProcessedDeviceAppConnect());
    EXPECT_TRUE(Q::IsPaused());
    EXPECT_TRUE(Q::bIsDoingOTA);
    Step();
    EXPECT_TRUE(events.seen.empty());  // the reply not yet handed out was dropped

    Q::ResetRuntimeState();
    EXPECT_FALSE(Q::messageQueue().has_value());
    EXPECT_FALSE(Q::IsPaused());
    EXPECT_FALSE(Q::bIsDoingOTA);
    Q::Add(Req(4));
    Step();
    Answer(5);
    Step();
    EXPECT_TRUE(events.seen.empty());  // listeners are gone
    // Two writes in total: request 4 before the disconnect and request 4 after the reset. Request
    // 6 was dropped while waiting.
    EXPECT_EQ(link.writes.size(), 2u);
}

}  // namespace
}  // namespace Kyt::testing
