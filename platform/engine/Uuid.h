#pragma once
// Random (version 4) UUIDs as 32 lower-case hexadecimal digits without dashes.
#include <string>

namespace virel::engine {

std::string NewUuidHex();

}  // namespace virel::engine
