/*
 * Reads commands line by line, drives the engine for as many frames as each one needs and writes
 * one JSON answer per command. Run passes each line to Execute, which handles the host's own
 * operations first and offers the rest to the driver's handler. The frame helpers differ in what
 * they wait for: app time, a frame count or injected input. They all give way to Stopping, so the
 * time cap, a quit request or an interrupt can end a wait early, and the command still gets its
 * answer.
 */
#include "app/host/QaScriptHost.h"

#include <cmath>
#include <istream>
#include <ostream>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/uidoc/UiDocument.h"

namespace virel::app {
namespace {

using Json = nlohmann::ordered_json;

Json Answer(const Json& op, bool success, std::string message, Json data) {
    // Each pair starts with a text, so the JSON library builds an object from this list. The
    // ordered type keeps the keys in the order written here.
    return Json{{"op", op}, {"success", success}, {"message", std::move(message)}, {"element", nullptr},
                {"data", std::move(data)}};
}

std::string Coordinates(double x, double y) {
    return engine::text::ToInvariantString(x) + ", " + engine::text::ToInvariantString(y);
}

Json Invalid(const Json& op, const std::string& reason) {
    return Answer(op, false, "Invalid QA command: " + reason + ".", nullptr);
}

// A present argument must be a finite number; a missing one takes the fallback.
std::optional<double> NumberArgument(const nlohmann::json& command, const char* name, double fallback) {
    auto it = command.find(name);
    if (it == command.end()) return fallback;
    if (!it->is_number()) return std::nullopt;
    const double value = it->get<double>();
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<bool> BoolArgument(const nlohmann::json& command, const char* name) {
    auto it = command.find(name);
    // A missing argument and one of another type both give none, so 1 or "true" is refused just
    // like an absent value.
    if (it == command.end() || !it->is_boolean()) return std::nullopt;
    return it->get<bool>();
}

// The screen point at the centre of a document element as laid out on this frame: the element of
// that name in the first loaded document that has it, or its index-th child. None when missing.
std::optional<input::Vector2> DocumentElementCentre(const std::string& name, std::optional<int> index) {
    for (uidoc::UiDocument* document : engine::FindObjectsOfType<uidoc::UiDocument>()) {
        uidoc::Element* root = document->rootVisualElement();
        uidoc::Element* element = root ? root->Q(name) : nullptr;
        if (!element) continue;
        if (index) element = element->ElementAt(*index);
        // The first document that has the name decides: when its child at the index is missing,
        // later documents are not searched.
        if (!element) return std::nullopt;
        // Layout has to be current before the bound is read, or a change made since the last
        // layout would give the old place.
        document->UpdateLayout();
        const engine::Rect bound = element->worldBound();
        if (!std::isfinite(bound.x) || !std::isfinite(bound.y)) return std::nullopt;
        const float scale = document->scaleFactor();
        // Document y runs down and screen y runs up, hence the flip after scaling. With scale 2
        // and screen height 1080, a centre at (100, 50) becomes (200, 980).
        return input::Vector2{bound.center().x * scale, static_cast<float>(engine::Screen::Height()) - bound.center().y * scale};
    }
    return std::nullopt;
}

}  // namespace

QaScriptHost::QaScriptHost(std::istream& script, std::ostream& out, CommandHandler driverCommands,
                           std::optional<double> appTimeCap)
    : script_(script), out_(out), driverCommands_(std::move(driverCommands)) {
    // Stored as a point in time, so the cap counts from construction and not from the call to Run.
    if (appTimeCap) capAt_ = engine::Time::UnscaledNow() + *appTimeCap;
}

void QaScriptHost::Run(const std::function<bool()>& interrupted) {
    interrupted_ = interrupted;
    // One frame runs before any command is read, so the first command meets an app that has
    // already had a frame.
    RunFrameCount(1);
    std::string line;
    // The stop checks come before getline, so once the run is over no further line is taken and a
    // pipe is not waited on.
    while (!ended_ && !Stopping() && std::getline(script_, line)) {
        if (engine::text::IsBlank(line)) continue;
        out_ << Execute(line).dump() << '\n';
        // A sender on a pipe may wait for this answer before writing its next line, so it must not
        // stay in the buffer.
        out_.flush();
    }
    ended_ = true;
}

Json QaScriptHost::Execute(const std::string& line) {
    nlohmann::json command;
    try {
        command = nlohmann::json::parse(line);
    } catch (const nlohmann::json::parse_error&) {
        return Invalid(nullptr, "the line is not JSON");
    }
    if (!command.is_object()) return Invalid(nullptr, "the line is not a JSON object");
    auto opIt = command.find("op");
    // The answer echoes what was given: a missing "op" comes back as null, and {"op": 5} comes
    // back as 5.
    if (opIt == command.end() || !opIt->is_string()) return Invalid(opIt == command.end() ? Json() : Json(*opIt), "\"op\" must be a text");
    const std::string op = opIt->get<std::string>();

    if (op == "advance") {
        auto seconds = NumberArgument(command, "seconds", 0);
        if (!seconds || *seconds < 0) return Invalid(op, "\"seconds\" must be a finite number of at least 0");
        const int frames = RunFrames(*seconds);
        // "seconds" repeats the request, while "frames" and "time" show how far the run got if it
        // stopped early.
        Json data{{"seconds", *seconds}, {"frames", frames}, {"time", engine::Time::Realtime()}};
        return Answer(op, true, "Advanced " + engine::text::ToInvariantString(*seconds) + " s.", std::move(data));
    }
    if (op == "quit") {
        // Runs no frame. Run still writes this answer, then leaves its loop on the flag.
        ended_ = true;
        return Answer(op, true, "Quitting.", nullptr);
    }
    if (op == "focus" || op == "pause") {
        const char* name = op == "focus" ? "hasFocus" : "paused";
        auto value = BoolArgument(command, name);
        if (!value) return Invalid(op, std::string("\"") + name + "\" must be true or false");
        if (op == "focus") {
            engine::Engine::SendFocus(*value);
        } else {
            engine::Engine::SendPause(*value);
        }
        // One frame lets the app react to the change before the answer goes out.
        const int frames = RunFrameCount(1);
        return Answer(op, true,
                          op == "focus" ? (*value ? "The app has focus." : "The app lost focus.")
                                        : (*value ? "The app is paused." : "The app resumed."),
                          FramesData(frames));
    }
    // Must stand before the plain tap, which would demand "x" and "y". When "uiElement" is
    // present, those two are not read.
    if (op == "tap" && command.contains("uiElement")) {
        const auto& name = command["uiElement"];
        if (!name.is_string()) return Invalid(op, "\"uiElement\" must be a text");
        std::optional<int> index;
        if (auto it = command.find("index"); it != command.end()) {
            // A number written as 1.0 is refused too, since the parser stores it as a float.
            if (!it->is_number_integer()) return Invalid(op, "\"index\" must be a whole number");
            index = it->get<int>();
        }
        const auto centre = DocumentElementCentre(name.get<std::string>(), index);
        if (!centre) return Answer(op, false, "No UI document element '" + name.get<std::string>() + "'.", nullptr);
        input::InputInjection::Tap(*centre);
        const int frames = RunWhileInputPending();
        return Answer(op, true, "Tapped at (" + Coordinates(centre->x, centre->y) + ").", FramesData(frames));
    }
    if (op == "tap" || op == "swipe") {
        const bool tap = op == "tap";
        const char* names[] = {"x", "y", "fromX", "fromY", "toX", "toY"};
        double values[6] = {};
        // A tap fills slots 0 and 1, a swipe slots 2 to 5; the names line up with the same
        // indexes.
        for (int i = tap ? 0 : 2; i < (tap ? 2 : 6); ++i) {
            // The NaN fallback marks a missing coordinate. Coordinates have no default, so both a
            // missing and a malformed one are refused.
            auto value = NumberArgument(command, names[i], std::nan(""));
            if (!value || std::isnan(*value)) return Invalid(op, std::string("\"") + names[i] + "\" must be a finite number");
            values[i] = *value;
        }
        auto seconds = NumberArgument(command, "seconds", 0.25);
        // A tap ignores "seconds" even when it is malformed, so the value may be empty from here
        // on and is read for swipes alone.
        if (!tap && (!seconds || *seconds < 0)) return Invalid(op, "\"seconds\" must be a finite number of at least 0");
        // Takes the index of an x and pairs it with the next slot: point(2) is (fromX, fromY) and
        // point(4) is (toX, toY).
        const auto point = [&](int i) { return input::Vector2{static_cast<float>(values[i]), static_cast<float>(values[i + 1])}; };
        if (tap) {
            input::InputInjection::Tap(point(0));
        } else {
            input::InputInjection::Swipe(point(2), point(4), *seconds);
        }
        const int frames = RunWhileInputPending();
        return Answer(op, true,
                      tap ? "Tapped at (" + Coordinates(values[0], values[1]) + ")."
                          : "Swiped from (" + Coordinates(values[2], values[3]) + ") to (" + Coordinates(values[4], values[5]) +
                                ") in " + engine::text::ToInvariantString(*seconds) + " s.",
                      FramesData(frames));
    }
    // Reached only by operations not handled above, so the driver cannot replace one of the host's
    // own commands.
    if (driverCommands_) {
        if (auto result = driverCommands_(op, command)) {
            Json answer{{"op", op}};
            // "op" is placed first and the driver's fields follow. A field of the same name in the
            // result overwrites its value.
            for (auto& [key, value] : result->items()) answer[key] = value;
            return answer;
        }
    }
    return Answer(op, false, "Unknown QA command '" + op + "'.", nullptr);
}

int QaScriptHost::RunFrames(double seconds) {
    using engine::Time;
    // The epsilon absorbs rounding in the summed frame times. If 15 frames of 1/60 s add up to
    // just under 0.25, the wait still ends there instead of running a 16th.
    const double end = Time::UnscaledNow() + seconds - engine::kTimeEpsilon;
    const uint64_t first = Time::FrameCount();
    engine::Engine::RunLoop([&] { return Time::UnscaledNow() >= end || Stopping(); });
    return static_cast<int>(Time::FrameCount() - first);
}

int QaScriptHost::RunFrameCount(int frames) {
    using engine::Time;
    const uint64_t first = Time::FrameCount();
    engine::Engine::RunLoop(
        [&] { return Time::FrameCount() - first >= static_cast<uint64_t>(frames) || Stopping(); });
    return static_cast<int>(Time::FrameCount() - first);
}

int QaScriptHost::RunWhileInputPending() {
    using engine::Time;
    const uint64_t first = Time::FrameCount();
    // Waits for the injected queue to empty, so the answer to a tap or swipe normally follows its
    // release.
    engine::Engine::RunLoop([&] { return !input::InputInjection::Pending() || Stopping(); });
    return static_cast<int>(Time::FrameCount() - first);
}

bool QaScriptHost::CapReached() const {
    return capAt_ && engine::Time::UnscaledNow() >= *capAt_ - engine::kTimeEpsilon;
}

bool QaScriptHost::Stopping() const {
    // The interrupt check is empty when Run was given none or Execute is called directly, so it is
    // tested before the call.
    return CapReached() || engine::Application::QuitRequested() || (interrupted_ && interrupted_());
}

Json QaScriptHost::FramesData(int frames) const {
    return Json{{"frames", frames}, {"time", engine::Time::Realtime()}};
}

}  // namespace virel::app
