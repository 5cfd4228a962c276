#include "platform/ui/render/CanvasWalk.h"

#include <algorithm>

namespace virel::ui {

using engine::GameObject;
using engine::Transform;

namespace {

Affine2D TransformMatrix(const Transform& t) {
    const Vector3 right = t.localRotation * Vector3(1, 0, 0);
    const Vector3 up = t.localRotation * Vector3(0, 1, 0);
    const Vector3 s = t.localScale;
    return {right.x * s.x, right.y * s.x, up.x * s.y, up.y * s.y, t.localPosition.x, t.localPosition.y};
}

Affine2D LocalMatrixOf(GameObject& object) {
    if (RectTransform* rt = RectTransform::Of(object)) return rt->LocalMatrix();
    return TransformMatrix(object.transform());
}

struct Walker {
    CanvasVisitor& visitor;
    Canvas& root;
    int depth = 0;

    void Visit(GameObject& object, const Affine2D& parentWorld, float parentAlpha, bool isRoot) {
        if (!object.activeInHierarchy()) return;
        if (!isRoot)
            if (Canvas* c = object.GetComponent<Canvas>(); c && c->isActiveAndEnabled() && c->overrideSorting) return;
        const Affine2D world = parentWorld * LocalMatrixOf(object);
        float alpha = parentAlpha;
        for (CanvasGroup* g : object.GetComponents<CanvasGroup>()) {
            if (!g->isActiveAndEnabled()) continue;
            alpha = g->ignoreParentGroups ? g->alpha : alpha * g->alpha;
        }
        int masks = 0;
        for (RectMask* m : object.GetComponents<RectMask>()) {
            if (!m->isActiveAndEnabled()) continue;
            visitor.OnPushMask(*m, world);
            ++masks;
        }
        for (auto& c : object.components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (!g || !g->isActiveAndEnabled()) continue;
            const CanvasRenderer* r = object.GetComponent<CanvasRenderer>();
            const Color tint = r ? r->GetColor() : Color::white;
            visitor.OnGraphic({g, world, alpha * tint.a, {tint.r, tint.g, tint.b, 1}, depth++});
        }
        Transform& t = object.transform();
        for (int i = 0; i < t.childCount(); ++i) Visit(t.GetChild(i)->gameObject(), world, alpha, false);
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
    for (Canvas* c : engine::FindObjectsOfType<Canvas>())
        if (c->isActiveAndEnabled() && (c->isRootCanvas() || c->overrideSorting)) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        const uint64_t ra = a->rootCanvas()->renderOrder(), rb = b->rootCanvas()->renderOrder();
        if (ra != rb) return ra < rb;
        return Depth(a->transform()) < Depth(b->transform());
    });
    return out;
}

void WalkCanvas(Canvas& canvas, CanvasVisitor& visitor) {
    GameObject& object = canvas.gameObject();
    Affine2D parentWorld;
    float alpha = 1;
    int masks = 0;
    if (Transform* parent = object.transform().parent()) {
        if (RectTransform* prt = RectTransform::Of(parent->gameObject())) parentWorld = prt->LocalToWorld();
        alpha = CanvasGroup::AlphaFor(parent->gameObject());
        for (Transform* p = parent; p; p = p->parent())
            for (RectMask* m : p->gameObject().GetComponents<RectMask>())
                if (m->isActiveAndEnabled()) {
                    visitor.OnPushMask(*m, RectTransform::Of(p->gameObject())->LocalToWorld());
                    ++masks;
                }
    }
    Walker walker{visitor, canvas};
    walker.Visit(object, parentWorld, alpha, true);
    for (int i = 0; i < masks; ++i) visitor.OnPopMask();
}

}  // namespace virel::ui
