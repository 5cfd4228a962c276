/*
 * Gives texts for device error codes out of the shared VirelDeviceErrorCatalog, with a fixed text
 * for codes it does not hold. The first lookup validates the catalogue.
 */
#include "session/errors/ErrorLookup.h"

#include "platform/engine/Log.h"
#include "platform/engine/StaticReset.h"
#include "session/errors/VirelDeviceErrorCatalog.h"

namespace virel::session {
namespace {

constexpr const char* kUnknownErrorCode = "Unknown error code.";

bool isLoaded = false;
// The variable exists to run the registration during static initialisation; the callback makes the
// next lookup validate again.
const bool g_reset = engine::StaticReset::Register([] { isLoaded = false; });

}  // namespace

void ErrorLookup::LoadErrorCSV(std::string_view /*fileName*/) {
    // Set before validating, so an invalid catalogue is logged once and not at each lookup.
    // Lookups go on regardless of the outcome.
    isLoaded = true;
    std::string message;
    if (!VirelDeviceErrorCatalog::Validate(message))
        engine::Debug::LogError("ErrorLookup: Shared Virel device error catalog is invalid. " + message);
}

void ErrorLookup::EnsureLoaded() {
    if (!isLoaded) LoadErrorCSV({});
}

std::string ErrorLookup::GetErrorDescription(int errorCode) {
    EnsureLoaded();
    VirelDeviceErrorDefinitionPtr definition;
    return VirelDeviceErrorCatalog::TryGet(errorCode, definition) ? definition->EngineeringDescription()
                                                                  : kUnknownErrorCode;
}

std::string ErrorLookup::GetLedState(int errorCode) {
    EnsureLoaded();
    VirelDeviceErrorDefinitionPtr definition;
    return VirelDeviceErrorCatalog::TryGet(errorCode, definition) ? definition->LedState() : kUnknownErrorCode;
}

}  // namespace virel::session
