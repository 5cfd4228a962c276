/*
 * Remembers what is known about scent packs and cartridges between sessions, so a status model can
 * be filled before the device has answered. The whole store is one JSON text in the preferences,
 * read on the first access and then kept in memory. Updates change only the memory copy and mark
 * it dirty; Flush writes it back, and without that call the changes are lost with the process.
 * Cartridges are found by serial and layouts by pack name plus device model, ignoring case and
 * surrounding blanks.
 */
#include "session/cache/CartridgeDataCache.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/Text.h"
#include "platform/engine/WallClock.h"
#include "platform/storage/KeyValueStore.h"
#include "session/status/DeviceStatus.h"

namespace virel::session {
namespace {
using Store = CartridgeDataCache::CacheStore;
using Layout = CartridgeDataCache::PackLayoutRecord;
using Cartridge = CartridgeDataCache::CartridgeStateRecord;
using json = nlohmann::ordered_json;
namespace text = engine::text;

// The loaded flag says that reading was attempted, not that it succeeded. The dirty flag says that
// memory holds changes the preferences do not have yet.
struct CacheState {
    Store store;
    bool loaded = false;
    bool dirty = false;
};

// A function-local static is built on first use, so it does not depend on the initialisation order
// of other source files.
CacheState& S() {
    static CacheState state;
    return state;
}

// Changes that were not flushed are dropped, and the next access reads the preferences again.
[[maybe_unused]] const bool kResetRegistered = engine::StaticReset::Register([] { S() = CacheState{}; });

std::string Normalise(std::string_view value) { return text::Trim(value); }
bool IsBlank(std::string_view value) { return Normalise(value).empty(); }

// The model "Virel" shares the empty key: "", "virel" and " Virel " all give "", while " X2 "
// gives "X2". Callers that pass no model therefore reach the same layouts as those that name this
// one.
std::string ModelKey(std::string_view deviceModel) {
    const std::string model = Normalise(deviceModel);
    return text::EqualsIgnoreCase(model, "Virel") ? std::string() : model;
}

std::int64_t NowUnixSeconds() { return engine::WallClock::UtcNow().ToUnixTimeSeconds(); }

// --- JSON, fields in record order ---

json ColorJson(const engine::Color& c) { return json{{"r", c.r}, {"g", c.g}, {"b", c.b}, {"a", c.a}}; }

// The key names must match those in FromJson; a key renamed on one side only would be read back as
// missing.
json ToJson(const Store& store) {
    json layouts = json::array();
    for (const Layout& l : store.packLayouts) {
        json colors = json::array();
        for (const auto& c : l.channelColors) colors.push_back(ColorJson(c));
        layouts.push_back(json{{"scentPackName", l.scentPackName},
                               {"deviceModel", l.deviceModel},
                               {"channelNames", l.channelNames},
                               {"channelColors", std::move(colors)},
                               {"lastUpdatedUnixSeconds", l.lastUpdatedUnixSeconds}});
    }
    json cartridges = json::array();
    for (const Cartridge& c : store.cartridges)
        cartridges.push_back(json{{"cartridgeSerial", c.cartridgeSerial},
                                  {"scentPackName", c.scentPackName},
                                  {"cartridgeFillDate", c.cartridgeFillDate},
                                  {"cartridgeFirstUseDate", c.cartridgeFirstUseDate},
                                  {"burstCounts", c.burstCounts},
                                  {"lastDynamicSyncUnixSeconds", c.lastDynamicSyncUnixSeconds},
                                  {"lastUpdatedUnixSeconds", c.lastUpdatedUnixSeconds}});
    return json{{"version", store.version}, {"packLayouts", std::move(layouts)}, {"cartridges", std::move(cartridges)}};
}

// Missing fields keep their defaults; a field of the wrong type fails the whole load.
template <class T>
void Read(const json& object, const char* key, T& out) {
    // An explicit null counts as missing. A wrong type makes get throw, which Loaded() catches.
    if (auto it = object.find(key); it != object.end() && !it->is_null()) out = it->get<T>();
}

engine::Color ColorFrom(const json& j) {
    // Starts fully transparent, so a colour stored without its alpha counts as no colour when a
    // layout is applied.
    engine::Color c{0, 0, 0, 0};
    Read(j, "r", c.r);
    Read(j, "g", c.g);
    Read(j, "b", c.b);
    Read(j, "a", c.a);
    return c;
}

Store FromJson(const json& root) {
    Store store;
    Read(root, "version", store.version);
    if (auto it = root.find("packLayouts"); it != root.end() && !it->is_null()) {
        // get_ref throws if the value is something other than an array, and that too discards the
        // whole load. Records are built in a local store, so a failure halfway leaves no partial
        // data behind.
        for (const json& j : it->get_ref<const json::array_t&>()) {
            Layout l;
            Read(j, "scentPackName", l.scentPackName);
            Read(j, "deviceModel", l.deviceModel);
            Read(j, "channelNames", l.channelNames);
            if (auto colors = j.find("channelColors"); colors != j.end() && !colors->is_null())
                for (const json& c : colors->get_ref<const json::array_t&>()) l.channelColors.push_back(ColorFrom(c));
            Read(j, "lastUpdatedUnixSeconds", l.lastUpdatedUnixSeconds);
            store.packLayouts.push_back(std::move(l));
        }
    }
    if (auto it = root.find("cartridges"); it != root.end() && !it->is_null()) {
        for (const json& j : it->get_ref<const json::array_t&>()) {
            Cartridge c;
            Read(j, "cartridgeSerial", c.cartridgeSerial);
            Read(j, "scentPackName", c.scentPackName);
            Read(j, "cartridgeFillDate", c.cartridgeFillDate);
            Read(j, "cartridgeFirstUseDate", c.cartridgeFirstUseDate);
            Read(j, "burstCounts", c.burstCounts);
            Read(j, "lastDynamicSyncUnixSeconds", c.lastDynamicSyncUnixSeconds);
            Read(j, "lastUpdatedUnixSeconds", c.lastUpdatedUnixSeconds);
            store.cartridges.push_back(std::move(c));
        }
    }
    return store;
}

// Every access to the records goes through here, so the first one triggers the load. A blank or
// unreadable text gives an empty store. That does not set the dirty flag, so the stored text stays
// as it is until a later change is flushed.
Store& Loaded() {
    CacheState& s = S();
    if (s.loaded) return s.store;
    // Set before reading, so a text that cannot be parsed is tried and logged once and not on each
    // access.
    s.loaded = true;
    const std::string stored = storage::Prefs::GetString(CartridgeDataCache::StorageKey, "");
    s.store = Store{};
    if (IsBlank(stored)) return s.store;
    try {
        const json root = json::parse(stored);
        if (!root.is_object()) throw std::runtime_error("the stored cache is not a JSON object");
        s.store = FromJson(root);
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("[CartridgeDataCache] Failed to load cartridge cache. Starting fresh. ") +
                                  e.what());
        s.store = Store{};
    }
    return s.store;
}

// Takes the timestamp of the record that changed; the dirty flag covers the whole store.
void Touch(std::int64_t& lastUpdated) {
    lastUpdated = NowUnixSeconds();
    S().dirty = true;
}

// The pointer leads into the vector and holds only until a cartridge is added or the store is
// reloaded. Stored serials are normalised as well, so an entry with stray blanks in the saved text
// is still found.
Cartridge* FindCartridge(std::string_view serial) {
    const std::string key = Normalise(serial);
    for (Cartridge& c : Loaded().cartridges)
        if (text::EqualsIgnoreCase(Normalise(c.cartridgeSerial), key)) return &c;
    return nullptr;
}

// An existing record keeps the spelling of its first serial. A new one marks the store dirty at
// once, so it is saved even if the caller then adds nothing. The reference is valid until the next
// cartridge is added.
Cartridge& GetOrCreateCartridge(std::string_view serial) {
    if (Cartridge* found = FindCartridge(serial)) return *found;
    Cartridge created;
    created.cartridgeSerial = Normalise(serial);
    S().dirty = true;
    return Loaded().cartridges.emplace_back(std::move(created));
}

// Both sides go through ModelKey, so a record saved with the model "Virel" also matches a search
// with an empty model. The pointer holds only until a layout is added.
Layout* FindLayout(std::string_view packName, std::string_view deviceModel) {
    const std::string pack = Normalise(packName);
    const std::string model = ModelKey(deviceModel);
    for (Layout& l : Loaded().packLayouts)
        if (text::EqualsIgnoreCase(Normalise(l.scentPackName), pack) &&
            text::EqualsIgnoreCase(ModelKey(l.deviceModel), model))
            return &l;
    return nullptr;
}

// Stores the already reduced model key, so the shared model is saved as an empty text.
Layout& GetOrCreateLayout(std::string_view packName, std::string_view deviceModel) {
    if (Layout* found = FindLayout(packName, deviceModel)) return *found;
    Layout created;
    created.scentPackName = Normalise(packName);
    created.deviceModel = ModelKey(deviceModel);
    S().dirty = true;
    return Loaded().packLayouts.emplace_back(std::move(created));
}

// Only ever grows: channel 3 on two records gives four, while on six records nothing is resized.
// The channel must not be negative. Growing may move the records, so references taken earlier must
// not be used afterwards.
TubeData& GrowTo(std::vector<TubeData>& records, int channel) {
    if (static_cast<int>(records.size()) <= channel) records.resize(static_cast<size_t>(channel) + 1);
    return records[static_cast<size_t>(channel)];
}

// The optional second list may be absent or shorter than the channel list. It is written only
// where it already has an entry and is never grown here.
bool Reaches(const DeviceStatus& status, int channel) {
    return status.tubeData && channel < static_cast<int>(status.tubeData->size());
}

}  // namespace

