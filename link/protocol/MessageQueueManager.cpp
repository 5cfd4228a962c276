/*
 * Paces outgoing frames so that at most one request at a time waits for its reply, and pairs
 * replies with requests. Adding puts an entry into the queue and, where needed, a mark saying
 * which reply to expect; Tick takes the head entry, turns its marks into a reply type and writes
 * the frame. Replies handed to HandleResponse wait under a lock until Update passes them to the
 * event handlers. The lock covers nothing else, so queue, marks and lastMessage must stay on one
 * thread.
 */
#include "link/protocol/MessageQueueManager.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "link/log/KytLog.h"
#include "link/protocol/ByteHelper.h"
#include "link/protocol/DeviceLink.h"
#include "link/protocol/MessageTypes.h"
#include "platform/engine/Log.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"

namespace Kyt {
namespace {
using virel::engine::Debug;
using API::PrintState;
using Entry = MessageQueueManager::Entry;
using EntryKind = MessageQueueManager::EntryKind;

constexpr std::uint8_t kSetState = 16;
constexpr std::uint8_t kOdorantCommand = 19;
constexpr std::uint8_t kOdorantCommands = 20;

struct State {
    // Absent until the first valid frame is enqueued; Pump does not call Tick before that.
    std::optional<std::deque<Entry>> queue;
    // How many queued uses of a frame want no reply. Both maps use the frame's identity as key, so
    // a frame with equal bytes built separately has its own marks.
    std::unordered_map<Frame, int> fireAndForgetCounts;
    // Reply types asked for explicitly, one for each such use of the frame, taken from the front.
    std::unordered_map<Frame, std::deque<int>> expectedResponseTypes;
    bool hasProcessedDeviceAppConnect = false;
    bool isPaused = false;

