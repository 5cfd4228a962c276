// The UI layer on a 500-element page at 1080 x 2340: layout rebuild, one pointer raycast and
// drawing the frame. Targets (release build): rebuild under 2 ms, raycast under 50 us, draw
// under 30 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/ui/controls/ScrollRect.h"
#include "platform/ui/layout/Fitters.h"
#include "platform/ui/layout/LayoutGroups.h"
#include "platform/ui/render/Renderer.h"
#include "platform/ui/text/Label.h"

namespace {
using namespace virel;
using namespace virel::ui;

// The pointers refer to engine objects and must not be used after Engine::Shutdown. elements
// counts the parts of the rows only, not the canvas, viewport or content.
struct Page {
    RectTransform* content = nullptr;
    EventSystem* events = nullptr;
    int elements = 0;
};

// 100 rows of five elements each (row, icon, title, details, button) in a scroll view.
Page BuildPage() {
    // The engine is booted here but shut down by each benchmark, since the library may call a
    // benchmark function several times and each call builds its own page.
    engine::Engine::Boot();
    engine::Screen::SetSize(1080, 2340);
    Page page;
    RectTransform* canvasRect = RectTransform::Create("Canvas");
    canvasRect->gameObject().AddComponent<Canvas>();
    auto* scaler = canvasRect->gameObject().AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {375, 812};
    // Width gives 1080 / 375 = 2.88 and height 2340 / 812 = 2.88, so the blend hardly matters and
    // the page is about 375 by 812 units.
    scaler->matchWidthOrHeight = 0.5f;
    canvasRect->gameObject().AddComponent<GraphicRaycaster>();
    page.events = engine::GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    RectTransform* view = RectTransform::Create("Viewport", canvasRect);
    view->Stretch();
    view->gameObject().AddComponent<Image>()->color = {0.95f, 0.95f, 0.97f, 1};
    // A row is at least as tall as its 40-unit icon plus padding, so at most about a dozen rows
    // fit the viewport; the rest of the content lies outside the mask.
    view->gameObject().AddComponent<RectMask>();
    page.content = RectTransform::Create("Content", view);
    // Anchored along the viewport's top edge with the pivot at the top, the content takes the full
    // width and grows downwards as its height changes.
    page.content->anchorMin = {0, 1};
    page.content->anchorMax = {1, 1};
    page.content->pivot = {0.5f, 1};
    page.content->sizeDelta = {0, 0};
    auto* list = page.content->gameObject().AddComponent<VerticalLayoutGroup>();
    list->spacing = 8;
    list->padding = {16, 16, 16, 16};
    list->childForceExpandHeight = false;
    // The height comes from the layout group: the 100 rows plus 99 gaps of 8 and 32 of padding. A
    // rebuild therefore has to measure the rows before it can size the content.
    page.content->gameObject().AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 100; ++i) {
        RectTransform* row = RectTransform::Create("Row " + std::to_string(i), page.content);
        auto* shape = row->gameObject().AddComponent<RoundedImage>();
        shape->SetAllRadii(8);
        shape->outlineWidth = 1;
        shape->outlineColor = {0.88f, 0.9f, 0.93f, 1};
        auto* h = row->gameObject().AddComponent<HorizontalLayoutGroup>();
        h->padding = {12, 12, 10, 10};
        h->spacing = 10;
        h->childAlignment = TextAnchor::MiddleLeft;
        h->childForceExpandWidth = h->childForceExpandHeight = false;
        RectTransform* icon = RectTransform::Create("Icon", row);
        icon->gameObject().AddComponent<Image>()->color = {0.6f, 0.5f, 1, 1};
        auto* iconSize = icon->gameObject().AddComponent<LayoutElement>();
        // Equal minimum and preferred sizes keep the icon's box at 40, whatever the texts beside
        // it need.
        iconSize->minWidthValue = iconSize->preferredWidthValue = 40;
        iconSize->minHeightValue = iconSize->preferredHeightValue = 40;
        RectTransform* title = RectTransform::Create("Title", row);
        auto* titleText = title->gameObject().AddComponent<RichTextLabel>();
        // The tags make the labels go through rich-text handling, and the number makes each title
        // different.
        titleText->text = "<b>Scent " + std::to_string(i) + "</b>";
        titleText->fontSize = 16;
        titleText->color = {0.12f, 0.13f, 0.19f, 1};
        RectTransform* details = RectTransform::Create("Details", row);
        auto* detailsText = details->gameObject().AddComponent<RichTextLabel>();
        detailsText->text = "Level <color=#1C8B5B>" + std::to_string(i % 4 + 1) + "</color> of 4";
        detailsText->fontSize = 12;
        detailsText->color = {0.39f, 0.42f, 0.5f, 1};
        auto* detailsSize = details->gameObject().AddComponent<LayoutElement>();
        // The only flexible width in the row, so the details take what is left and the button ends
        // up at the right. Of a row about 343 wide, padding, three gaps, icon and button leave
        // about 185 for title and details.
        detailsSize->flexibleWidthValue = 1;
        RectTransform* button = RectTransform::Create("Button", row);
        button->gameObject().AddComponent<RoundedImage>()->SetAllRadii(14);
        button->gameObject().AddComponent<Button>();
        auto* buttonSize = button->gameObject().AddComponent<LayoutElement>();
        buttonSize->minWidthValue = buttonSize->preferredWidthValue = 64;
        buttonSize->minHeightValue = buttonSize->preferredHeightValue = 28;
        page.elements += 5;
    }
    // Lays the page out once before any timing, so the raycast and the drawing meet final
    // rectangles.
    Canvas::ForceUpdateCanvases();
    return page;
}

void LayoutRebuild500Elements(benchmark::State& state) {
    Page page = BuildPage();
    // The immediate form does the work inside the timed loop. Nothing changes between iterations,
    // so this is the cost of a forced rebuild of a settled page.
    for (auto _ : state) LayoutRebuilder::ForceRebuildLayoutImmediate(*page.content);
    state.counters["elements"] = page.elements;
    engine::Engine::Shutdown();
}
BENCHMARK(LayoutRebuild500Elements)->Unit(benchmark::kMillisecond);

void PointerRaycastOver500Elements(benchmark::State& state) {
    Page page = BuildPage();
    size_t hits = 0;
    // The point is the centre of the 1080 by 2340 screen.
    for (auto _ : state) hits += page.events->RaycastAll({540, 1170}).size();
    benchmark::DoNotOptimize(hits);
    // An average per raycast: 3,000 hits in 1,000 iterations report 3. A value of 0 would mean
    // that the ray missed the page and the timing says little.
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    engine::Engine::Shutdown();
}
BENCHMARK(PointerRaycastOver500Elements)->Unit(benchmark::kMicrosecond);

void Draw500ElementsAt1080x2340(benchmark::State& state) {
    Page page = BuildPage();
    for (auto _ : state) {
        // No engine step runs in this loop, so layout and component updates stay out of the
        // figure. Passing the surface on keeps the drawing from being optimised away.
        Frame frame = Renderer::Render(1080, 2340, engine::Color::white);
        benchmark::DoNotOptimize(frame.surface());
    }
    state.counters["elements"] = page.elements;
    engine::Engine::Shutdown();
}
BENCHMARK(Draw500ElementsAt1080x2340)->Unit(benchmark::kMillisecond);

}  // namespace