// Looks at names only, not at colours. With the names "Rose", "" and "Mint", one required channel
// is complete but three are not, because of the gap. With no channels required, the existence of
// the layout is enough.
bool CartridgeDataCache::HasCompletePackLayout(std::string_view scentPackName, int requiredChannels,
                                               std::string_view deviceModel) {
    const Layout* layout = FindLayout(scentPackName, deviceModel);
    if (!layout) return false;
    if (requiredChannels < 1) return true;
    if (static_cast<int>(layout->channelNames.size()) < requiredChannels) return false;
    return std::none_of(layout->channelNames.begin(), layout->channelNames.begin() + requiredChannels,
                        [](const std::string& name) { return IsBlank(name); });
}

// Hands out a copy, so the caller's record stays valid when the cache changes. On a miss the
// output is left untouched.
bool CartridgeDataCache::TryGetPackLayout(std::string_view scentPackName, std::string_view deviceModel,
                                          PackLayoutRecord& layout) {
    const Layout* found = FindLayout(scentPackName, deviceModel);
    if (!found) return false;
    layout = *found;
    return true;
}

bool CartridgeDataCache::TryGetCartridgeState(std::string_view cartridgeSerial, CartridgeStateRecord& record) {
    const Cartridge* found = FindCartridge(cartridgeSerial);
    if (!found) return false;
    record = *found;
    return true;
}

