// The shipped table of device status codes. Texts are customer copy: change them only with the
// product team.
#include "session/errors/VirelDeviceErrorTable.h"

#include <string>

#include "session/errors/VirelDeviceErrorCatalog.h"

namespace virel::session::detail {
namespace {

// The routes are string_view constants, which do not convert to std::string implicitly, so these
// copies let the rows pass them directly. They are constructed with this file's other statics, so
// the table must not be requested from another file's static initialiser, which could run earlier.
const std::string kFeedback(VirelDeviceErrorCatalog::FeedbackRoute);
// Used by the link faults that a reconnect may clear: 115 to 118 and 120.
const std::string kDeviceSettings(VirelDeviceErrorCatalog::DeviceSettingsRoute);
// Used by the row for code 113 alone.
const std::string kScentLab(VirelDeviceErrorCatalog::ScentLabRoute);
// Placeholder until the shop's address is settled.
constexpr const char* kCassetteProductPage = "https://shop.example.com/products/virel-scent-cassette";

// Builds the row for one scent channel, with n from 1 to 16. The range is not checked here: 17
// would give code 217 and collide with the battery row. These rows are reportable but not eligible
// for a toast.
VirelDeviceErrorDefinition DepletedChannel(int n) {
    const std::string channel = std::to_string(n);
    // Channel 1 gives 201 - 1 + 1 = 201 and channel 16 gives 216. DepletedChannelNumber reverses
    // this sum, so the two must keep the same offset.
    return {VirelDeviceErrorCatalog::FirstDepletedChannelCode - 1 + n,
            4,
            "Slow blinking green",
            "Scent channel " + channel + " is empty (fire count reached max size)",
            "Scent channel " + channel + " may be empty",
            "Scent channel " + channel + " has reached its expected burst limit.",
            "Replace the cassette to restore that scent channel.",
            "Other non-empty scent channels can still be used.",
            "warning",
            kCassetteProductPage,
            "Order Cassette",
            true,
            false};
}

}  // namespace

// Calls add once per row, and the order of the calls becomes the order of All(). The values are
// positional: code, firmware priority, LED state, engineering description, title, explanation,
// action, guidance, severity, deep link, action label, reportable, toast eligible. Neighbouring
// strings and the two closing flags share a type, so a swap compiles unnoticed. Codes must be
// unique, because the catalogue throws on a repeat. Titles must stay ASCII, because the compact
// title is cut by byte position.
void ForEachShippedDeviceError(const std::function<void(VirelDeviceErrorDefinition)>& add) {
    // Has neither a deep link nor a button label. Validate fails if this row stops being
    // reportable.
    add({1, 1, "Fast blinking green", "Cartridge not inserted",
         "Cartridge not detected",
         "Virel cannot detect an inserted scent cartridge.",
         "Insert a cartridge, or remove and firmly reinsert the current cartridge.",
         "Scent playback is unavailable until a cartridge is detected.",
         "warning", "", "", true, true});
    // The only row that is not reportable and the only one with severity "info"; Validate insists
    // on the former. The empty guidance is skipped in the body, which goes from the action
    // straight to the indicator line.
    add({2, 1, "Indicator off", "Light Sleep Mode - Connected to Host, LED off, Pump Off",
         "Virel is sleeping",
         "Virel entered light sleep while remaining connected to the app.",
         "Wake Virel when you are ready to use scent playback.",
         "",
         "info", "", "", false, false});
    // In a notification id this code is written in hex, as 65.
    add({101, 1, "Solid red", "Pressure Sensor Read Error",
         "Pressure sensor issue",
         "Virel could not read its pressure sensor.",
         "Restart Virel and reconnect it. If the error returns, contact support.",
         "Scent playback may be unavailable while this issue is active.",
         "error", kFeedback, "Contact Support", true, true});
    // The compact title cuts at the space at position 17, the last one allowed, and gives
    // "Possible pressure…", which fills all 18 places.
    add({102, 1, "Fast blinking red", "Pressure not getting to setpoint (leak detected)",
         "Possible pressure leak",
         "Virel could not reach its expected operating pressure and detected a possible air leak.",
         "Stop scent playback, turn Virel off, and firmly reseat the cartridge. Restart it once. If the error returns, contact support.",
         "Keep scent playback stopped while this issue remains active.",
         "error", kFeedback, "Contact Support", true, true});
    // Shares its LED pattern and the start of its engineering description with 102; only the part
    // in brackets tells the two causes apart.
    add({103, 1, "Fast blinking red", "Pressure not getting to setpoint (pump not operating)",
         "Pump is not operating",
         "Virel could not reach its expected operating pressure because the pump did not operate as expected.",
         "Restart Virel and reconnect it. If the error returns, contact support.",
         "Scent playback may be unavailable while this issue is active.",
         "error", kFeedback, "Contact Support", true, true});
    // The last usable space is at 8, the lowest position accepted as a word boundary, so the
    // compact title is just "Pressure…".
    add({104, 2, "Solid red", "Pressure Sensor Calibration failure",
         "Pressure calibration issue",
         "Virel could not complete pressure-sensor calibration.",
         "Restart Virel on a stable surface and reconnect it. If calibration still fails, contact support.",
         "Scent playback may be unavailable until calibration succeeds.",
         "error", kFeedback, "Contact Support", true, true});
    // Shortened to "Pressure is too…", so the inbox overlay shows the deciding word only through
    // the code number.
    add({105, 3, "Fast blinking red", "Pressure too high for more than 3 seconds",
         "Pressure is too high",
         "Virel detected pressure above its expected operating range for more than three seconds.",
         "Stop scent playback and turn Virel off. Contact support before continuing if the error returns after one restart.",
         "Keep scent playback stopped while this issue remains active.",
         "error", kFeedback, "Contact Support", true, true});
    // Both ambient pressure rows shorten to "Ambient pressure…", so in compact form only the
    // numbers 106 and 107 separate too low from too high.
    add({106, 3, "Solid red", "Ambient pressure reading too low",
         "Ambient pressure reading is too low",
         "Virel measured ambient pressure below its expected operating range.",
         "Restart Virel in a normal indoor environment. If the error returns, contact support.",
         "Scent playback may be unavailable while this issue is active.",
         "warning", kFeedback, "Contact Support", true, true});
    // Differs from 106 in the direction of the reading; priority, LED state, advice and flags
    // match and should be changed together.
    add({107, 3, "Solid red", "Ambient pressure reading too high",
         "Ambient pressure reading is too high",
         "Virel measured ambient pressure above its expected operating range.",
         "Restart Virel in a normal indoor environment. If the error returns, contact support.",
         "Scent playback may be unavailable while this issue is active.",
         "warning", kFeedback, "Contact Support", true, true});
    // The engineering text names the flash memory, while the customer texts speak only of storage.
    add({108, 1, "Solid red", "External Flash memory corruption",
         "Device storage issue",
         "Virel could not read its stored device data reliably.",
         "Restart Virel once. If the error returns, contact support because the device may require service.",
         "Some device functions may be unavailable while this issue is active.",
         "error", kFeedback, "Contact Support", true, true});
    // Reportable but without a toast, in keeping with guidance that says playback may continue.
    add({109, 4, "Solid yellow", "Log file reached maximum size",
         "Diagnostic log is full",
         "Virel's internal diagnostic log has reached its storage limit.",
         "Restart Virel. If this message returns, contact support.",
         "Scent playback may continue, but new diagnostic entries may not be saved.",
         "warning", kFeedback, "Contact Support", true, false});
    // The escaped quotes are part of the text, so GetEngineeringDescription-style lookups return
    // them too; this LED pattern belongs to this row alone.
    add({110, 1, "Slow blinking yellow", "EEPROM on cartridge not sensed, but at pressure (Name is \"DEFAULT\")",
         "Cartridge information could not be read",
         "A cartridge appears to be installed, but Virel could not read its electronic information.",
         "Turn Virel off, remove and firmly reinsert the cartridge, then restart. If the error returns, contact support.",
         "Scent playback is unavailable until the cartridge is recognized.",
         "error", kFeedback, "Contact Support", true, true});
    // Shortens to "Cartridge…", the same as 110, because the next space lies past position 17.
    add({111, 1, "Fast blinking yellow", "EEPROM on cartridge corrupted",
         "Cartridge information is corrupted",
         "Virel could not read the cartridge information reliably.",
         "Turn Virel off, reseat the cartridge, and restart. If the error returns, contact support.",
         "Scent playback is unavailable until a valid cartridge is recognized.",
         "error", kFeedback, "Contact Support", true, true});
    // Shares its LED pattern with 111, so the light alone does not tell a blank cartridge from a
    // corrupted one. The compact title is "Cartridge is not…".
    add({112, 1, "Fast blinking yellow", "EEPROM on cartridge is blank (Name is \"BLANK\")",
         "Cartridge is not configured",
         "The cartridge is missing required setup information.",
         "Turn Virel off, reseat the cartridge, and restart. If the error remains, contact support about a replacement cartridge.",
         "Scent playback is unavailable until a configured cartridge is detected.",
         "error", kFeedback, "Contact Support", true, true});
    // First code of the range that IsBluetoothCode accepts, so it counts as a Bluetooth fault
    // although its button leads to the scent lab.
    add({113, 3, "Slow blinking blue", "Bluetooth Scent received that is not on the cartridge",
         "Requested scent is unavailable",
         "A connected app or mod requested a scent that is not present on the installed cartridge.",
         "Use a cartridge containing that scent, or choose a different scent.",
         "Other available scents can still be used.",
         "warning", kScentLab, "Open Scent Lab", true, true});
    // The fault lies in what a sender transmitted, so the button reads "Report Issue" and no toast
    // is allowed, though the route is the same feedback page.
    add({114, 4, "Slow blinking blue", "Bluetooth bad received compression algorithm",
         "Unsupported scent command",
         "A connected app or mod sent scent data using an unsupported compression format.",
         "Update the app, mod, or plugin and try again. Report the issue if it continues.",
         "Other valid scent commands can still be used.",
         "warning", kFeedback, "Report Issue", true, false});
    // Shortens to "Bluetooth…", as 116 does, so the number is what distinguishes them in the inbox
    // overlay.
    add({115, 1, "Fast blinking blue", "Bluetooth connection failed",
         "Bluetooth connection failed",
         "Virel could not complete its Bluetooth connection.",
         "Open Device Settings and reconnect. Restart Virel if it is not detected.",
         "Scent playback is unavailable until the connection is restored.",
         "error", kDeviceSettings, "Open Device Settings", true, true});
    // The action starts with a restart, whereas 115 starts with reconnecting: a device that does
    // not advertise cannot be discovered.
    add({116, 1, "Fast blinking blue", "Bluetooth Advertising failed",
         "Bluetooth advertising failed",
         "Virel could not make itself available for Bluetooth discovery.",
         "Restart Virel, then open Device Settings and reconnect. Contact support if it remains unavailable.",
         "Wireless scent playback is unavailable until advertising is restored.",
         "error", kDeviceSettings, "Open Device Settings", true, true});
    // A warning, unlike the two failed-link rows before it; the compact title is "Bluetooth
    // setup…".
    add({117, 3, "Fast blinking blue", "Bluetooth Subscription Handshake Error",
         "Bluetooth setup did not finish",
         "The app and Virel could not finish setting up Bluetooth notifications.",
         "Disconnect and reconnect from Device Settings. Restart Virel if the error returns.",
         "Scent playback may be unavailable until setup completes.",
         "warning", kDeviceSettings, "Open Device Settings", true, true});
    // MTU is the largest packet the two sides agree to exchange, which the customer text calls the
    // packet size.
    add({118, 3, "Fast blinking blue", "Bluetooth MTU handshake Error",
         "Bluetooth packet setup failed",
         "The app and Virel could not agree on the Bluetooth packet size.",
         "Disconnect and reconnect from Device Settings. Restart Virel if the error returns.",
         "Scent playback may be unavailable until setup completes.",
         "warning", kDeviceSettings, "Open Device Settings", true, true});
    // Concerns a channel the device does not support; an empty but valid channel has its own code
    // from 201 to 216.
    add({119, 4, "Slow blinking blue", "Bluetooth invalid channel request",
         "Invalid scent channel requested",
         "A connected app or mod requested a scent channel that Virel does not support.",
         "Update the app, mod, or plugin and report the issue if it continues.",
         "Other valid scent channels can still be used.",
         "warning", kFeedback, "Report Issue", true, false});
    // Last code of the Bluetooth range. A row added after it for a radio fault would need
    // LastBluetoothCode moved, and 121 already belongs to the pump.
    add({120, 2, "Slow blinking blue", "Bluetooth invalid data packet",
         "Invalid Bluetooth data received",
         "Virel received a Bluetooth data packet it could not interpret.",
         "Reconnect from Device Settings. If the error returns, update the app, mod, or plugin and report the issue.",
         "Scent playback may be interrupted until communication is restored.",
         "error", kDeviceSettings, "Open Device Settings", true, true});
    // The idle limit of once every 2 seconds appears only in the engineering description; the
    // customer text says "more often than expected".
    add({121, 3, "Slow blinking red", "Pump cycling too quickly during Idle (more than once every 2 seconds)",
         "Pump is cycling too frequently",
         "Virel's pump is running more often than expected while idle.",
         "Stop scent playback and restart Virel once. If the error returns, contact support.",
         "Keep scent playback stopped while this issue remains active.",
         "error", kFeedback, "Contact Support", true, true});
    // Shortens to "Internal hardware…", the same as 127, so the two differ there by number.
    add({122, 1, "Solid red", "GPIO setup Error",
         "Internal hardware setup issue",
         "Virel could not initialize part of its internal control hardware.",
         "Restart Virel once. If the error returns, contact support.",
         "Scent playback may be unavailable while this issue is active.",
         "error", kFeedback, "Contact Support", true, true});
    // Covers initialising the sensor measurement hardware; a failed reading afterwards is 124.
    add({123, 1, "Solid red", "ADC Setup Error",
         "Sensor hardware setup issue",
         "Virel could not initialize its internal sensor measurement hardware.",
         "Restart Virel once. If the error returns, contact support.",
         "Scent playback may be unavailable while this issue is active.",
         "error", kFeedback, "Contact Support", true, true});
    // Has priority 2 where the setup failure in 123 has 1; the LED pattern is the same solid red.
    add({124, 2, "Solid red", "ADC Read Error",
         "Internal sensor reading issue",
         "Virel could not read data from one of its internal sensors.",
         "Restart Virel once. If the error returns, contact support.",
         "Scent playback may be unavailable while this issue is active.",
         "error", kFeedback, "Contact Support", true, true});
    // A warning, while the I2C setup failure in 126 is an error. Both compact titles come out as
    // "Internal…".
    add({125, 3, "Fast blinking red", "I2C Mutex is locked",
         "Internal communication is busy",
         "An internal Virel communication resource remained locked.",
         "Restart Virel once. If the error returns, contact support.",
         "Scent playback may be interrupted while this issue is active.",
         "warning", kFeedback, "Contact Support", true, true});
    // "communication" runs from position 9 to 21, so the cut falls back to the space at 8.
    add({126, 2, "Solid red", "I2C Setup Error",
         "Internal communication setup issue",
         "Virel could not initialize communication with an internal component.",
         "Restart Virel once. If the error returns, contact support.",
         "Scent playback may be unavailable while this issue is active.",
         "error", kFeedback, "Contact Support", true, true});
    // SPI is the high-speed connection the explanation mentions; the customer text leaves the name
    // out.
    add({127, 1, "Solid red", "SPI Setup Error",
         "Internal hardware communication issue",
         "Virel could not initialize a high-speed connection to an internal component.",
         "Restart Virel once. If the error returns, contact support.",
         "Scent playback may be unavailable while this issue is active.",
         "error", kFeedback, "Contact Support", true, true});
    // Shortens to "Scent valve…", as 129 and 130 do, because the space after "update" is at 18,
    // one past the last position searched.
    add({128, 2, "Fast blinking red", "Valve Update Error",
         "Scent valve update failed",
         "Virel could not update one or more scent valves.",
         "Stop scent playback and restart Virel once. If the error returns, contact support.",
         "One or more scent channels may not render correctly.",
         "error", kFeedback, "Contact Support", true, true});
    // Eligible for a notification but not a toast, unlike the valve update failure in 128.
    add({129, 4, "Slow blinking red", "Valve Current too low during Firing",
         "Scent valve current is too low",
         "A scent valve used less electrical current than expected during playback.",
         "Stop scent playback and contact support if the error returns.",
         "The affected scent channel may not render correctly.",
         "warning", kFeedback, "Contact Support", true, false});
    // Mirrors 129 for the opposite reading, but its guidance asks for playback to stay stopped
    // instead of naming one affected channel.
    add({130, 4, "Slow blinking red", "Valve Current too high during Firing",
         "Scent valve current is too high",
         "A scent valve used more electrical current than expected during playback.",
         "Stop scent playback and contact support if the error returns.",
         "Keep scent playback stopped while this issue remains active.",
         "warning", kFeedback, "Contact Support", true, false});
    // Concerns a name that could not be interpreted; a compound that could not be found is 132.
    add({131, 3, "Slow blinking purple", "Scent / Mixed scent Name is invalid",
         "Scent mixture name is invalid",
         "A connected app or mod sent a scent-mixture name that Virel could not interpret.",
         "Update the app, mod, or plugin and report the issue if it continues.",
         "Other valid scent commands can still be used.",
         "warning", kFeedback, "Report Issue", true, false});
    // The two purple patterns differ only in speed: slow for 131 and fast for this row.
    add({132, 3, "Fast blinking purple", "Scent Compound not found",
         "Scent compound was not found",
         "A connected app or mod requested a scent compound that Virel could not find.",
         "Update the app, mod, or scent content and report the issue if it continues.",
         "Other available scents can still be used.",
         "warning", kFeedback, "Report Issue", true, false});
    // Last of the unbroken run from 101 that Validate expects; a gap in that run is reported as a
    // missing definition.
    add({133, 2, "Fast blinking red", "Calibration file read/write Error",
         "Calibration data could not be saved",
         "Virel could not read or save its calibration information.",
         "Restart Virel and retry calibration. If the error returns, contact support.",
         "Scent playback may be inaccurate until calibration succeeds.",
         "error", kFeedback, "Contact Support", true, true});
    // Adds codes 201 to 216 in channel order. Their compact titles keep the channel number, from
    // "Scent channel 1…" to "Scent channel 16…".
    for (int n = 1; n <= 16; ++n) add(DepletedChannel(n));
    // Directly follows the depleted-channel codes but is not one of them, so DepletedChannelNumber
    // returns 0 for it. Validate names 217 literally, so renumbering this row means changing that
    // loop as well.
    add({217, 2, "Slow blinking white", "Battery Sensor Error",
         "Battery sensor issue",
         "Virel could not read its battery sensor.",
         "Connect Virel to power and restart it. If the error returns, contact support.",
         "Battery level and charging information may be unavailable while this issue is active.",
         "error", kFeedback, "Contact Support", true, true});
}

}  // namespace virel::session::detail
