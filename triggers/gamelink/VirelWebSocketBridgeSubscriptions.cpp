// Game Link subscriptions: "gatt.subscribe" answered once the plug-in confirms or refuses it (or
// the wait runs out), "gatt.unsubscribe", and the relay of raw characteristic notifications to the
// subscribed clients.
#include <algorithm>
#include <exception>

#include "link/connection/ConnectionManager.h"
#include "platform/engine/Base64.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "triggers/gamelink/VirelWebSocketBridge.h"

namespace virel::triggers {

namespace Type = Kyt::BridgeProtocol::Type;
namespace Member = Kyt::BridgeProtocol::Member;
using engine::Time;

namespace {

constexpr std::string_view SubscribeFailed = "GATT subscribe failed: ";
// One client cannot pile up waiting requests without end.
constexpr size_t MaxWaitingSubscribesPerClient = 32;

}  // namespace

// Checks the request, then hands it to the link. Failures and subscriptions already confirmed are
// answered here; the rest wait in pendingGattSubscribes until HandleSubscriptionAnswered or
// ExpirePendingGattSubscribes answers them.
void VirelWebSocketBridge::HandleTypedGattSubscribe(int connectionId, const Json& root, const std::optional<Json>& id) {
    const auto fail = [&](std::string_view error) {
        SendTypedResult(connectionId, Type::GattSubscribe, id, false, error);
    };
    const RequiredString characteristic = TryReadRequiredString(root, Member::Characteristic);
    if (!characteristic.error.empty()) return fail(characteristic.error);
    auto* link = Kyt::ConnectionManager::instance();
    if (!link) return fail(ConnectionManagerNotFound);
    if (!link->IsBleConnected()) return fail("GATT subscribe requires an active BLE connection.");
    // Counts the entries of this client alone, including those it has unsubscribed from meanwhile,
    // since they still wait for an answer. With 31 waiting one more is let in; with 32 the request
    // is refused.
    const auto waiting = std::count_if(pendingGattSubscribes.begin(), pendingGattSubscribes.end(),
                                       [&](const PendingGattSubscribe& r) { return r.connectionId == connectionId; });
    if (static_cast<size_t>(waiting) >= MaxWaitingSubscribesPerClient)
        return fail(std::string(SubscribeFailed) + "too many subscriptions are waiting for the device.");
    const std::string serviceText = ReadOptionalString(root, Member::Service).value_or("");
    // A missing service and an empty one both mean the default service.
    const std::string service =
        NormalizeUuidKey(serviceText.empty() ? std::string(DefaultGattServiceUuid) : serviceText);
    // HandleRawCharacteristicNotification looks subscribers up by the same normalised form. A key
    // stored in another spelling would never match a notification.
    const std::string key = NormalizeUuidKey(characteristic.value);
    Kyt::SubscriptionRequest request;
    try {
        // An exception from either call becomes a failed result for the client, and nothing has
        // been queued by then.
        BindRawNotificationManager();
        request = link->SubscribeToCharacteristic(service, key);
    } catch (const std::exception& e) {
        return fail(std::string(SubscribeFailed) + e.what());
    }
    switch (request) {
        case Kyt::SubscriptionRequest::AlreadyConfirmed:
            // The client joins the relay set before its answer goes out; there is no wait, so no
            // pending entry is made.
            AddGattSubscription(key, connectionId);
            return SendTypedResult(connectionId, Type::GattSubscribe, id, true, {});
        case Kyt::SubscriptionRequest::Sent:
        case Kyt::SubscriptionRequest::AlreadyPending:
            // A request the link already has pending still gets an entry of its own, so two
            // clients asking for the same characteristic each receive an answer under their own
            // id. The link and its session id are kept so that ExpirePendingGattSubscribes can
            // tell when the request belonged to a session that has ended.
            pendingGattSubscribes.push_back(
                {connectionId, id, key, Kyt::ConnectionManager::BuildSubscriptionKey(service, key), link,
                 link->ConnectionSessionId(), Time::Realtime() + GattSubscribeAnswerTimeoutSeconds});
            return;
        case Kyt::SubscriptionRequest::PendingForAnotherService:
            return fail(std::string(SubscribeFailed) + "the characteristic is being subscribed under another service.");
        case Kyt::SubscriptionRequest::Refused:
            return fail(std::string(SubscribeFailed) + "the link cannot subscribe now.");
    }
}

void VirelWebSocketBridge::HandleTypedGattUnsubscribe(int connectionId, const Json& root,
                                                      const std::optional<Json>& id) {
    const RequiredString characteristic = TryReadRequiredString(root, Member::Characteristic);
    if (!characteristic.error.empty())
        return SendTypedResult(connectionId, Type::GattUnsubscribe, id, false, characteristic.error);
    const std::string key = NormalizeUuidKey(characteristic.value);
    // Just the relay to this client ends here; the link is not asked to drop its subscription,
    // which other clients may share.
    RemoveGattSubscription(key, connectionId);
    // A subscribe that is still waiting stays queued so that it gets its answer, but with relay
    // off. Otherwise a confirmation arriving after this unsubscribe would put the client back into
    // the relay set.
    for (auto& request : pendingGattSubscribes)
        if (request.connectionId == connectionId && request.characteristic == key) request.relay = false;
    // Success is reported even if the client had no subscription, so the request can be repeated.
    SendTypedResult(connectionId, Type::GattUnsubscribe, id, true, {});
}

// --- Answers ---

void VirelWebSocketBridge::AnswerGattSubscribe(const PendingGattSubscribe& request, const std::string& error) {
    // An empty error stands for confirmation; other text is sent on to the client behind the
    // common prefix.
    if (!error.empty())
        return SendTypedResult(request.connectionId, Type::GattSubscribe, request.id, false,
                               std::string(SubscribeFailed) + error);
    // relay is false when the client unsubscribed during the wait. It is still told that the
    // subscribe succeeded, but gets no notifications from it.
    if (request.relay) AddGattSubscription(request.characteristic, request.connectionId);
    SendTypedResult(request.connectionId, Type::GattSubscribe, request.id, true, {});
}

// Answers the requests that share the confirmed or refused key, from whichever clients they came.
// They are first moved out of the pending list and answered afterwards, so that the list is not in
// the middle of an erase while results are being sent.
void VirelWebSocketBridge::HandleSubscriptionAnswered(const std::string& subscriptionKey, const std::string& error) {
    std::vector<PendingGattSubscribe> answered;
    std::erase_if(pendingGattSubscribes, [&](PendingGattSubscribe& request) {
        if (!engine::text::EqualsIgnoreCase(request.subscriptionKey, subscriptionKey)) return false;
        answered.push_back(std::move(request));
        return true;
    });
    for (const auto& request : answered) AnswerGattSubscribe(request, error);
}

// Fails the requests that can no longer be answered, because their link session is over or their
// deadline has passed. As in HandleSubscriptionAnswered, they leave the list before the results go
// out.
void VirelWebSocketBridge::ExpirePendingGattSubscribes() {
    if (pendingGattSubscribes.empty()) return;
    const auto* link = Kyt::ConnectionManager::instance();
    const double now = Time::Realtime();
    std::vector<std::pair<PendingGattSubscribe, std::string>> failed;
    std::erase_if(pendingGattSubscribes, [&](PendingGattSubscribe& request) {
        // The link's pending requests end with its session without an answer.
        std::string reason;
        // The session is tested before the deadline, so a request that has also run out of time is
        // reported as a disconnect. Comparing session ids catches a quick reconnect, where the
        // link is up again but the old request is gone.
        if (!link || request.link.Get() != link || !link->IsBleConnected() ||
            link->ConnectionSessionId() != request.connectionSessionId)
            reason = "the device disconnected.";
        else if (now >= request.deadlineRealtime - engine::kTimeEpsilon)
            reason = "no answer from the device within " +
                     engine::text::ToInvariantString(GattSubscribeAnswerTimeoutSeconds) + " s.";
        if (reason.empty()) return false;
        failed.emplace_back(std::move(request), std::move(reason));
        return true;
    });
    for (const auto& [request, reason] : failed) AnswerGattSubscribe(request, reason);
}

// --- Subscription sets and the relay ---

void VirelWebSocketBridge::AddGattSubscription(const std::string& characteristic, int connectionId) {
    // The first subscriber creates the set; a repeated subscribe by the same client changes
    // nothing.
    gattSubscriptionsByCharacteristic[characteristic].insert(connectionId);
}

void VirelWebSocketBridge::RemoveGattSubscription(const std::string& characteristic, int connectionId) {
    auto it = gattSubscriptionsByCharacteristic.find(characteristic);
    if (it == gattSubscriptionsByCharacteristic.end()) return;
    it->second.erase(connectionId);
    // Empty sets are removed so that an empty map means nobody is subscribed, which the relay uses
    // for its early return.
    if (it->second.empty()) gattSubscriptionsByCharacteristic.erase(it);
}

void VirelWebSocketBridge::RemoveConnectionFromGattSubscriptions(int connectionId) {
    // The loop header does not advance the iterator: erasing an entry returns the next one, and a
    // kept entry is stepped over by std::next.
    for (auto it = gattSubscriptionsByCharacteristic.begin(); it != gattSubscriptionsByCharacteristic.end();) {
        it->second.erase(connectionId);
        it = it->second.empty() ? gattSubscriptionsByCharacteristic.erase(it) : std::next(it);
    }
    // Requests still waiting are dropped without a result, as their client is leaving.
    std::erase_if(pendingGattSubscribes,
                  [&](const PendingGattSubscribe& request) { return request.connectionId == connectionId; });
}

void VirelWebSocketBridge::HandleRawCharacteristicNotification(const std::string& characteristicUuid,
                                                               const Kyt::Bytes& bytes) {
    // Every notification of the device comes here: without a subscriber there is nothing to key.
    if (gattSubscriptionsByCharacteristic.empty()) return;
    const std::string key = NormalizeUuidKey(characteristicUuid);
    if (key.empty() || bytes.empty()) return;
    auto it = gattSubscriptionsByCharacteristic.find(key);
    if (it == gattSubscriptionsByCharacteristic.end() || it->second.empty()) return;
    // The message is built and encoded once, and the same text goes to each subscriber. It carries
    // the normalised key, which may be spelled differently from what the client sent.
    Json push = Json::object();
    push[std::string(Member::Type)] = std::string(Type::GattNotify);
    push[std::string(Member::Characteristic)] = key;
    push[std::string(Member::Bytes)] = engine::base64::Encode(bytes);
    const std::string text = DumpCompact(push);
    std::vector<int> gone;
    for (int connection : it->second) {
        // A client must be both connected and admitted to receive data; an id that fails either
        // test is taken out of the set.
        if (connectedClients.count(connection) && allowedClientIds.count(connection))
            SendText(connection, text);
        else
            gone.push_back(connection);
    }
    // Erasing waits until the loop is over, because removing an element during a range-based for
    // would invalidate its iterator.
    for (int connection : gone) it->second.erase(connection);
    if (it->second.empty()) gattSubscriptionsByCharacteristic.erase(it);
}

}  // namespace virel::triggers
