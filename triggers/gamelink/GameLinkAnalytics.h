#pragma once
// Where the Game Link server's analytics go: the three mod-bridge record calls and the app-quit
// recording event. Stands in for the analytics recorder's static calls until the recorder is part
// of the build; tests install a sink of their own.
#include <functional>
#include <memory>
#include <string_view>

#include "platform/engine/Event.h"

namespace virel::triggers {

class GameLinkAnalyticsSink {
public:
    virtual ~GameLinkAnalyticsSink() = default;
    virtual void RecordModBridgeSessionStarted(std::string_view modSessionId, std::string_view clientPath,
                                               std::string_view clientRole, int bridgeProtocolVersion) = 0;
    virtual void RecordModScentCommand(std::string_view modSessionId, std::string_view clientPath,
                                       std::string_view clientRole, int bridgeProtocolVersion,
                                       std::string_view odorKey, float intensity, bool dispatched,
                                       std::string_view reason) = 0;
    virtual void RecordModBridgeSessionEnded(std::string_view modSessionId, std::string_view clientPath,
                                             std::string_view clientRole, int bridgeProtocolVersion,
                                             int elapsedSeconds, int commandsReceived, int commandsDispatched,
                                             int commandsFailed, std::string_view reason) = 0;
};

class GameLinkAnalytics {
public:
    // The sink in force; none records nothing.
    static GameLinkAnalyticsSink* Sink();
    static void SetSink(std::shared_ptr<GameLinkAnalyticsSink> sink);
    // Raised once when the app quits, before the app's own session end is recorded.
    static engine::Event<> ApplicationQuitRecording;
};

}  // namespace virel::triggers
