// Clickability and visibility checks, and the layout geometry between two targets.
#include <algorithm>
#include <cmath>

#include "platform/engine/Application.h"
#include "platform/engine/Text.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/rect/Canvas.h"
#include "qa/PlexoQaDriver.h"

namespace virel::qa {

using engine::GameObject;
using Result = PlexoQaActionResult;
namespace text = engine::text;

namespace {

// Ties a metric's public name and its aliases to the GapMetrics member that holds the number. The
// pointer to member lets Metric read the value without a branch per name.
struct MetricName {
    std::string_view canonical;
    float PlexoQaDriver::GapMetrics::*field;
    // Must be lower case, as must the canonical names, because NormalizeGapMetric lowers the
    // caller's text before comparing.
    std::vector<std::string_view> aliases;
};

const std::vector<MetricName>& MetricNames() {
    using M = PlexoQaDriver::GapMetrics;
    // Serves both name normalising and value lookup, so a new metric becomes usable in AssertGap
    // by adding a row here. The first match wins, so an alias belongs in one row only.
    static const std::vector<MetricName> names = {
        {"horizontal_gap", &M::horizontalGap, {"gap_x", "horizontal"}},
        {"vertical_top_left", &M::verticalGapTopLeft, {"gap_y", "vertical", "vertical_gap"}},
        {"vertical_bottom_left", &M::verticalGapBottomLeft, {"vertical_gap_bottom_left"}},
        {"horizontal_overlap", &M::horizontalOverlap, {"overlap_x"}},
        {"vertical_overlap_top_left", &M::verticalOverlapTopLeft, {"overlap_y", "vertical_overlap"}},
        {"vertical_overlap_bottom_left", &M::verticalOverlapBottomLeft, {}},
        {"center_delta_x", &M::centerDeltaX, {"delta_x"}},
        {"center_delta_y", &M::centerDeltaY, {"delta_y"}},
    };
    return names;
}

// Used for failure messages only; the JSON data goes through FloatJson.
std::string Format3(float value) { return text::FormatNumber(value, "0.###"); }

}  // namespace

// Order matters: gaps run from the first element's far edge to the second's near edge, and centre
// deltas are second minus first. The overlaps come out the same either way round.
PlexoQaDriver::GapMetrics PlexoQaDriver::GapMetrics::Between(const PlexoQaElement& first,
                                                             const PlexoQaElement& second) {
    // An absent rect becomes a default one here, so Measure rejects such elements beforehand.
    const PlexoQaScreenRect a = first.screenRect.value_or(PlexoQaScreenRect{});
    const PlexoQaScreenRect b = second.screenRect.value_or(PlexoQaScreenRect{});
    GapMetrics m;
    m.screenWidth = engine::Screen::Width();
    m.screenHeight = engine::Screen::Height();
    m.firstPath = first.path;
    m.secondPath = second.path;
    // With the first at x 100 and 50 wide, a second at x 170 gives 20 and one at x 140 gives -10,
    // so a negative gap means it starts before the first ends.
    m.horizontalGap = b.x - (a.x + a.width);
    // Each vertical metric stays with one origin, topLeftY or y, for both elements. Mixing the two
    // in one subtraction would give a meaningless number.
    m.verticalGapTopLeft = b.topLeftY - (a.topLeftY + a.height);
    m.verticalGapBottomLeft = b.y - (a.y + a.height);
    // The smaller far edge minus the larger near edge. Spans 100 to 150 and 140 to 200 overlap by
    // 10; if the second starts at 170 the result is -20, the distance between them.
    m.horizontalOverlap = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    m.verticalOverlapTopLeft = std::min(a.topLeftY + a.height, b.topLeftY + b.height) - std::max(a.topLeftY, b.topLeftY);
    m.verticalOverlapBottomLeft = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    m.centerDeltaX = b.centerX - a.centerX;
    m.centerDeltaY = b.centerY - a.centerY;
    m.firstRect = a;
    m.secondRect = b;
    return m;
}

// Knows canonical names only. An alias such as "gap_x" gives no value, so names go through
// NormalizeGapMetric first.
std::optional<float> PlexoQaDriver::GapMetrics::Metric(std::string_view canonicalName) const {
    for (const MetricName& n : MetricNames())
        if (n.canonical == canonicalName) return this->*n.field;
    return std::nullopt;
}

// These keys are not metric names: the data says "horizontalGap" where AssertGap expects
// "horizontal_gap" or one of its aliases.
Json PlexoQaDriver::GapMetrics::ToJson() const {
    Json j;
    j["screenWidth"] = screenWidth;
    j["screenHeight"] = screenHeight;
    j["firstPath"] = firstPath;
    j["secondPath"] = secondPath;
    j["horizontalGap"] = FloatJson(horizontalGap);
    j["verticalGapTopLeft"] = FloatJson(verticalGapTopLeft);
    j["verticalGapBottomLeft"] = FloatJson(verticalGapBottomLeft);
    j["horizontalOverlap"] = FloatJson(horizontalOverlap);
    j["verticalOverlapTopLeft"] = FloatJson(verticalOverlapTopLeft);
    j["verticalOverlapBottomLeft"] = FloatJson(verticalOverlapBottomLeft);
    j["centerDeltaX"] = FloatJson(centerDeltaX);
    j["centerDeltaY"] = FloatJson(centerDeltaY);
    j["firstRect"] = firstRect.ToJson();
    j["secondRect"] = secondRect.ToJson();
    return j;
}

// A missing or blank metric means vertical_top_left, and " Gap_X " becomes "horizontal_gap".
std::string PlexoQaDriver::NormalizeGapMetric(const std::optional<std::string>& metric) {
    if (!metric || text::IsBlank(*metric)) return "vertical_top_left";
    const std::string name = text::ToLowerInvariant(text::Trim(*metric));
    for (const MetricName& n : MetricNames())
        if (std::find(n.aliases.begin(), n.aliases.end(), name) != n.aliases.end()) return std::string(n.canonical);
    // Reached by canonical names and unknown ones alike; AssertGap rejects the unknown when Metric
    // finds no value.
    return name;
}

// Makes Click's checks without sending an event, and adds some of its own: the object must be
// active and visible and must have a point to aim at. It does not ask for Play Mode.
Result PlexoQaDriver::AssertClickable(const PlexoQaTargetSpec& query, bool strictRaycast) {
    GameObject* target = FindTarget(query, true);
    if (!target) return Result::Fail("Target was not found.");
    GameObject* clickable = FindClickableObject(target);
    if (!clickable) return Result::Fail("Target '" + PathOf(target) + "' is not clickable.", CreateElement(target));
    // The clickable is not null here, so the element is read below without a test.
    const std::optional<PlexoQaElement> element = CreateElement(clickable);
    const std::string path = element->path;
    if (!element->activeInHierarchy || !element->visible)
        return Result::Fail("Target '" + path + "' is not visible and active.", element);
    if (auto* selectable = clickable->GetComponent<ui::Selectable>(); selectable && !selectable->interactable())
        return Result::Fail("Target '" + path + "' is not interactable.", element);
    // Unlike Click, this does not fall back to the middle of the screen, since a ray there would
    // prove nothing about the target.
    const std::optional<ui::Vector2> point = ClickPoint(clickable, target);
    if (!point) return Result::Fail("Target '" + path + "' has no RectTransform.", element);

    // Without strictRaycast the answer rests on the object's own state, so no event system is
    // needed.
    if (!strictRaycast) {
        Json data = ClickPointJson(*point);
        data["strictRaycast"] = false;
        return Result::Ok("Target '" + path + "' is clickable.", element, std::move(data));
    }
    if (!ui::EventSystem::current()) return Result::Fail(kNoEventSystem, element);
    const RaycastProbe probe = Probe(*point, clickable, target);
    // Handled apart from the blocked case because there is no top hit to name; Probe reports
    // unblocked as false for a miss too.
    if (probe.hits.empty())
        return Result::Fail("Target '" + path + "' did not receive a UI raycast hit.", element, ClickPointJson(*point));
    Json data = ClickPointJson(*point);
    data["topHit"] = probe.topHit ? Json(PathOf(probe.topHit)) : Json(nullptr);
    data["targetPath"] = path;
    data["totalHits"] = probe.hits.size();
    // The data is complete by now, so success and failure both show what was on top.
    if (!probe.unblocked)
        return Result::Fail("Target '" + path + "' appears blocked by '" + PathOf(probe.topHit) + "'.", element,
                            std::move(data));
    return Result::Ok("Target '" + path + "' is clickable.", element, std::move(data));
}

// An empty element means that nothing was found. Both flags are required, so an active object that
// is not visible fails.
Result PlexoQaDriver::AssertVisible(const PlexoQaTargetSpec& query) {
    const std::optional<PlexoQaElement> element = CreateElement(FindTarget(query, true));
    if (!element) return Result::Fail("Target was not found.");
    if (element->activeInHierarchy && element->visible)
        return Result::Ok("Target '" + element->path + "' is visible.", element);
    return Result::Fail("Target '" + element->path + "' is not visible.", element);
}

// Shared by MeasureGap and AssertGap. The metrics are filled only on the successful path, so a
// caller must check success before reading them.
Result PlexoQaDriver::Measure(const PlexoQaTargetSpec& firstTarget, const PlexoQaTargetSpec& secondTarget,
                              std::optional<GapMetrics>& metrics) {
    const std::optional<PlexoQaElement> first = CreateElement(FindTarget(firstTarget, true));
    const std::optional<PlexoQaElement> second = CreateElement(FindTarget(secondTarget, true));
    // Both lookups have run by now, so the data can say which of the two is missing.
    if (!first || !second) {
        Json data;
        data["firstFound"] = first.has_value();
        data["secondFound"] = second.has_value();
        return Result::Fail("One or both targets were not found.", std::nullopt, std::move(data));
    }
    // Needed because Between would put a default rect in place of a missing one and return
    // believable but false numbers.
    if (!first->screenRect || !second->screenRect) {
        Json data;
        data["first"] = first->ToJson();
        data["second"] = second->ToJson();
        return Result::Fail("One or both targets do not have a screen rect.", first, std::move(data));
    }
    metrics = GapMetrics::Between(*first, *second);
    return Result::Ok("Measured gap from '" + first->path + "' to '" + second->path + "'.", first, metrics->ToJson());
}

Result PlexoQaDriver::MeasureGap(const PlexoQaTargetSpec& firstTarget, const PlexoQaTargetSpec& secondTarget) {
    std::optional<GapMetrics> metrics;
    // The local metrics are dropped; the caller gets the same numbers from the result's data.
    return Measure(firstTarget, secondTarget, metrics);
}

// Measures, picks one metric by name and compares it with the expected value, giving all metrics
// in the data so that a wrong choice of metric can be seen.
Result PlexoQaDriver::AssertGap(const PlexoQaTargetSpec& firstTarget, const PlexoQaTargetSpec& secondTarget,
                                const std::optional<std::string>& metric, float expected, float tolerance) {
    std::optional<GapMetrics> metrics;
    Result measured = Measure(firstTarget, secondTarget, metrics);
    // Returned unchanged so that the caller sees the cause; metrics is still empty at this point.
    if (!measured.success) return measured;
    const std::string name = NormalizeGapMetric(metric);
    const std::optional<float> actual = metrics->Metric(name);
    if (!actual) return Result::Fail("Unknown gap metric '" + name + "'.", measured.element, metrics->ToJson());

    // A negative tolerance counts as zero, which demands an exact match.
    const float allowed = std::max(tolerance, 0.0f);
    // For an actual gap of 25.5 and an expected 24 the delta is 1.5: it passes with tolerance 2 or
    // exactly 1.5 and fails with 1.
    const float delta = std::fabs(*actual - expected);
    Json data;
    data["metrics"] = metrics->ToJson();
    data["metric"] = name;
    data["expected"] = FloatJson(expected);
    data["actual"] = FloatJson(*actual);
    data["tolerance"] = FloatJson(allowed);
    data["delta"] = FloatJson(delta);
    if (delta <= allowed) return Result::Ok("Gap '" + name + "' matched within tolerance.", measured.element, std::move(data));
    return Result::Fail("Gap '" + name + "' was " + Format3(*actual) + ", expected " + Format3(expected) + " +/- " +
                            Format3(allowed) + ".",
                        measured.element, std::move(data));
}

// Compares only the fields for which a value was given and reports each comparison separately.
Result PlexoQaDriver::AssertRect(const PlexoQaTargetSpec& target, std::optional<float> expectedX,
                                 std::optional<float> expectedY, std::optional<float> expectedTopLeftY,
                                 std::optional<float> expectedWidth, std::optional<float> expectedHeight,
                                 std::optional<float> expectedCenterX, std::optional<float> expectedCenterY,
                                 float tolerance) {
    Result found = GetElement(target);
    if (!found.success) return found;
    if (!found.element->screenRect) return Result::Fail("Target does not have a screen rect.");
    // Refers into found, which therefore has to stay alive and unmoved until the end.
    const PlexoQaScreenRect& rect = *found.element->screenRect;
    const float allowed = std::max(tolerance, 0.0f);

    // Puts the fields in one table so that a single loop treats them alike; the names become the
    // "field" values in the report.
    const struct {
        const char* field;
        std::optional<float> expected;
        float actual;
    } fields[] = {{"x", expectedX, rect.x},
                  {"y", expectedY, rect.y},
                  {"topLeftY", expectedTopLeftY, rect.topLeftY},
                  {"width", expectedWidth, rect.width},
                  {"height", expectedHeight, rect.height},
                  {"centerX", expectedCenterX, rect.centerX},
                  {"centerY", expectedCenterY, rect.centerY}};
    Json checks = Json::array();
    bool allPassed = true;
    for (const auto& f : fields) {
        if (!f.expected) continue;
        const float delta = std::fabs(f.actual - *f.expected);
        const bool passed = delta <= allowed;
        // Does not stop at the first mismatch, so one run reports every field that is off.
        allPassed = allPassed && passed;
        Json check;
        check["field"] = f.field;
        check["expected"] = FloatJson(*f.expected);
        check["actual"] = FloatJson(f.actual);
        check["tolerance"] = FloatJson(allowed);
        check["delta"] = FloatJson(delta);
        check["passed"] = passed;
        checks.push_back(std::move(check));
    }
    Json data;
    data["rect"] = rect.ToJson();
    data["tolerance"] = FloatJson(allowed);
    // Must be read before the move: a moved-from JSON value is null and counts as empty, so each
    // call would look as if it had no expectations.
    const bool none = checks.empty();
    data["checks"] = std::move(checks);
    // Comes before the allPassed test, because with nothing to compare allPassed is still true and
    // the call would succeed.
    if (none) return Result::Fail("AssertRect requires at least one expected rect field.", found.element, std::move(data));
    if (allPassed) return Result::Ok("Rect matched within tolerance.", found.element, std::move(data));
    return Result::Fail("Rect did not match expected values.", found.element, std::move(data));
}

// Runs both steps in order and nests their full results under "click" and "visible", so a failure
// shows which step broke. When the click fails, the second step is skipped and "visible" is
// absent.
Result PlexoQaDriver::ClickAndAssertVisible(const PlexoQaTargetSpec& clickTarget,
                                            const PlexoQaTargetSpec& visibleTarget, bool strictRaycast) {
    const Result click = Click(clickTarget, strictRaycast);
    Json data;
    data["click"] = click.ToJson();
    if (!click.success) return Result::Fail("Click step failed.", click.element, std::move(data));
    // The click may have opened or moved something, so the canvases are brought up to date before
    // the check. The check runs once, without waiting; a target that appears in a later frame
    // fails.
    ui::Canvas::ForceUpdateCanvases();
    const Result visible = AssertVisible(visibleTarget);
    data["visible"] = visible.ToJson();
    if (visible.success)
        return Result::Ok("Clicked target and verified visible target.", visible.element, std::move(data));
    return Result::Fail("Click succeeded, but visible assertion failed.", visible.element, std::move(data));
}

}  // namespace virel::qa