bool CartridgeDataCache::HasFreshBurstCounts(std::string_view cartridgeSerial, float freshnessSeconds,
                                             int requiredChannels) {
    const Cartridge* c = FindCartridge(cartridgeSerial);
    // A sync time of zero or less means that no burst count was ever recorded.
    if (!c || c->lastDynamicSyncUnixSeconds <= 0) return false;
    // A freshness of zero or less switches the age test off, so a recorded reading of any age
    // passes.
    if (freshnessSeconds > 0) {
        const std::int64_t age = NowUnixSeconds() - c->lastDynamicSyncUnixSeconds;
        // A reading from the future (a clock moved back) says nothing about now.
        if (age < 0 || age > static_cast<std::int64_t>(std::ceil(freshnessSeconds))) return false;
    }
    const int required = std::max(0, requiredChannels);
    if (static_cast<int>(c->burstCounts.size()) < required) return false;
    // A negative count marks a channel that has not been reported, so one such gap among the
    // required channels fails the check.
    return std::none_of(c->burstCounts.begin(), c->burstCounts.begin() + required, [](int n) { return n < 0; });
}

// Returns true if anything was handed to the status model, even if the values were the same as
// before. The model's own serial selects the record, so it must be set before the call.
bool CartridgeDataCache::TryApplyCachedCartridgeState(DeviceStatus& status, bool includeBurstCounts) {
    const Cartridge* c = FindCartridge(status.cartridgeSerial);
    if (!c) return false;
    bool applied = false;
    // A pack name the model already has wins over the cached one.
    if (IsBlank(status.scentPackName) && !IsBlank(c->scentPackName)) {
        status.scentPackName = Normalise(c->scentPackName);
        applied = true;
    }
    // One known date is enough; both are passed on, so the other may be an empty text.
    if (!c->cartridgeFillDate.empty() || !c->cartridgeFirstUseDate.empty()) {
        status.ApplyCachedCartridgeDates(c->cartridgeFillDate, c->cartridgeFirstUseDate);
        applied = true;
    }
    if (includeBurstCounts && !c->burstCounts.empty()) {
        // Counts beyond the active channels are ignored: six stored counts with four active
        // channels apply four.
        const int n = std::min(static_cast<int>(c->burstCounts.size()), DeviceStatus::ActiveChannelCount());
        // Grown once before the loop, so each index below n exists.
        if (n > 0) GrowTo(status.channelData, n - 1);
        for (int channel = 0; channel < n; ++channel) {
            const int count = c->burstCounts[static_cast<size_t>(channel)];
            // An unreported channel keeps whatever the model holds for it.
            if (count < 0) continue;
            TubeData& record = status.channelData[static_cast<size_t>(channel)];
            record.tube = channel;
            record.burstCount = count;
            // The same count goes into both lists so that readers of either see the same value.
            if (Reaches(status, channel)) {
                (*status.tubeData)[channel].tube = channel;
                (*status.tubeData)[channel].burstCount = count;
            }
            applied = true;
        }
    }
    return applied;
}

