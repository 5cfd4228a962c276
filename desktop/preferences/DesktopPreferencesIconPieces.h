#pragma once
// The Preferences icons' drawn forms as data: an icon is a list of pieces (strokes, dots, outlines,
// dashed rings), one row each, walked by DrawIconPieces. The lists themselves are in
// DesktopPreferencesIconTable.h; the icon operations of the kit only frame them (sprite or root,
// name, place).
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/preferences/DesktopPreferencesKit.h"

namespace virel::desktop {

enum class IconPieceShape {
    Stroke,         // a plain rect placed by its top-left corner and turned about it
    CenteredStroke, // a plain rect placed by its centre and turned about it
    RoundedStroke,  // a centred stroke with round ends
    Dot,            // a filled circle fitted to its rect
    Ring,           // a circle outline
    Frame,          // an outline rectangle
    DashedRing,     // a circle of dashes (the kit's segmented circle)
};

// The colour a piece takes: the icon's own unless stated. The cutout is the colour of what lies behind
// the icon, for pieces that hide part of another.
enum class IconInk { Icon, White, Cutout };

struct IconPiece {
    IconPieceShape shape;
    engine::Vector2 size;
    engine::Vector2 position;  // the top-left corner, or the centre for the centred and rounded strokes
    float angle = 0;
    float outlineWidth = 0;  // of a ring or a frame; a dashed ring's dash thickness
    int segments = 0;        // a dashed ring's dash count
    IconInk ink = IconInk::Icon;
    const char* name = nullptr;  // the shape's plain name ("Stroke", "Dot", "Ring", "Frame") when null

    constexpr IconPiece Named(const char* objectName) const {
        IconPiece piece = *this;
        piece.name = objectName;
        return piece;
    }
    constexpr IconPiece In(IconInk pieceInk) const {
        IconPiece piece = *this;
        piece.ink = pieceInk;
        return piece;
    }
};

using IconPieceList = std::span<const IconPiece>;

// Rows written as the icons are drawn: w×h at x,y, then the angle or the outline width.
namespace icon_pieces {
constexpr IconPiece S(float w, float h, float x, float y, float angle = 0) {
    return {IconPieceShape::Stroke, {w, h}, {x, y}, angle};
}
constexpr IconPiece L(float w, float h, float x, float y, float angle = 0) {
    return {IconPieceShape::CenteredStroke, {w, h}, {x, y}, angle};
}
constexpr IconPiece Rounded(float w, float h, float x, float y, float angle) {
    return {IconPieceShape::RoundedStroke, {w, h}, {x, y}, angle};
}
constexpr IconPiece D(float d, float x, float y) { return {IconPieceShape::Dot, {d, d}, {x, y}}; }
constexpr IconPiece O(float w, float h, float x, float y, float outline) {
    return {IconPieceShape::Ring, {w, h}, {x, y}, 0, outline};
}
constexpr IconPiece R(float w, float h, float x, float y, float outline) {
    return {IconPieceShape::Frame, {w, h}, {x, y}, 0, outline};
}
constexpr IconPiece Dashed(float w, float h, float x, float y, float thickness, int segments) {
    return {IconPieceShape::DashedRing, {w, h}, {x, y}, 0, thickness, segments};
}
}  // namespace icon_pieces

// The pieces' list for a kind, from a table indexed by the kind's value; none for a value outside it.
template <class Kind, std::size_t N>
IconPieceList PiecesOf(const IconPieceList (&table)[N], Kind kind) {
    const auto index = static_cast<std::size_t>(kind);
    return index < N ? table[index] : IconPieceList{};
}

// Draws the pieces into root in order; returns their images, a dashed ring's dashes excepted.
std::vector<engine::Ref<ui::Graphic>> DrawIconPieces(engine::Transform* root, IconPieceList pieces,
                                                     engine::Color color, engine::Color cutoutColor = {});

// Where and how an icon with a resource name is shown.
struct PreferencesIconPlacement {
    std::string_view resourceName;
    std::string assetName;  // the sprite's object
    std::string rootName;   // the drawn form's root; the asset name when empty
    engine::Vector2 size;
    engine::Vector2 position;
    engine::Color color;
    engine::Color cutoutColor{};
};

// The sprite-or-vector rule: the sprite alone when it ships (a list of one), else a root of the icon's
// size at the same place drawn from the pieces (their images).
std::vector<engine::Ref<ui::Graphic>> AddIconSpriteOrPieces(engine::Transform* parent,
                                                            const PreferencesIconPlacement& icon,
                                                            IconPieceList pieces);

}  // namespace virel::desktop
