#pragma once
// Built-in assets, loaded by name from the app's assets folder. A name is a relative path without
// extension ("OdorCatalog/OdorCatalog_Mobile"); the file found is the first of name.json,
// name.txt, name.bytes and name.png, or the name itself when it already has an extension.
//
// Roots are searched in order: the one set with SetRoot, <executable dir>/assets,
// <executable dir>/../share/virel/assets, then the source tree's assets folder. Names that are
// absolute or contain a ".." part are refused (they come from data files). Safe to call from any
// thread.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace virel::engine {

class Assets {
public:
    // Searched before the built-in roots; an empty path clears it. Tests start with none.
    static void SetRoot(const std::filesystem::path& root);

    static bool Exists(std::string_view name);
    static std::optional<std::string> LoadText(std::string_view name);
    static std::optional<std::vector<std::uint8_t>> LoadBytes(std::string_view name);
    // nullopt when the asset is missing or is not valid JSON.
    static std::optional<nlohmann::json> LoadJson(std::string_view name);

    // The first root above that exists as a folder, if any.
    static std::optional<std::filesystem::path> FirstExistingRoot();

    // The file a name resolves to, if any.
    static std::optional<std::filesystem::path> Find(std::string_view name);
};

}  // namespace virel::engine
