#pragma once
// Video clips, headless: nothing here decodes video. A clip is a descriptor (JSON: "width",
// "height", "frameRate", "frameCount", "audioTrackCount", an optional "poster" PNG asset name),
// shipped as the asset "video/<name>" or held in any file whatever its extension. The same record
// is what other parts of the app read of a clip: its name, length and size.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace virel::media {

class VideoClip {
public:
    // The asset "video/<name>"; null when it is missing or not a descriptor.
    static std::shared_ptr<const VideoClip> Load(std::string_view name);
    // A descriptor in text (a file's bytes); null when the text is not one. The name is the
    // clip's (a file's stem, usually).
    static std::shared_ptr<const VideoClip> FromDescriptor(std::string_view text, std::string name);

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    double frameRate() const { return frameRate_; }
    long frameCount() const { return frameCount_; }
    int audioTrackCount() const { return audioTrackCount_; }
    // The picture every frame shows; empty for the generated test card.
    const std::string& poster() const { return poster_; }
    // Seconds: frameCount / frameRate.
    double length() const { return frameCount_ / frameRate_; }

    VideoClip(std::string name, int width, int height, double frameRate, long frameCount, int audioTrackCount,
              std::string poster);

private:
    std::string name_;
    int width_, height_;
    double frameRate_;
    long frameCount_;
    int audioTrackCount_;
    std::string poster_;
};

}  // namespace virel::media
