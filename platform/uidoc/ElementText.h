#pragma once
// The Pango layout of a text element's text in its computed style, shared by the layout pass
// (measuring) and the drawing. Text is plain: what the element holds is shown as written.
#include <memory>

#include "platform/ui/text/TextEngine.h"
#include "platform/uidoc/Element.h"

namespace virel::uidoc {

// wrapWidth <= 0 or NaN: one line per paragraph.
std::shared_ptr<const ui::TextLayout> LayoutElementText(const TextElement& element, float wrapWidth);

}  // namespace virel::uidoc
