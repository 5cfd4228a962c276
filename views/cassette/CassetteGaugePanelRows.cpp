// The gauge panel's rows, cassette texts and drawing from the status model.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/engine/Clone.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "session/catalog/OdorCatalogDatabase.h"
#include "session/status/DeviceStatus.h"
#include "views/cassette/CassetteGaugePanelController.h"
#include "views/scentlab/ViewSearch.h"

namespace virel::views {

using engine::GameObject;
using session::DeviceStatus;

namespace {

// Letters and digits only, lower-cased: "Green_Apple " and "green apple" meet.
std::string LookupKey(std::string_view name) {
    // The key is meant for comparing, not for showing: separators vanish, so "Green_Apple" and
    // "greenapple" both give "greenapple", and a name made of punctuation alone gives an empty
    // key.
    std::string key;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c))) key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return key;
}

}  // namespace

// ---- numbers ----

int CassetteGaugePanelController::ComputeRemainingPercent(int burstCount) const {
    // A positive override wins, then the device's own figure if that setting is on and a figure
    // has arrived, and otherwise 40000. With 40000, a count of 10000 gives 75 and a count of 50000
    // gives -25, so callers must expect values below zero.
    int maxBurst = 40000;
    if (maxBurstCountOverride > 0)
        maxBurst = maxBurstCountOverride;
    else if (useDeviceReportedMaxBurst && rt_.runtimeMaxBurstCount > 0)
        maxBurst = rt_.runtimeMaxBurstCount;
    const float share = 1.0f - static_cast<float>(burstCount) / static_cast<float>(std::max(1, maxBurst));
    // nearbyint takes an exact half to the even neighbour.
    return static_cast<int>(std::nearbyint(share * 100.0f));
}

engine::Color CassetteGaugePanelController::ColorForPercent(int percent) const {
    // The critical limit is held at or below the warning limit, so the bands cannot cross. With
    // limits 20 and 5, a percent of 5 is critical, 6 to 20 is warning and 21 is healthy. A
    // critical limit of 30 would be cut to 20, which leaves no warning band.
    const int warn = std::clamp(warningPercentThreshold, 0, 100);
    const int crit = std::clamp(criticalPercentThreshold, 0, warn);
    const int p = std::clamp(percent, 0, 100);
    if (p <= crit) return criticalFillColor;
    if (p > warn) return healthyFillColor;
    return warningFillColor;
}

std::string CassetteGaugePanelController::DisplayCassetteName(std::string_view packName) const {
    // The blank test comes before trimming, so a name of spaces gets the default and not an empty
    // text.
    if (engine::text::IsBlank(packName)) return defaultCassetteName;
    std::string name = engine::text::Trim(packName);
    if (engine::text::EqualsIgnoreCase(name, "Kyt common scents")) return "Common Scents";
    return name;
}

// ---- rows ----

int CassetteGaugePanelController::TargetChannelCount() const {
    // Before any channel data exists the full active count is used, so rows can be laid out ahead
    // of the first reply. With data for three channels and an active count of four, the result is
    // three.
    const DeviceStatus* status = DeviceStatus::instance();
    if (status && !status->channelData.empty())
        return std::min(static_cast<int>(status->channelData.size()), DeviceStatus::ActiveChannelCount());
    return DeviceStatus::ActiveChannelCount();
}

void CassetteGaugePanelController::CollectStaticRows() {
    // Inactive rows are asked for too, because ApplyStaticVisibility hides surplus rows and has to
    // find them again on the next call.
    items.clear();
    for (ScentGaugeStatusItem* row : gameObject().GetComponentsInChildren<ScentGaugeStatusItem>(true))
        items.emplace_back(row);
}

void CassetteGaugePanelController::ApplyStaticVisibility() {
    CollectStaticRows();
    // The designed visibility is recorded once and taken again only if the number of rows changes.
    // Recording it on each call would take rows hidden below for rows the scene hid. With four
    // visible rows and three channels the last row is hidden, and its recorded true brings it back
    // when a fourth channel becomes active.
    if (rt_.initialStaticItemVisibility.size() != items.size()) {
        rt_.initialStaticItemVisibility.clear();
        for (const auto& row : items) rt_.initialStaticItemVisibility.push_back(row && row->gameObject().activeSelf());
    }
    const int channels = DeviceStatus::ActiveChannelCount();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (ScentGaugeStatusItem* row = items[i].Get())
            SetActiveIfDifferent(&row->gameObject(),
                                 rt_.initialStaticItemVisibility[i] && static_cast<int>(i) < channels);
}