// Uses the pack name in the status model, so a cached cartridge state that supplies that name has
// to be applied first.
bool CartridgeDataCache::TryApplyCachedPackLayout(DeviceStatus& status, std::string_view deviceModel) {
    const Layout* found = FindLayout(status.scentPackName, deviceModel);
    if (!found) return false;
    // The model may raise a colour event that changes the store; work on a copy.
    const Layout layout = *found;
    // Names and colours may differ in length, so the longer one sets the range and each is checked
    // by index below. With three names, five colours and four active channels, n is 4 and channel
    // 3 gets only a colour.
    const int n = std::min(DeviceStatus::ActiveChannelCount(),
                           static_cast<int>(std::max(layout.channelNames.size(), layout.channelColors.size())));
    if (n < 1) return false;
    GrowTo(status.channelData, n - 1);
    bool applied = false;
    for (int channel = 0; channel < n; ++channel) {
        if (channel < static_cast<int>(layout.channelNames.size()) && !IsBlank(layout.channelNames[channel])) {
            const std::string name = Normalise(layout.channelNames[channel]);
            TubeData& record = status.channelData[static_cast<size_t>(channel)];
            record.name = name;
            record.tube = channel;
            if (Reaches(status, channel)) {
                (*status.tubeData)[channel].name = name;
                (*status.tubeData)[channel].tube = channel;
            }
            applied = true;
        }
        // Zero alpha is the filler for channels whose colour was never stored, and it must not
        // overwrite the model's colour.
        if (channel < static_cast<int>(layout.channelColors.size()) && layout.channelColors[channel].a > 0) {
            status.SetChannelColor(channel, layout.channelColors[channel]);
            applied = true;
        }
    }
    return applied;
}

// With a blank pack name an unknown serial still gets a record, which is saved, but its update
// time is not set.
void CartridgeDataCache::UpdateCartridgeIdentity(std::string_view cartridgeSerial, std::string_view scentPackName) {
    Loaded();
    if (IsBlank(cartridgeSerial)) return;
    Cartridge& c = GetOrCreateCartridge(cartridgeSerial);
    if (IsBlank(scentPackName)) return;
    c.scentPackName = Normalise(scentPackName);
    Touch(c.lastUpdatedUnixSeconds);
}

