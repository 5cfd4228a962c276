#pragma once
// The UI automation interface for an outside test tool: look up UI objects, take snapshots of
// the UI tree, click, type, scroll, hit-test and check visibility, clickability and layout.
//
// Everything runs on the main thread between frames, and the driver keeps no state between calls:
// every call scans the loaded scenes afresh. Queries also work before the app plays; operations
// that change the UI refuse until it does. Objects hidden from lookups, and everything below them,
// are invisible to the driver. All comparisons of paths, names, texts and type names are ordinal
// and ignore case; canvases are screen overlays, so a screen rectangle is the world corners.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/ui/events/EventData.h"
#include "platform/ui/rect/RectTransform.h"
#include "qa/PlexoQaRecords.h"

namespace virel::qa {

class PlexoQaDriver {
public:
    static constexpr int DefaultMaxItems = 500;
    static constexpr int MaxSnapshotItems = 5000;

    // ---- Lookup and census ----

    // Relevant UI objects in path order, under rootPath (a plain prefix of the normalised path)
    // when it is not blank. maxItems <= 0 means DefaultMaxItems; at most MaxSnapshotItems.
    static PlexoQaSnapshot GetUiSnapshot(bool includeInactive = false, int maxItems = DefaultMaxItems,
                                         const std::optional<std::string>& rootPath = std::nullopt);
    // The same, only objects that can be operated directly (buttons, toggles, sliders, scrollbars,
    // scroll views, input fields, click handlers).
    static PlexoQaSnapshot GetClickableSnapshot(bool includeInactive = false, int maxItems = DefaultMaxItems,
                                                const std::optional<std::string>& rootPath = std::nullopt);
    static PlexoQaActionResult GetElement(const PlexoQaTargetSpec& target);

    // ---- Actions (Click, SetText and Scroll need the app to be playing) ----

    // Delivers pointer enter, down, up and click at the centre of the clickable object at or above
    // the target, as a tap would. With strictRaycast the tap must land on it (or above or below it).
    static PlexoQaActionResult Click(const PlexoQaTargetSpec& target, bool strictRaycast = true);
    static PlexoQaActionResult SetText(const PlexoQaTargetSpec& target, const std::optional<std::string>& value,
                                       bool submit = false);
    // A positive amount scrolls down (or right for the axis "horizontal").
    static PlexoQaActionResult Scroll(const PlexoQaTargetSpec& target, float amount = 0.25f,
                                      const std::optional<std::string>& axis = std::string("vertical"));
    // Screen pixels from the bottom-left. maxHits <= 0 means 20; at most 100.
    static PlexoQaActionResult HitTest(float x, float y, int maxHits = 20);

    // ---- Assertions and geometry (read only) ----

    // Two screen rectangles A (first) and B (second). A negative gap is an overlap and the other
    // way round; the top-left gap is positive when B lies below A, the bottom-left one when above.
    struct GapMetrics {
        int screenWidth = 0;
        int screenHeight = 0;
        std::string firstPath;
        std::string secondPath;
        float horizontalGap = 0;
        float verticalGapTopLeft = 0;
        float verticalGapBottomLeft = 0;
        float horizontalOverlap = 0;
        float verticalOverlapTopLeft = 0;
        float verticalOverlapBottomLeft = 0;
        float centerDeltaX = 0;
        float centerDeltaY = 0;
        PlexoQaScreenRect firstRect;
        PlexoQaScreenRect secondRect;

        static GapMetrics Between(const PlexoQaElement& first, const PlexoQaElement& second);
        // The value of a canonical metric name; absent for any other name.
        std::optional<float> Metric(std::string_view canonicalName) const;
        Json ToJson() const;
    };