void CassetteGaugePanelController::EnsureDynamicRows() {
    // The container is the assigned one, else this object if its name matches, else a descendant
    // of that name, else this object itself. From here on it is not null.
    GameObject* container = dynamicRowsContainer.Get();
    if (!container)
        container = gameObject().name() == dynamicRowsContainerName
                        ? &gameObject()
                        : FindDescendantNamed(gameObject(), dynamicRowsContainerName);
    if (!container) container = &gameObject();

    std::vector<ScentGaugeStatusItem*> rows;
    const engine::Transform& parent = container->transform();
    for (int i = 0; i < parent.childCount(); ++i) {
        GameObject& child = parent.GetChild(i)->gameObject();
        // Just the direct children are looked at, and an empty row name accepts each of them as a
        // row.
        if (!dynamicRowName.empty() && child.name() != dynamicRowName) continue;
        ScentGaugeStatusItem* row = child.GetComponent<ScentGaugeStatusItem>();
        if (!row) row = child.AddComponent<ScentGaugeStatusItem>();
        row->ResolveBindings();
        rows.push_back(row);
    }
    // Without a prefab the first row already in the container serves as the pattern, so a scene
    // needs at least one of the two before rows can be added.
    ScentGaugeStatusItem* templateRow = dynamicRowPrefab ? dynamicRowPrefab.Get() : (rows.empty() ? nullptr : rows.front());
    const int target = TargetChannelCount();
    // Missing rows are added but surplus ones are not destroyed. One row and a target of four make
    // three copies, and a later target of two leaves four rows for the hiding step below.
    while (static_cast<int>(rows.size()) < target) {
        if (!templateRow) {
            // The flag limits the warning to one, since this method runs on each redraw. A
            // successful copy below clears it again.
            if (!rt_.warnedMissingDynamicRowTemplate)
                engine::Debug::LogWarning(std::string("[CassetteGaugePanelController] Missing dynamic row template/prefab under '") +
                                              container->name() + "'.",
                                          this);
            rt_.warnedMissingDynamicRowTemplate = true;
            break;
        }
        ScentGaugeStatusItem* copy = engine::Instantiate(templateRow, &container->transform());
        if (!copy) break;
        // The copy must carry the row name, or the name filter above would pass over it on the
        // next call and the loop would clone once more.
        if (!dynamicRowName.empty()) copy->gameObject().SetName(dynamicRowName);
        // Rows are matched to channels by position, so a new row has to come after the existing
        // ones.
        copy->transform().SetAsLastSibling();
        copy->ResolveBindings();
        rows.push_back(copy);
        rt_.warnedMissingDynamicRowTemplate = false;
    }
    if (hideExtraDynamicRows)
        for (std::size_t i = 0; i < rows.size(); ++i) SetActiveIfDifferent(&rows[i]->gameObject(), static_cast<int>(i) < target);

    rt_.dynamicRowsCache.assign(rows.begin(), rows.end());
    items.clear();
    // With hiding on, items ends at the target, so later loops leave hidden rows alone. With six
    // rows and a target of four, items holds four, or all six when hiding is off.
    const std::size_t used = hideExtraDynamicRows ? std::min(rows.size(), static_cast<std::size_t>(std::max(target, 0))) : rows.size();
    for (std::size_t i = 0; i < used; ++i) {
        rows[i]->ResolveBindings();
        items.emplace_back(rows[i]);
    }
}

void CassetteGaugePanelController::PrepareRows() {
    // Both branches rebuild items, so an index or count taken before this call may no longer fit.
    if (useDynamicRows)
        EnsureDynamicRows();
    else
        ApplyStaticVisibility();
}

void CassetteGaugePanelController::ResetRow(ScentGaugeStatusItem& row) const {
    // Zero percent stands for no data here. The healthy colour and the hidden empty state set such
    // a row apart from a channel that is really used up.
    row.SetScentName(defaultScentName);
    row.SetGraphic(nullptr);
    row.SetPercent(0);
    row.SetFillColor(healthyFillColor);
    row.SetEmptyStateVisible(false);
}

// ---- cassette texts ----

