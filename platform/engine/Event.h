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
// Subscribe returns a move-only Subscription that removes its listener when it is reset or
// destroyed; a SubscriptionGroup holds many and removes them all at once. Either may outlive the
// list it came from: removing from a list that is gone does nothing.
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

// What a Subscription needs of a list, whatever its argument types.
class ListenerRemover {
public:
    virtual ~ListenerRemover() = default;
    virtual void Remove(ListenerId id) = 0;
};
}  // namespace detail

// One listener on one list, removed when this is reset, reassigned or destroyed.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::ListenerRemover> list, ListenerId id) : list_(std::move(list)), id_(id) {}
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& other) noexcept : list_(std::move(other.list_)), id_(other.id_) { other.id_ = 0; }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            list_ = std::move(other.list_);
            id_ = other.id_;
            other.id_ = 0;
        }
        return *this;
    }
    ~Subscription() { Reset(); }

    void Reset() {
        if (id_)
            if (auto list = list_.lock()) list->Remove(id_);
        list_.reset();
        id_ = 0;
    }
    // True while the listener is on a list that still exists.
    bool Active() const { return id_ != 0 && !list_.expired(); }
    explicit operator bool() const { return Active(); }

private:
    std::weak_ptr<detail::ListenerRemover> list_;
    ListenerId id_ = 0;
};

// The subscriptions of one owner (a controller, a view), removed together on Clear or destruction.
class SubscriptionGroup {
public:
    SubscriptionGroup() = default;
    SubscriptionGroup(const SubscriptionGroup&) = delete;
    SubscriptionGroup& operator=(const SubscriptionGroup&) = delete;
    SubscriptionGroup(SubscriptionGroup&&) noexcept = default;
    SubscriptionGroup& operator=(SubscriptionGroup&&) noexcept = default;
    ~SubscriptionGroup() { Clear(); }

    void Add(Subscription subscription) {
        if (subscription) subscriptions_.push_back(std::move(subscription));
    }
    // Removes in reverse order of adding, as a destructor would.
    void Clear() {
        while (!subscriptions_.empty()) subscriptions_.pop_back();
    }
    bool Empty() const { return subscriptions_.empty(); }
    size_t Size() const { return subscriptions_.size(); }

private:
    std::vector<Subscription> subscriptions_;
};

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
    Subscription Subscribe(Function listener) { return Subscription(core_, Add(std::move(listener))); }
    Subscription Subscribe(const Object& owner, Function listener) {
        return Subscription(core_, Add(owner, std::move(listener)));
    }
    void Remove(ListenerId id) { core_->Remove(id); }
    void RemoveAll() { core_->entries = std::make_shared<std::vector<Entry>>(); }
    // Listeners whose owner is still alive.
    size_t Count() const {
        size_t n = 0;
        for (auto& e : *core_->entries)
            if (!e.owned || !e.owner.expired()) ++n;
        return n;
    }
    bool Empty() const { return Count() == 0; }

protected:
    void RaiseImpl(bool catchExceptions, Args... args) {
        auto snapshot = core_->entries;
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
    // Shared so that subscriptions can tell whether the list still exists.
    struct Core final : detail::ListenerRemover {
        std::shared_ptr<std::vector<Entry>> entries = std::make_shared<std::vector<Entry>>();
        void Remove(ListenerId id) override {
            if (!id) return;
            auto next = std::make_shared<std::vector<Entry>>();
            for (auto& e : *entries)
                if (e.id != id) next->push_back(e);
            entries = std::move(next);
        }
    };

    ListenerId Insert(Function listener, std::weak_ptr<const void> owner, bool owned) {
        if (!listener) return 0;
        ListenerId id = detail::NextListenerId();
        auto next = std::make_shared<std::vector<Entry>>(*core_->entries);
        next->push_back(Entry{id, std::make_shared<Function>(std::move(listener)), std::move(owner), owned});
        core_->entries = std::move(next);
        return id;
    }
    void Prune() {
        auto next = std::make_shared<std::vector<Entry>>();
        for (auto& e : *core_->entries)
            if (!e.owned || !e.owner.expired()) next->push_back(e);
        core_->entries = std::move(next);
    }

    std::shared_ptr<Core> core_ = std::make_shared<Core>();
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
