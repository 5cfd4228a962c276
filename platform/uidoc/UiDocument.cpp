/*
 * Builds a document's element tree from its layout asset and keeps it laid out, drawn and open to
 * picking while the component is enabled. OnEnable calls Build, then lists the document and
 * registers it as a draw source; OnDisable undoes both and drops the tree. UpdateLayout must have
 * run before Pick can find anything, since picking reads the sizes and transforms the last pass
 * left. Layout, picking and drawing share one scale, taken from scaleFactor.
 */
#include "platform/uidoc/UiDocument.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Application.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Log.h"
#include "platform/engine/StaticReset.h"
#include "platform/ui/rect/Canvas.h"
#include "platform/uidoc/DocumentDrawing.h"
#include "platform/uidoc/LayoutPass.h"

namespace virel::uidoc {

using nlohmann::json;

namespace {

std::vector<UiDocument*> g_documents;
// Grows with each enable, so a document that is disabled and enabled again moves above others of
// the same sorting order.
uint64_t g_nextEnableOrder = 1;

[[maybe_unused]] const bool kReset = engine::StaticReset::Register([] {
    g_documents.clear();
    g_nextEnableOrder = 1;
});

// Never returns null: an unknown type becomes a plain element, so the node's name, classes, style
// and children are still kept.
ElementPtr MakeElement(const std::string& type, const std::string& context) {
    if (type.empty() || type == "VisualElement") return std::make_shared<Element>();
    if (type == "Label") return std::make_shared<Label>();
    if (type == "Button") return std::make_shared<Button>();
    if (type == "ScrollView") return std::make_shared<ScrollView>();
    engine::Debug::LogWarning("[UiDocument] Unknown element type " + engine::LogSafe(type) + " in " + context);
    return std::make_shared<Element>();
}

// The topmost picking element under p (panel units) in e's subtree, children before their parent.
Element* PickIn(Element& e, Vector2 p) {
    const ComputedStyle& s = e.computedStyle();
    if (s.display == Display::None) return nullptr;
    const ResolvedStyle& r = e.resolvedStyle();
    // Sizes are NaN until the first layout pass, so a tree not yet laid out is never hit.
    if (std::isnan(r.width) || std::isnan(r.height)) return nullptr;
    // A transform that flattens the element, such as a scale of 0, cannot be inverted to bring p
    // into local units.
    if (std::fabs(e.worldTransform().Determinant()) < 1e-9f) return nullptr;
    const Vector2 local = e.WorldToLocal(p);
    const bool inside = local.x >= 0 && local.y >= 0 && local.x <= r.width && local.y <= r.height;
    // Only a clipping element rules out its subtree here. Children of other elements may stick out
    // of their parent's box, so they are tested even when p is outside it.
    if (e.ClipsChildren() && !inside) return nullptr;
    const auto& children = e.hierarchyChildren();
    // Goes backwards so that the last child, which is on top, is asked first.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (Element* hit = PickIn(**it, p)) return hit;
    // An element set to Ignore is passed over only here, after its children have had their chance.
    // That is how the two root elements let presses through to what lies behind the document.
    return inside && e.pickingMode == PickingMode::Position ? &e : nullptr;
}

}  // namespace

ElementPtr ElementFromJson(const json& node, const std::string& context) {
    if (!node.is_object()) {
        engine::Debug::LogWarning("[UiDocument] A layout node is not an object in " + context);
        return nullptr;
    }
    ElementPtr e = MakeElement(node.value("type", ""), context);
    e->name = node.value("name", "");
    if (auto c = node.find("classes"); c != node.end() && c->is_array())
        for (const json& cls : *c)
            if (cls.is_string()) e->AddToClassList(cls.get<std::string>());
    if (auto* text = dynamic_cast<TextElement*>(e.get())) text->text = node.value("text", "");
    if (node.value("pickingMode", "Position") == "Ignore") e->pickingMode = PickingMode::Ignore;
    // The warning context ends in the element's name, or its type when it has none, so a bad value
    // can be traced to its node.
    if (auto s = node.find("style"); s != node.end())
        e->style = StyleValues::FromJson(*s, context + " " + (e->name.empty() ? std::string(e->TypeName()) : e->name));
    // Children that are not objects come back null and are skipped; their siblings are still
    // built.
    if (auto c = node.find("children"); c != node.end() && c->is_array())
        for (const json& child : *c)
            if (ElementPtr built = ElementFromJson(child, context)) e->Add(std::move(built));
    return e;
}

UiDocument::~UiDocument() { ui::DrawSources::Unregister(this); }

void UiDocument::AddStyleSheet(std::shared_ptr<const StyleSheet> sheet) {
    if (!sheet) return;
    // Kept in two lists: sheets_ puts it to use at once, while addedSheets_ lets Build, which
    // clears sheets_, bring it back on the next enable.
    addedSheets_.push_back(sheet);
    sheets_.push_back(std::move(sheet));
}

float UiDocument::scaleFactor() const {
    const Vector2 screen{static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height())};
    if (referenceResolution.x > 0 && referenceResolution.y > 0)
        return ui::MatchedScaleFactor(screen, referenceResolution, match);
    // A scale of zero or less falls back to 1, as panelSize and ScreenToPanel divide by the
    // result.
    return scale > 0 ? scale : 1;
}

