/*
 * Checks how the recorder turns an installed device context into the strings it reports for
 * transport, connection style, connection state, firmware version and scent pack. The tests hand a
 * shared fake to Install, keep their own pointer and change the fake between reads, so a Resolve
 * call has to look at the context afresh. One test skips the context and calls the connection
 * style rule directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "services/analytics/VirelAnalyticsDeviceContext.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "tests/services/analytics/RecorderTestSupport.h"

namespace virel::services::testing {
namespace {

using Service = VirelAnalyticsService;
using Style = VirelAnalyticsBleStyle;

TEST(DeviceContextTest, WithoutALinkOrDeviceTheReadsAreUnknownOrEmpty) {
    // These five reads come before Install, so they need a process in which no context is
    // installed yet.
    EXPECT_EQ(Service::ResolveTransport(), "None");
    EXPECT_EQ(Service::ResolveConnectionStyle(), "unknown");
    EXPECT_EQ(Service::ResolveConnectionState(), "none");
    EXPECT_EQ(Service::ResolveFirmwareVersion(), "");
    EXPECT_EQ(Service::ResolveScentPack(), "");

    // An installed context that has no link or device answers the same.
    VirelAnalyticsDeviceContext::Install(std::make_shared<FakeDeviceContext>());
    EXPECT_EQ(Service::ResolveTransport(), "None");
    EXPECT_EQ(Service::ResolveConnectionState(), "none");
    EXPECT_EQ(Service::ResolveScentPack(), "");
}

TEST(DeviceContextTest, TheLinkGivesTransportStyleAndState) {
    struct Case {
        VirelAnalyticsLinkState link;
        std::string transport, style, state;
    };
    // The leading flag outranks both style and mode: the third row is Scan over
    // CompanionWebSocket, yet reports serial_auto. With a link present, the mode "None" reads as
    // BLE, where having no link at all gives "None".
    const Case cases[] = {
        {{true, Style::OS, "Serial", true, false}, "Serial", "serial_auto", "connected"},
        {{false, Style::InApp, "CompanionWebSocket", true, false}, "WebSocket", "websocket_bridge", "connected"},
        {{true, Style::Scan, "CompanionWebSocket", false, true}, "WebSocket", "serial_auto", "connecting"},
        {{false, Style::OS, "NativeBle", false, true}, "BLE", "system_picker", "connecting"},
        {{false, Style::InApp, "NativeBle", false, false}, "BLE", "in_app_ble", "disconnected"},
        {{false, Style::Scan, "None", false, false}, "BLE", "manual_scan", "disconnected"},
    };
    auto context = std::make_shared<FakeDeviceContext>();
    VirelAnalyticsDeviceContext::Install(context);
    for (const auto& c : cases) {
        // Replacing the link on the shared fake is enough; no second Install is needed.
        context->link = c.link;
        EXPECT_EQ(Service::ResolveTransport(), c.transport) << c.link.activeTransportMode;
        EXPECT_EQ(Service::ResolveConnectionStyle(), c.style) << c.link.activeTransportMode;
        EXPECT_EQ(Service::ResolveConnectionState(), c.state) << c.link.activeTransportMode;
    }
}

TEST(DeviceContextTest, TheStyleRuleReadsTheSourceForABridge) {
    // The source text is matched without regard to case and beats the picker style, but not the
    // leading flag, as the last line shows.
    EXPECT_EQ(Service::BuildConnectionStyle(false, Style::OS, "Companion App"), "websocket_bridge");
    EXPECT_EQ(Service::BuildConnectionStyle(false, Style::Scan, "WEBSOCKET relay"), "websocket_bridge");
    EXPECT_EQ(Service::BuildConnectionStyle(false, Style::InApp, "auto_reconnect"), "in_app_ble");
    EXPECT_EQ(Service::BuildConnectionStyle(true, Style::InApp, "companion"), "serial_auto");
}

TEST(DeviceContextTest, TheDeviceGivesFirmwareVersionAndScentPack) {
    auto context = std::make_shared<FakeDeviceContext>();
    // The version is only trimmed, so its dots and dash survive, while the pack name becomes a
    // code in which the run " #" collapses to one underscore.
    context->device = VirelAnalyticsDeviceState{"  3.4.0-beta  ", "Starter Pack #2"};
    VirelAnalyticsDeviceContext::Install(context);
    EXPECT_EQ(Service::ResolveFirmwareVersion(), "3.4.0-beta");
    EXPECT_EQ(Service::ResolveScentPack(), "starter_pack_2");
    context->device = VirelAnalyticsDeviceState{std::string(50, '9'), ""};
    EXPECT_EQ(Service::ResolveFirmwareVersion(), std::string(40, '9'));
    EXPECT_EQ(Service::ResolveScentPack(), "");
}

}  // namespace
}  // namespace virel::services::testing
