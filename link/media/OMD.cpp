/*
 * Builds a scene record and derives its file paths by joining strings, with no access to the disk.
 * The directory must already end with a separator and the extension must carry its dot, since
 * neither is added here.
 */
#include "link/media/OMD.h"

#include "platform/engine/Text.h"

namespace Kyt::Data {

OMD::OMD(std::string sceneName, std::vector<TimedOdor> timedOdors, Data::MediaType mediaType,
         Data::CategoryType categoryType, std::string dateCreated, std::string mediaFileName,
         std::string mediaFileExtension, std::string mediaDirectory, bool isPublished, std::string userName,
         std::shared_ptr<virel::ui::Texture2D> avatar, bool isUserContent)
    : OMDSceneName(std::move(sceneName)),
      TimedOdors(std::move(timedOdors)),
      MediaType(mediaType),
      CategoryType(categoryType),
      DateCreated(std::move(dateCreated)),
      MediaFileName(std::move(mediaFileName)),
      MediaFileExtension(std::move(mediaFileExtension)),
      MediaDirectory(std::move(mediaDirectory)),
      IsPublished(isPublished),
      username(std::move(userName)),
      userAvatar(std::move(avatar)),
      userContent(isUserContent) {}

std::string OMD::GetNameWithExtension() const { return MediaFileName + MediaFileExtension; }

std::string OMD::GetVisualMediaFilePath() const { return MediaDirectory + MediaFileName + MediaFileExtension; }

// "Clips/" with "rain" gives "Clips/rain.omd" whether the clip is rain.mp4 or rain.wav, because
// the media extension plays no part.
std::string OMD::GetOlfactoryMediaFilePath() const { return MediaDirectory + MediaFileName + ".omd"; }

std::string OMD::GetDirectory() const {
    constexpr std::string_view kPacked = "Streaming Assets/";
    // This looks for the folder name without its slash, so a directory that ends in "Streaming
    // Assets" gets past it and is handled by the size check below.
    if (MediaDirectory.find("Streaming Assets") == std::string::npos) return MediaDirectory;
    const auto parts = virel::engine::text::Split(MediaDirectory, kPacked);
    // Without the separator after the folder name there is no packed path to take.
    if (parts.size() < 2) return MediaDirectory;
    // For example, "App/Streaming Assets/My Scenes/" gives "MyScenes/".
    return virel::engine::text::Replace(parts[1], " ", "");
}

}  // namespace Kyt::Data
