/*
 * Keeps a process-wide map from file name to installed library and looks entry points up through
 * it. Install must come before Bind, and the static reset empties the map, after which libraries
 * have to be installed again.
 */
#include "platform/engine/NativeLibrary.h"

#include <map>

#include "platform/engine/StaticReset.h"

namespace virel::engine {
namespace {

// std::less<> lets find take a string_view without building a string.
std::map<std::string, std::shared_ptr<const NativeLibrary>, std::less<>>& Installed() {
    static std::map<std::string, std::shared_ptr<const NativeLibrary>, std::less<>> libraries;
    return libraries;
}

const bool g_reset = StaticReset::Register([] { Installed().clear(); });

}  // namespace

void NativeLibraries::Install(std::string fileName, std::shared_ptr<const NativeLibrary> library) {
    (void)g_reset;
    if (library)
        Installed()[std::move(fileName)] = std::move(library);
    else
        Installed().erase(fileName);
}

void* NativeLibraries::Bind(std::string_view fileName, std::string_view entryPoint) {
    auto it = Installed().find(fileName);
    if (it == Installed().end()) throw NativeLibraryNotFound("Unable to load native library '" + std::string(fileName) + "'.");
    // Asked anew on every call; a null answer becomes an exception, so the caller never receives a
    // null address.
    void* address = it->second->FindEntryPoint(entryPoint);
    if (!address)
        throw NativeEntryPointNotFound("Unable to find an entry point named '" + std::string(entryPoint) +
                                       "' in native library '" + std::string(fileName) + "'.");
    return address;
}

}  // namespace virel::engine
