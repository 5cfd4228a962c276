/*
 * Runs a QA command given by name with JSON arguments and returns the driver's answer as JSON.
 * RunPlexoQaScriptCommand finds the handler in a fixed table and hands it the command wrapped in
 * Arguments. The handler reads each argument with its type and default, calls PlexoQaDriver and
 * serialises what comes back. A wrongly typed argument throws on the way, and the exception ends
 * as a failed result at the entry point, so handlers need no error handling of their own.
 */
#include "qa/PlexoQaScriptCommands.h"

#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>

#include "qa/PlexoQaDriver.h"

namespace virel::qa {
namespace {

using Input = nlohmann::json;

// Returns the exception for the caller to throw. The text has no full stop because
// RunPlexoQaScriptCommand adds the opening words and the stop around it.
std::invalid_argument WrongType(const std::string& name, const char* expected) {
    return std::invalid_argument("\"" + name + "\" must be " + expected);
}

// The command's arguments (or a target's fields) by name; a missing or null one takes the fallback.
// Errors name the argument with the prefix ("target.").
class Arguments {
public:
    // Nothing checks for names that no handler reads, so a misspelt argument is ignored and its
    // default applies.
    explicit Arguments(const Input& command, std::string prefix = {}) : command_(command), prefix_(std::move(prefix)) {}

