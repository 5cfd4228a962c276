// Export and re-import of a scene archive whose media file is 256 MiB. Each phase runs in a child
// process and reports its throughput and the peak memory it added (peak RSS less the RSS at its
// start); the media is copied and extracted in chunks, so a phase should add under 64 MiB.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "admin/data/AddSceneButton.h"
#include "admin/data/SavedDataManager.h"
#include "admin/shell/ScenePreview.h"
#include "platform/engine/Application.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Engine.h"

namespace {

namespace fs = std::filesystem;
// 256 shifted left by 20 is 268,435,456 bytes; dividing by 1048576 further down turns it back into
// 256 MiB.
constexpr std::uint64_t kMediaBytes = std::uint64_t{256} << 20;

// This crosses the pipe as raw bytes, so it must stay trivially copyable: a string or vector
// member would arrive as pointers into the child's memory. The defaults describe a failed phase.
struct Report {
    double seconds = 0;
    double addedMiB = 0;
    bool ok = false;
};

// The first two fields of statm count pages, so they are scaled by the page size: with 4096-byte
// pages, 25,600 resident pages give 102,400 KiB. That is the unit ru_maxrss uses on Linux, so the
// two can be subtracted.
long CurrentRssKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Runs the phase in a child process and reads its report back through a pipe.
Report RunInChild(const std::function<bool()>& phase) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    // Peak RSS never falls within a process, so a second phase run in the same one would inherit
    // the first one's peak. The fork also lets the phase use its captured references directly,
    // while the engine it boots stays out of the parent.
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // The baseline is read before the phase boots the engine, so both the boot's memory and
        // its time are part of the report.
        const long startKiB = CurrentRssKiB();
        const auto start = std::chrono::steady_clock::now();
        Report report;
        report.ok = phase();
        report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        // A start of 10,240 KiB and a peak of 51,200 KiB give 40 MiB added.
        report.addedMiB = static_cast<double>(usage.ru_maxrss - startKiB) / 1024.0;
        (void)!write(fds[1], &report, sizeof report);
        // Leaving by _exit skips static destructors and the flushing of stdio buffers copied from
        // the parent, which could print its pending text twice.
        _exit(0);
    }
    // The parent must drop its own write end, or the read below would wait forever if the child
    // died without reporting. With it closed, the read returns 0 and the report falls back to a
    // failed one.
    close(fds[1]);
    Report report;
    if (read(fds[0], &report, sizeof report) != static_cast<ssize_t>(sizeof report)) report = {};
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return report;
}

class Fixture {
public:
    Fixture() {
        // The process id keeps concurrent runs apart. The path is fixed in the parent, so both
        // children work in the same folder and the import finds the archive the export wrote.
        root_ = fs::temp_directory_path() / ("virel-bench-archive-" + std::to_string(getpid()));
        fs::create_directories(root_ / "StreamingAssets" / "MediaLibraryAssets" / "Videos");
        fs::create_directories(root_ / "data");
        std::ofstream media(root_ / "StreamingAssets" / "MediaLibraryAssets" / "Videos" / "Big_Clip.mp4", std::ios::binary);
        // The fixed seed produces the same media bytes in every run, which keeps the throughput
        // figures comparable.
        std::mt19937 random(7);
        std::vector<char> chunk(1 << 20);
        for (std::uint64_t written = 0; written < kMediaBytes; written += chunk.size()) {
            // Half compressible, as real media is not.
            for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = i % 2 ? static_cast<char>(random()) : 0;
            media.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        }
    }
    ~Fixture() { fs::remove_all(root_); }

    // Called inside each child, never in the parent, so each phase starts with a newly booted
    // engine on the shared folders.
    void Boot() const {
        virel::engine::Engine::Boot({virel::engine::ClockKind::Virtual, virel::engine::RuntimePlatform::Android});
        virel::engine::Assets::SetRoot(root_);
        virel::engine::Application::SetPersistentDataPath((root_ / "data").string());
    }
    const fs::path& root() const { return root_; }

private:
    fs::path root_;
};

void Print(benchmark::State& state, const Report& report) {
    if (!report.ok) state.SkipWithError("the phase failed");
    // A failed report can carry zero seconds, which would divide by zero. Otherwise 2 s, for
    // example, gives 128 MiB/s.
    state.counters["MiB_per_s"] = report.seconds > 0 ? (kMediaBytes / 1048576.0) / report.seconds : 0;
    state.counters["added_MiB"] = report.addedMiB;
}

void BM_ExportAndImport(benchmark::State& state) {
    const Fixture fixture;
    for (auto _ : state) {
        const Report exported = RunInChild([&] {
            fixture.Boot();
            auto* card = virel::engine::GameObject::Create("Card")->AddComponent<virel::admin::ScenePreview>();
            card->SceneOmd.OMDSceneName = "Big Scene";
            card->SceneOmd.MediaFileName = "Big_Clip";
            card->SceneOmd.MediaFileExtension = ".mp4";
            card->SceneOmd.MediaDirectory = "Assets/Streaming Assets/MediaLibraryAssets/Videos/Big_Clip.mp4";
            return card->OnSuccessExport({(fixture.root() / "data" / "Big Scene.omf").string()});
        });
        std::printf("export: %.1f MiB/s, %.1f MiB added\n", (kMediaBytes / 1048576.0) / exported.seconds,
                    exported.addedMiB);
        const Report imported = RunInChild([&] {
            fixture.Boot();
            auto* button = virel::engine::GameObject::Create("Import")->AddComponent<virel::admin::AddSceneButton>();
            button->OnSuccessImport({(fixture.root() / "data" / "Big Scene.omf").string()});
            // The extraction runs beside the frame loop, which finishes the import.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            // The import counts as done when exactly one scene is saved, so it relies on the data
            // folder holding none beforehand.
            const auto imported = [] { return virel::admin::SavedDataManager::Instance()->MyScenes.size() == 1; };
            // The deadline is on the steady clock because the extraction takes real time while the
            // engine's clock is virtual. If it passes, the phase returns false and is reported as
            // failed.
            while (!imported() && std::chrono::steady_clock::now() < deadline) {
                virel::engine::Engine::Step();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return imported();
        });
        std::printf("import: %.1f MiB/s, %.1f MiB added\n", (kMediaBytes / 1048576.0) / imported.seconds,
                    imported.addedMiB);
        // The counters carry the import's figures; the export's appear only in its printed line,
        // unless the export failed, in which case its report is passed on to raise the error.
        Print(state, exported.ok ? imported : exported);
    }
}

BENCHMARK(BM_ExportAndImport)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
