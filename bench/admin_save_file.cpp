// The older app's save file at a large library: 500 scenes of 30 cues (formulas of 3
// ingredients) and 300 scents. Every change now saves, so serialising must stay under one frame at
// 60 fps (16 ms); the atomic write flushes to disk and is printed on its own, without a target.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "admin/data/SaveData.h"
#include "platform/storage/AtomicFile.h"

namespace {

using namespace Kyt::Data;

virel::admin::SaveData LargeLibrary() {
    virel::admin::SaveData data;
    const SavedFormula formula("Forest floor", {FormulaData("Pine", 200), FormulaData("Moss", 120), FormulaData("Rain", 60)},
                               false, 0.95f, 3);
    for (int s = 0; s < 500; ++s) {
        OMD scene;
        scene.OMDSceneName = "Scene " + std::to_string(s);
        scene.MediaFileName = "Forest_Stream";
        scene.MediaFileExtension = ".mp4";
        scene.MediaDirectory = "/data/Streaming Assets/MediaLibraryAssets/Videos/";
        scene.DateCreated = "03/14/2025";
        for (int c = 0; c < 30; ++c) scene.TimedOdors.push_back(TimedOdor("Pine", formula, 0.8f, 2, static_cast<float>(c) * 2.5f));
        data.UserScenes.push_back(std::move(scene));
    }
    for (int f = 0; f < 300; ++f) {
        SavedFormula scent = formula;
        scent.name = "Scent " + std::to_string(f);
        data.UserScents.push_back(std::move(scent));
    }
    return data;
}

void BM_Load(benchmark::State& state) {
    const std::string json = LargeLibrary().ToJson();
    for (auto _ : state) {
        virel::admin::SaveData data;
        data.LoadFromJson(json);
        benchmark::DoNotOptimize(data.UserScenes.size());
    }
    state.counters["bytes"] = static_cast<double>(json.size());
}

void BM_Serialise(benchmark::State& state) {
    const auto data = LargeLibrary();
    for (auto _ : state) benchmark::DoNotOptimize(data.ToJson());
}

void BM_AtomicWrite(benchmark::State& state) {
    const std::string json = LargeLibrary().ToJson();
    const auto path = std::filesystem::temp_directory_path() / "virel-bench-UserScenes.dat";
    for (auto _ : state) benchmark::DoNotOptimize(virel::storage::WriteFileAtomically(path, json));
    std::filesystem::remove(path);
}

}  // namespace

BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Serialise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AtomicWrite)->Unit(benchmark::kMillisecond);