    static PlexoQaActionResult AssertClickable(const PlexoQaTargetSpec& target, bool strictRaycast = true);
    static PlexoQaActionResult AssertVisible(const PlexoQaTargetSpec& target);
    static PlexoQaActionResult MeasureGap(const PlexoQaTargetSpec& firstTarget, const PlexoQaTargetSpec& secondTarget);
    static PlexoQaActionResult AssertGap(const PlexoQaTargetSpec& firstTarget, const PlexoQaTargetSpec& secondTarget,
                                         const std::optional<std::string>& metric, float expected,
                                         float tolerance = 1.0f);
    static PlexoQaActionResult AssertRect(const PlexoQaTargetSpec& target, std::optional<float> expectedX = std::nullopt,
                                          std::optional<float> expectedY = std::nullopt,
                                          std::optional<float> expectedTopLeftY = std::nullopt,
                                          std::optional<float> expectedWidth = std::nullopt,
                                          std::optional<float> expectedHeight = std::nullopt,
                                          std::optional<float> expectedCenterX = std::nullopt,
                                          std::optional<float> expectedCenterY = std::nullopt, float tolerance = 1.0f);
    // Click, then (after a canvas update, same frame) AssertVisible.
    static PlexoQaActionResult ClickAndAssertVisible(const PlexoQaTargetSpec& clickTarget,
                                                     const PlexoQaTargetSpec& visibleTarget, bool strictRaycast = true);

    // ---- Polled operations (PlexoQaOperations.h; they need the app to be playing) ----

    // Each answers at once with the operation's status as data: done already when the first probe
    // succeeded, else polled every interval of real time until it does or the time-out passes.
    // A time-out <= 0 means 5 s (at least 0.05 s); an interval <= 0 means 0.1 s (0.02 s at least,
    // at most the time-out).
    static PlexoQaActionResult WaitUntilVisible(const PlexoQaTargetSpec& target, float timeoutSeconds = 5,
                                                float pollIntervalSeconds = 0.1f);
    static PlexoQaActionResult WaitUntilClickable(const PlexoQaTargetSpec& target, bool strictRaycast = true,
                                                  float timeoutSeconds = 5, float pollIntervalSeconds = 0.1f);
    static PlexoQaActionResult ClickWhenReady(const PlexoQaTargetSpec& target, bool strictRaycast = true,
                                              float timeoutSeconds = 5, float pollIntervalSeconds = 0.1f);
    // Clicks at once; a failed click starts nothing.
    static PlexoQaActionResult ClickAndWaitVisible(const PlexoQaTargetSpec& clickTarget,
                                                   const PlexoQaTargetSpec& visibleTarget, bool strictRaycast = true,
                                                   float timeoutSeconds = 5, float pollIntervalSeconds = 0.1f);
    static PlexoQaActionResult GetOperationStatus(const std::optional<std::string>& operationId);

    // ---- Screenshots, the UI map and frame capture (files below <data>/Temp/VirelQA) ----

    // Asks the engine for the screen as PNG in Screenshots under a free, sanitised name (see
    // SanitizeFileName; a blank name is the local time); written after the current frame.
    static PlexoQaActionResult CaptureScreenshot(const std::optional<std::string>& fileName = std::nullopt,
                                                 int superSize = 1);
    // Both snapshots, a lookup of each target and, when asked, a screenshot, with the screen's facts.
    static PlexoQaActionResult CaptureAndMap(bool includeInactive = false, int maxItems = DefaultMaxItems,
                                             const std::optional<std::string>& rootPath = std::nullopt,
                                             const std::vector<PlexoQaTargetSpec>& targets = {},
                                             bool captureScreenshot = true,
                                             const std::optional<std::string>& fileName = std::nullopt,
                                             int superSize = 1);
    // Writes the rendered frames (of the crop target's rectangle plus padding, or the whole screen)
    // as PNGs with a manifest into FrameCaptures/<operation id>, clicking the click target once
    // preRollFrames frames are written and going on for the duration after the click.
    static PlexoQaActionResult CaptureFrameSequence(const std::optional<PlexoQaTargetSpec>& clickTarget,
                                                    const std::optional<PlexoQaTargetSpec>& cropTarget,
                                                    bool strictRaycast = true, float durationSeconds = 2.0f,
                                                    int preRollFrames = 2, int maxFrames = 240, int cropPadding = 4,
                                                    int maxMegabytes = 64);
    // Deleting a folder outside the capture root raises PlexoQaIoError.
    static PlexoQaActionResult CleanupFrameCapture(const std::optional<std::string>& operationId);
    static PlexoQaActionResult CleanupAllFrameCaptures();
    // "/" separators.
    static std::string GetFrameCaptureRootPath();
    static bool IsPathInsideFrameCaptureRoot(const std::string& path);
    // Blank: "plexo-qa-screenshot.png"; else trimmed, control characters and < > : " / \ | ? *
    // made "_", ".png" appended unless it ends so (ignoring case).
    static std::string SanitizeFileName(const std::optional<std::string>& fileName);
    // The path when nothing is there or asked for; else stem-n.ext for the first free n up to
    // 9999; raises PlexoQaIoError when all are taken.
    static std::filesystem::path EnsureUnique(const std::filesystem::path& path);

