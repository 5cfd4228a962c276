#pragma once
// The phone onboarding a new user clicks through on the simulated device, one QA command a line,
// each page asserted before its button is used; split at the firmware check so that a journey can
// take its own way through that step.
#include <string>
#include <vector>

namespace virel::app::testing {

// From the first frame to the firmware check page, shown.
inline const std::vector<std::string> kOnboardingToFirmwareCheck = {
    R"({"op":"advance","seconds":3})",
    R"({"op":"assert_visible","target":{"name":"Mobile Screen Welcome"}})",
    R"({"op":"click","target":{"name":"btn - Welcome Assembly Guide"}})",
    R"({"op":"advance","seconds":0.5})",
    R"({"op":"assert_visible","target":{"text":"Swipe to go next!"}})",
    R"({"op":"click","target":{"name":"btn - Assembly Guide Close"}})",
    R"({"op":"advance","seconds":0.5})",
    R"({"op":"assert_visible","target":{"name":"Mobile Screen Welcome"}})",
    R"({"op":"click","target":{"text":"Proceed"}})",
    R"({"op":"advance","seconds":0.5})",
    R"({"op":"click","target":{"text":"Connect Virel"}})",
    R"({"op":"advance","seconds":1})",
    R"({"op":"assert_visible","target":{"name":"Mobile Screen Permissions Check"}})",
    R"({"op":"click","target":{"text":"Grant permissions"}})",
    R"({"op":"advance","seconds":3})",
    R"({"op":"assert_visible","target":{"name":"Mobile Screen BLE Scanning"}})",
    R"({"op":"assert_visible","target":{"text":"Virel-7F3A"}})",
    R"({"op":"click","target":{"name":"btn - Button Connect Device Add"}})",
    R"({"op":"advance","seconds":0.5})",
    R"({"op":"assert_visible","target":{"name":"Mobile Screen BLE Device Select"}})",
    R"({"op":"advance","seconds":10})",
    R"({"op":"assert_visible","target":{"name":"Mobile Screen Connected"}})",
    R"({"op":"click","target":{"text":"Onwards!"}})",
    R"({"op":"advance","seconds":0.5})",
    R"({"op":"assert_visible","target":{"name":"Mobile Screen Notification Permission"}})",
    R"({"op":"click","target":{"text":"Grant permissions"}})",
    R"({"op":"advance","seconds":1})",
    R"({"op":"assert_visible","target":{"name":"Mobile Screen Phone Checks Updates"}})",
};

// From the Almost There page, shown, through calibration to Home.
inline const std::vector<std::string> kOnboardingFromAlmostThere = {
    R"({"op":"assert_visible","target":{"name":"Mobile Screen Almost There"}})",
    R"({"op":"click","target":{"text":"Calibrate"}})",
    R"({"op":"advance","seconds":0.5})",
    R"({"op":"assert_visible","target":{"text":"Let's get you all set up!"}})",
    R"({"op":"scroll","target":{"name":"scroll - Calibration Positioning"},"amount":1})",
    R"({"op":"advance","seconds":0.5})",
    R"({"op":"click","target":{"name":"btn - Calibration Flower Play"}})",
    R"({"op":"advance","seconds":0.5})",
    R"({"op":"assert_visible","target":{"text":"Smells great!"}})",
    R"({"op":"click","target":{"text":"Smells great!"}})",
    R"({"op":"advance","seconds":0.5})",
    R"({"op":"assert_visible","target":{"text":"Level 4"}})",
    R"({"op":"click","target":{"name":"btn - Calibration Intensity Proceed"}})",
    R"({"op":"advance","seconds":0.5})",
    R"({"op":"assert_visible","target":{"name":"Mobile Screen All Done"}})",
    R"({"op":"click","target":{"text":"Let's go!"}})",
    R"({"op":"advance","seconds":3})",
    R"({"op":"assert_visible","target":{"name":"Mobile Screen Home Screen - with"}})",
    R"({"op":"assert_visible","target":{"text":"80%"}})",
};

}  // namespace virel::app::testing