    // The pointer leads into the command's own JSON and lives as long as that does. On a value
    // that is not an object, find returns end, so such a command acts as one without arguments.
    const Input* Find(const char* name) const {
        auto it = command_.find(name);
        return it == command_.end() || it->is_null() ? nullptr : &*it;
    }
    bool Bool(const char* name, bool fallback) const {
        const Input* value = Find(name);
        if (!value) return fallback;
        // No conversion is attempted: 1 or the text "true" is refused, not read as true.
        if (!value->is_boolean()) throw WrongType(prefix_ + name, "true or false");
        return value->get<bool>();
    }
    int Int(const char* name, int fallback) const {
        const Input* value = Find(name);
        if (!value) return fallback;
        // The JSON type decides, not the value: 5.0 is stored as a floating-point number and is
        // refused, though it is whole.
        if (!value->is_number_integer()) throw WrongType(prefix_ + name, "a whole number");
        // Read as 64 bits first so that the range check sees the number before it is narrowed.
        // 3000000000 fits here and is refused below, where a direct read as int would have changed
        // its value.
        const auto number = value->get<int64_t>();
        if (number < INT32_MIN || number > INT32_MAX) throw WrongType(prefix_ + name, "a whole number");
        return static_cast<int>(number);
    }
    std::optional<float> OptionalFloat(const char* name) const {
        const Input* value = Find(name);
        if (!value) return std::nullopt;
        // is_number covers whole numbers too, so 5 is as good as 5.0.
        if (!value->is_number() || !std::isfinite(value->get<double>())) throw WrongType(prefix_ + name, "a finite number");
        return static_cast<float>(value->get<double>());
    }
    float Float(const char* name, float fallback) const { return OptionalFloat(name).value_or(fallback); }
    float RequiredFloat(const char* name) const {
        auto value = OptionalFloat(name);
        // A missing or null value gets the same message as one of the wrong type.
        if (!value) throw WrongType(prefix_ + name, "a finite number");
        return *value;
    }
    // An empty text is returned as present and empty. Only a missing or null argument comes back
    // absent.
    std::optional<std::string> String(const char* name) const {
        const Input* value = Find(name);
        if (!value) return std::nullopt;
        if (!value->is_string()) throw WrongType(prefix_ + name, "a text");
        return value->get<std::string>();
    }
    // A missing target counts as an empty one.
    PlexoQaTargetSpec Target(const char* name) const { return OptionalTarget(name).value_or(PlexoQaTargetSpec{}); }
    std::optional<PlexoQaTargetSpec> OptionalTarget(const char* name) const {
        const Input* value = Find(name);
        if (!value) return std::nullopt;
        // The name goes along so that an error inside the target can say which argument it belongs
        // to, such as "clickTarget.index".
        return TargetSpecFromJson(*value, name);
    }
    std::vector<PlexoQaTargetSpec> Targets(const char* name) const {
        std::vector<PlexoQaTargetSpec> targets;
        const Input* value = Find(name);
        if (!value) return targets;
        if (!value->is_array()) throw WrongType(prefix_ + name, "a list of targets");
        // Each item is reported under the name of the list, without its position. A null item is
        // refused as not being an object, unlike a null argument, which counts as missing.
        for (const auto& item : *value) targets.push_back(TargetSpecFromJson(item, name));
        return targets;
    }

private:
    // A reference, not a copy: the JSON must outlive this object. The uses here keep to that,
    // since each Arguments lives only within the call that was given the JSON.
    const Input& command_;
    std::string prefix_;
};

using Command = std::function<Json(const Arguments&)>;

Json Result(const PlexoQaActionResult& result) { return result.ToJson(); }

// The table is built on the first call and shared afterwards. C++ evaluates a handler's arguments
// before the driver call they belong to, so a command with a bad argument throws before the driver
// has done anything. The order among the arguments is not fixed, so with two bad ones either may
// be the one reported.
const std::map<std::string, Command, std::less<>>& Commands() {
    using D = PlexoQaDriver;
    static const std::map<std::string, Command, std::less<>> commands{
        {"get_ui_snapshot",
         [](const Arguments& a) {
             // Snapshots are not action results, so they serialise themselves and carry no success
             // flag, unlike the answers that go through Result.
             return D::GetUiSnapshot(a.Bool("includeInactive", false), a.Int("maxItems", D::DefaultMaxItems),
                                     a.String("rootPath"))
                 .ToJson();
         }},
        {"get_clickable_snapshot",
         [](const Arguments& a) {
             return D::GetClickableSnapshot(a.Bool("includeInactive", false), a.Int("maxItems", D::DefaultMaxItems),
                                            a.String("rootPath"))
                 .ToJson();
         }},
        {"get_element", [](const Arguments& a) { return Result(D::GetElement(a.Target("target"))); }},
        {"click",
         [](const Arguments& a) { return Result(D::Click(a.Target("target"), a.Bool("strictRaycast", true))); }},
        {"set_text",
         [](const Arguments& a) {
             // The value is handed over as an optional, so the driver can tell a missing value
             // from an empty text.
             return Result(D::SetText(a.Target("target"), a.String("value"), a.Bool("submit", false)));
         }},
        {"scroll",
         [](const Arguments& a) {
             return Result(D::Scroll(a.Target("target"), a.Float("amount", 0.25f), a.String("axis").value_or("vertical")));
         }},
        {"hit_test",
         [](const Arguments& a) {
             // The point has no sensible default, so x and y must be given, while maxHits may be
             // left out.
             return Result(D::HitTest(a.RequiredFloat("x"), a.RequiredFloat("y"), a.Int("maxHits", 20)));
         }},
        {"assert_clickable",
         [](const Arguments& a) {
             return Result(D::AssertClickable(a.Target("target"), a.Bool("strictRaycast", true)));
         }},
        {"assert_visible", [](const Arguments& a) { return Result(D::AssertVisible(a.Target("target"))); }},
        {"measure_gap",
         [](const Arguments& a) { return Result(D::MeasureGap(a.Target("firstTarget"), a.Target("secondTarget"))); }},
        {"assert_gap",
         [](const Arguments& a) {
             // The expected gap is required because there is nothing to compare with otherwise.
             // The metric is passed on as it came, even when absent, and its meaning is left to
             // the driver.
             return Result(D::AssertGap(a.Target("firstTarget"), a.Target("secondTarget"), a.String("metric"),
                                        a.RequiredFloat("expected"), a.Float("tolerance", 1.0f)));
         }},
        {"assert_rect",
         [](const Arguments& a) {
             // Each expectation stays absent unless given, so that an expected 0 differs from a
             // side nobody asked about.
             return Result(D::AssertRect(a.Target("target"), a.OptionalFloat("expectedX"), a.OptionalFloat("expectedY"),
                                         a.OptionalFloat("expectedTopLeftY"), a.OptionalFloat("expectedWidth"),
                                         a.OptionalFloat("expectedHeight"), a.OptionalFloat("expectedCenterX"),
                                         a.OptionalFloat("expectedCenterY"), a.Float("tolerance", 1.0f)));
         }},
        {"click_and_assert_visible",
         [](const Arguments& a) {
             return Result(D::ClickAndAssertVisible(a.Target("clickTarget"), a.Target("visibleTarget"),
                                                    a.Bool("strictRaycast", true)));
         }},
        {"wait_until_visible",
         [](const Arguments& a) {
             // The times are in seconds. The answer comes back at once, and the outcome is fetched
             // later through operation_status.
             return Result(D::WaitUntilVisible(a.Target("target"), a.Float("timeoutSeconds", 5),
                                               a.Float("pollIntervalSeconds", 0.1f)));
         }},
        {"wait_until_clickable",
         [](const Arguments& a) {
             return Result(D::WaitUntilClickable(a.Target("target"), a.Bool("strictRaycast", true),
                                                 a.Float("timeoutSeconds", 5), a.Float("pollIntervalSeconds", 0.1f)));
         }},
        {"click_when_ready",
         [](const Arguments& a) {
             return Result(D::ClickWhenReady(a.Target("target"), a.Bool("strictRaycast", true),
                                             a.Float("timeoutSeconds", 5), a.Float("pollIntervalSeconds", 0.1f)));
         }},
        {"click_and_wait_visible",
         [](const Arguments& a) {
             return Result(D::ClickAndWaitVisible(a.Target("clickTarget"), a.Target("visibleTarget"),
                                                  a.Bool("strictRaycast", true), a.Float("timeoutSeconds", 5),
                                                  a.Float("pollIntervalSeconds", 0.1f)));
         }},
        {"operation_status", [](const Arguments& a) { return Result(D::GetOperationStatus(a.String("operationId"))); }},
        {"capture_screenshot",
         [](const Arguments& a) { return Result(D::CaptureScreenshot(a.String("fileName"), a.Int("superSize", 1))); }},
        {"capture_and_map",
         [](const Arguments& a) {
             // The screenshot is on by default, so a command without arguments requests one along
             // with the map.
             return Result(D::CaptureAndMap(a.Bool("includeInactive", false), a.Int("maxItems", D::DefaultMaxItems),
                                            a.String("rootPath"), a.Targets("targets"),
                                            a.Bool("captureScreenshot", true), a.String("fileName"),
                                            a.Int("superSize", 1)));
         }},
        {"capture_frame_sequence",
         [](const Arguments& a) {
             // Both targets are read with OptionalTarget, so a missing one reaches the driver as
             // absent. Target would turn it into an empty specification, which is still a target.
             return Result(D::CaptureFrameSequence(a.OptionalTarget("clickTarget"), a.OptionalTarget("cropTarget"),
                                                   a.Bool("strictRaycast", true), a.Float("durationSeconds", 2.0f),
                                                   a.Int("preRollFrames", 2), a.Int("maxFrames", 240),
                                                   a.Int("cropPadding", 4), a.Int("maxMegabytes", 64)));
         }},
        {"cleanup_frame_capture",
         [](const Arguments& a) { return Result(D::CleanupFrameCapture(a.String("operationId"))); }},
        {"cleanup_all_frame_captures", [](const Arguments&) { return Result(D::CleanupAllFrameCaptures()); }},
    };
    return commands;
}

}  // namespace

// Only a field's type is checked here. An empty object is accepted and gives a specification with
// no filters and index 0.
PlexoQaTargetSpec TargetSpecFromJson(const nlohmann::json& json, const std::string& argumentName) {
    if (!json.is_object()) throw WrongType(argumentName, "a target object");
    // The prefix makes errors name the full field: a text for index inside "target" is reported as
    // "target.index" must be a whole number.
    const Arguments fields(json, argumentName + ".");
    PlexoQaTargetSpec query;
    // Int needs a fallback and cannot say that the field was missing, so its presence is tested
    // first. Otherwise a target without an id would ask for id 0.
    if (fields.Find("instanceId")) query.instanceId = fields.Int("instanceId", 0);
    query.path = fields.String("path");
    query.name = fields.String("name");
    query.text = fields.String("text");
    query.containsText = fields.String("containsText");
    query.component = fields.String("component");
    query.includeInactive = fields.Bool("includeInactive", false);
    query.index = fields.Int("index", 0);
    return query;
}

std::optional<Json> RunPlexoQaScriptCommand(const std::string& op, const nlohmann::json& command) {
    // An unknown name gives no value at all rather than a failed result, so the caller can tell a
    // command that is not in this table from one that ran and failed.
    auto it = Commands().find(op);
    if (it == Commands().end()) return std::nullopt;
    try {
        // The temporary Arguments lasts until the handler has returned, and the handler's result
        // is a Json of its own, so nothing refers to the command afterwards.
        return it->second(Arguments(command));
    } catch (const std::invalid_argument& e) {
        // This must stand before the general catch, which would also take an invalid_argument and
        // leave out the opening words. One thrown by the driver itself is reported in the same
        // way.
        return PlexoQaActionResult::Fail(std::string("Invalid QA command: ") + e.what() + ".").ToJson();
    } catch (const std::exception& e) {
        // Other standard exceptions, PlexoQaIoError among them, keep their own text as the
        // message.
        return PlexoQaActionResult::Fail(e.what()).ToJson();
    }
}

}  // namespace virel::qa
