#pragma once
// 3D text and a renderer standing in for drawing: nothing is drawn headless, the enabled flag of
// the renderer says whether it would be.
#include <string>

#include "platform/engine/Object.h"

namespace virel::engine {

class TextMesh : public Component {
    VIREL_COMPONENT("TextMesh")
    VIREL_CLONEABLE(TextMesh)
public:
    TextMesh() = default;
    std::string text;

protected:
    TextMesh(const TextMesh&) = default;
};

class MeshRenderer : public Component {
    VIREL_COMPONENT("MeshRenderer")
    VIREL_CLONEABLE(MeshRenderer)
public:
    MeshRenderer() = default;

protected:
    MeshRenderer(const MeshRenderer&) = default;
};

}  // namespace virel::engine
