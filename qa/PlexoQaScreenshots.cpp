// Screenshots and the one-call UI map.
#include <cstdio>

#include "platform/engine/Application.h"
#include "platform/engine/Files.h"
#include "platform/engine/ScreenCapture.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Text.h"
#include "platform/engine/WallClock.h"
#include "platform/ui/render/Renderer.h"
#include "qa/PlexoQaDriver.h"
#include "qa/PlexoQaOperations.h"

namespace virel::qa {

namespace fs = std::filesystem;

namespace {

// A value outside the listed cases falls past the switch and reads "Unknown".
const char* OrientationName(engine::ScreenOrientation orientation) {
    switch (orientation) {
        case engine::ScreenOrientation::Portrait: return "Portrait";
        case engine::ScreenOrientation::PortraitUpsideDown: return "PortraitUpsideDown";
        case engine::ScreenOrientation::LandscapeLeft: return "LandscapeLeft";
        case engine::ScreenOrientation::LandscapeRight: return "LandscapeRight";
        case engine::ScreenOrientation::AutoRotation: return "AutoRotation";
    }
    return "Unknown";
}

}  // namespace

// Makes one file name out of whatever the tool sent. For example " shots/home:1 " is trimmed, has
// its slash and colon replaced, and becomes "shots_home_1.png", while "Home.PNG" keeps its own
// ending because the check ignores case. The cast to unsigned char matters: where char is signed,
// the bytes of a non-ASCII letter would be negative and would be taken for control characters.
std::string PlexoQaDriver::SanitizeFileName(const std::optional<std::string>& fileName) {
    // CaptureScreenshot puts a timestamped name in place of a blank one before it calls here, so
    // its captures do not reach this fixed name.
    if (!fileName || engine::text::IsBlank(*fileName)) return "plexo-qa-screenshot.png";
    std::string name = engine::text::Trim(*fileName);
    // What no file system takes in a name, and the separators, so a name never leaves its folder.
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos)
            c = '_';
    if (!engine::text::EndsWithIgnoreCase(name, ".png")) name += ".png";
    return name;
}

// Returns the path itself when it is free, otherwise the first free numbered neighbour in the same
// folder. It reserves nothing on disk, so the name counts as taken only once the capture is
// requested or the file exists.
fs::path PlexoQaDriver::EnsureUnique(const fs::path& path) {
    // symlink_status looks at a link itself, so a link whose target is gone still counts as taken.
    // The pending check covers captures that were requested but not yet written: two requests for
    // "home.png" within one frame would otherwise get the same path.
    auto taken = [](const fs::path& p) {
        std::error_code error;
        return fs::exists(fs::symlink_status(p, error)) || engine::ScreenCapture::IsScreenshotPending(p);
    };
    if (!taken(path)) return path;
    // The number goes between stem and extension: if "home.png" and "home-1.png" are taken, the
    // result is "home-2.png". Only the last extension is split off, so "a.b.png" becomes
    // "a.b-1.png".
    const std::string stem = path.stem().string(), extension = path.extension().string();
    for (int n = 1; n <= 9999; ++n) {
        const fs::path candidate = path.parent_path() / (stem + "-" + std::to_string(n) + extension);
        if (!taken(candidate)) return candidate;
    }
    // Reached when the plain name and all 9999 numbered ones are taken. CaptureScreenshot lets the
    // exception through, and RunPlexoQaScriptCommand turns it into a failed result.
    throw PlexoQaIoError("Could not create a unique screenshot path for '" + path.generic_string() + "'.");
}

