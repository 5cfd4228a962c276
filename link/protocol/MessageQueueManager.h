#pragma once
// Paces every frame sent to the device and pairs replies with requests: one request in flight,
// one resend after a 2 s silence, a give-up after another 2 s; frames that wait for nothing go out
// one per pump tick (0.02 s of real time). End-of-batch markers ([100, code]) are never written:
// they report when everything queued before them has been answered or given up.
//
// All state is static and shared. Everything runs on the main thread except HandleResponse.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "link/protocol/Frame.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace Kyt {

// The frame last sent that waits for a reply. data and responseInt outlive the wait.
struct LastMessage {
    Frame data;
    double timeStamp = 0;  // real time of the first send
    int responseInt = 0;
    // Whether a reply is awaited; kept apart from timeStamp, which a clock may legitimately read 0.
    bool awaiting = false;
};

class MessageQueueManager : public virel::engine::Component {
    VIREL_COMPONENT("Kyt.MessageQueueManager")
public:
    enum class EntryKind {
        Request,    // a framed request or command
        EndMarker,  // [100, code]: never written
        RawChunk,   // firmware-transfer data, written as given whatever its first bytes
    };
    struct Entry {
        Frame frame;
        EntryKind kind;
    };

    static constexpr std::uint8_t kEndMarkerByte = 100;

    static inline float timeOutMax = 2;
    static inline float maxTimeOuts = 9;
    static inline float sendRate = 0.02f;
    // Real time of the last send of the awaited frame.
    static inline double timeOut = 0;
    // Requests given up in a row since the last matched reply or end-of-batch marker.
    static inline int timeOutCount = 0;
    static inline LastMessage lastMessage;
    // Firmware-transfer mode: nothing waits for a reply unless asked to, and give-ups never drop
    // the queue.
    static inline bool bIsDoingOTA = false;

    // Refused (error line) when absent or shorter than two bytes. DEVICE_SET_STATE frames are
    // written at once, bypassing queue and pause. A scent frame goes ahead of the reads waiting at
    // the tail, never past a write, and in plain order during a firmware transfer.
    static void Add(const Frame& message);
    static void Add(const Frame& message, std::uint8_t expectedResponseType);
    // Ahead of every waiting frame; the frame in flight is unaffected.
    static void AddNext(const Frame& message, std::uint8_t expectedResponseType);
    static void AddWithoutResponse(const Frame& message);
    // Waiting requests of the type (and with that first payload byte); returns how many.
    static int RemoveQueuedMessages(std::uint8_t messageType);
    static int RemoveQueuedMessages(std::uint8_t messageType, std::uint8_t firstPayloadByte);

    // Any thread: handed out at the next per-frame flush.
    static void HandleResponse(const Frame& packet);

    static void PauseQueue();
    static void ResumeQueue();
    static bool IsPaused();

    static bool HasProcessedDeviceAppConnect();
    static void MarkDeviceAppConnectProcessed();
    static void ResetDeviceAppConnectState();

    static bool IsNoResponseMessage(int messageType);
    static bool IsAsyncResponse(std::uint8_t messageType);
    static bool IsPendingResponse(std::uint8_t messageType);
    static bool IsPendingRequestEcho(std::uint8_t messageType);
    static std::string GetMessageName(std::uint8_t messageType);

    // Absent until the first frame is queued.
    static const std::optional<std::deque<Entry>>& messageQueue();

    // Leaves the pause and the firmware-transfer mode as they are.
    static void ClearPendingMessagesForDisconnect();
    static void ResetRuntimeState();

    // Every received frame handed out, matched or not.
    static inline virel::engine::Callback<MessageQueueManager, const Frame&> OnHandleResponse;
    // Request, reply.
    static inline virel::engine::Callback<MessageQueueManager, const Frame&, const Frame&> OnRequestCompleted;
    static inline virel::engine::Callback<MessageQueueManager, const Frame&> OnRequestTimedOut;
    // Nine requests in a row were given up and the queue was dropped.
    static inline virel::engine::Callback<MessageQueueManager> OnTimeOut;
    // An end-of-batch marker reached the head; its second byte.
    static inline virel::engine::Callback<MessageQueueManager, int> OnEndMessageRecieved;
    // The same moment with the marker frame itself, so that its owner can tell it from others.
    static inline virel::engine::Callback<MessageQueueManager, const Frame&> OnEndMarkerReached;

protected:
    void Start() override;
    void Update() override;

private:
    virel::engine::Routine Pump();
    void Tick();
    static void FlushPendingResponses();

    bool isFirstAttempt = false;
};

}  // namespace Kyt
