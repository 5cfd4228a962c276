/*
 * Adds, removes and calls the listeners kept per app event. Removal needs the event as well as the
 * id, since only that event's list is searched.
 */
#include "admin/shell/EventManager.h"

#include <algorithm>

namespace virel::admin {

EventManager::ListenerId EventManager::StartListening(AppEvent event, Listener listener) {
    const ListenerId id = nextId_++;
    listeners_[event].emplace_back(id, std::move(listener));
    return id;
}

void EventManager::StopListening(AppEvent event, ListenerId id) {
    auto it = listeners_.find(event);
    if (it == listeners_.end()) return;
    std::erase_if(it->second, [id](const auto& entry) { return entry.first == id; });
    // Dropping the empty list lets TriggerEvent return at its lookup.
    if (it->second.empty()) listeners_.erase(it);
}

void EventManager::TriggerEvent(AppEvent event, const EventParameter& parameter) {
    auto it = listeners_.find(event);
    if (it == listeners_.end()) return;
    // A snapshot: listeners may stop listening while the event runs.
    const auto snapshot = it->second;
    // A listener removed during this run is still called, and one added waits for the next
    // trigger.
    for (const auto& [id, listener] : snapshot)
        if (listener) listener(parameter);
}

}  // namespace virel::admin
