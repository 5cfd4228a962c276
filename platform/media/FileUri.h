#pragma once
// file:// URIs of local paths and back, as the video player takes them.
#include <optional>
#include <string>
#include <string_view>

namespace virel::media {

// "file://" and the absolute path, each byte outside the unreserved set and "/" percent-encoded.
std::string FileUriFromPath(std::string_view absolutePath);
// The path of a file URI ("file://" then a path, percent-decoded); nullopt for any other address,
// a host part other than "localhost", or a broken escape.
std::optional<std::string> PathFromFileUri(std::string_view uri);

}  // namespace virel::media
