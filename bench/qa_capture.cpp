// The QA driver on a 1,000-object UI at 1080 x 2340: one UI snapshot, and one captured frame
// (draw, read, encode, write) of the whole screen and of a 400 x 300 crop. Targets (release
// build): snapshot under 10 ms, full frame under 60 ms, crop under 8 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ScreenCapture.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/render/Renderer.h"
#include "platform/ui/text/Label.h"
#include "qa/PlexoQaDriver.h"

namespace {
using namespace virel;
using namespace virel::ui;

// 250 cards of four objects (card, icon, button, label) in a 10 x 25 grid, plus the canvas.
int BuildUi() {
    engine::Engine::Boot();
    engine::Screen::SetSize(1080, 2340);
    engine::SceneManager::Register("Bench", [](engine::Scene&) {});
    engine::Engine::Start("Bench");
    RectTransform* canvasRect = RectTransform::Create("Canvas");
    canvasRect->gameObject().AddComponent<Canvas>();
    canvasRect->gameObject().AddComponent<GraphicRaycaster>();
    engine::GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    int objects = 0;
    for (int i = 0; i < 250; ++i) {
        RectTransform* card = RectTransform::Create("Card " + std::to_string(i), canvasRect);
        card->anchorMin = card->anchorMax = card->pivot = {0, 1};
        card->anchoredPosition = {static_cast<float>(8 + (i % 10) * 107), -static_cast<float>(8 + (i / 10) * 92)};
        card->sizeDelta = {100, 86};
        auto* shape = card->gameObject().AddComponent<RoundedImage>();
        shape->SetAllRadii(8);
        shape->color = {0.95f, 0.96f, 1, 1};
        RectTransform* icon = RectTransform::Create("Icon", card);
        icon->anchorMin = icon->anchorMax = {0.5f, 1};
        icon->anchoredPosition = {0, -20};
        icon->sizeDelta = {28, 28};
        icon->gameObject().AddComponent<Image>()->color = {0.6f, 0.5f, 1, 1};
        RectTransform* button = RectTransform::Create("Button", card);
        button->anchorMin = button->anchorMax = {0.5f, 0};
        button->anchoredPosition = {0, 20};
        button->sizeDelta = {84, 28};
        button->gameObject().AddComponent<RoundedImage>()->SetAllRadii(14);
        button->gameObject().AddComponent<Button>();
        RectTransform* label = RectTransform::Create("Label", button);
        label->Stretch();
        auto* text = label->gameObject().AddComponent<TextLabel>();
        text->text = "Scent " + std::to_string(i);
        text->fontSize = 12;
        text->alignment = TextAlignment::Center;
        text->color = {1, 1, 1, 1};
        objects += 4;
    }
    engine::Engine::Step();
    return objects + 1;
}

void GetUiSnapshotOf1000Objects(benchmark::State& state) {
    const int objects = BuildUi();
    int total = 0;
    for (auto _ : state) total = qa::PlexoQaDriver::GetUiSnapshot(false, 5000).totalMatches;
    state.counters["objects"] = objects;
    state.counters["matches"] = total;
    engine::Engine::Shutdown();
}
BENCHMARK(GetUiSnapshotOf1000Objects)->Unit(benchmark::kMillisecond);

// A new frame each time (not timed), then what a capture does with it: the screen is drawn by
// the read, the area read into one reused RGB image, encoded and written.
void CaptureFrame(benchmark::State& state, int x, int y, int width, int height) {
    BuildUi();
    std::string folder = (std::filesystem::temp_directory_path() / "virel-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    engine::RgbImage image;
    size_t bytes = 0;
    int sequence = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::Engine::Step();
        state.ResumeTiming();
        engine::ScreenCapture::ReadScreenPixels(x, y, width, height, image);
        const std::vector<uint8_t> png = engine::ScreenCapture::EncodeToPng(image);
        engine::WriteFile(std::filesystem::path(folder) / ("frame-" + std::to_string(sequence++ % 8) + ".png"), png);
        bytes = png.size();
    }
    state.counters["pngKB"] = static_cast<double>(bytes) / 1024;
    std::filesystem::remove_all(folder);
    engine::Engine::Shutdown();
}

void CaptureFrameAt1080x2340(benchmark::State& state) { CaptureFrame(state, 0, 0, 1080, 2340); }
BENCHMARK(CaptureFrameAt1080x2340)->Unit(benchmark::kMillisecond);

void CaptureFrameCrop400x300(benchmark::State& state) { CaptureFrame(state, 340, 1020, 400, 300); }
BENCHMARK(CaptureFrameCrop400x300)->Unit(benchmark::kMillisecond);

}  // namespace
