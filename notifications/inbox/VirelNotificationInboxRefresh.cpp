// The inbox refresh: the 15 s time-out around the inner refresh, cloud readiness and anonymous
// sign-in, the shared inbox record and the merge with the targeted inbox.
#include <map>

#include "notifications/inbox/VirelNotificationInboxInternal.h"
#include "notifications/inbox/VirelNotificationInboxService.h"
#include "platform/cloud/Authentication.h"
#include "platform/cloud/CloudServices.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "services/analytics/VirelAnalyticsService.h"

namespace virel::notifications {

using engine::Debug;
using engine::Task;
using Result = VirelNotificationInboxRefreshResult;

namespace detail {

// Rethrowing is how the captured exception's type and message are reached. A null pointer and an
// exception not derived from std::exception get fixed texts, so callers can put the result
// straight into a log line.
std::string DescribeFailure(std::exception_ptr error) {
    try {
        if (error) std::rethrow_exception(error);
        return "UnknownError: no failure";
    } catch (const std::exception& e) {
        return engine::LogSafe(engine::ExceptionTypeName(e) + ": " + e.what());
    } catch (...) {
        return "UnknownError: a failure without a description";
    }
}

}  // namespace detail

namespace {

// Together these allow about 10 seconds of polling, 100 waits of 0.1 s each.
constexpr int kInitializationWaitLimit = 100;
constexpr double kInitializationWaitSeconds = 0.1;

std::string Prefixed(std::string_view text) { return std::string(detail::kInboxLogPrefix) + std::string(text); }

}  // namespace

// Callers that arrive during a refresh share the running task, and their surface is not used. The
// shared task also ends on a time-out, so a later call can start a new refresh while the earlier
// inner one is still running; the generation number tells the two apart.
Task<Result> VirelNotificationInboxService::RefreshAsync(std::string_view surface) {
    if (refreshTask_.Valid() && !refreshTask_.IsCompleted()) return refreshTask_;
    auto task = RefreshWithTimeoutAsync(std::string(surface));
    refreshTask_ = task;
    return task;
}

Task<Result> VirelNotificationInboxService::RefreshWithTimeoutAsync(std::string surface) {
    const auto alive = AliveToken();
    const std::string surfaceCode = NormalizeCode(surface);
    // Each start takes a higher generation, which the inner refresh later compares with
    // appliedGeneration_.
    auto inner = RefreshInnerAsync(surface, ++refreshGeneration_);
    auto wait = engine::Tasks::WhenCompletedOrTimeout(inner, RefreshTimeoutMilliseconds / 1000.0);
    const bool finished = co_await wait;
    if (finished) co_return inner.Result();
    if (alive.expired()) co_return Result::EmptyNoop("The inbox service is gone.");

    // The inner refresh goes on and still applies its list when it ends, unless a newer one has.
    const std::string details = "Timed out waiting for PXS Cloud Save after " +
                                std::to_string(RefreshTimeoutMilliseconds / 1000) + " seconds.";
    // The cache is read just when nothing is shown, so a time-out does not replace a list already
    // on screen. The flags are applied afterwards so that they cover the loaded items.
    if (items_.empty()) LoadLocalCache();
    ApplyStateToItems();
    lastSource_ = items_.empty() ? "noop" : "local_cache";
    lastDetails_ = details;
    InboxChanged.Raise();
    Debug::LogWarning(Prefixed("Cloud refresh timed out; surface=" + surfaceCode +
                               ", cachedCount=" + std::to_string(items_.size())));
    co_return items_.empty() ? Result::EmptyNoop(details) : Result::FromCache(static_cast<int>(items_.size()), details);
}

// Local ids are loaded first and the remote ones are merged before the items are fetched, so the
// read and dismissed sets are as complete as possible when the list is applied. The surface is
// passed by value because the coroutine can outlive its caller's text.
Task<Result> VirelNotificationInboxService::RefreshInnerAsync(std::string surface, std::uint64_t generation) {
    const auto alive = AliveToken();
    const std::string surfaceCode = NormalizeCode(surface);
    LoadLocalStateIfNeeded();
    std::exception_ptr error;
    try {
        auto ready = EnsureCloudSaveReadyAsync();
        co_await ready;
        if (alive.expired()) co_return Result::EmptyNoop("The inbox service is gone.");
        auto remoteState = LoadRemoteStateAsync();
        co_await remoteState;
        if (alive.expired()) co_return Result::EmptyNoop("The inbox service is gone.");

        auto shared = cloud::CustomData::LoadAllAsync(std::string(CloudSaveCustomDataId));
        auto targeted = LoadTargetedItemsAsync();
        // The targeted request never faults; wait for it first so both have ended.
        const VirelNotificationInboxItemList targetedItems = co_await targeted;
        const cloud::CustomData::Record record = co_await shared;
        if (alive.expired()) co_return Result::EmptyNoop("The inbox service is gone.");
        // If refresh 2 has applied its list while refresh 1 was still waiting, 2 > 1 holds here,
        // and refresh 1 reports the shown count without overwriting the newer list.
        if (appliedGeneration_ > generation) co_return Result::FromCloud(static_cast<int>(items_.size()));

        VirelNotificationInboxItemList merged = MergeRemoteItems(ParseCloudItems(record), targetedItems);
        ApplyItems(std::move(merged), targetedItems.empty() ? "cloud_save_custom" : "cloud_save_custom+targeted", "");
        // Set on success alone, so a newer refresh that failed does not stop an older one from
        // still delivering its list.
        appliedGeneration_ = generation;
        SaveLocalCache();
        const Result result = Result::FromCloud(static_cast<int>(items_.size()));
        Debug::Log(Prefixed("Refresh succeeded. source=" + result.Source + ", count=" +
                            std::to_string(result.ItemCount) + ", surface=" + surfaceCode));
        co_return result;
    } catch (...) {
        error = std::current_exception();
    }
    // The exception may have come out of a wait during which the service was destroyed, so the
    // token is checked again before the members below are used.
    if (alive.expired()) co_return Result::EmptyNoop("The inbox service is gone.");
    const std::string details = detail::DescribeFailure(error);
    // A newer refresh has shown its list: this late failure changes nothing of it.
    if (appliedGeneration_ > generation)
        co_return items_.empty() ? Result::EmptyNoop(details)
                                 : Result::FromCache(static_cast<int>(items_.size()), details);
    co_return FallBackAfterFailure(surfaceCode, details);
}

// Keeps the items already shown, or loads the cache if there are none, and raises the event even
// when the list stays empty so that listeners can pick up the new source and details.
Result VirelNotificationInboxService::FallBackAfterFailure(const std::string& surfaceCode, const std::string& details) {
    // The cache first, so the source and the failure text describe what is shown afterwards.
    if (items_.empty()) LoadLocalCache();
    ApplyStateToItems();
    lastSource_ = items_.empty() ? "noop" : "local_cache";
    lastDetails_ = details;
    InboxChanged.Raise();
    if (items_.empty()) {
        Debug::LogWarning(Prefixed("Cloud refresh failed and no cached inbox exists. surface=" + surfaceCode +
                                   ", reason=" + details));
        return Result::EmptyNoop(details);
    }
    Debug::LogWarning(
        Prefixed("Cloud refresh failed; using cached inbox. surface=" + surfaceCode + ", reason=" + details));
    return Result::FromCache(static_cast<int>(items_.size()), details);
}

Task<void> VirelNotificationInboxService::EnsureCloudSaveReadyAsync() {
    using cloud::CloudServices;
    using cloud::ServicesState;
    const auto alive = AliveToken();
    auto shared = services::VirelAnalyticsService::EnsurePlexoServicesInitializedForExternalUse();
    co_await shared;
    // Waits for an initialization that someone else has started. The wait is bounded; if the state
    // is still not Initialized afterwards, the code below calls InitializeAsync itself.
    for (int waits = 0; CloudServices::State() == ServicesState::Initializing && waits < kInitializationWaitLimit;
         ++waits) {
        auto delay = engine::Tasks::Delay(kInitializationWaitSeconds);
        co_await delay;
    }
    if (CloudServices::State() != ServicesState::Initialized) {
        auto start = CloudServices::InitializeAsync();
        co_await start;
    }
    if (cloud::Authentication::IsSignedIn()) co_return;
    // Throws instead of returning, because a normal return would tell the caller that the cloud is
    // ready. The steps above use no members, so the token is first needed here.
    if (alive.expired()) throw engine::TaskCanceledError("The inbox service is gone.");
    // Callers that overlap share one sign-in, and a finished one that left nobody signed in is
    // replaced by a new attempt. The local copy below keeps the awaited task independent of later
    // changes to the member.
    if (!signInTask_.Valid() || signInTask_.IsCompleted()) signInTask_ = SignInAnonymouslyAsync();
    auto signIn = signInTask_;
    co_await signIn;
}

Task<void> VirelNotificationInboxService::SignInAnonymouslyAsync() {
    if (cloud::Authentication::IsSignedIn()) co_return;
    std::exception_ptr error;
    try {
        auto signIn = cloud::Authentication::SignInAnonymouslyAsync();
        co_await signIn;
        Debug::Log(Prefixed("Anonymous PXS sign-in complete. PlayerId: " + cloud::Authentication::PlayerId()));
    } catch (...) {
        error = std::current_exception();
    }
    // Being signed in despite the error counts as success, for instance when another sign-in
    // finished meanwhile. Otherwise the error is logged and thrown on to those waiting in
    // EnsureCloudSaveReadyAsync.
    if (!error || cloud::Authentication::IsSignedIn()) co_return;
    std::string message = "unknown error";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
    }
    Debug::LogWarning(Prefixed("Anonymous PXS sign-in failed: " + engine::LogSafe(message)));
    std::rethrow_exception(error);
}

