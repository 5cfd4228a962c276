#pragma once
// What a status that gave up on its device shows.
#include <gtest/gtest.h>

#include <string>

#include "session/status/DeviceStatus.h"

namespace virel::session::testing {

// Each text the status reads from the device stands as "ERROR".
inline void ExpectEveryTextReadsError(const DeviceStatus& status) {
    for (const std::string* text : {&status.scentPackName, &status.cartridgeSerial, &status.cartridgeFirstUseDate,
                                    &status.deviceSerial, &status.deviceName, &status.deviceVersion,
                                    &status.cartridgeFillDate, &status.firmwareVersion})
        EXPECT_EQ(*text, "ERROR");
}

}  // namespace virel::session::testing
