#include "admin/data/AddMediaButton.h"

#include <filesystem>

#include "admin/data/PickImportFile.h"
#include "admin/shell/UIManager.h"
#include "platform/engine/Log.h"
#include "platform/files/NativeFilePicker.h"
#include "platform/media/FileUri.h"
#include "platform/ui/graphics/Sprite.h"

namespace virel::admin {

namespace fs = std::filesystem;
using engine::Debug;
using engine::LogSafe;
using files::NativeFilePicker;

void AddMediaButton::Awake() { _button = gameObject().GetComponent<ui::Button>(); }

void AddMediaButton::Start() {
    _mediaFileType = NativeFilePicker::ConvertExtensionToFileType("mp4");
    Debug::Log("Permission result: " + std::string(files::PermissionName(NativeFilePicker::CheckPermission())));
}

void AddMediaButton::OnEnable() {
    clicks_.Clear();
    clicks_.Add(_button, *this, [this] { AddMedia(); });
}

void AddMediaButton::AddMedia() {
    PickImportFile(*this, {_mediaFileType});
}

void AddMediaButton::OnCancelImport() { Debug::Log("Import Canceled"); }

std::string AddMediaButton::GetFileName(std::string_view path) { return fs::path(path).stem().string(); }

std::string AddMediaButton::GetFileExtension(std::string_view path) { return fs::path(path).extension().string(); }

media::VideoPlayer* AddMediaButton::Player() {
    if (!videoPlayer) {
        videoPlayer = gameObject().GetComponent<media::VideoPlayer>();
        if (!videoPlayer) {
            auto* own = gameObject().AddComponent<media::VideoPlayer>();
            own->playOnAwake = false;
            videoPlayer = own;
        }
    }
    return videoPlayer.Get();
}

void AddMediaButton::DropImportNotices() {
    if (!noticesOn_) return;
    if (media::VideoPlayer* player = videoPlayer.Get(); player == noticesOn_) {
        player->errorReceived.Remove(errorId_);
        player->prepareCompleted.Remove(preparedId_);
        player->frameReady.Remove(frameId_);
    }
    noticesOn_ = nullptr;
}

void AddMediaButton::OnSuccessImport(const std::vector<std::string>& paths) {
    if (paths.empty() || paths.front().empty()) {
        Debug::Log("Import File: NO valid File Path");
        return;
    }
    Debug::Log("Import Success");
    const std::string path = paths.front();
    KytMedia entry;
    entry.FilePath = path;
    entry.mediaTitle = GetFileName(path);
    if (GetFileExtension(path) != ".mp4") return;

    media::VideoPlayer* player = Player();
    // Only this import's notices: a later import never runs an earlier one's steps.
    DropImportNotices();
    noticesOn_ = player;
    errorId_ = player->errorReceived.Add(*this, [this](media::VideoPlayer&, const std::string& message) {
        Debug::LogError("Error: " + LogSafe(message));
        DropImportNotices();
    });
    preparedId_ = player->prepareCompleted.Add(*this, [](media::VideoPlayer& prepared) {
        Debug::Log("Prepare Completed");
        // The frame is copied at the clip's own size.
        if (!prepared.targetTexture || prepared.targetTexture->width() != prepared.width() ||
            prepared.targetTexture->height() != prepared.height())
            prepared.targetTexture = std::make_shared<ui::Texture2D>(prepared.width(), prepared.height());
        prepared.Play();
    });
    frameId_ = player->frameReady.Add(*this, [this, entry, path](media::VideoPlayer&, long) {
        Debug::Log("Frame Ready");
        DropImportNotices();
        FinishCreatingMedia(entry, path);
    });
    player->Stop();  // releases an earlier clip, so the new source is prepared
    player->sendFrameReadyEvents = true;
    player->source = media::VideoSource::Url;
    player->url = media::FileUriFromPath(fs::absolute(path).string());
    player->Prepare();
}

void AddMediaButton::FinishCreatingMedia(KytMedia entry, const std::string& path) {
    media::VideoPlayer* player = videoPlayer.Get();
    if (!player || GetFileExtension(path) != ".mp4") return;
    const media::VideoAudioOutputMode audioMode = player->audioOutputMode;
    player->audioOutputMode = media::VideoAudioOutputMode::None;
    const int width = player->width();
    const int height = player->height();
    auto picture = std::make_shared<ui::Texture2D>(width, height);
    if (player->targetTexture) picture->SetPixels32(player->targetTexture->pixels());
    picture->Apply();
    entry.SetThumbnail(ui::Sprite::Create(picture, {0, 0, static_cast<float>(width), static_cast<float>(height)}));
    player->Pause();
    player->sendFrameReadyEvents = false;
    player->audioOutputMode = audioMode;
    const double rate = player->frameRate();
    entry.mediaDuration = rate > 0 ? static_cast<float>(player->frameCount() / rate) : 0.0f;
    entry.CurrentMediaType = MediaType::Video;
    UIManager::Instance()->AddVideoPreviewElement(entry);
}

}  // namespace virel::admin
