/*
 * Draws the cassette panel from the shared DeviceStatus and asks the device for new values when
 * that data is incomplete, aged or marked for refresh. BeginRefreshCartridgeInfo records which
 * replies are expected, RequestRoutine sends the paced queries, HandleResponse and HandleScentName
 * tick the replies off, and CheckCompletion redraws and ends the refresh once none is missing.
 * Update ends it early when the link drops or time runs out. The state of a refresh lives in rt_,
 * and each of these endings goes through CompleteRefreshRequest, which also lifts the loading
 * blocker.
 */
#include "views/cassette/CassetteGaugePanelController.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "link/protocol/KytMessage.h"
#include "link/protocol/MessageQueueManager.h"
#include "link/protocol/MessageTypes.h"
#include "platform/engine/Clone.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "session/bootstrap/VirelDeviceBootstrapCoordinator.h"
#include "session/cache/CartridgeDataCache.h"
#include "session/overlay/AppLoadingBlocker.h"
#include "session/status/ConnectionManagerStatusLink.h"
#include "session/status/DeviceStatus.h"
#include "session/supervisor/VirelAppManager.h"
#include "session/supervisor/VirelOnboardingFlows.h"

namespace virel::views {

using session::DeviceStatus;
using session::DeviceStatusLink;
using Type = Kyt::API::MessageTypes;

namespace {

constexpr const char* kLog = "[CassetteGaugePanelController] ";

double Now() { return engine::Time::UnscaledNow(); }

DeviceStatusLink* CurrentLink() {
    // The link is installed before it is looked up, so callers need not care whether other code
    // has done so; they still check the result for null.
    session::ConnectionManagerStatusLink::EnsureInstalled();
    return DeviceStatusLink::Current();
}

// The text payload of a reply: the bytes the length byte announces, as far as the frame holds them,
// without trailing NULs.
std::string PayloadText(const Kyt::Frame& frame) {
    // The frame must hold at least the four bytes before the payload, which HandleResponse checks;
    // the unsigned subtraction would wrap otherwise. A length byte of 10 with 6 payload bytes
    // present yields 6 characters.
    const std::size_t available = frame.size() - 4;
    const std::size_t length = std::min<std::size_t>(frame[2], available);
    std::string text(frame.bytes().begin() + 4, frame.bytes().begin() + 4 + static_cast<std::ptrdiff_t>(length));
    while (!text.empty() && text.back() == '\0') text.pop_back();
    return text;
}

// The device-reported maximum of a type-26 reply: the bytes after the channel as one unsigned
// big-endian number, a leading 0xFF skipped when more bytes follow; 0 when there is none.
std::int64_t ReportedMaxBurst(const Kyt::Frame& frame) {
    const std::size_t length = frame[2];
    // Unlike PayloadText, which takes what is there, a frame cut short counts as no value, since a
    // number missing its last bytes would be wrong.
    if (length == 0 || frame.size() < length + 4) return 0;
    std::size_t first = 5;  // byte 4 is the channel
    const std::size_t end = 4 + length;
    if (first >= end) return 0;
    // After the channel, the bytes FF 01 2C are read as 01 2C, which is 300. A lone FF is kept and
    // gives 255.
    if (frame[first] == 0xFF && end - first > 1) ++first;
    std::uint64_t value = 0;
    for (std::size_t i = first; i < end; ++i) {
        value = (value << 8) | frame[i];
        // Testing inside the loop stops long payloads before the 64-bit value can wrap, and keeps
        // the result small enough for the cast to int in HandleResponse.
        if (value > 0x7FFFFFFF) return 0;
    }
    return static_cast<std::int64_t>(value);
}

}  // namespace

// ---- gates and cache state ----

bool CassetteGaugePanelController::CassetteKnownMissing() const {
    // Returns true only when the manager knows the presence state and reports no cassette. Without
    // a manager, or while presence is unknown, the answer is false, so queries are not held back
    // by mere lack of knowledge.
    const session::VirelAppManager* manager = rt_.cachedAppManager.Get();
    if (!manager) manager = session::VirelAppManager::Instance();
    return manager && manager->HasKnownCartridgePresence() && !manager->HasCartridgeInserted();
}

// This gate is polled by WaitUntilMayAsk, before the first query and again before each channel. A
// single failing condition holds the queries back.
bool CassetteGaugePanelController::CanRequestCartridgeInfo() const {
    const DeviceStatusLink* link = CurrentLink();
    const DeviceStatus* status = DeviceStatus::instance();
    return link && link->IsConnected() && status && status->initDataLoaded &&
           !session::VirelDeviceBootstrapCoordinator::CriticalMetadataInProgress() &&
           !session::VirelOnboardingFlows::SuppressGlobalAppLoadingForMobileOnboarding() &&
           !session::VirelOnboardingFlows::SuppressGlobalAppLoadingForDesktopOnboarding() && !CassetteKnownMissing();
}

// Decides whether the panel can be drawn without asking the device: serial, pack name and a
// verified first-use date must be there, and, if channel data is requested at all, a name for each
// active channel. With four active channels and three names the cache is not sufficient.
bool CassetteGaugePanelController::CacheIsSufficient() const {
    const DeviceStatus* status = DeviceStatus::instance();
    if (!status || engine::text::IsBlank(status->cartridgeSerial) || engine::text::IsBlank(status->scentPackName) ||
        !status->CartridgeFirstUseDateVerified())
        return false;
    if (!requestChannelDataOnRefresh) return true;
    const int channels = DeviceStatus::ActiveChannelCount();
    // Must come before the loop, which indexes channelData up to the channel count.
    if (static_cast<int>(status->channelData.size()) < channels) return false;
    for (int i = 0; i < channels; ++i)
        if (engine::text::IsBlank(status->channelData[static_cast<std::size_t>(i)].name)) return false;
    return true;
}

// Fills the remembered serial only while it is blank. Overwriting a known one here would hide a
// cassette swap from the comparison in OnModalOpened.
void CassetteGaugePanelController::SeedLastSerial() {
    const DeviceStatus* status = DeviceStatus::instance();
    if (status && engine::text::IsBlank(rt_.lastCartridgeSerial) && !engine::text::IsBlank(status->cartridgeSerial))
        rt_.lastCartridgeSerial = engine::text::Trim(status->cartridgeSerial);
}

// A redraw that fails leaves the panel dirty, which lets the next TryRefresh through without
// waiting for the cooldown.
void CassetteGaugePanelController::CachedRedraw() {
    if (RefreshFromDeviceStatus()) {
        rt_.lastRefreshTime = Now();
        rt_.isDirty = false;
    } else {
        rt_.isDirty = true;
    }
}

// The cooldown holds back only a panel that is clean and not forced. False means either that
// nothing was drawn or that the redraw failed.
bool CassetteGaugePanelController::TryRefresh(bool force) {
    if (!force && !rt_.isDirty && Now() - rt_.lastRefreshTime < refreshCooldownSeconds) return false;
    CachedRedraw();
    return !rt_.isDirty;
}

// ---- opening ----

void CassetteGaugePanelController::OnModalOpened() {
    if (useDynamicRows) EnsureDynamicRows();
    DeviceStatus* status = DeviceStatus::instance();
    if (!status) return;
    SeedLastSerial();
    // With the cassette known to be absent a query is pointless, so a running refresh is ended and
    // the panel is drawn from the cache below.
    if (CassetteKnownMissing()) {
        rt_.needsUIRefresh = false;
        if (rt_.isRefreshInFlight) CompleteRefreshRequest();
    } else {
        session::VirelAppManager* manager = rt_.cachedAppManager.Get();
        if (!manager) manager = session::VirelAppManager::Instance();
        const bool pending = manager && manager->ConsumePendingCartridgeRefresh();
        const bool sufficient = CacheIsSufficient();
        const std::string serial = engine::text::Trim(status->cartridgeSerial);
        // Both serials must be known to count as a swap. SeedLastSerial has already run, so the
        // first serial ever seen compares equal to itself.
        const bool changed = !serial.empty() && !engine::text::IsBlank(rt_.lastCartridgeSerial) &&
                             serial != engine::text::Trim(rt_.lastCartridgeSerial);
        // The connect-time query sequence counts as a fetch.
        if (sufficient && rt_.lastDeviceFetchTime < 0 && status->initDataLoaded) rt_.lastDeviceFetchTime = Now();
        // A negative fetch time means no fetch has been recorded, and an interval of zero or less
        // turns ageing off. With an interval of 60 and a fetch at 100, the data is aged from 160
        // on.
        const bool aged = rt_.lastDeviceFetchTime >= 0 && deviceRefreshIntervalSeconds > 0 &&
                          Now() - rt_.lastDeviceFetchTime >= deviceRefreshIntervalSeconds;
        if (pending || rt_.needsUIRefresh || !sufficient || aged || changed) {
            // When age is the sole reason, the serial, name and dates are left as they are and
            // just the channel values are asked for again.
            const bool ageOnly = aged && sufficient && !pending && !changed && !rt_.needsUIRefresh;
            // Returns without drawing; CheckCompletion redraws when the replies are in.
            BeginRefreshCartridgeInfo(ageOnly);
            return;
        }
    }
    if (RefreshFromDeviceStatus()) rt_.lastRefreshTime = Now();
    rt_.isDirty = false;
}

// ---- device refresh ----

void CassetteGaugePanelController::ResetReplyTracking() {
    // Expectations and received marks are cleared together, so that replies to an earlier refresh
    // cannot complete the next one.
    rt_.expectCassetteNameResponse = rt_.expectSerialResponse = rt_.expectFillDateResponse = false;
    rt_.expectFirstUseDateResponse = rt_.expectBurstResponses = rt_.expectScentNameResponses = false;
    rt_.expectColorResponses = false;
    rt_.gotCassetteNameResponse = rt_.gotSerialResponse = rt_.gotFillDateResponse = false;
    rt_.gotFirstUseDateResponse = false;
    rt_.burstResponseChannels.clear();
    rt_.scentNameResponseChannels.clear();
    rt_.colorResponseChannels.clear();
}

// Starts a refresh, or replaces the one in flight. dynamicOnly leaves out the serial, name, dates,
// scent names and colours, so burst counts are the replies it waits for.
void CassetteGaugePanelController::BeginRefreshCartridgeInfo(bool dynamicOnly) {
    DeviceStatus* status = DeviceStatus::instance();
    if (!status) return;
    if (CassetteKnownMissing()) {
        rt_.needsUIRefresh = false;
        if (rt_.isRefreshInFlight) CompleteRefreshRequest();
        CachedRedraw();
        return;
    }
    const bool full = !dynamicOnly;
    rt_.currentRefreshScope = full ? CartridgeRefreshScope::Full : CartridgeRefreshScope::DynamicOnly;
    rt_.currentRefreshRequestsDates = full;
    // Scent names are asked for in a full refresh when the cache has no complete layout for this
    // pack. Colours follow the names: if the names are not requested, neither are they.
    rt_.currentRefreshRequestsScentNames =
        requestChannelDataOnRefresh && full &&
        !session::CartridgeDataCache::HasCompletePackLayout(status->scentPackName, DeviceStatus::ActiveChannelCount(),
                                                            DeviceStatus::ActiveDeviceModel());
    rt_.currentRefreshRequestsColors = rt_.currentRefreshRequestsScentNames && requestDeviceRgbColors;

    ResetReplyTracking();
    // These flags must match what RequestRoutine sends. A reply that is expected but never asked
    // for would hold the refresh open until the watchdog in Update ends it.
    rt_.expectCassetteNameResponse = rt_.expectSerialResponse = full;
    rt_.expectFillDateResponse = rt_.expectFirstUseDateResponse = rt_.currentRefreshRequestsDates;
    // Replies with the reported maximum burst are not tracked, so the refresh does not wait for
    // them even when they are requested.
    rt_.expectBurstResponses = requestChannelDataOnRefresh;
    rt_.expectScentNameResponses = rt_.currentRefreshRequestsScentNames;
    rt_.expectColorResponses = rt_.currentRefreshRequestsColors;

    rt_.isRefreshInFlight = true;
    // The age of the data counts from the start of the refresh, not from its end.
    rt_.refreshInFlightStartTime = rt_.lastDeviceFetchTime = Now();
    rt_.needsUIRefresh = false;
    // The old sender is stopped first; two of them running at once would mix their queries and
    // break the pacing.
    if (rt_.refreshDispatchRoutine) StopCoroutine(rt_.refreshDispatchRoutine);
    rt_.refreshDispatchRoutine = {};
    if (isActiveAndEnabled()) rt_.refreshDispatchRoutine = StartCoroutine(RequestRoutine());
    // Remembers the serial this refresh was begun with, for the comparison at the next opening. A
    // serial reply that is not blank replaces it.
    rt_.lastCartridgeSerial = engine::text::Trim(status->cartridgeSerial);
}

// Restarts the sending alone, with the scope and request flags already in rt_. It neither sets
// expectations nor marks a refresh as in flight; BeginRefreshCartridgeInfo does that.
void CassetteGaugePanelController::RefreshCartridgeInfo() {
    if (rt_.refreshDispatchRoutine) StopCoroutine(rt_.refreshDispatchRoutine);
    rt_.refreshDispatchRoutine = {};
    if (isActiveAndEnabled()) rt_.refreshDispatchRoutine = StartCoroutine(RequestRoutine());
}

engine::Routine CassetteGaugePanelController::WaitUntilMayAsk() {
    // A refresh begun while the device may not be asked (the status model loading, a metadata
    // phase, onboarding) waits; a dropped link or the watchdog ends it meanwhile.
    while (!CanRequestCartridgeInfo()) co_await engine::NextFrame{};
    // The blocker goes up after the wait, so it does not cover the app while onboarding or loading
    // is still going on. The flag keeps the per-channel calls from showing it again during the
    // same refresh.
    if (blockAppWhileRefreshing && !rt_.blockerShown) {
        rt_.blockerShown = true;
        session::AppLoadingBlocker::Show(LoadingBlockerToken, loadingBlockerMessage, loadingBlockerTimeoutSeconds);
    }
}

// Sends the queries one at a time with a pause after each. DeviceStatus is looked up anew after
// every pause, because a pointer held across a suspension may no longer be valid.
engine::Routine CassetteGaugePanelController::RequestRoutine() {
    const engine::WaitForSeconds pause{DeviceStatus::MESSAGE_DELAY};
    {
        engine::Routine wait = WaitUntilMayAsk();
        co_await std::move(wait);
    }
    if (rt_.currentRefreshScope == CartridgeRefreshScope::Full) {
        if (DeviceStatus* status = DeviceStatus::instance()) status->GetCartridgeSerial();
        co_await pause;
        if (DeviceStatus* status = DeviceStatus::instance()) status->GetCartridgeName();
        co_await pause;
        if (rt_.currentRefreshRequestsDates) {
            if (DeviceStatus* status = DeviceStatus::instance()) status->GetCartridgeFillDate();
            co_await pause;
            if (DeviceStatus* status = DeviceStatus::instance()) status->GetCartridgeFirstUseDate();
            co_await pause;
        }
    }
    if (requestChannelDataOnRefresh) {
        for (int channel = 0; channel < DeviceStatus::ActiveChannelCount(); ++channel) {
            {
                // The conditions can change in the course of the sequence, for instance when the
                // cassette is pulled out, so they are checked again before each channel.
                engine::Routine wait = WaitUntilMayAsk();
                co_await std::move(wait);
            }
            DeviceStatus* status = DeviceStatus::instance();
            if (!status) break;
            status->GetBurstCount(channel);
            co_await pause;
            if (useDeviceReportedMaxBurst) {
                if ((status = DeviceStatus::instance())) status->GetSMaxT(channel);
                co_await pause;
            }
            if (DeviceStatusLink* link = CurrentLink();
                rt_.currentRefreshRequestsScentNames && link && link->IsConnected()) {
                link->SendData(Kyt::API::ToInt(Type::CARTRIDGE_SCENT_NAME_REQUEST), channel);
                co_await pause;
            }
            if (rt_.currentRefreshRequestsColors) {
                if ((status = DeviceStatus::instance())) status->GetChannelColor(channel);
                co_await pause;
            }
        }
    }
    // The routine is done, so its handle is cleared and nobody tries to stop it later. The refresh
    // itself stays in flight until the replies are in.
    rt_.refreshDispatchRoutine = {};
}

// Ends a refresh whether it succeeded, was dropped or timed out, so it does not redraw; callers
// that want new values on screen do that themselves. Replies that arrive afterwards still update
// their marks, but CheckCompletion ignores them and the next refresh clears them.
void CassetteGaugePanelController::CompleteRefreshRequest() {
    if (rt_.refreshDispatchRoutine) StopCoroutine(rt_.refreshDispatchRoutine);
    rt_.refreshDispatchRoutine = {};
    rt_.isRefreshInFlight = false;
    rt_.refreshInFlightStartTime = -999;
    if (blockAppWhileRefreshing) session::AppLoadingBlocker::Hide(LoadingBlockerToken);
    rt_.blockerShown = false;
    session::CartridgeDataCache::Flush();
    ResetReplyTracking();
}

void CassetteGaugePanelController::CheckCompletion() {
    if (!rt_.isRefreshInFlight) return;
    if ((rt_.expectCassetteNameResponse && !rt_.gotCassetteNameResponse) ||
        (rt_.expectSerialResponse && !rt_.gotSerialResponse) ||
        (rt_.expectFillDateResponse && !rt_.gotFillDateResponse) ||
        (rt_.expectFirstUseDateResponse && !rt_.gotFirstUseDateResponse))
        return;
    // A negative count is raised to zero first, since converting it to an unsigned type would give
    // a huge number that no set of replies could reach.
    const std::size_t channels = static_cast<std::size_t>(std::max(DeviceStatus::ActiveChannelCount(), 0));
    // The sets hold distinct channels, so a repeated reply does not stand in for a missing one:
    // with four channels, replies for 0, 1, 1 and 2 leave a size of 3 and the refresh goes on
    // waiting.
    if ((rt_.expectBurstResponses && rt_.burstResponseChannels.size() < channels) ||
        (rt_.expectScentNameResponses && rt_.scentNameResponseChannels.size() < channels) ||
        (rt_.expectColorResponses && rt_.colorResponseChannels.size() < channels))
        return;
    // Redrawing comes first, so that the blocker lifts from a panel that already shows the new
    // values.
    CachedRedraw();
    CompleteRefreshRequest();
}

// ---- replies ----

void CassetteGaugePanelController::HandleResponse(const Kyt::Frame& frame) {
    // Guarantees the type and length bytes, and the minimum size PayloadText relies on.
    if (frame.size() < 4) return;
    const int type = frame[1];
    // For replies that carry a channel, it is the first payload byte; -1 marks a missing or
    // out-of-range one, which is not counted. In text replies that byte is simply the first
    // character, and those cases do not use this value.
    const int channel = frame.size() > 4 && frame[4] < DeviceStatus::ActiveChannelCount() ? frame[4] : -1;
    switch (type) {
        case Kyt::API::ToInt(Type::CARTRIDGE_BURST_COUNT_RESPONSE):
            if (channel >= 0) rt_.burstResponseChannels.insert(channel);
            break;
        case Kyt::API::ToInt(Type::CARTRIDGE_SCENT_NAME_RESPONSE):
            if (channel >= 0) rt_.scentNameResponseChannels.insert(channel);
            break;
        // The colour reply is recognised by the type value of its request.
        case Kyt::API::ToInt(Type::MFG_CARTRIDGE_SCENT_RGB_REQUEST):
            if (channel >= 0) rt_.colorResponseChannels.insert(channel);
            break;
        case Kyt::API::ToInt(Type::CARTRIDGE_FILL_DATE_RESPONSE):
            rt_.gotFillDateResponse = true;
            break;
        case Kyt::API::ToInt(Type::CARTRIDGE_SERIAL_NUMBER_RESPONSE): {
            const std::string serial = PayloadText(frame);
            // A blank serial does not overwrite the known one, yet it counts as an answer, so that
            // it does not hold up the refresh.
            if (!engine::text::IsBlank(serial)) rt_.lastCartridgeSerial = engine::text::Trim(serial);
            rt_.gotSerialResponse = true;
            break;
        }
        case Kyt::API::ToInt(Type::CARTRIDGE_SCENT_PACK_NAME_RESPONSE):
            SetCassetteName(PayloadText(frame));
            rt_.gotCassetteNameResponse = true;
            break;
        case Kyt::API::ToInt(Type::CARTRIDGE_FIRST_USE_DATE_RESPONSE):
            rt_.gotFirstUseDateResponse = true;
            if (gameObject().activeInHierarchy()) {
                // A redraw already scheduled is replaced, so several date replies in quick
                // succession lead to a single one.
                if (rt_.bestByRefreshRoutine) StopCoroutine(rt_.bestByRefreshRoutine);
                rt_.bestByRefreshRoutine = StartCoroutine(BestByRedrawRoutine());
            }
            break;
        case Kyt::API::ToInt(Type::CARTRIDGE_S_MAX_T_RESPONSE): {
            // This case returns instead of breaking, because completion does not depend on the
            // reported maximum.
            if (!useDeviceReportedMaxBurst) return;
            const std::int64_t reported = ReportedMaxBurst(frame);
            // Zero means the reply held no usable number. An unchanged value is skipped, so when
            // the channels report the same maximum one after another, the panel is redrawn for the
            // first of them and not for the rest.
            if (reported > 0 && reported != rt_.runtimeMaxBurstCount) {
                rt_.runtimeMaxBurstCount = static_cast<int>(reported);
                rt_.isDirty = true;
                if (gameObject().activeInHierarchy()) TryRefresh(true);
            }
            return;
        }
        default:
            return;
    }
    CheckCompletion();
}

engine::Routine CassetteGaugePanelController::BestByRedrawRoutine() {
    // The date is taken from DeviceStatus one frame after the reply, not from the reply itself,
    // which gives other handlers of that reply the time to store it.
    co_await engine::NextFrame{};
    rt_.bestByRefreshRoutine = {};
    if (const DeviceStatus* status = DeviceStatus::instance()) RenderBestBy(status->cartridgeFirstUseDate);
    CachedRedraw();
}

void CassetteGaugePanelController::HandleScentName(const std::string& name, int channel) {
    DeviceStatus* status = DeviceStatus::instance();
    if (channel < 0 || !status || channel >= DeviceStatus::ActiveChannelCount()) return;
    // Names may arrive out of order, so the gap is filled with empty entries whose tube number
    // equals their index. With one entry present, a name for channel 3 adds tubes 1, 2 and 3
    // before the name is stored.
    while (static_cast<int>(status->channelData.size()) <= channel) {
        session::TubeData empty;
        empty.tube = static_cast<int>(status->channelData.size());
        status->channelData.push_back(empty);
    }
    status->channelData[static_cast<std::size_t>(channel)].name = name;
    // HandleResponse may record the same channel for the same reply; as this is a set, it counts
    // once.
    rt_.scentNameResponseChannels.insert(channel);
    // Stays set when the panel is inactive or the redraw fails, so the new name is drawn by a
    // later refresh without regard to the cooldown.
    rt_.isDirty = true;
    if (gameObject().activeInHierarchy() && RefreshFromDeviceStatus()) {
        rt_.lastRefreshTime = Now();
        rt_.isDirty = false;
    }
    CheckCompletion();
}

void CassetteGaugePanelController::HandleInitComplete(bool ok) {
    SeedLastSerial();
    rt_.isDirty = !ok;
    // Initial loading counts as a fetch, so the age checked in OnModalOpened runs from here.
    if (ok) rt_.lastDeviceFetchTime = Now();
    if (gameObject().activeInHierarchy()) CachedRedraw();
}

// ---- life cycle ----

void CassetteGaugePanelController::BindAppManager() {
    session::VirelAppManager* manager = session::VirelAppManager::Instance();
    // When no instance is registered the scenes are searched, inactive objects included.
    if (!manager) manager = engine::FindObjectOfType<session::VirelAppManager>(true);
    rt_.cachedAppManager = manager;
    if (manager)
        rt_.listeners.Add(manager->CartridgeRefreshEvent.Subscribe(*this, [this] {
            // The handler just sets flags; Update starts the actual refresh. Several events before
            // the next Update thus cause one refresh, and a disabled panel sends nothing.
            rt_.isDirty = true;
            rt_.needsUIRefresh = true;
        }));
}

void CassetteGaugePanelController::UnbindListeners() {
    // OnEnable adds its subscriptions afresh each time, so without this clearing every disable and
    // enable would make the handlers run once more per event.
    rt_.listeners.Clear();
    rt_.cachedAppManager.Reset();
}

void CassetteGaugePanelController::OnCloned(const engine::CloneMap& map) {
    // Remapping points the copied references at the clone's own rows and texts, so that it does
    // not draw into the panel it was copied from.
    for (auto& item : items) map.Remap(item);
    map.Remap(dynamicRowsContainer);
    map.Remap(dynamicRowPrefab);
    map.Remap(cassetteNameText);
    map.Remap(cassetteBestByText);
    // Runtime state is not carried over: routine handles, listeners and the in-flight flag belong
    // to the source panel, and the clone sets up its own when enabled.
    rt_ = Runtime{};
}

void CassetteGaugePanelController::Awake() {
    FindCatalog();
    if (useDynamicRows) EnsureDynamicRows();
    // Static rows are collected only if the list is still empty, so rows assigned beforehand or
    // made dynamically are kept.
    if (items.empty()) CollectStaticRows();
    if (!useDynamicRows) ApplyStaticVisibility();
    FindCassetteTexts();
}

void CassetteGaugePanelController::OnEnable() {
    FindCatalog();
    if (markDirtyOnInitComplete)
        rt_.listeners.Add(DeviceStatus::OnInitComplete.Subscribe(*this, [this](bool ok) { HandleInitComplete(ok); }));
    rt_.listeners.Add(Kyt::MessageQueueManager::OnHandleResponse.Subscribe(
        *this, [this](const Kyt::Frame& frame) { HandleResponse(frame); }));
    rt_.listeners.Add(Kyt::KytMessage::OnScentNameReceived.Subscribe(
        *this, [this](const std::string& name, int channel) { HandleScentName(name, channel); }));
    BindAppManager();
    // Not forced, so switching the panel off and on quickly does not redraw a clean one within the
    // cooldown.
    if (refreshOnEnable) TryRefresh(false);
    PrepareRows();
}

void CassetteGaugePanelController::Update() {
    if (rt_.isRefreshInFlight) {
        const DeviceStatusLink* link = CurrentLink();
        // A missing link object is not taken for a dropped connection; that case is left to the
        // timeout. The timeout runs from BeginRefreshCartridgeInfo, so time spent in
        // WaitUntilMayAsk counts too.
        if (link && !link->IsConnected()) {
            engine::Debug::Log(std::string(kLog) + "Connection dropped during refresh; clearing in-flight state.", this);
            CompleteRefreshRequest();
        } else if (Now() - rt_.refreshInFlightStartTime >= loadingBlockerTimeoutSeconds) {
            engine::Debug::LogWarning(std::string(kLog) + "Refresh watchdog timeout (" +
                                          engine::text::FormatNumber(loadingBlockerTimeoutSeconds, "0.#") +
                                          "s); clearing in-flight state.",
                                      this);
            CompleteRefreshRequest();
        }
    }
    // A request that comes in during a refresh restarts it in full. The flag is cleared first, so
    // one request does not start a refresh on every frame.
    if (rt_.needsUIRefresh && isActiveAndEnabled()) {
        rt_.needsUIRefresh = false;
        BeginRefreshCartridgeInfo(false);
    }
}

void CassetteGaugePanelController::OnDisable() {
    UnbindListeners();
    if (rt_.bestByRefreshRoutine) StopCoroutine(rt_.bestByRefreshRoutine);
    rt_.bestByRefreshRoutine = {};
    // Update no longer runs on a disabled panel, so neither its link check nor its watchdog could
    // end the refresh. Ending it here also stops the sender and hides the blocker.
    if (rt_.isRefreshInFlight) CompleteRefreshRequest();
}

}  // namespace virel::views
