#include "triggers/gamelink/GameLinkAnalytics.h"

#include "platform/engine/StaticReset.h"

namespace virel::triggers {

namespace {
std::shared_ptr<GameLinkAnalyticsSink>& CurrentSink() {
    static std::shared_ptr<GameLinkAnalyticsSink> sink;
    return sink;
}
const bool registered = engine::StaticReset::Register([] {
    CurrentSink().reset();
    GameLinkAnalytics::ApplicationQuitRecording.RemoveAll();
});
}  // namespace

engine::Event<> GameLinkAnalytics::ApplicationQuitRecording;

GameLinkAnalyticsSink* GameLinkAnalytics::Sink() { return CurrentSink().get(); }

void GameLinkAnalytics::SetSink(std::shared_ptr<GameLinkAnalyticsSink> sink) { CurrentSink() = std::move(sink); }

}  // namespace virel::triggers
