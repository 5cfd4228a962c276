/*
 * Declares a bus on which components register callbacks per event and others trigger them with a
 * text and a number. Listeners live in one map, and the id handed out at registration is needed to
 * remove them.
 */
#pragma once
// The older app's event bus: per app event, one combined listener taking an EventParameter.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "firmware/Singleton.h"
#include "platform/engine/Object.h"

namespace virel::admin {

enum class AppEvent {
    CreateScene = 0,
    EditScene = 1,
    SelectAudioMedia = 2,
    SelectVideoMedia = 3,
    SelectScentFormula = 4,
    CreateScentFormula = 5,
    EditScentFormula = 6,
    DiscardTemp = 7,
};

struct EventParameter {
    std::string StringEvent;
    int INTEvent = 0;
};

class EventManager final : public engine::Component, public firmware::Singleton<EventManager> {
    VIREL_COMPONENT("Kyt.EventManager")
public:
    using Listener = std::function<void(const EventParameter&)>;
    using ListenerId = unsigned long;

    // The id counter keeps running, so an id from before a clear does not match a listener added
    // later.
    void Init() { listeners_.clear(); }
    // The id removes this listener again.
    ListenerId StartListening(AppEvent event, Listener listener);
    void StopListening(AppEvent event, ListenerId id);
    void TriggerEvent(AppEvent event, const EventParameter& parameter);

protected:
    // Listeners registered before Awake are dropped here.
    void Awake() override { Init(); }

private:
    std::map<AppEvent, std::vector<std::pair<ListenerId, Listener>>> listeners_;
    // Starts at 1, so 0 is not an id in use.
    ListenerId nextId_ = 1;
};

}  // namespace virel::admin