void CassetteGaugePanelController::FindCassetteTexts() {
    auto isModalRoot = [&](const GameObject& go) {
        return go.name() == cassetteModalRootName || go.name() == mobileCassetteModalRootName;
    };
    auto isInfoRoot = [&](const GameObject& go) {
        return go.name() == cassetteInfoRootName || go.name() == mobileCassetteInfoRootName;
    };
    // The nearest ancestor with a modal name wins, this object included. An info container is
    // accepted only if no modal is found in the whole chain, and after that the topmost ancestor
    // is searched.
    GameObject* root = nullptr;
    GameObject* top = &gameObject();
    for (engine::Transform* t = &transform(); t; t = t->parent()) {
        top = &t->gameObject();
        if (!root && isModalRoot(*top)) root = top;
    }
    if (!root)
        for (engine::Transform* t = &transform(); t && !root; t = t->parent())
            if (isInfoRoot(t->gameObject())) root = &t->gameObject();
    if (!root) root = top;
    // The context is settled before the early return, so it is right even when both labels were
    // assigned in the scene.
    rt_.mobileContext = root->name() == mobileCassetteModalRootName || root->name() == mobileCassetteInfoRootName;
    if (cassetteNameText && cassetteBestByText) return;

    std::vector<ui::Label*> candidates;
    ui::Label* bestBy = cassetteBestByText.Get();
    for (ui::Label* label : root->GetComponentsInChildren<ui::Label>(true)) {
        const std::string& name = label->gameObject().name();
        if (name == cassetteTextName || (!rt_.mobileContext && engine::text::ContainsIgnoreCase(name, "Text Mobile Head")))
            candidates.push_back(label);
        // The first match is kept, either by object name or by a text that already contains
        // "best". An assigned best-by label switches this search off.
        if (!bestBy && (engine::text::ContainsIgnoreCase(name, "Text Mobile Body") ||
                        engine::text::ContainsIgnoreCase(label->text, "best")))
            bestBy = label;
    }
    if (!cassetteBestByText && bestBy) cassetteBestByText = bestBy;
    if (!cassetteNameText && !candidates.empty()) {
        // The best-by label may also be among the candidates, so the name prefers the first
        // candidate that is a different label.
        auto other = std::find_if(candidates.begin(), candidates.end(),
                                  [&](ui::Label* label) { return label != cassetteBestByText.Get(); });
        cassetteNameText = other != candidates.end() ? *other : candidates.front();
    }
    // This is the last resort when nothing looked like a best-by line: of two candidates, the
    // first has gone to the name and the last becomes the best-by label.
    if (!cassetteBestByText && candidates.size() >= 2) cassetteBestByText = candidates.back();
}

void CassetteGaugePanelController::SetCassetteName(std::string_view packName) {
    // The name is stored before anything is drawn, because RenderBestBy reads it back in the
    // mobile context.
    rt_.lastResolvedCassetteName = DisplayCassetteName(packName);
    if (rt_.mobileContext) {
        // The mobile best-by line carries the name.
        RenderBestBy(std::string(rt_.lastResolvedFirstUseDate));
    } else if (cassetteNameText) {
        cassetteNameText->text = rt_.lastResolvedCassetteName;
    }
}

void CassetteGaugePanelController::RenderBestBy(std::string_view firstUseDate) {
    if (!cassetteBestByText) return;
    // The first-use date passed in is just remembered. The date on screen comes from the status
    // model's verified best-by date.
    rt_.lastResolvedFirstUseDate = std::string(firstUseDate);
    const DeviceStatus* status = DeviceStatus::instance();
    std::string date = cassetteBestByUnknown;
    // The placeholder stays unless a status model exists and can verify a date. Mobile shows month
    // and year, desktop the short date.
    if (engine::DateTime bestBy; status && status->TryGetVerifiedCartridgeBestByDate(bestBy))
        date = bestBy.ToString(rt_.mobileContext ? "MM/yyyy" : "d");
    if (!rt_.mobileContext) {
        cassetteBestByText->text = cassetteBestByPrefix + " " + date;
        return;
    }
    std::string name = rt_.lastResolvedCassetteName;
    // The stored name is blank until SetCassetteName has run once, so the model's pack name is
    // tried before the default.
    if (engine::text::IsBlank(name))
        name = status && !engine::text::IsBlank(status->scentPackName) ? DisplayCassetteName(status->scentPackName)
                                                                       : defaultCassetteName;
    // With the mobile prefix, a cassette named Citrus without a verified date reads "Citrus • Best
    // by: --".
    cassetteBestByText->text = name + " \u2022 " + cassetteBestByPrefix + " " + date;
}

