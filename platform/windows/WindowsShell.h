#pragma once
// The Windows shell as the notifications reach it: the user's Start Menu folder, whether a file
// exists, saving a shell link (target, working directory, description, icon and its property store,
// replacing the file) and showing a toast from a template under an AppUserModelID.
//
// The real shell is reached through COM, which this machine does not have. The stand-in installed
// by default, RecordingWindowsShell, keeps every link it saved and toast it showed, writes each link
// as a small JSON file, and fails what a test scripts. Main thread only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace virel::windows {

// A shell property key: format id and property id.
struct PropertyKey {
    std::string_view formatId;
    std::uint32_t propertyId;
    friend bool operator==(const PropertyKey&, const PropertyKey&) = default;
};

// System.AppUserModel.ID.
inline constexpr PropertyKey AppUserModelIdKey{"{9F4C2855-9F79-4B39-A8D0-E1D42DE1D5F3}", 5};
// The property type of a wide-character string.
inline constexpr std::uint16_t VT_LPWSTR = 31;

struct LinkProperty {
    PropertyKey key;
    std::uint16_t type = VT_LPWSTR;
    std::u16string value;
};

struct ShellLink {
    std::string target;
    std::string workingDirectory;
    std::string description;
    std::string iconPath;
    int iconIndex = 0;
    // The link's property store, as committed.
    std::vector<LinkProperty> properties;
};

struct ToastText {
    std::string id;  // the template's text element ("1", "2")
    std::string text;
};

struct Toast {
    std::string appId;         // the notifier's AppUserModelID
    std::string templateName;  // for example "ToastText02"
    std::vector<ToastText> texts;
};

// A failure of the shell or the toast interface, with its message.
class WindowsShellError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class WindowsShell {
public:
    virtual ~WindowsShell() = default;
    virtual std::filesystem::path StartMenuFolder() const = 0;
    virtual bool FileExists(const std::filesystem::path& path) const = 0;
    // Throws WindowsShellError.
    virtual void SaveShellLink(const ShellLink& link, const std::filesystem::path& file) = 0;
    // Throws WindowsShellError when the OS refuses the toast.
    virtual void ShowToast(const Toast& toast) = 0;

    // The installed shell; the recording stand-in unless one was installed. The static reset
    // brings back a fresh stand-in.
    static WindowsShell& Current();
    // Null brings back a fresh stand-in.
    static void Install(std::shared_ptr<WindowsShell> shell);
};

// The stand-in: its Start Menu is <data>/windows/Start Menu; every ".exe" file counts as the app's
// own executable, present unless SetExecutablePresent(false); other paths are looked up on disk.
class RecordingWindowsShell final : public WindowsShell {
public:
    struct SavedLink {
        std::filesystem::path file;
        ShellLink link;
    };

    std::filesystem::path StartMenuFolder() const override;
    bool FileExists(const std::filesystem::path& path) const override;
    void SaveShellLink(const ShellLink& link, const std::filesystem::path& file) override;
    void ShowToast(const Toast& toast) override;

    void SetExecutablePresent(bool present) { executablePresent_ = present; }
    // With a message, every later save (or toast) fails with it; none makes them succeed again.
    void FailShellLinkSaves(std::optional<std::string> message) { linkFailure_ = std::move(message); }
    void FailToasts(std::optional<std::string> message) { toastFailure_ = std::move(message); }

    const std::vector<SavedLink>& SavedLinks() const { return links_; }
    const std::vector<Toast>& ShownToasts() const { return toasts_; }

    // Told of every link saved and toast shown (the host records them).
    std::function<void(const SavedLink&)> onLinkSaved;
    std::function<void(const Toast&)> onToastShown;

    // The stand-in installed now, or null when another shell is.
    static RecordingWindowsShell* Installed();

private:
    bool executablePresent_ = true;
    std::optional<std::string> linkFailure_;
    std::optional<std::string> toastFailure_;
    std::vector<SavedLink> links_;
    std::vector<Toast> toasts_;
};

}  // namespace virel::windows