Vector2 UiDocument::panelSize() const {
    const float s = scaleFactor();
    return {static_cast<float>(engine::Screen::Width()) / s, static_cast<float>(engine::Screen::Height()) / s};
}

Vector2 UiDocument::ScreenToPanel(Vector2 screenPosition) const {
    const float s = scaleFactor();
    // On a screen 1080 pixels high at scale 2, the point (200, 1000) becomes (100, 40).
    return {screenPosition.x / s, (static_cast<float>(engine::Screen::Height()) - screenPosition.y) / s};
}

Element* UiDocument::Pick(Vector2 panelPoint) const {
    return panelRoot_ && root_ ? PickIn(*panelRoot_, panelPoint) : nullptr;
}

void UiDocument::Build() {
    panelRoot_ = std::make_shared<Element>("panel-root");
    panelRoot_->pickingMode = PickingMode::Ignore;
    // Set on the topmost element only; OnDisable clears it again.
    panelRoot_->document_ = this;
    root_ = std::make_shared<Element>(gameObject().name() + "-container");
    root_->pickingMode = PickingMode::Ignore;
    panelRoot_->HierarchyAdd(root_);
    sheets_.clear();
    if (!layoutName.empty()) {
        const std::string asset = "ui/" + layoutName;
        auto data = engine::Assets::LoadJson(asset);
        if (!data || !data->is_object()) {
            engine::Debug::LogError("[UiDocument] Missing layout " + engine::LogSafe(layoutName));
        } else {
            if (auto s = data->find("styleSheets"); s != data->end() && s->is_array())
                for (const json& name : *s)
                    if (name.is_string())
                        if (auto sheet = StyleSheet::Load(name.get<std::string>())) sheets_.push_back(std::move(sheet));
            if (auto e = data->find("elements"); e != data->end() && e->is_array())
                for (const json& node : *e)
                    if (ElementPtr built = ElementFromJson(node, asset)) root_->Add(std::move(built));
        }
    }
    // Added sheets follow the layout's, so at equal specificity their rules win.
    sheets_.insert(sheets_.end(), addedSheets_.begin(), addedSheets_.end());
}

void UiDocument::OnEnable() {
    Build();
    enableOrder_ = g_nextEnableOrder++;
    g_documents.push_back(this);
    ui::DrawSources::Register(this);
    ui::InstallScreenRenderer();
}

void UiDocument::OnDisable() {
    std::erase(g_documents, this);
    ui::DrawSources::Unregister(this);
    // Other holders, such as UpdateLayout during its pass, can keep the tree alive past this
    // point; clearing the pointer stops it from referring to a disabled document.
    if (panelRoot_) panelRoot_->document_ = nullptr;
    root_.reset();
    panelRoot_.reset();
}

void UiDocument::UpdateLayout() {
    if (!panelRoot_) return;
    // Actions may replace the tree (disable the document): hold it for this pass.
    std::shared_ptr<Element> tree = panelRoot_;
    const Vector2 size = panelSize();
    if (laidOut_.Changed(*tree, size, sheets_)) LayoutPass::Run(*tree, size, sheets_);
    // Runs even when the layout pass was skipped, so scheduled actions do not wait for a change.
    LayoutPass::RunScheduled(*tree);
}

void UiDocument::Draw(cairo_t* cr, float scale) {
    // The parameter hides the member of the same name, which counts only through scaleFactor(). A
    // panel scale of 2 drawn at 0.5 gives 1 output pixel per unit.
    if (panelRoot_) DrawTree(cr, *panelRoot_, scaleFactor() * scale);
}

std::vector<UiDocument*> UiDocument::DocumentsTopmostFirst() {
    std::vector<UiDocument*> out;
    for (UiDocument* d : g_documents)
        if (d->root_) out.push_back(d);
    // Enable orders differ between listed documents, so ties are settled without a stable sort.
    // Sorting orders 0, 5, 0 enabled in that turn come out as the second, the third, then the
    // first.
    std::sort(out.begin(), out.end(), [](const UiDocument* a, const UiDocument* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder > b->sortingOrder;
        return a->enableOrder_ > b->enableOrder_;
    });
    return out;
}

}  // namespace virel::uidoc
