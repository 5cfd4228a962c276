/*
 * Orders the canvases that sort on their own and walks one of them depth first, reporting masks
 * and graphics to a visitor. WalkCanvas first gathers what the canvas inherits from above, namely
 * the parent's matrix and rectangle, the group alpha and the masks, and then hands the first three
 * to a Walker that carries them down the tree. Each mask push is matched by a pop, so a visitor
 * can keep masks on a stack.
 */
#include "platform/ui/render/CanvasWalk.h"

#include <algorithm>

namespace virel::ui {

using engine::GameObject;
using engine::Transform;

namespace {

struct Walker {
    CanvasVisitor& visitor;
    int depth = 0;

    void Visit(GameObject& object, const Affine2D& parentWorld, const Rect& parentRect, float parentAlpha,
               Canvas* parentCanvas, bool isRoot) {
        if (!object.activeInHierarchy()) return;
        RectTransform* rt = RectTransform::Of(object);
        if (!rt) return;  // UI below a node without a rectangle is not drawn
        const NodeComponents& node = NodeComponents::Of(*rt);
        Canvas* canvas = parentCanvas;
        if (node.canvas && node.canvas->isActiveAndEnabled()) {
            // isRoot exempts the canvas being walked, which would otherwise end its own walk at
            // the first node.
            if (!isRoot && node.canvas->overrideSorting) return;  // drawn as a layer of its own
            canvas = node.canvas;
        }
        const Affine2D world = parentWorld * rt->LocalMatrixIn(parentRect);
        const Rect rect = rt->RectIn(parentRect);
        float alpha = parentAlpha;
        for (CanvasGroup* g : node.groups) {
            if (!g->isActiveAndEnabled()) continue;
            // Under a parent alpha of 0.5, a group of 0.4 gives 0.2, or 0.4 when it ignores parent
            // groups.
            alpha = g->ignoreParentGroups ? g->alpha : alpha * g->alpha;
        }
        // Masks are pushed before the node's own graphics and popped after its children, so they
        // clip both.
        int masks = 0;
        for (RectMask* m : node.masks) {
            if (!m->isActiveAndEnabled()) continue;
            visitor.OnPushMask(*m, world);
            ++masks;
        }
        if (!node.graphics.empty()) {
            const Color tint = node.renderer ? node.renderer->GetColor() : Color::white;
            for (Graphic* g : node.graphics)
                if (g->isActiveAndEnabled())
                    visitor.OnGraphic({g, world, alpha * tint.a, {tint.r, tint.g, tint.b, 1}, depth++, canvas, rect});
        }
        Transform& t = object.transform();
        for (int i = 0; i < t.childCount(); ++i) Visit(t.GetChild(i)->gameObject(), world, rect, alpha, canvas, false);
        for (int i = 0; i < masks; ++i) visitor.OnPopMask();
    }
};

int Depth(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

}  // namespace

std::vector<Canvas*> SortingCanvases() {
    std::vector<Canvas*> out;
    for (Canvas* c : Canvas::EnabledCanvases())
        if (c->isRootCanvas() || c->overrideSorting) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        const uint64_t ra = a->rootCanvas()->renderOrder(), rb = b->rootCanvas()->renderOrder();
        if (ra != rb) return ra < rb;
        // At equal order and root the shallower canvas goes first, so a nested canvas covers the
        // root it sits in.
        return Depth(a->transform()) < Depth(b->transform());
    });
    return out;
}

void WalkCanvas(Canvas& canvas, CanvasVisitor& visitor) {
    GameObject& object = canvas.gameObject();
    Affine2D parentWorld;
    Rect parentRect;
    float alpha = 1;
    int masks = 0;
    if (Transform* parent = object.transform().parent()) {
        if (RectTransform* prt = RectTransform::Of(parent->gameObject())) {
            parentWorld = prt->LocalToWorld();
            parentRect = prt->rect();
        }
        alpha = CanvasGroup::AlphaFor(parent->gameObject());
        // The walk starts below these masks, so the enabled ones on the ancestors are pushed here,
        // nearest first.
        for (Transform* p = parent; p; p = p->parent())
            for (RectMask* m : p->gameObject().GetComponents<RectMask>())
                if (m->isActiveAndEnabled()) {
                    visitor.OnPushMask(*m, RectTransform::Of(p->gameObject())->LocalToWorld());
                    ++masks;
                }
    }
    Walker walker{visitor};
    walker.Visit(object, parentWorld, parentRect, alpha, &canvas, true);
    for (int i = 0; i < masks; ++i) visitor.OnPopMask();
}

}  // namespace virel::ui
