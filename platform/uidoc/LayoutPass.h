#pragma once
// The layout pass of a document's tree: the cascade, then a flex layout from the panel root down,
// then each element's panel transform, then the actions scheduled for after layout.
//
// Flex rules: children in flow are laid out along the flex direction with their margins. A child's
// size along an axis is its width or height (units, or a percentage of the parent's content box,
// auto when that is unknown), else its content's size; along the cross axis, alignItems stretch
// (the default) fills the line. Free space along the main axis goes to the children by flexGrow,
// else justifyContent places them; an overflow comes off them by flexShrink (1 by default) times
// their size. With flexWrap a row or column breaks into
// lines where the next child would pass the end; alignContent places the lines. maxHeight caps a
// height. Absolute children are placed in the parent's padding box by left, top, right and bottom
// (units or percentages of that box); relative children are moved by them. Text elements measure
// their text, wrapped to the width they get. A scroll view's viewport clips its content, which is
// as tall as its children and is moved up by the scroller's value (clamped to the overflow).
// Scale and rotation turn an element about its centre and do not change the layout. A hidden
// element (display none) and everything in it take no room and are laid out at 0 x 0.
#include <memory>
#include <vector>

#include "platform/uidoc/Element.h"
#include "platform/uidoc/StyleSheet.h"

namespace virel::uidoc {

class LayoutPass {
public:
    // Lays out the tree under root (which takes the whole panel).
    static void Run(Element& root, Vector2 panelSize, const std::vector<std::shared_ptr<const StyleSheet>>& sheets);
    // Runs, in order, the actions scheduled on the elements of the tree before this call.
    static void RunScheduled(Element& root);

private:
    static void CascadeTree(Element& e, const ComputedStyle& parent,
                            const std::vector<std::shared_ptr<const StyleSheet>>& sheets);
    static Vector2 ContentSize(Element& e, float innerW, float innerH, float availInnerW);
    static Vector2 MeasureBox(Element& e, float fixedW, float fixedH, float availW);
    static Vector2 Flex(Element& e, float innerW, float innerH, float availInnerW, bool commit);
    static void PlaceAbsolute(Element& parent, Element& child, float innerW, float innerH);
    static void ZeroOut(Element& e);
    static void Place(Element& e, float x, float y, float w, float h, float parentInnerW, float parentInnerH);
    static void Transforms(Element& e, const ui::Affine2D& parentWorld);
    static void Collect(Element& e, std::vector<std::shared_ptr<Element>>& out);
};

}  // namespace virel::uidoc