// Success here means that the capture was requested, not that the file exists. The caller has to
// wait for the file at fullPath, which may differ from the name asked for after cleaning and
// numbering.
PlexoQaActionResult PlexoQaDriver::CaptureScreenshot(const std::optional<std::string>& fileName, int superSize) {
    if (!engine::Application::IsPlaying())
        return PlexoQaActionResult::Fail(
            "Screenshot requires Play Mode. Use the existing Plexo MCP scene/camera screenshot tools for edit-time "
            "captures.");
    const fs::path folder = PlexoQaRuntimeOperationRunner::ScreenshotFolder();
    std::error_code error;
    // An existing folder is no error for create_directories, so repeated captures pass through
    // here unharmed.
    fs::create_directories(folder, error);
    if (error)
        return PlexoQaActionResult::Fail("Cannot create the screenshot folder '" + folder.generic_string() +
                                         "': " + error.message());
    std::optional<std::string> name = fileName;
    // The timestamp is only as fine as a second, so two unnamed captures within the same second
    // get the same name here and EnsureUnique tells them apart.
    if (!name || engine::text::IsBlank(*name))
        name = engine::WallClock::Now().ToString("'plexo-qa-'yyyyMMdd-HHmmss'.png'");
    const fs::path path = EnsureUnique(folder / SanitizeFileName(name));
    // Anything below 2, zero and negative values included, means normal size. There is no upper
    // limit here, and the result reports this factor rather than the requested one.
    const int factor = superSize < 2 ? 1 : superSize;
    ui::InstallScreenRenderer();
    engine::ScreenCapture::CaptureScreenshot(path, factor);
    return PlexoQaActionResult::Ok("Screenshot capture requested.", std::nullopt,
                                   Json{{"fullPath", path.generic_string()},
                                        {"isAsync", true},
                                        {"superSize", factor},
                                        {"note", "The engine writes the capture after the current frame."}});
}

// Gathers everything into one successful result. A target that is not found or a screenshot that
// is refused does not fail the call, so the tool must read "found" for each target and "success"
// inside "screenshot".
PlexoQaActionResult PlexoQaDriver::CaptureAndMap(bool includeInactive, int maxItems,
                                                 const std::optional<std::string>& rootPath,
                                                 const std::vector<PlexoQaTargetSpec>& targets,
                                                 bool captureScreenshot, const std::optional<std::string>& fileName,
                                                 int superSize) {
    // The tree and the clickables are two separate queries with the same filters, and maxItems is
    // passed to each of them, not shared between them.
    const PlexoQaSnapshot tree = GetUiSnapshot(includeInactive, maxItems, rootPath);
    const PlexoQaSnapshot clickables = GetClickableSnapshot(includeInactive, maxItems, rootPath);
    Json lookups = Json::array();
    for (size_t i = 0; i < targets.size(); ++i) {
        const PlexoQaActionResult lookup = GetElement(targets[i]);
        // This index is the position in the request and ties the answer to its question. The index
        // inside "selector" is a different thing, the number of matches to skip.
        lookups.push_back(Json{{"index", i},
                               {"selector", targets[i].ToJson()},
                               {"found", lookup.success},
                               {"result", lookup.ToJson()}});
    }
    // Stays null when no screenshot was asked for, so the field is present either way.
    Json screenshot;
    if (captureScreenshot) screenshot = CaptureScreenshot(fileName, superSize).ToJson();
    // The area is measured from the bottom of the screen, and topLeftY converts it to a distance
    // from the top. With a screen height of 2400, y 60 and area height 2240, it is 2400 - (60 +
    // 2240) = 100. An area reaching above the top edge gives 0 instead of a negative distance.
    const engine::Rect safe = engine::Screen::SafeArea();
    const int height = engine::Screen::Height();
    return PlexoQaActionResult::Ok(
        "Captured Plexo UI map.", std::nullopt,
        Json{{"capturedAtUtc", engine::WallClock::UtcNow().ToString("o")},
             {"isPlaying", engine::Application::IsPlaying()},
             {"activeScene", engine::SceneManager::GetActiveScene().name},
             {"platform", engine::RuntimePlatformName(engine::Application::Platform())},
             {"deviceModel", engine::SystemInfo::DeviceModel()},
             {"screenWidth", engine::Screen::Width()},
             {"screenHeight", height},
             {"dpi", FloatJson(engine::Screen::Dpi())},
             {"orientation", OrientationName(engine::Screen::Orientation())},
             {"safeArea", Json{{"x", FloatJson(safe.x)},
                               {"y", FloatJson(safe.y)},
                               {"width", FloatJson(safe.width)},
                               {"height", FloatJson(safe.height)},
                               {"topLeftY", FloatJson(std::max(0.0f, height - (safe.y + safe.height)))}}},
             {"tree", tree.ToJson()},
             {"clickables", clickables.ToJson()},
             {"targets", std::move(lookups)},
             {"screenshot", std::move(screenshot)}});
}

}  // namespace virel::qa
