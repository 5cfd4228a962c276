/*
 * Turns typed names into file names and tests whether a path lies below a folder, so that an
 * export can check its target before writing.
 */
#include "admin/data/ExportFileName.h"

#include "platform/engine/Files.h"
#include "platform/engine/Text.h"

namespace virel::admin {

std::optional<std::string> SanitizeExportFileName(std::string_view name) {
    if (engine::text::IsBlank(name) || name == "." || name == "..") return std::nullopt;
    std::string out;
    out.reserve(name.size());
    for (const char c : name) {
        // Through a signed char, UTF-8 bytes would be negative, fall below 0x20 and become
        // underscores.
        const auto u = static_cast<unsigned char>(c);
        // The characters no common file system accepts in a name, and the controls.
        const bool invalid = u < 0x20 || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' ||
                             c == '<' || c == '>' || c == '|';
        out.push_back(invalid ? '_' : c);
    }
    return out;
}

bool IsStrictlyInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    const auto full = engine::FullPath(path);
    const auto base = engine::FullPath(folder);
    auto f = full.begin();
    for (auto b = base.begin(); b != base.end(); ++b, ++f) {
        if (b->empty()) continue;  // a trailing separator
        // Whole parts are compared, so /data/ab is not inside /data/a.
        if (f == full.end() || *f != *b) return false;
    }
    // The folder itself leaves no part over and gives false.
    return f != full.end() && !f->empty();
}

}  // namespace virel::admin