    // Received frames cross threads here.
    std::mutex pendingLock;
    std::vector<Frame> pendingResponses;
};

// Built on first use, so it does not depend on the order in which files initialise their statics.
State& S() {
    static State state;
    return state;
}

const bool g_reset = virel::engine::StaticReset::Register([] { MessageQueueManager::ResetRuntimeState(); });

bool TraceVerbose() { return KytLog::IsEnabled(API::KytLogLevel::Verbose, API::KytLogCategory::Messages); }

void TraceRequest(const Frame& frame) {
    // Tested before the text is put together, so that quiet runs do not pay for the formatting.
    if (!TraceVerbose()) return;
    AdminDebug::Print(MessageQueueManager::GetMessageName(frame[1]) + " : " +
                          ByteHelper::CovertToReadableByteString(frame.span()),
                      PrintState::REQUEST);
}

void TraceResponse(const Frame& frame, double elapsed) {
    if (!TraceVerbose()) return;
    AdminDebug::Print(MessageQueueManager::GetMessageName(frame[1]) + ": " +
                          ByteHelper::CovertToReadableByteString(frame.span()),
                      PrintState::RESPONSE);
    AdminDebug::Print(virel::engine::text::ToInvariantString(static_cast<float>(elapsed)), PrintState::TIME);
}

void Write(const Frame& frame) {
    if (IDeviceLink* link = DeviceLink::Current()) link->Send(frame);
}

struct Marks {
    std::optional<int> expected;
    bool fireAndForget = false;
};

// Takes one mark of each map for this frame object.
Marks ConsumeMarks(const Frame& frame) {
    State& s = S();
    Marks marks;
    if (auto it = s.fireAndForgetCounts.find(frame); it != s.fireAndForgetCounts.end()) {
        marks.fireAndForget = true;
        // A frame added twice without a response has count 2: the first call leaves 1, the second
        // erases the entry. Erasing matters because the key shares ownership of the frame's bytes.
        if (--it->second <= 0) s.fireAndForgetCounts.erase(it);
    }
    if (auto it = s.expectedResponseTypes.find(frame); it != s.expectedResponseTypes.end()) {
        marks.expected = it->second.front();
        it->second.pop_front();
        if (it->second.empty()) s.expectedResponseTypes.erase(it);
    }
    return marks;
}

// The reply type the frame waits for, or -1 for none.
int ReplyFor(const Frame& frame, const Marks& marks) {
    // An explicit type wins over fire-and-forget, and both win over the default. Request 4 waits
    // for 5 by default, for 9 when added with 9, and for nothing when added without response.
    if (marks.expected) return *marks.expected;
    if (marks.fireAndForget) return -1;
    const int type = frame[1];
    if (MessageQueueManager::IsNoResponseMessage(type)) return -1;
    if (type == API::ToInt(API::MessageTypes::MFG_CARTRIDGE_SCENT_RGB_REQUEST)) return type;
    return type + 1;
}

// The marks the frame would take when it reached the head, leaving them in place.
Marks PeekMarks(const Frame& frame) {
    State& s = S();
    Marks marks;
    // Does not insert: operator[] here would leave a zero count behind for an unmarked frame.
    marks.fireAndForget = s.fireAndForgetCounts.count(frame) > 0;
    if (auto it = s.expectedResponseTypes.find(frame); it != s.expectedResponseTypes.end())
        marks.expected = it->second.front();
    return marks;
}

bool IsScentFrame(const Entry& e) {
    return e.kind == EntryKind::Request && (e.frame[1] == kOdorantCommand || e.frame[1] == kOdorantCommands);
}

// A scent may go before what only reads the device (a request waiting for the reply its type gives
// by default: the next type up, or the cartridge scent colour request's own type) and before
// end-of-batch markers, which wait for nothing themselves.
bool ScentMayPass(const Entry& e) {
    if (e.kind == EntryKind::EndMarker) return true;
    if (e.kind != EntryKind::Request || IsScentFrame(e)) return false;
    const int reply = ReplyFor(e.frame, PeekMarks(e.frame));
    // Compares the real reply with the one an unmarked frame would get. Request 4 added plainly
    // has 5 on both sides and may be passed; added with 9 it may not. A write such as 38 has -1
    // and also holds its place.
    return reply >= 0 && reply == ReplyFor(e.frame, Marks{});
}

// Where Add puts an odor command (19, 20). A scent is felt at once or not at all: it goes ahead of
// the reads waiting at the tail, behind the scents and writes before them (a write may set how it
// plays). A firmware transfer keeps strict order.
std::deque<Entry>::iterator ScentPlace(std::deque<Entry>& queue) {
    if (MessageQueueManager::bIsDoingOTA) return queue.end();
    // Searches from the tail for the last entry that a scent may not pass; base() is the position
    // just after it. With 38, 4, 6 queued, the scent lands between 38 and 4. If all entries may be
    // passed, it goes to the front.
    return std::find_if_not(queue.rbegin(), queue.rend(), ScentMayPass).base();
}

void DropQueueAndMarks() {
    State& s = S();
    if (s.queue) s.queue->clear();
    s.fireAndForgetCounts.clear();
    s.expectedResponseTypes.clear();
}

// Swapping keeps the lock short and lets handlers run without it, so a handler that calls
// HandleResponse does not block on itself. Callers that discard the result use this to drop
// waiting replies.
std::vector<Frame> TakePendingResponses() {
    State& s = S();
    std::vector<Frame> batch;
    std::lock_guard lock(s.pendingLock);
    batch.swap(s.pendingResponses);
    return batch;
}

enum class Expect { Default, Explicit, None };

void Enqueue(const Frame& message, Expect expect, std::uint8_t expectedType, bool atHead) {
    (void)g_reset;
    // Later code reads bytes 0 and 1 of queued frames without asking, and relies on this check.
    if (!message || message.size() < 2) {
        Debug::LogError("MessageQueueManager cannot enqueue a framed message shorter than two bytes.");
        return;
    }
    State& s = S();
    if (!s.queue) s.queue.emplace();

    EntryKind kind = EntryKind::Request;
    // The raw test must come first: a chunk may begin with any byte, including the marker's.
    if (message.IsRaw())
        kind = EntryKind::RawChunk;
    else if (message[0] == MessageQueueManager::kEndMarkerByte)
        kind = EntryKind::EndMarker;

    // This type skips the queue: it is written at once, even while the queue is paused or a
    // request is waiting, and leaves no marks.
    if (kind == EntryKind::Request && message[1] == kSetState) {
        TraceRequest(message);
        Write(message);
        return;
    }
    if (expect == Expect::None) ++s.fireAndForgetCounts[message];
    if (expect == Expect::Explicit) s.expectedResponseTypes[message].push_back(expectedType);

    // AddNext goes to the very front, scents find their own place and the rest join the tail.
    Entry entry{message, kind};
    if (atHead)
        s.queue->push_front(std::move(entry));
    else if (IsScentFrame(entry))
        s.queue->insert(ScentPlace(*s.queue), std::move(entry));
    else
        s.queue->push_back(std::move(entry));
}

int RemoveWhere(std::uint8_t messageType, const std::optional<std::uint8_t>& firstPayloadByte) {
    State& s = S();
    if (!s.queue) return 0;
    int removed = 0;
    std::deque<Entry> kept;
    for (Entry& e : *s.queue) {
        // Markers and raw chunks carry no type.
        const bool match = e.kind == EntryKind::Request && e.frame[1] == messageType &&
                           (!firstPayloadByte || (e.frame.size() >= 5 && e.frame[4] == *firstPayloadByte));
        if (match) {
            // A removed entry must give back its marks, or a later use of the same frame would
            // inherit them. The request now awaiting its reply has left the queue already and is
            // not affected.
            ConsumeMarks(e.frame);
            ++removed;
        } else {
            kept.push_back(std::move(e));
        }
    }
    s.queue->swap(kept);
    return removed;
}

}  // namespace

void MessageQueueManager::Add(const Frame& message) { Enqueue(message, Expect::Default, 0, false); }

void MessageQueueManager::Add(const Frame& message, std::uint8_t expectedResponseType) {
    Enqueue(message, Expect::Explicit, expectedResponseType, false);
}

void MessageQueueManager::AddNext(const Frame& message, std::uint8_t expectedResponseType) {
    Enqueue(message, Expect::Explicit, expectedResponseType, true);
}

void MessageQueueManager::AddWithoutResponse(const Frame& message) { Enqueue(message, Expect::None, 0, false); }

int MessageQueueManager::RemoveQueuedMessages(std::uint8_t messageType) { return RemoveWhere(messageType, {}); }

int MessageQueueManager::RemoveQueuedMessages(std::uint8_t messageType, std::uint8_t firstPayloadByte) {
    return RemoveWhere(messageType, firstPayloadByte);
}

// Just stores the reply; matching and events follow in FlushPendingResponses.
void MessageQueueManager::HandleResponse(const Frame& packet) {
    State& s = S();
    std::lock_guard lock(s.pendingLock);
    s.pendingResponses.push_back(packet);
}

void MessageQueueManager::PauseQueue() {
    S().isPaused = true;
    // Tick tests the waiting request before the pause, so without this a paused queue could still
    // retry it or time it out.
    lastMessage.awaiting = false;
}

void MessageQueueManager::ResumeQueue() { S().isPaused = false; }
bool MessageQueueManager::IsPaused() { return S().isPaused; }

bool MessageQueueManager::HasProcessedDeviceAppConnect() { return S().hasProcessedDeviceAppConnect; }
void MessageQueueManager::MarkDeviceAppConnectProcessed() { S().hasProcessedDeviceAppConnect = true; }
void MessageQueueManager::ResetDeviceAppConnectState() { S().hasProcessedDeviceAppConnect = false; }

bool MessageQueueManager::IsNoResponseMessage(int messageType) {
    // During a firmware transfer no type waits by default; an explicitly expected reply still
    // does, because ReplyFor looks at the marks first.
    if (bIsDoingOTA) return true;
    switch (messageType) {
        case 16: case 19: case 20: case 21: case 27: case 36: case 37: case 38: case 39: case 40: case 41:
        case 42: case 43: case 44: case 45: case 47: case 55: case 58:
            return true;
        default:
            return false;
    }
}

bool MessageQueueManager::IsAsyncResponse(std::uint8_t messageType) {
    return messageType == API::ToInt(API::MessageTypes::DEVICE_BATTERY_LEVEL_RESPONSE) ||
           messageType == API::ToInt(API::MessageTypes::DEVICE_STATE_RESPONSE);
}

bool MessageQueueManager::IsPendingResponse(std::uint8_t messageType) {
    return lastMessage.awaiting && lastMessage.responseInt == messageType;
}

bool MessageQueueManager::IsPendingRequestEcho(std::uint8_t messageType) {
    // The last test leaves out a request whose reply carries its own type: that message is the
    // answer, not an echo.
    return lastMessage.awaiting && lastMessage.data.size() >= 2 && lastMessage.data[1] == messageType &&
           lastMessage.responseInt != messageType;
}

std::string MessageQueueManager::GetMessageName(std::uint8_t messageType) { return API::MessageTypeName(messageType); }

const std::optional<std::deque<Entry>>& MessageQueueManager::messageQueue() { return S().queue; }

// Forgets everything tied to the lost connection, including the connect flag, so that the next
// connect response is processed. Event handlers, the pause and the firmware-transfer flag stay as
// they are.
void MessageQueueManager::ClearPendingMessagesForDisconnect() {
    DropQueueAndMarks();
    lastMessage = LastMessage{};
    timeOut = 0;
    timeOutCount = 0;
    S().hasProcessedDeviceAppConnect = false;
    TakePendingResponses();
}

void MessageQueueManager::ResetRuntimeState() {
    OnHandleResponse.RemoveAll();
    OnRequestCompleted.RemoveAll();
    OnRequestTimedOut.RemoveAll();
    OnTimeOut.RemoveAll();
    OnEndMessageRecieved.RemoveAll();
    OnEndMarkerReached.RemoveAll();
    State& s = S();
    // Removes the queue itself, not just its entries, which puts Pump back to idling until the
    // next enqueue.
    s.queue.reset();
    s.fireAndForgetCounts.clear();
    s.expectedResponseTypes.clear();
    lastMessage = LastMessage{};
    timeOut = 0;
    timeOutCount = 0;
    bIsDoingOTA = false;
    s.isPaused = false;
    s.hasProcessedDeviceAppConnect = false;
    TakePendingResponses();
}

void MessageQueueManager::Start() { StartCoroutine(Pump()); }

void MessageQueueManager::Update() { FlushPendingResponses(); }

virel::engine::Routine MessageQueueManager::Pump() {
    for (;;) {
        // One Tick for each wait, so at most one entry leaves the queue per sendRate interval.
        if (S().queue) Tick();
        co_await virel::engine::WaitForSecondsRealtime{sendRate};
    }
}

// Each call does one thing: keeps waiting, retries, gives up on a request, or handles the head
// entry. While a request waits, nothing is taken from the queue.
void MessageQueueManager::Tick() {
    State& s = S();
    const double now = virel::engine::Time::Realtime();
    if (lastMessage.awaiting) {
        if (now - timeOut <= timeOutMax + virel::engine::kTimeEpsilon) return;
        AdminDebug::Print("TIME OUT", PrintState::ERROR);
        // The first timeout writes the same frame again and restarts the clock; a second one gives
        // up on the request.
        if (isFirstAttempt) {
            AdminDebug::Print("Retry Message", PrintState::ERROR);
            TraceRequest(lastMessage.data);
            timeOut = now;
            Write(lastMessage.data);
            isFirstAttempt = false;
            return;
        }
        ++timeOutCount;
        // Counts requests given up since the last matching reply or end marker. With a limit of 3,
        // the third one empties the queue and raises OnTimeOut. During a firmware transfer the
        // count grows but the queue is kept.
        if (timeOutCount >= maxTimeOuts && !bIsDoingOTA) {
            timeOutCount = 0;
            DropQueueAndMarks();
            OnTimeOut.Raise();
            AdminDebug::Print("Init ERROR", PrintState::ERROR);
        }
        lastMessage.awaiting = false;
        // A handler may replace lastMessage, so the event gets its own handle to the frame.
        const Frame request = lastMessage.data;
        OnRequestTimedOut.Raise(request);
        return;
    }
    if (s.isPaused || !s.queue || s.queue->empty()) return;

    // The entry leaves the queue before any event is raised, so handlers can add or remove entries
    // without disturbing it.
    const Entry entry = std::move(s.queue->front());
    s.queue->pop_front();
    const Marks marks = ConsumeMarks(entry.frame);
    isFirstAttempt = true;
    timeOut = now;

    // A marker is not written to the device. Reaching the head means that the entries ahead of it
    // have been dealt with, and the handlers get its second byte and then the frame itself.
    if (entry.kind == EntryKind::EndMarker) {
        timeOutCount = 0;
        OnEndMessageRecieved.Raise(entry.frame[1]);
        OnEndMarkerReached.Raise(entry.frame);
        lastMessage.awaiting = false;
        return;
    }
    TraceRequest(entry.frame);
    const int reply = ReplyFor(entry.frame, marks);
    // A frame that expects no reply leaves awaiting false, so the next Tick can go straight on to
    // the next entry.
    if (reply >= 0) lastMessage = LastMessage{entry.frame, now, reply, true};
    Write(entry.frame);
}

void MessageQueueManager::FlushPendingResponses() {
    for (const Frame& reply : TakePendingResponses()) {
        // Inside the loop, so that an exception from one reply's handlers does not lose the
        // replies after it.
        try {
            if (!reply || reply.size() < 2) {
                Debug::LogError("ProcessResponsePacket received invalid packet");
                continue;
            }
            const int type = reply[1];
            if (type >= 2) {
                // If request 4 waits for 5, a reply of type 5 ends the wait and clears the timeout
                // count, and the next Tick may send again.
                if (type == lastMessage.responseInt) {
                    timeOutCount = 0;
                    const double elapsed = virel::engine::Time::Realtime() - lastMessage.timeStamp;
                    lastMessage.awaiting = false;
                    TraceResponse(reply, elapsed);
                    const Frame request = lastMessage.data;
                    OnRequestCompleted.RaiseUnchecked(request, reply);
                } else if (!IsAsyncResponse(static_cast<std::uint8_t>(type))) {
                    Debug::LogError("MessageQue, not a response to previous message:" +
                                    ByteHelper::CovertToReadableByteString(reply.span()));
                }
            }
            // Reached by unmatched replies too, and after OnRequestCompleted for a matching one.
            OnHandleResponse.RaiseUnchecked(reply);
        } catch (const std::exception& e) {
            Debug::LogError(std::string("MessageQueueManager FlushPendingResponses exception: ") + e.what());
        } catch (...) {
            Debug::LogError("MessageQueueManager FlushPendingResponses exception: unknown exception");
        }
    }
}

}  // namespace Kyt
