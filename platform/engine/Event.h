#pragma once
// Multicast events. Two kinds:
//   Event<Args...>            a public listener list: anyone may add, remove and raise.
//   Callback<Owner, Args...>  add and remove for anyone; only Owner may raise.
// Listeners run on a snapshot taken when the raise begins, in subscription order, so adding or
// removing during a raise is safe (a listener removed during a raise still runs in that raise
// unless it belongs to a destroyed component). A listener added with an owner component is dropped
// once that component is destroyed, so no raise ever calls into a destroyed object.
// Raise catches and logs a throwing listener and goes on with the others; RaiseUnchecked lets the
// exception through to the raiser and skips the remaining listeners.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/Object.h"

namespace virel::engine {

using ListenerId = uint64_t;

namespace detail {
ListenerId NextListenerId();
}

template <class... Args>
class ListenerList {
public:
    using Function = std::function<void(Args...)>;

    ListenerList() = default;
    // A copy (the event of a copied component) starts without listeners: they belong to the original.
    ListenerList(const ListenerList&) {}
    ListenerList& operator=(const ListenerList&) = delete;

    ListenerId Add(Function listener) { return Insert(std::move(listener), {}, false); }
    // The listener belongs to owner and is dropped when owner is destroyed.
    ListenerId Add(const Object& owner, Function listener) {
        return Insert(std::move(listener), owner.AliveToken(), true);
    }
    void Remove(ListenerId id) {
        if (!id) return;
        auto next = std::make_shared<std::vector<Entry>>();
        for (auto& e : *entries_)
            if (e.id != id) next->push_back(e);
        entries_ = std::move(next);
    }
    void RemoveAll() { entries_ = std::make_shared<std::vector<Entry>>(); }
    // Listeners whose owner is still alive.
    size_t Count() const {
        size_t n = 0;
        for (auto& e : *entries_)
            if (!e.owned || !e.owner.expired()) ++n;
        return n;
    }
    bool Empty() const { return Count() == 0; }

protected:
    void RaiseImpl(bool catchExceptions, Args... args) {
        auto snapshot = entries_;
        bool sawDeadOwner = false;
        for (auto& e : *snapshot) {
            if (e.owned && e.owner.expired()) {
                sawDeadOwner = true;
                continue;
            }
            if (!catchExceptions) {
                (*e.function)(args...);
                continue;
            }
            try {
                (*e.function)(args...);
            } catch (const std::exception& ex) {
                Debug::LogException(ex);
            } catch (...) {
                Debug::LogException(std::current_exception());
            }
        }
        if (sawDeadOwner) Prune();
    }

private:
    struct Entry {
        ListenerId id;
        std::shared_ptr<Function> function;
        std::weak_ptr<const void> owner;
        bool owned;
    };

    ListenerId Insert(Function listener, std::weak_ptr<const void> owner, bool owned) {
        if (!listener) return 0;
        ListenerId id = detail::NextListenerId();
        auto next = std::make_shared<std::vector<Entry>>(*entries_);
        next->push_back(Entry{id, std::make_shared<Function>(std::move(listener)), std::move(owner), owned});
        entries_ = std::move(next);
        return id;
    }
    void Prune() {
        auto next = std::make_shared<std::vector<Entry>>();
        for (auto& e : *entries_)
            if (!e.owned || !e.owner.expired()) next->push_back(e);
        entries_ = std::move(next);
    }

    std::shared_ptr<std::vector<Entry>> entries_ = std::make_shared<std::vector<Entry>>();
};

template <class... Args>
class Event : public ListenerList<Args...> {
public:
    void Raise(Args... args) { this->RaiseImpl(true, args...); }
    void RaiseUnchecked(Args... args) { this->RaiseImpl(false, args...); }
};

template <class Owner, class... Args>
class Callback : public ListenerList<Args...> {
private:
    friend Owner;
    void Raise(Args... args) { this->RaiseImpl(true, args...); }
    void RaiseUnchecked(Args... args) { this->RaiseImpl(false, args...); }
};

}  // namespace virel::engine
