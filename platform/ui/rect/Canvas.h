#pragma once
// Canvases (screen overlay: world space is screen pixels from the bottom-left corner), the scaler
// that sizes a root canvas to the screen, canvas groups, and the per-node renderer state.
//
// The canvas update runs in the engine's render phase of every frame (after LateUpdate, before the
// end-of-frame routines; engine/ScreenCapture.h) and on ForceUpdateCanvases:
// the scalers set each root canvas's scale factor, the root canvases take the screen size, then the
// layout of every canvas is rebuilt (see layout/Layout.h) and colour fades advance.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/ui/rect/RectTransform.h"

namespace virel::ui {

using engine::Color;

class Canvas final : public engine::Component {
    VIREL_COMPONENT("UI.Canvas")
    VIREL_CLONEABLE(Canvas)
public:
    enum class RenderMode { ScreenSpaceOverlay };

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // Root canvases draw in ascending sorting order (then creation order); a nested canvas with
    // override sorting draws as a layer of its own at its sorting order.
    int sortingOrder = 0;
    bool overrideSorting = false;
    float referencePixelsPerUnit = 100;

    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // The canvas whose draw list this one belongs to: itself when root or sorting on its own.
    Canvas* sortingCanvas();
    // Of the root canvas; set by its scaler (1 without one).
    float scaleFactor();
    void SetScaleFactor(float scale) { scaleFactor_ = scale > 0 ? scale : 1; }
    uint64_t renderOrder() const { return order_; }

    RectTransform* rectTransform() const { return RectTransform::Of(gameObject()); }

    // Runs the canvas update now.
    static void ForceUpdateCanvases();
    // Root canvases in draw order.
    static std::vector<Canvas*> RootCanvases();
    // Every enabled canvas of an active object, in the order they were enabled.
    static const std::vector<Canvas*>& EnabledCanvases();
    // The enabled canvases of active objects by ascending sorting order, those of equal order in the
    // order they were enabled: the last one is the topmost.
    static std::vector<Canvas*> ActiveCanvasesBySortingOrder();
    // A new root object with a screen-overlay canvas at that sorting order, a scaler that scales
    // with the screen size from the reference resolution with that width/height match, and a
    // raycaster; kept across scene loads when persistent.
    static Canvas* CreateOverlay(std::string name, int sortingOrder, Vector2 referenceResolution,
                                 float matchWidthOrHeight, bool persistent);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // Tells the size handlers of every node below rect whose size changed since the last update.
    static void NotifySizeChanges(RectTransform& rect);
    float scaleFactor_ = 1;
    uint64_t order_ = 0;
};

class CanvasScaler final : public engine::Component {
    VIREL_COMPONENT("UI.CanvasScaler")
    VIREL_CLONEABLE(CanvasScaler)
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1;  // constant pixel size
    Vector2 referenceResolution{800, 600};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;  // 0 width, 1 height

    // The scale factor for a screen of that size.
    float ComputeScaleFactor(Vector2 screenSize) const;
};

// The scale that matches a screen to a reference resolution between its width (match 0) and its
// height (1), averaged on a log scale; sides of the reference that are not above 0 count as 1.
float MatchedScaleFactor(Vector2 screen, Vector2 referenceResolution, float match);

class CanvasGroup final : public engine::Component {
    VIREL_COMPONENT("UI.CanvasGroup")
    VIREL_CLONEABLE(CanvasGroup)
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The combined effect of the enabled groups on object and its ancestors, up to and including
    // the first that ignores its parents.
    static float AlphaFor(const engine::GameObject& object);
    static bool InteractableFor(const engine::GameObject& object);
    static bool BlocksRaycastsFor(const engine::GameObject& object);
};

// The colour and alpha multipliers a node is drawn with (the target of colour and alpha fades).
class CanvasRenderer final : public engine::Component {
    VIREL_COMPONENT("UI.CanvasRenderer")
    VIREL_CLONEABLE(CanvasRenderer)
public:
    Color GetColor() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    float GetAlpha() const { return color_.a; }
    void SetAlpha(float alpha) { color_.a = alpha; }

private:
    Color color_ = Color::white;
};

}  // namespace virel::ui
