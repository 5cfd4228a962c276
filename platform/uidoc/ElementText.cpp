/*
 * Turns an element's text and computed style into a layout request and runs it, so that measuring
 * and drawing break lines alike for the same wrap width.
 */
#include "platform/uidoc/ElementText.h"

#include <cmath>

#include "platform/ui/text/Font.h"

namespace virel::uidoc {

std::shared_ptr<const ui::TextLayout> LayoutElementText(const TextElement& element, float wrapWidth) {
    const ComputedStyle& s = element.computedStyle();
    ui::TextLayoutRequest r;
    r.content = std::make_shared<const ui::ParsedText>(ui::ParseRichText(element.text, false, s.fontSize));
    auto font = ui::FontAsset::Load(s.font);
    // The request gets a plain pointer, so font has to stay in scope until LayoutText has run.
    r.font = font ? font.get() : ui::FontAsset::Default().get();
    r.size = s.fontSize;
    r.bold = s.bold;
    r.wrapWidth = std::isnan(wrapWidth) ? -1 : wrapWidth;
    const int column = static_cast<int>(s.textAlign) % 3;
    r.alignment = column == 1 ? ui::HorizontalAlignment::Center
                : column == 2 ? ui::HorizontalAlignment::Right
                              : ui::HorizontalAlignment::Left;
    return ui::LayoutText(r);
}

}  // namespace virel::uidoc
