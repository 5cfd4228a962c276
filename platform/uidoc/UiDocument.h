#pragma once
// The UI document component: a tree of elements on a panel the size of the screen divided by the
// panel scale, laid out and drawn by the UI toolkit's renderer as one of its draw sources (above
// the canvases when its sort order is above 0), so screenshots, captures and `--capture` show it.
//
// Its root element is absent until the component is enabled; enabling builds it afresh from the
// layout asset, disabling drops it. The render phase of every frame (and UpdateLayout) cascades the
// styles and lays the tree out when anything the pass reads changed since the last pass
// (LayoutInputs.h), then runs the actions scheduled for after layout. Pointer input
// reaches documents through UiDocumentInputBridge (InputBridge.h). Main thread only.
//
// A layout is the asset "ui/<layoutName>":
//   { "styleSheets": ["ScentGame"],           // sheets under ui/styles/, in order
//     "elements": [ node, ... ] }              // the root's children
// with nodes { "type": "VisualElement" | "Label" | "Button" | "ScrollView", "name": "...",
//   "classes": ["..."], "text": "...", "pickingMode": "Position" | "Ignore", "style": { ... }
//   (Style.h), "children": [ node, ... ] } (a scroll view's children go to its content).
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/ui/render/Renderer.h"
#include "platform/uidoc/Element.h"
#include "platform/uidoc/LayoutInputs.h"
#include "platform/uidoc/StyleSheet.h"

namespace virel::uidoc {

class UiDocument final : public engine::Component, public ui::DrawSource {
    VIREL_COMPONENT("UI.UiDocument")
public:
    ~UiDocument() override;

    // Set before the component is enabled; an empty name gives an empty root.
    std::string layoutName;
    // Drawn in ascending order among the draw sources (the canvases are at 0); the higher one
    // takes a press first.
    int sortingOrder = 0;
    // Panel units per screen pixel: with a reference resolution (both sides above 0) the scale is
    // the screen's size over it, matched between width (0) and height (1) on a log scale as a canvas
    // scaler does; else the constant scale.
    float scale = 1;
    Vector2 referenceResolution{0, 0};
    float match = 0;

    // Null until set up.
    Element* rootVisualElement() const { return root_.get(); }
    // The layout's sheets, then those added.
    const std::vector<std::shared_ptr<const StyleSheet>>& styleSheets() const { return sheets_; }
    void AddStyleSheet(std::shared_ptr<const StyleSheet> sheet);

    float scaleFactor() const;
    Vector2 panelSize() const;
    // A screen point (pixels from the bottom-left, as the input reports it) in panel coordinates
    // (units from the top-left): y is flipped, then both are divided by the scale.
    Vector2 ScreenToPanel(Vector2 screenPosition) const;
    // The topmost element under a panel point that picks (display, picking mode, scroll clipping and
    // transforms respected), or null. Uses the last layout.
    Element* Pick(Vector2 panelPoint) const;

    // The layout pass now when anything it reads changed since the last one, then the scheduled
    // actions (the render phase calls this every frame).
    void UpdateLayout();

    // Enabled documents with a root, topmost (highest sorting order, later enabled first) first.
    static std::vector<UiDocument*> DocumentsTopmostFirst();

    // DrawSource.
    int SortOrder() const override { return sortingOrder; }
    void UpdateForDraw() override { UpdateLayout(); }
    void Draw(cairo_t* cr, float scale) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Build();
    std::shared_ptr<Element> panelRoot_;
    std::shared_ptr<Element> root_;
    std::vector<std::shared_ptr<const StyleSheet>> sheets_;
    std::vector<std::shared_ptr<const StyleSheet>> addedSheets_;
    uint64_t enableOrder_ = 0;
    LayoutInputs laidOut_;  // what the last layout pass read
};

// Builds elements from layout nodes (the format above); context names the source in warnings.
ElementPtr ElementFromJson(const nlohmann::json& node, const std::string& context);

}  // namespace virel::uidoc
