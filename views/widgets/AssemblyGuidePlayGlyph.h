#pragma once
// The default play icon of the guide video: a ring with a triangle, drawn as a mesh in the
// graphic's colour, so no picture is needed.
#include "platform/ui/graphics/Graphic.h"

namespace virel::views {

class AssemblyGuidePlayGlyph final : public ui::Graphic {
    VIREL_COMPONENT("AssemblyGuidePlayGlyph")
    VIREL_CLONEABLE(AssemblyGuidePlayGlyph)
public:
    AssemblyGuidePlayGlyph() = default;
    float ringInnerRadius = 0.74f;  // share of the outer radius
    int ringSegments = 64;

    void OnPopulateMesh(ui::VertexHelper& vh) override;

protected:
    AssemblyGuidePlayGlyph(const AssemblyGuidePlayGlyph&) = default;
    void Awake() override;
};

}  // namespace virel::views
