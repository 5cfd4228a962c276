// The shared notification inbox file (the custom data record the project publishes), read as the
// inbox refresh reads it. The app writes items too (its local cache): an item written reads back
// the same.
#include "notifications/inbox/VirelNotificationInboxService.h"
#include "platform/cloud/AccountStore.h"
#include "platform/cloud/CloudServices.h"
#include "platform/cloud/CustomData.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

using virel::notifications::VirelNotificationInboxService;

// Writes one item as the app would and compares each field of what comes back. The first argument
// of TryParseItem is empty here, so the id that returns has to come from the serialized text
// itself. Any field that SerializeItem dropped or altered would stop the run at the line that
// names it.
void CheckReadsBack(const virel::session::VirelNotificationInboxItem& item) {
    virel::session::VirelNotificationInboxItem again;
    FUZZ_CHECK(VirelNotificationInboxService::TryParseItem("", VirelNotificationInboxService::SerializeItem(item).dump(), again));
    FUZZ_CHECK(again.Id == item.Id && again.Title == item.Title && again.Body == item.Body);
    FUZZ_CHECK(again.LinkText == item.LinkText && again.Category == item.Category && again.Severity == item.Severity);
    FUZZ_CHECK(again.Surface == item.Surface && again.DeepLink == item.DeepLink && again.Source == item.Source);
    FUZZ_CHECK(again.Platforms == item.Platforms);
    FUZZ_CHECK(again.CreatedUtcTicks == item.CreatedUtcTicks && again.StartsUtcTicks == item.StartsUtcTicks &&
               again.ExpiresUtcTicks == item.ExpiresUtcTicks);
    FUZZ_CHECK(again.PushEligible == item.PushEligible && again.NativeAlertEligible == item.NativeAlertEligible &&
               again.ToastEligible == item.ToastEligible);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    virel::fuzz::Quiet();
    static const auto file = virel::fuzz::ScratchFolder() / "virel-notification-inbox.json";
    virel::fuzz::WriteBytes(file, data, size);
    nlohmann::ordered_json object;
    try {
        // The size limit and the demand for a JSON object are met here with a CloudServicesError,
        // an ordinary end of the run. An exception of another type is not caught and counts as a
        // failure of the target.
        object = virel::cloud::detail::ReadObjectFile(file, "custom data record", virel::cloud::CustomData::MaxRecordBytes);
    } catch (const virel::cloud::CloudServicesError&) {
        return 0;
    }
    virel::cloud::CustomData::Record record;
    for (const auto& [key, value] : object.items()) record.insert_or_assign(key, value);
    const auto items = VirelNotificationInboxService::ParseCloudItems(record);
    // One record entry gives at most one item: three keys may yield from zero to three items,
    // never four.
    FUZZ_CHECK(items.size() <= record.size());
    for (const auto& item : items) {
        // Checked before the round trip, since an item without an id could not show that the id
        // survives writing.
        FUZZ_CHECK(!item.Id.empty() && !item.Title.empty());
        CheckReadsBack(item);
    }
    return 0;
}
