#pragma once
// Native libraries whose entry points are bound by name. The host installs each library the app may
// use under its file name (a desktop host the loaded system library; tests a table of their own
// functions); code that needs one opens it by that name.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace virel::engine {

// The library is not there.
class NativeLibraryNotFound : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The library is there but has no entry point of that name.
class NativeEntryPointNotFound : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class NativeLibrary {
public:
    virtual ~NativeLibrary() = default;
    // The entry point's address, or null when there is none of that name.
    virtual void* FindEntryPoint(std::string_view name) const = 0;
};

class NativeLibraries {
public:
    // Main thread. Replaces what was installed under the name; null uninstalls.
    static void Install(std::string fileName, std::shared_ptr<const NativeLibrary> library);
    // Main thread. Throws NativeLibraryNotFound when nothing is installed under the name and
    // NativeEntryPointNotFound when the library lacks the entry point.
    static void* Bind(std::string_view fileName, std::string_view entryPoint);
};

}  // namespace virel::engine
