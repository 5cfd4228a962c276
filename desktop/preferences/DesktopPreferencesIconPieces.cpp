/*
 * Builds an icon as child objects under one parent. AddIconSpriteOrPieces tries the sprite and,
 * failing that, makes a root and hands it to DrawIconPieces, which settles each piece's colour and
 * has DrawPiece pick the kit call for its shape. Pieces are created in list order, so one that
 * hides another has to come later in the list.
 */
#include "desktop/preferences/DesktopPreferencesIconPieces.h"

namespace virel::desktop {

using engine::Color;
using Prefs = DesktopPreferencesKit;
using Images = std::vector<engine::Ref<ui::Graphic>>;

namespace {

std::string NameOf(const IconPiece& piece, const char* plainName) {
    return piece.name ? piece.name : plainName;
}

// One piece; null for a dashed ring, whose dashes are many images.
ui::Graphic* DrawPiece(engine::Transform* root, const IconPiece& piece, Color color) {
    const engine::Vector2 size = piece.size, at = piece.position;
    switch (piece.shape) {
        case IconPieceShape::Stroke: {
            ui::Image* image = Prefs::AddIconStroke(root, NameOf(piece, "Stroke"), color, at, size);
            // AddIconStroke takes no angle, so the turn is set afterwards on the finished rect.
            if (piece.angle != 0)
                image->rectTransform()->transform().localRotation = engine::Quaternion::Euler(0, 0, piece.angle);
            return image;
        }
        case IconPieceShape::CenteredStroke:
            return Prefs::AddIconStrokeCentered(root, NameOf(piece, "Stroke"), color, at, size, piece.angle);
        case IconPieceShape::RoundedStroke: {
            ui::RectTransform* rect = Prefs::CreateRect(NameOf(piece, "Stroke"), root, size.x, size.y, 0, 0);
            // Replaces the 0, 0 placement above: for this shape the piece's position is the
            // centre, not the corner.
            Prefs::SetCenteredTopLeft(*rect, size.x, size.y, at.x, at.y);
            rect->transform().localRotation = engine::Quaternion::Euler(0, 0, piece.angle);
            // A radius of half the height makes the ends round: a stroke 2 high gets radius 1.
            return Prefs::AddRoundedRectImage(rect->gameObject(), color, size.y / 2, false);
        }
        case IconPieceShape::Dot:
            return Prefs::AddCircleImage(
                Prefs::CreateRect(NameOf(piece, "Dot"), root, size.x, size.y, at.x, at.y)->gameObject(), color, false);
        case IconPieceShape::Ring:
            return Prefs::AddCircleOutline(root, NameOf(piece, "Ring"), size, at, color, piece.outlineWidth);
        case IconPieceShape::Frame:
            return Prefs::AddOutlineRect(root, NameOf(piece, "Frame"), size, at, color, piece.outlineWidth);
        case IconPieceShape::DashedRing:
            Prefs::AddSegmentedCircleOutline(root, NameOf(piece, "Ring"), size, at, color, piece.outlineWidth,
                                             piece.segments);
            return nullptr;
    }
    return nullptr;
}

}  // namespace

Images DrawIconPieces(engine::Transform* root, IconPieceList pieces, Color color, Color cutoutColor) {
    Images drawn;
    for (const IconPiece& piece : pieces) {
        const Color ink = piece.ink == IconInk::White    ? Color::white
                          : piece.ink == IconInk::Cutout ? cutoutColor
                                                         : color;
        // The result can be shorter than the list, so its indexes need not match: CheckCircle has
        // three pieces but gives two images, and recolouring those leaves the dashes as they were.
        if (ui::Graphic* graphic = DrawPiece(root, piece, ink)) drawn.emplace_back(graphic);
    }
    return drawn;
}

Images AddIconSpriteOrPieces(engine::Transform* parent, const PreferencesIconPlacement& icon, IconPieceList pieces) {
    if (ui::Image* sprite = Prefs::AddPreferencesIconSprite(parent, icon.assetName, icon.resourceName, icon.size,
                                                            icon.position, icon.color))
        return {sprite};
    const std::string& rootName = icon.rootName.empty() ? icon.assetName : icon.rootName;
    ui::RectTransform* root =
        Prefs::CreateRect(rootName, parent, icon.size.x, icon.size.y, icon.position.x, icon.position.y);
    // Nothing here scales the pieces to icon.size, so a list must be written for the size it is
    // shown at.
    return DrawIconPieces(&root->transform(), pieces, icon.color, icon.cutoutColor);
}

}  // namespace virel::desktop
