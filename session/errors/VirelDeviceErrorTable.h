#pragma once
// The shipped entries of the device error catalogue, in registration order.
#include <functional>

#include "session/errors/VirelDeviceErrorDefinition.h"

namespace virel::session::detail {

void ForEachShippedDeviceError(const std::function<void(VirelDeviceErrorDefinition)>& add);

}  // namespace virel::session::detail
