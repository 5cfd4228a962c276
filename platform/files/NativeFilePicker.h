#pragma once
// The system's file picker and export dialog. This build has no system dialogs: a pick is answered
// from a script (the host's --pick-file answers, or a test's), in order, and "cancelled" once the
// script is used up; an export copies the file into the export folder when one is set. Every call
// is recorded, so tests can read what the app asked for. Main thread only.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace virel::files {

enum class Permission { Denied = 0, Granted = 1, ShouldAsk = 2 };

// "Denied", "Granted" or "ShouldAsk".
std::string_view PermissionName(Permission permission);

class NativeFilePicker {
public:
    NativeFilePicker() = delete;

    // The picked path, or none when the pick was cancelled.
    using FilePickedCallback = std::function<void(const std::optional<std::string>& path)>;
    using FileExportedCallback = std::function<void(bool success)>;

    // A dialog is open.
    static bool IsFilePickerBusy();
    // Opens the picker for one file of the given MIME types. The answer comes in the next frame.
    // Nothing is opened (and no answer comes) while a dialog is already open.
    static Permission PickFile(FilePickedCallback callback, std::vector<std::string> allowedFileTypes);
    // Asks the user where to put a copy of the file; the answer comes in the next frame.
    static Permission ExportFile(std::string filePath, FileExportedCallback callback);
    // The permission the next call would get.
    static Permission CheckPermission(bool readPermissionOnly = false);
    // The MIME type of a file extension ("bin", ".csv"); "application/octet-stream" when unknown.
    static std::string ConvertExtensionToFileType(std::string_view extension);

    // --- The script standing in for the user ---
    struct PickAnswer {
        enum class Kind { Path, Cancel, Busy } kind = Kind::Cancel;
        std::string path;
        static PickAnswer Picked(std::string path) { return {Kind::Path, std::move(path)}; }
        static PickAnswer Cancelled() { return {Kind::Cancel, {}}; }
        // The dialog stays open (the picker stays busy) until CloseOpenDialog.
        static PickAnswer StaysOpen() { return {Kind::Busy, {}}; }
    };
    static void QueuePickAnswers(std::vector<PickAnswer> answers);
    // Answers the dialog left open as cancelled.
    static void CloseOpenDialog();
    // Exports are copied into this folder under the file's name; empty: every export fails.
    static void SetExportFolder(std::string folder);
    static void SetPermission(Permission permission);

    struct PickCall {
        std::vector<std::string> allowedFileTypes;
    };
    static const std::vector<PickCall>& PickCalls();
    static const std::vector<std::string>& ExportCalls();
};

}  // namespace virel::files