VirelNotificationInboxItemList VirelNotificationInboxService::ParseCloudItems(const cloud::CustomData::Record& record) {
    VirelNotificationInboxItemList items;
    // Taken once, so the whole record is judged against the same moment.
    const engine::DateTime now = engine::WallClock::UtcNow();
    for (const auto& [key, value] : record) {
        VirelNotificationInboxItem item;
        // The record key stands in for a missing id. The value is turned back into text because
        // TryParseItem takes text; a value that is itself a string holding JSON is unwrapped
        // there. A malformed entry is skipped and the rest are still read.
        if (!TryParseItem(key, value.dump(), item)) {
            Debug::LogWarning(Prefixed("Skipped malformed inbox item. key=" + engine::LogSafe(key)));
            continue;
        }
        if (ShouldIncludeItem(&item, now)) items.push_back(std::move(item));
    }
    SortItems(items);
    return items;
}

VirelNotificationInboxItemList VirelNotificationInboxService::MergeRemoteItems(
    VirelNotificationInboxItemList shared, const VirelNotificationInboxItemList& targeted) {
    // The shared list is returned as it came, already sorted by ParseCloudItems.
    if (targeted.empty()) return shared;
    std::map<std::string, VirelNotificationInboxItem, std::less<>> byId;
    for (auto& item : shared) byId.insert_or_assign(NormalizeCode(item.Id), std::move(item));
    // Targeted items go in second and replace shared ones with the same normalized id: shared a, b
    // with targeted b, c gives the shared a and the targeted b and c.
    for (const auto& item : targeted) byId.insert_or_assign(NormalizeCode(item.Id), item);
    VirelNotificationInboxItemList merged;
    merged.reserve(byId.size());
    for (auto& [id, item] : byId) merged.push_back(std::move(item));
    // The map hands its items out by id, so the inbox order has to be restored here.
    SortItems(merged);
    return merged;
}

}  // namespace virel::notifications