    // ---- Shared by the operations ----

    // The first match after skipping index matches, or null. With requireUiElement only objects
    // with a rectangle that carry a selectable, scroll view, graphic, input field, canvas or canvas
    // group are candidates; without it every scene object is.
    static engine::GameObject* FindTarget(const PlexoQaTargetSpec& target, bool requireUiElement);
    static std::optional<PlexoQaElement> CreateElement(engine::GameObject* object);
    // Names from the root down joined by "/"; absent for no object.
    static std::optional<std::string> BuildPath(const engine::Transform* transform);
    // "\" becomes "/"; white space, then "/" trimmed from both ends.
    static std::string NormalizePath(std::string_view path);
    static std::optional<std::string> GetDisplayText(engine::GameObject* object);
    static std::optional<PlexoQaScreenRect> GetScreenRect(const ui::RectTransform* rect);
    static bool IsVisible(engine::GameObject& object);
    // A component on the object itself whose short or full type name equals the trimmed name.
    static bool HasComponentNamed(const engine::GameObject* object, std::string_view name);
    // The object or its nearest ancestor with a button, a toggle or a pointer-click handler.
    static engine::GameObject* FindClickableObject(engine::GameObject* object);
    static std::optional<ui::Vector2> GetScreenCenter(const ui::RectTransform* rect);
    static bool IsSelfAncestorOrDescendant(const engine::GameObject* first, const engine::GameObject* second);
    // Blank: "vertical_top_left"; else trimmed, lower-cased and an alias made canonical.
    static std::string NormalizeGapMetric(const std::optional<std::string>& metric);
    // The toolkit's short name of a registered type name ("UI.Button" gives "Button").
    static std::string_view ShortTypeName(std::string_view fullName);

private:
    static constexpr const char* kNoEventSystem = "No active EventSystem was found in the scene.";
    // {clickX, clickY}
    static Json ClickPointJson(ui::Vector2 point);
    // MeasureGap, with the metrics themselves when it succeeded.
    static PlexoQaActionResult Measure(const PlexoQaTargetSpec& firstTarget, const PlexoQaTargetSpec& secondTarget,
                                       std::optional<GapMetrics>& metrics);
    // What a pointer cast at a click point found and whether the target is reachable there.
    struct RaycastProbe {
        ui::Vector2 point;
        std::vector<ui::RaycastResult> hits;
        engine::GameObject* topHit = nullptr;
        bool unblocked = false;
    };
    static RaycastProbe Probe(ui::Vector2 point, engine::GameObject* clickable, engine::GameObject* target);
    // The screen centre of the clickable object's rectangle, else of the target's.
    static std::optional<ui::Vector2> ClickPoint(engine::GameObject* clickable, engine::GameObject* target);
    static std::string PathOf(const engine::GameObject* object);
    // Hidden from lookups itself or below an object that is.
    static bool IsHidden(const engine::GameObject& object);
};

}  // namespace virel::qa