// A blank argument means "not known" and leaves the stored value alone, so this method cannot
// erase a date. A non-blank value renews the update time even if it equals the stored one.
void CartridgeDataCache::UpdateCartridgeDates(std::string_view cartridgeSerial, std::string_view scentPackName,
                                              std::string_view cartridgeFillDate,
                                              std::string_view cartridgeFirstUseDate) {
    Loaded();
    if (IsBlank(cartridgeSerial)) return;
    Cartridge& c = GetOrCreateCartridge(cartridgeSerial);
    bool changed = false;
    const auto set = [&](std::string& field, std::string_view value) {
        if (IsBlank(value)) return;
        field = Normalise(value);
        changed = true;
    };
    set(c.scentPackName, scentPackName);
    set(c.cartridgeFillDate, cartridgeFillDate);
    set(c.cartridgeFirstUseDate, cartridgeFirstUseDate);
    if (changed) Touch(c.lastUpdatedUnixSeconds);
}

// The way to remove a first-use date, since the update method skips blanks. It does not create a
// record for an unknown serial, and an already empty date causes no write.
void CartridgeDataCache::ClearCartridgeFirstUseDate(std::string_view cartridgeSerial) {
    Loaded();
    if (IsBlank(cartridgeSerial)) return;
    Cartridge* c = FindCartridge(cartridgeSerial);
    if (!c || c->cartridgeFirstUseDate.empty()) return;
    c->cartridgeFirstUseDate.clear();
    Touch(c->lastUpdatedUnixSeconds);
}

void CartridgeDataCache::UpdateBurstCount(std::string_view cartridgeSerial, std::string_view scentPackName,
                                          int channelIndex, int burstCount) {
    Loaded();
    if (channelIndex < 0 || IsBlank(cartridgeSerial)) return;
    Cartridge& c = GetOrCreateCartridge(cartridgeSerial);
    if (!IsBlank(scentPackName)) c.scentPackName = Normalise(scentPackName);
    // Skipped channels are filled with -1, not 0, because 0 is a real count. If channel 2 reports
    // 40 first, the list becomes -1, -1, 40.
    if (static_cast<int>(c.burstCounts.size()) <= channelIndex) c.burstCounts.resize(channelIndex + 1, -1);
    c.burstCounts[static_cast<size_t>(channelIndex)] = burstCount;
    // There is one sync time per cartridge, so a report for any channel renews it.
    c.lastDynamicSyncUnixSeconds = NowUnixSeconds();
    Touch(c.lastUpdatedUnixSeconds);
}

// A blank name is refused, so a known name can be replaced but not erased. Channels skipped while
// growing get empty names, which HasCompletePackLayout treats as missing.
void CartridgeDataCache::UpdatePackLayoutName(std::string_view scentPackName, int channelIndex,
                                              std::string_view scentName, std::string_view deviceModel) {
    Loaded();
    if (channelIndex < 0 || IsBlank(scentPackName) || IsBlank(scentName)) return;
    Layout& l = GetOrCreateLayout(scentPackName, deviceModel);
    if (static_cast<int>(l.channelNames.size()) <= channelIndex) l.channelNames.resize(channelIndex + 1);
    l.channelNames[static_cast<size_t>(channelIndex)] = Normalise(scentName);
    Touch(l.lastUpdatedUnixSeconds);
}

// A fully transparent colour is refused because zero alpha stands for "none" in this list. For the
// same reason the channels skipped while growing are filled with it.
void CartridgeDataCache::UpdatePackLayoutColor(std::string_view scentPackName, int channelIndex, engine::Color color,
                                               std::string_view deviceModel) {
    Loaded();
    if (channelIndex < 0 || IsBlank(scentPackName) || color.a <= 0) return;
    Layout& l = GetOrCreateLayout(scentPackName, deviceModel);
    if (static_cast<int>(l.channelColors.size()) <= channelIndex)
        l.channelColors.resize(channelIndex + 1, engine::Color{0, 0, 0, 0});
    l.channelColors[static_cast<size_t>(channelIndex)] = color;
    Touch(l.lastUpdatedUnixSeconds);
}

// Cheap to call often: with no pending change nothing is written. Otherwise the whole store is
// written, not just the changed records.
void CartridgeDataCache::Flush() {
    const Store& store = Loaded();
    if (!S().dirty) return;
    storage::Prefs::SetString(StorageKey, ToJson(store).dump());
    storage::Prefs::Save();
    // Cleared last, so if serialising or saving throws, the changes stay marked for the next call.
    S().dirty = false;
}

}  // namespace virel::session
