// The QA folders below the data folder, the capture root's confinement and the clean-ups.
#include <set>

#include "platform/engine/Application.h"
#include "platform/engine/Files.h"
#include "qa/PlexoQaDriver.h"
#include "qa/PlexoQaOperations.h"

namespace virel::qa {

namespace fs = std::filesystem;
using Runner = PlexoQaRuntimeOperationRunner;

namespace {

// Only builds the path and creates nothing; it is worked out afresh on every call, so both folders
// below follow the current data path.
fs::path QaFolder() { return engine::FullPath(fs::path(engine::Application::PersistentDataPath()) / "Temp" / "VirelQA"); }

// Full, lexically normal and without a trailing separator: nothing to fold, nothing to guess.
bool IsAbsoluteAndNormal(const fs::path& path) {
    if (!path.is_absolute()) return false;
    // Iterating a path with a trailing separator yields an empty last component, so "/a/b/" is
    // refused here just as "/a/../b" is. The root itself is left out by relative_path().
    for (const fs::path& part : path.relative_path())
        if (part == "." || part == ".." || part.empty()) return false;
    return true;
}

// Links resolved, for a path that need not exist.
fs::path Resolved(const fs::path& path) {
    std::error_code error;
    // weakly_canonical resolves the part that exists and appends the rest, which lets
    // StartFrameCapture test a capture folder before creating it.
    fs::path resolved = fs::weakly_canonical(path, error);
    return error ? path : resolved;
}

}  // namespace

fs::path Runner::FrameCaptureRoot() { return QaFolder() / "FrameCaptures"; }
fs::path Runner::ScreenshotFolder() { return QaFolder() / "Screenshots"; }

// True only for something strictly below the root. Both sides have their links resolved first, so
// a path that reads as inside but leads elsewhere through a linked parent folder is refused.
bool Runner::IsPathInsideFrameCaptureRoot(const fs::path& path) {
    const fs::path root = FrameCaptureRoot();
    if (!IsAbsoluteAndNormal(path) || !IsAbsoluteAndNormal(root) || !path.has_filename()) return false;
    // The last component stays as it is, so a link inside the root is judged as a link.
    const fs::path candidate = Resolved(path.parent_path()) / path.filename();
    const fs::path resolvedRoot = Resolved(root);
    auto c = candidate.begin();
    // Compared component by component rather than as a string prefix, so a sibling such as
    // "FrameCaptures2" does not pass for "FrameCaptures". Running out of candidate components
    // first means the path is shorter than the root.
    for (auto r = resolvedRoot.begin(); r != resolvedRoot.end(); ++r, ++c)
        if (c == candidate.end() || *c != *r) return false;
    // At least one component must be left over. The root itself leaves none and gives false, so it
    // can't be deleted as if it were a capture.
    return c != candidate.end();
}

// Both clean-ups delete folders through this check. A refusal or a failed deletion is thrown, so
// the callers' lines that count a folder or mark it deleted run only after success.
void Runner::DeleteFrameCapturePath(const fs::path& path) {
    if (!IsPathInsideFrameCaptureRoot(path))
        throw PlexoQaIoError("Refusing to delete frame capture path outside the approved root: '" +
                             path.generic_string() + "'.");
    std::string error;
    if (!engine::DeleteRecursively(path, &error)) throw PlexoQaIoError(error);
}

PlexoQaActionResult Runner::CleanupFrameCapture(std::string_view operationId) {
    const std::string id(operationId);
    OperationRecord* record = Find(operationId);
    if (!record)
        return PlexoQaActionResult::Fail("Frame capture operation '" + id +
                                         "' was not found. Use cleanup_all_frame_captures after a domain reload.");
    if (!record->status.isDone)
        return PlexoQaActionResult::Fail("Frame capture '" + id + "' is still running and cannot be deleted.");
    // Other kinds of operation carry no frameCapture, and the code below dereferences it.
    if (!record->frameCapture) return PlexoQaActionResult::Fail("Operation '" + id + "' is not a frame capture.");
    PlexoQaFrameCaptureData& capture = *record->frameCapture;
    const fs::path folder = capture.folderPath;
    std::error_code error;
    // symlink_status describes the entry itself, so a link to a directory does not count as a
    // folder here and is not followed. A status error also counts as no folder.
    if (!capture.deleted && fs::is_directory(fs::symlink_status(folder, error))) {
        // Measured first, because nothing is left to measure after the deletion.
        const std::uintmax_t bytes = engine::FolderSize(folder);
        DeleteFrameCapturePath(folder);
        capture.deleted = true;
        // status.data is a snapshot, not a view of the capture, so it has to be rebuilt for
        // pollers to see the deleted flag.
        record->status.data = capture.Summary().ToJson();
        return PlexoQaActionResult::Ok(
            "Deleted frame capture '" + id + "'.", std::nullopt,
            Json{{"operationId", id}, {"deletedBytes", bytes}, {"folderPath", capture.folderPath}});
    }
    // Reached on a second call or when the folder has vanished by other means. Both count as
    // success, and the record is brought in line with the disk.
    capture.deleted = true;
    record->status.data = capture.Summary().ToJson();
    return PlexoQaActionResult::Ok("Frame capture '" + id + "' is already removed.", std::nullopt,
                                   record->status.data);
}

// Works from the folders on disk, not from the records, so it also removes captures whose
// operation is no longer known.
PlexoQaActionResult Runner::CleanupAllFrameCaptures() {
    const fs::path root = FrameCaptureRoot();
    std::error_code error;
    if (!fs::is_directory(root, error))
        return PlexoQaActionResult::Ok(
            "No temporary frame captures exist.", std::nullopt,
            Json{{"deletedFolders", 0}, {"deletedBytes", 0}, {"rootPath", root.generic_string()}});
    // Compared exactly: on a case-sensitive file system a folder differing in case is another folder.
    std::set<std::string> running;
    // Folders of unfinished captures are still being written to and must survive. The stored
    // folderPath and the names tested below are both in "/" form, which the exact comparison
    // relies on.
    for (const auto& [id, record] : Operations())
        if (record->frameCapture && !record->status.isDone) running.insert(record->frameCapture->folderPath);
    int deletedFolders = 0;
    std::uintmax_t deletedBytes = 0;
    for (const fs::path& folder : engine::Subfolders(root)) {
        if (running.contains(folder.generic_string())) continue;
        deletedBytes += engine::FolderSize(folder);
        DeleteFrameCapturePath(folder);
        ++deletedFolders;
    }
    // Unfinished captures keep their flag, since their folders were skipped above.
    for (auto& [id, record] : Operations())
        if (record->frameCapture && record->status.isDone) {
            record->frameCapture->deleted = true;
            record->status.data = record->frameCapture->Summary().ToJson();
        }
    // A skipped capture or a stray file keeps the root in place. Failing to remove the empty root
    // is not reported, as the captures are gone by then.
    if (fs::is_empty(root, error) && !error) fs::remove(root, error);
    return PlexoQaActionResult::Ok("Deleted " + std::to_string(deletedFolders) +
                                       " completed frame capture folder(s).",
                                   std::nullopt,
                                   Json{{"deletedFolders", deletedFolders},
                                        {"deletedBytes", deletedBytes},
                                        {"rootPath", root.generic_string()},
                                        {"activeFoldersSkipped", running.size()}});
}

std::string PlexoQaDriver::GetFrameCaptureRootPath() { return Runner::FrameCaptureRoot().generic_string(); }

bool PlexoQaDriver::IsPathInsideFrameCaptureRoot(const std::string& path) {
    return Runner::IsPathInsideFrameCaptureRoot(path);
}

PlexoQaActionResult PlexoQaDriver::CleanupFrameCapture(const std::optional<std::string>& operationId) {
    return Runner::CleanupFrameCapture(operationId.value_or(""));
}

PlexoQaActionResult PlexoQaDriver::CleanupAllFrameCaptures() { return Runner::CleanupAllFrameCaptures(); }

}  // namespace virel::qa