// ---- drawing ----

void CassetteGaugePanelController::FindCatalog() {
    // PictureFor does not search for the catalogue itself, so without an assigned one the rows
    // have no pictures until this has found it.
    if (!odorCatalog) odorCatalog = engine::FindObjectOfType<session::OdorCatalogDatabase>(true);
}

std::shared_ptr<ui::Sprite> CassetteGaugePanelController::PictureFor(const std::string& name) const {
    const session::OdorCatalogDatabase* catalog = odorCatalog.Get();
    if (!useOdorCatalogIcons || engine::text::IsBlank(name) || !catalog) return nullptr;
    // The cheap lookups come first: the name as given, then with underscores turned into spaces.
    // The scan over all entries by reduced key is left for names that fail both.
    session::OdorPicturePtr picture;
    if (catalog->TryGetImageAsset(name, picture)) return picture;
    const std::string spaced = engine::text::Trim(engine::text::Replace(name, "_", " "));
    if (spaced != name && catalog->TryGetImageAsset(spaced, picture)) return picture;
    const std::string key = LookupKey(name);
    // A name such as "..." has an empty key, which would match an entry whose own key reduces to
    // nothing.
    if (key.empty()) return nullptr;
    for (const auto& entry : catalog->Entries())
        if (entry && entry->imageAsset && LookupKey(entry->odorKey) == key) return entry->imageAsset;
    return nullptr;
}

bool CassetteGaugePanelController::RefreshFromDeviceStatus() {
    // True means the rows were drawn from channel data, or reset because the cassette is known to
    // be missing. False means there are no rows or no channel data, though the name and best-by
    // texts may still have changed. The rows must be prepared first, as this fills items.
    PrepareRows();
    if (items.empty()) return false;
    if (CassetteKnownMissing()) {
        SetCassetteName("");
        rt_.lastResolvedFirstUseDate.clear();
        RenderBestBy("");
        for (const auto& row : items)
            if (row) ResetRow(*row);
        return true;
    }
    const DeviceStatus* status = DeviceStatus::instance();
    if (status) {
        SetCassetteName(status->scentPackName);
        // Stored here as well because RenderBestBy returns before storing anything when there is
        // no best-by label.
        rt_.lastResolvedFirstUseDate = status->cartridgeFirstUseDate;
        RenderBestBy(status->cartridgeFirstUseDate);
    }
    if (status && !status->channelData.empty()) {
        // The smallest of the three counts keeps the index valid for both the rows and the channel
        // data.
        const int n = std::min({static_cast<int>(items.size()), static_cast<int>(status->channelData.size()),
                                DeviceStatus::ActiveChannelCount()});
        for (int i = 0; i < n; ++i) {
            ScentGaugeStatusItem* row = items[static_cast<std::size_t>(i)].Get();
            if (!row) continue;
            const session::TubeData& channel = status->channelData[static_cast<std::size_t>(i)];
            const std::string name = engine::text::IsBlank(channel.name) ? defaultScentName : channel.name;
            // The percent is passed on unclamped. A count of 50000 against 40000 gives -25, which
            // ColorForPercent treats as 0 and the empty state accepts as used up.
            const int percent = ComputeRemainingPercent(channel.burstCount);
            row->SetScentName(name);
            row->SetGraphic(PictureFor(name));
            row->SetPercent(percent);
            row->SetFillColor(ColorForPercent(percent));
            row->SetEmptyStateVisible(percent <= 0);
        }
        // Rows beyond the last channel keep their former content unless this setting is on.
        if (clearItemsWhenNoData)
            for (std::size_t i = static_cast<std::size_t>(std::max(n, 0)); i < items.size(); ++i)
                if (items[i]) ResetRow(*items[i]);
        return true;
    }
    if (clearItemsWhenNoData)
        for (const auto& row : items)
            if (row) ResetRow(*row);
    return false;
}

void CassetteGaugePanelController::ConfigureMobileRuntimeDefaults() {
    // The settings must be in place before EnsureDynamicRows, which reads the hiding flag.
    // FindCassetteTexts then decides the mobile context that the text drawing depends on.
    useDynamicRows = hideExtraDynamicRows = blockAppWhileRefreshing = clearItemsWhenNoData = true;
    cassetteBestByPrefix = "Best by:";
    useDeviceReportedMaxBurst = false;
    EnsureDynamicRows();
    FindCassetteTexts();
}

}  // namespace virel::views
