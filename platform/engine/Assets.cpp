/*
 * Resolves asset names to files by trying each root with each known extension, then reads the
 * match. The loaders all go through Find, which rejects unsuitable names before touching the disk,
 * and they report a missing asset as nullopt. Nothing found is cached, so a later call sees files
 * added or removed since. The only changeable shared state is the override root, which a mutex
 * guards.
 */
#include "platform/engine/Assets.h"

#include "platform/engine/Files.h"

#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>

#include "platform/engine/StaticReset.h"

namespace virel::engine {

namespace {
// The order is the priority within one root: x.json hides x.txt beside it.
constexpr std::string_view kExtensions[] = {".json", ".txt", ".bytes", ".png"};

struct AssetState {
    std::mutex mutex;
    std::filesystem::path root;
};

// Built on first use, so it is ready even when called from another file's static initializer, and
// the language makes that first construction thread-safe.
AssetState& State() {
    static AssetState state;
    return state;
}

[[maybe_unused]] const bool kResetRegistered = StaticReset::Register([] { Assets::SetRoot({}); });

// Looked up once and kept for the process. Where the link cannot be read the result is an empty
// path, and SearchRoots then leaves out both folders based on it.
std::filesystem::path ExecutableDirectory() {
    static const std::filesystem::path dir = [] {
        std::error_code error;
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
        return error ? std::filesystem::path() : exe.parent_path();
    }();
    return dir;
}

// Checks the text only, splitting at both kinds of slash: "a/../b" and "a\..\b" are refused, while
// "a..b" passes because no whole part is "..".
bool IsSafeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
    if (name.size() >= 2 && name[1] == ':') return false;  // a drive letter
    // System calls end a path at the first null character, so the file opened would differ from
    // the name checked.
    if (name.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        const auto end = name.find_first_of("/\\", start);
        const auto part = name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (part == "..") return false;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return true;
}

bool IsRegularFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

void Assets::SetRoot(const std::filesystem::path& root) {
    AssetState& state = State();
    std::lock_guard lock(state.mutex);
    state.root = root;
}

static std::vector<std::filesystem::path> SearchRoots() {
    std::vector<std::filesystem::path> roots;
    {
        // The lock covers only this copy, so slow disk checks never hold up SetRoot or other
        // lookups.
        AssetState& state = State();
        std::lock_guard lock(state.mutex);
        if (!state.root.empty()) roots.push_back(state.root);
    }
    const auto exeDir = ExecutableDirectory();
    if (!exeDir.empty()) {
        roots.push_back(exeDir / "assets");
        roots.push_back(exeDir / ".." / "share" / "virel" / "assets");
    }
    roots.emplace_back(VIREL_SOURCE_ASSETS_DIR);
    return roots;
}

std::optional<std::filesystem::path> Assets::FirstExistingRoot() {
    for (const auto& root : SearchRoots()) {
        std::error_code error;
        if (std::filesystem::is_directory(root, error)) return root;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> Assets::Find(std::string_view name) {
    if (!IsSafeName(name)) return std::nullopt;
    const auto roots = SearchRoots();
    const std::filesystem::path relative{std::string(name)};
    const bool hasExtension = relative.has_extension();
    // Roots are the outer loop, so an x.png in an earlier root wins over an x.json in a later one.
    for (const auto& root : roots) {
        for (auto extension : kExtensions) {
            auto candidate = root / relative;
            // Appends instead of replacing, so a dot in the name survives: "v1.2" tries
            // "v1.2.json" and the other extensions first, then "v1.2" itself.
            candidate += extension;
            if (IsRegularFile(candidate)) return candidate;
        }
        if (hasExtension && IsRegularFile(root / relative)) return root / relative;
    }
    return std::nullopt;
}

bool Assets::Exists(std::string_view name) { return Find(name).has_value(); }

std::optional<std::string> Assets::LoadText(std::string_view name) {
    const auto path = Find(name);
    if (!path) return std::nullopt;
    return ReadFile(*path);
}

std::optional<std::vector<std::uint8_t>> Assets::LoadBytes(std::string_view name) {
    const auto text = LoadText(name);
    if (!text) return std::nullopt;
    return std::vector<std::uint8_t>(text->begin(), text->end());
}

std::optional<nlohmann::json> Assets::LoadJson(std::string_view name) {
    const auto text = LoadText(name);
    if (!text) return std::nullopt;
    // With exceptions off, bad input gives a discarded value. A file holding just null is valid
    // JSON and returns a filled optional with a null value.
    auto json = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) return std::nullopt;
    return json;
}

}  // namespace virel::engine
