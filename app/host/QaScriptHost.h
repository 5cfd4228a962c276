#pragma once
// `virel run --qa-script`: JSON lines, one command each ({"op": "<command>", ...arguments}), run in
// order on the main thread between frames, each answered by one JSON line. App time passes only
// through the host's own commands (advance, tap, swipe, focus, pause); a line is read only once the
// previous one has answered, so the script may be a pipe.
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace virel::app {

class QaScriptHost {
public:
    // Answers a command the host does not know itself (the QA driver's operations): the result
    // record, or none for an unknown command.
    using CommandHandler = std::function<std::optional<nlohmann::ordered_json>(const std::string& op,
                                                                              const nlohmann::json& command)>;

    // Frames run at the app's target frame rate. appTimeCap: app time after which the run ends
    // (from the host's creation), none for no cap.
    QaScriptHost(std::istream& script, std::ostream& out, CommandHandler driverCommands,
                 std::optional<double> appTimeCap);

    // Runs the first frame, then every command until the script ends, a quit, the time cap or the
    // interrupt check (checked between frames) says so.
    void Run(const std::function<bool()>& interrupted = {});

    // One command line's answer; public for the host's tests.
    nlohmann::ordered_json Execute(const std::string& line);
    bool ended() const { return ended_; }

private:
    // Runs frames until `seconds` of app time have passed (or the cap); returns the frames run.
    int RunFrames(double seconds);
    int RunFrameCount(int frames);
    // Runs frames until the injected input has all become current (a tap's up, a swipe's end).
    int RunWhileInputPending();
    bool CapReached() const;
    bool Stopping() const;
    nlohmann::ordered_json FramesData(int frames) const;

    std::istream& script_;
    std::ostream& out_;
    CommandHandler driverCommands_;
    std::optional<double> capAt_;
    bool ended_ = false;
    std::function<bool()> interrupted_;
};

}  // namespace virel::app
