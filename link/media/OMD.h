#pragma once
// An olfactory-media scene: a video or audio clip with its list of scent cues, stored as a ".omd"
// file beside the clip.
#include <memory>
#include <string>
#include <vector>

#include "link/media/SavedFormula.h"

namespace virel::ui {
class Texture2D;
}

namespace Kyt::Data {

enum class MediaType : int { Video = 0, Audio = 1 };

enum class CategoryType : int {
    Focus = 0,
    Relaxation = 1,
    Motivation = 2,
    Positivity = 3,
    Joy = 4,
    Energize = 5,
    Confidence = 6,
    Sleep = 7,
    MemoryBoosting = 8,
    None = 9,
};

struct OMD {
    std::string OMDSceneName;
    std::vector<TimedOdor> TimedOdors;
    Data::MediaType MediaType = Data::MediaType::Video;
    Data::CategoryType CategoryType = Data::CategoryType::Focus;
    std::string DateCreated;
    // Without extension.
    std::string MediaFileName;
    // With its dot.
    std::string MediaFileExtension;
    // Ends with a separator: the paths below append the file name directly.
    std::string MediaDirectory;
    bool IsPublished = false;
    std::string username;
    // For display only; never written to a file.
    std::shared_ptr<virel::ui::Texture2D> userAvatar;
    bool userContent = false;

    OMD() = default;
    OMD(std::string sceneName, std::vector<TimedOdor> timedOdors, Data::MediaType mediaType,
        Data::CategoryType categoryType, std::string dateCreated, std::string mediaFileName,
        std::string mediaFileExtension, std::string mediaDirectory, bool isPublished, std::string userName,
        std::shared_ptr<virel::ui::Texture2D> avatar, bool isUserContent);

    std::string GetNameWithExtension() const;
    std::string GetVisualMediaFilePath() const;
    // The scene file sits beside its media file under the same name.
    std::string GetOlfactoryMediaFilePath() const;
    // The directory, or for media packed inside the app (a directory containing "Streaming Assets/")
    // the part after it with every space removed: the path relative to the packed files.
    std::string GetDirectory() const;

    bool operator==(const OMD&) const = default;
};

}  // namespace Kyt::Data
