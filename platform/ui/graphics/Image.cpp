/*
 * Paints sprites, textures and rounded shapes into a node's rectangle with cairo, and answers ray
 * tests for images and rectangle masks. Image::Draw first narrows the clip for a partial fill,
 * then paints a plain rectangle, the whole sprite or a grid of nine cells. IsRaycastLocationValid
 * runs the same layout backwards, from a screen point to a sprite pixel, so a change to how sliced
 * or tiled cells are laid out has to be made in both. RoundedImage draws its shape as a path and,
 * for a soft edge, collects it in a cairo group that is then masked by distance from the edge.
 */
#include "platform/ui/graphics/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/render/DrawContext.h"
#include "platform/ui/render/TextureCache.h"

namespace virel::ui {

using engine::Mathf::Clamp01;

namespace {

// Local space is selected before the rectangle is added because cairo transforms path points as
// they arrive.
void FillRect(DrawContext& ctx, Rect r, Color c) {
    ctx.UseLocalSpace();
    cairo_rectangle(ctx.cr, r.x, r.y, r.width, r.height);
    ctx.SetSource(c);
    cairo_fill(ctx.cr);
}

// Borders scaled down when the rectangle is smaller than their sum.
Vector4 AdjustedBorders(Vector4 border, Rect r) {
    // Left plus right, then bottom plus top. Each axis scales by itself: borders of 30 and 30 in a
    // width of 40 are multiplied by 40 / 60 and become 20 each, while the vertical ones keep their
    // size. The zero test below avoids a division by zero when a size is negative and there are no
    // borders.
    float s[2] = {border.x + border.z, border.y + border.w};
    float size[2] = {r.width, r.height};
    float f[2] = {1, 1};
    for (int i = 0; i < 2; ++i)
        if (size[i] < s[i] && s[i] != 0) f[i] = size[i] / s[i];
    return {border.x * f[0], border.y * f[1], border.z * f[0], border.w * f[1]};
}

constexpr double kPi = 3.14159265358979323846;

// Repeats the source region over dest in tiles of the given size from its bottom-left corner; a
// tile cut off at the top or right shows the matching part of the region.
void TileRegion(const DrawContext& ctx, const Texture2D& texture, Rect source, Rect dest, Vector2 tile, Color tint) {
    // Cells without area end here, which is how the border cells of a tiled sprite without borders
    // drop out.
    if (dest.width <= 0 || dest.height <= 0) return;
    // Tiles too small to see are not worth thousands of paints: stretch instead.
    if (tile.x < 0.5f) tile.x = dest.width;
    if (tile.y < 0.5f) tile.y = dest.height;
    // The small tolerance stops rounding errors in the running sum from adding a sliver of a tile
    // at the far edge.
    for (float y = dest.yMin(); y < dest.yMax() - 1e-4f; y += tile.y) {
        const float h = std::min(tile.y, dest.yMax() - y);
        for (float x = dest.xMin(); x < dest.xMax() - 1e-4f; x += tile.x) {
            const float w = std::min(tile.x, dest.xMax() - x);
            // The source shrinks by the same share as the tile. With a width of 100 and tiles of
            // 40, tiles start at 0, 40 and 80; the last is 20 wide and shows the left half of the
            // region.
            PaintTextureRegion(ctx, texture, {source.x, source.y, source.width * w / tile.x, source.height * h / tile.y},
                               {x, y, w, h}, tint);
        }
    }
}

// Adds the pie that a radial fill leaves visible, as a clip, in local coordinates.
void ClipRadial(cairo_t* cr, Rect r, Image::FillMethod method, int origin, float amount, bool clockwise) {
    // cx and cy are the pie's tip. For the 90 and 180 degree fills inward is the direction, in
    // degrees, that halves the full span; for the full circle it is the angle where the sweep
    // starts.
    double cx, cy, inward, span;
    // Longer than the rectangle's diagonal, so the arc itself stays outside and only the two
    // straight sides of the pie cut the image.
    const double big = 2 * (r.width + r.height) + 1;
    switch (method) {
        case Image::FillMethod::Radial90: {
            const double corners[4][3] = {{r.xMin(), r.yMin(), 45}, {r.xMin(), r.yMax(), -45}, {r.xMax(), r.yMax(), -135},
                                          {r.xMax(), r.yMin(), 135}};
            const auto& c = corners[std::clamp(origin, 0, 3)];
            cx = c[0], cy = c[1], inward = c[2], span = 90;
            break;
        }
        case Image::FillMethod::Radial180: {
            const double edges[4][3] = {{r.center().x, r.yMin(), 90}, {r.xMin(), r.center().y, 0},
                                        {r.center().x, r.yMax(), -90}, {r.xMax(), r.center().y, 180}};
            const auto& e = edges[std::clamp(origin, 0, 3)];
            cx = e[0], cy = e[1], inward = e[2], span = 180;
            break;
        }
        default: {
            const double starts[4] = {-90, 0, 90, 180};
            cx = r.center().x, cy = r.center().y, inward = starts[std::clamp(origin, 0, 3)], span = 360;
            break;
        }
    }
    const double sweep = span * amount;
    // Steps back half a span from the middle to the side where the sweep begins. A clockwise
    // Radial90 from the bottom-left corner starts at 45 + 45 = 90 degrees, straight up, and at an
    // amount of 0.5 turns 45 degrees down to the diagonal. Counter-clockwise it starts at 0 and
    // rises to the same diagonal.
    double start = span == 360 ? inward : inward + (clockwise ? span / 2 : -span / 2);
    start *= kPi / 180;
    const double end = start + (clockwise ? -sweep : sweep) * kPi / 180;
    // Expects local space to be active already, with y up, so that growing angles turn
    // counter-clockwise. The clip is intersected with the current one and stays until the caller
    // restores the cairo state.
    cairo_new_path(cr);
    cairo_move_to(cr, cx, cy);
    if (clockwise)
        cairo_arc_negative(cr, cx, cy, big, start, end);
    else
        cairo_arc(cr, cx, cy, big, start, end);
    cairo_close_path(cr);
    cairo_clip(cr);
}

// Whether a point of the image's rectangle lies in the swept part of a full-circle radial fill, the
// sweep drawn as ClipRadial draws it (angles in degrees, counter-clockwise from +x, y up).
bool InRadial360(Vector2 local, Rect r, int origin, float amount, bool clockwise) {
    if (amount >= 1) return true;
    if (amount <= 0) return false;
    const double starts[4] = {-90, 0, 90, 180};
    const Vector2 c = r.center();
    const double angle = std::atan2(local.y - c.y, local.x - c.x) * 180 / kPi;
    const double from = starts[std::clamp(origin, 0, 3)];
    double turned = clockwise ? from - angle : angle - from;
    // fmod keeps the sign of its argument, so the remainder is lifted by 360 and reduced again to
    // land in 0 to 360. For a clockwise sweep from the top, a point to the right has turned 90 - 0
    // = 90 degrees and one to the left 90 - 180 = -90, which becomes 270. An amount of 0.5 reaches
    // 180 and so covers just the first.
    turned = std::fmod(std::fmod(turned, 360.0) + 360.0, 360.0);
    return turned <= 360.0 * amount;
}

}  // namespace

// Sprite pixels per local unit. A sprite at 200 on a canvas with a reference of 100 gives 2, so 64
// pixels take up 32 units. Without a sprite or canvas the respective value is 100, and a
// multiplier of zero or less counts as 1.
float Image::pixelsPerUnit() const {
    const Sprite* s = activeSprite();
    float reference = 100;
    if (Canvas* c = canvas()) reference = c->referencePixelsPerUnit;
    return (s ? s->pixelsPerUnit : 100) / reference * (pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1);
}

float Image::preferredWidth() const {
    const Sprite* s = activeSprite();
    if (!s) return 0;
    // A sliced sprite asks for no more than its two borders, since its middle stretches to
    // whatever width it gets.
    if (type == Type::Sliced) return (s->border.x + s->border.z) / pixelsPerUnit();
    return s->rect.width / pixelsPerUnit();
}

float Image::preferredHeight() const {
    const Sprite* s = activeSprite();
    if (!s) return 0;
    if (type == Type::Sliced) return (s->border.y + s->border.w) / pixelsPerUnit();
    return s->rect.height / pixelsPerUnit();
}

void Image::SetNativeSize() {
    const Sprite* s = activeSprite();
    if (!s) return;
    RectTransform* rt = rectTransform();
    // The anchors are brought together first, so that sizeDelta alone sets the size.
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = {s->rect.width / pixelsPerUnit(), s->rect.height / pixelsPerUnit()};
}

Rect Image::DrawingRect() const {
    Rect r = GetPixelAdjustedRect();
    const Sprite* s = activeSprite();
    if (!s || !preserveAspect || type == Type::Sliced || type == Type::Tiled || r.width <= 0 || r.height <= 0 || s->rect.height <= 0) return r;
    const float spriteRatio = s->rect.width / s->rect.height;
    const float rectRatio = r.width / r.height;
    const Vector2 pivot = rectTransform()->pivot;
    // The side that is too long is shortened, and the pivot shares out the space left over. A
    // square sprite in a 200 by 100 rectangle becomes 100 wide; a pivot of 0.5 moves it right by
    // 50 and so centres it.
    if (spriteRatio > rectRatio) {
        const float old = r.height;
        r.height = r.width / spriteRatio;
        r.y += (old - r.height) * pivot.y;
    } else {
        const float old = r.width;
        r.width = r.height * spriteRatio;
        r.x += (old - r.width) * pivot.x;
    }
    return r;
}

void Image::Draw(DrawContext& ctx) {
    const Sprite* s = activeSprite();
    const Rect r = DrawingRect();
    cairo_t* cr = ctx.cr;
    // The fill clips below can only be undone by restoring this state, so every way out of the
    // method has to restore it.
    cairo_save(cr);
    if (type == Type::Filled) {
        ctx.UseLocalSpace();
        const float amount = Clamp01(fillAmount);
        if (amount <= 0) {
            cairo_restore(cr);
            return;
        }
        if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
            // The fill is a clip and not a smaller target, so the sprite is uncovered and not
            // squeezed. At a width of 200, an amount of 0.25 shows 50 units, taken from the right
            // end when the origin is 1.
            Rect visible = r;
            if (fillMethod == FillMethod::Horizontal) {
                visible.width = r.width * amount;
                if (fillOrigin == 1) visible.x = r.xMax() - visible.width;
            } else {
                visible.height = r.height * amount;
                if (fillOrigin == 1) visible.y = r.yMax() - visible.height;
            }
            cairo_rectangle(cr, visible.x, visible.y, visible.width, visible.height);
            cairo_clip(cr);
        } else if (amount < 1) {
            ClipRadial(cr, r, fillMethod, fillOrigin, amount, fillClockwise);
        }
    }
    if (!s || !s->texture) {
        FillRect(ctx, r, color);
    } else if (type != Type::Sliced && type != Type::Tiled) {
        PaintTextureRegion(ctx, *s->texture, s->rect, r, color);
    } else {
        const float ppu = pixelsPerUnit();
        const Vector4 px = s->border;
        // Borders are stored in sprite pixels. Here they become local units and may shrink to fit,
        // while the source cuts below keep the full pixel borders, so corners in a small rectangle
        // are scaled down and not cropped.
        const Vector4 b = AdjustedBorders({px.x / ppu, px.y / ppu, px.z / ppu, px.w / ppu}, r);
        // Four cut lines per axis bound three columns and three rows. A sprite 60 pixels wide with
        // borders of 10, at one pixel per unit in a width of 200, is cut at 0, 10, 50 and 60 and
        // drawn at 0, 10, 190 and 200.
        const float xs[4] = {r.xMin(), r.xMin() + b.x, r.xMax() - b.z, r.xMax()};
        const float ys[4] = {r.yMin(), r.yMin() + b.y, r.yMax() - b.w, r.yMax()};
        const Rect sr = s->rect;
        const float us[4] = {sr.xMin(), sr.xMin() + px.x, sr.xMax() - px.z, sr.xMax()};
        const float vs[4] = {sr.yMin(), sr.yMin() + px.y, sr.yMax() - px.w, sr.yMax()};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                if (i == 1 && j == 1 && !fillCenter) continue;
                const Rect source = Rect::MinMaxRect(us[i], vs[j], us[i + 1], vs[j + 1]);
                const Rect dest = Rect::MinMaxRect(xs[i], ys[j], xs[i + 1], ys[j + 1]);
                if (type == Type::Sliced) {
                    PaintTextureRegion(ctx, *s->texture, source, dest, color);
                } else {
                    // Corners keep their cell; edges repeat along it, the centre both ways.
                    const Vector2 tile{i == 1 ? source.width / ppu : dest.width, j == 1 ? source.height / ppu : dest.height};
                    TileRegion(ctx, *s->texture, source, dest, tile, color);
                }
            }
    }
    cairo_restore(cr);
}

bool Image::IsRaycastLocationValid(Vector2 screenPoint) const {
    // Zero or less turns the whole test off, including the wedge test below. Above 1 no alpha can
    // reach the threshold, so each ray is refused.
    if (alphaHitTestMinimumThreshold <= 0) return true;
    if (alphaHitTestMinimumThreshold > 1) return false;
    // The unfilled part of a wedge is transparent, sprite or none.
    if (type == Type::Filled && fillMethod == FillMethod::Radial360) {
        Vector2 local;
        if (!RectUtility::ScreenPointToLocalPointInRectangle(*rectTransform(), screenPoint, local)) return false;
        if (!InRadial360(local, GetPixelAdjustedRect(), fillOrigin, fillAmount, fillClockwise)) return false;
    }
    const Sprite* s = activeSprite();
    if (!s || !s->texture) return true;
    Vector2 local;
    if (!RectUtility::ScreenPointToLocalPointInRectangle(*rectTransform(), screenPoint, local)) return false;
    const Rect r = GetPixelAdjustedRect();
    Vector2 texel;  // in sprite pixels from the sprite rect's corner
    if (type == Type::Sliced || type == Type::Tiled) {
        const float ppu = pixelsPerUnit();
        const Vector4 px = s->border;
        const Vector4 b = AdjustedBorders({px.x / ppu, px.y / ppu, px.z / ppu, px.w / ppu}, r);
        const bool tiled = type == Type::Tiled;
        // Maps a position on one axis to a sprite pixel, undoing the cells of Draw. b0 and b1 are
        // the borders in local units, pb0 and pb1 the same in sprite pixels, and size is the
        // sprite's length in pixels.
        auto map = [tiled, ppu](float p, float lo, float hi, float b0, float b1, float size, float pb0, float pb1) {
            const float d = p - lo, total = hi - lo;
            if (d < b0) return b0 > 0 ? d / b0 * pb0 : 0.0f;
            // Measured back from the far edge, as the far border cell is anchored there.
            if (d > total - b1) return b1 > 0 ? size - (total - d) / b1 * pb1 : size;
            const float mid = total - b0 - b1, centre = size - pb0 - pb1;
            // Centres under half a unit are stretched, matching the limit in TileRegion. In a
            // width of 200 with borders of 10, a 60 pixel sprite and one pixel per unit, position
            // 75 is 65 into the middle; tiles of 40 leave 25, so the pixel is 35. Stretched, it
            // would be 10 + 65 / 180 * 40, about 24.4.
            if (tiled && centre / ppu >= 0.5f) return pb0 + std::fmod(d - b0, centre / ppu) * ppu;
            return pb0 + (mid > 0 ? (d - b0) / mid : 0) * centre;
        };
        texel = {map(local.x, r.xMin(), r.xMax(), b.x, b.z, s->rect.width, px.x, px.z),
                 map(local.y, r.yMin(), r.yMax(), b.y, b.w, s->rect.height, px.y, px.w)};
    } else {
        // Uses the rectangle the sprite is drawn into, with preserved aspect applied, as that is
        // what Draw maps the sprite onto.
        const Rect d = DrawingRect();
        if (d.width <= 0 || d.height <= 0) return false;
        texel = {(local.x - d.x) / d.width * s->rect.width, (local.y - d.y) / d.height * s->rect.height};
    }
    // Divided by the size of the whole texture, of which the sprite may be just a part. Pixel 32
    // of a sprite that starts at 128 in a 256 wide texture gives 160 / 256 = 0.625. The alpha
    // compared is the texture's own; the image's colour plays no part.
    const float u = (s->rect.x + texel.x) / s->texture->width();
    const float v = (s->rect.y + texel.y) / s->texture->height();
    return s->texture->GetPixelBilinear(u, v).a >= alphaHitTestMinimumThreshold;
}

void RawImage::Draw(DrawContext& ctx) {
    const Rect r = GetPixelAdjustedRect();
    if (!texture) {
        FillRect(ctx, r, color);
        return;
    }
    const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    // uvRect is in fractions of the texture and the source region in pixels: {0.5, 0, 0.5, 1} on a
    // 200 by 100 texture selects {100, 0, 100, 100}.
    PaintTextureRegion(ctx, *texture, {uvRect.x * w, uvRect.y * h, uvRect.width * w, uvRect.height * h}, r, color);
}

namespace {

void RoundedPath(cairo_t* cr, Rect r, Vector4 radii) {
    // Never below zero, because std::clamp needs its upper bound to be no less than the lower. In
    // a 100 by 40 rectangle the limit is 20, so radii of 50 turn the short sides into half
    // circles.
    const double limit = std::max(0.0f, std::min(r.width, r.height) / 2);
    auto cl = [limit](float v) { return std::clamp(static_cast<double>(v), 0.0, limit); };
    const double tl = cl(radii.x), tr = cl(radii.y), br = cl(radii.z), bl = cl(radii.w);
    const double x0 = r.xMin(), x1 = r.xMax(), y0 = r.yMin(), y1 = r.yMax();
    cairo_new_path(cr);
    // y is up: the top edge is y1.
    cairo_move_to(cr, x0 + bl, y0);
    // Runs counter-clockwise from the bottom edge, the direction in which cairo_arc sweeps with y
    // up. For a zero radius the arc is skipped and the lines meet in the corner itself.
    cairo_line_to(cr, x1 - br, y0);
    if (br > 0) cairo_arc(cr, x1 - br, y0 + br, br, -kPi / 2, 0);
    cairo_line_to(cr, x1, y1 - tr);
    if (tr > 0) cairo_arc(cr, x1 - tr, y1 - tr, tr, 0, kPi / 2);
    cairo_line_to(cr, x0 + tl, y1);
    if (tl > 0) cairo_arc(cr, x0 + tl, y1 - tl, tl, kPi / 2, kPi);
    cairo_line_to(cr, x0, y0 + bl);
    if (bl > 0) cairo_arc(cr, x0 + bl, y0 + bl, bl, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void ShapePath(cairo_t* cr, RoundedImage::Shape shape, Rect r, Vector4 radii) {
    if (shape == RoundedImage::Shape::Circle) {
        cairo_new_path(cr);
        cairo_arc(cr, r.center().x, r.center().y, std::max(0.0f, std::min(r.width, r.height) / 2), 0, 2 * kPi);
        cairo_close_path(cr);
    } else {
        RoundedPath(cr, r, radii);
    }
}

// Signed distance from the shape's edge in local units, negative inside.
float EdgeDistance(RoundedImage::Shape shape, Rect r, Vector4 radii, Vector2 p) {
    const Vector2 c = r.center();
    const float dx = p.x - c.x, dy = p.y - c.y;
    const float half = std::min(r.width, r.height) / 2;
    if (shape == RoundedImage::Shape::Circle) return std::sqrt(dx * dx + dy * dy) - half;
    // Each quarter of the rectangle uses the radius of its own corner. The clamp needs a rectangle
    // with positive size, which RoundedImage::Draw ensures.
    float radius = dx > 0 ? (dy > 0 ? radii.y : radii.z) : (dy > 0 ? radii.x : radii.w);
    radius = std::clamp(radius, 0.0f, half);
    // Measured from the centre of the corner's rounding. In a 100 by 40 rectangle with radii of
    // 10, the middle gives qx = -40 and qy = -10, hence 0 - 10 - 10 = -20, the distance to the
    // long edges. The sharp corner gives 10 and 10, hence 14.1 - 10 = 4.1, outside the rounding.
    const float qx = std::fabs(dx) - r.width / 2 + radius, qy = std::fabs(dy) - r.height / 2 + radius;
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Masks what was drawn into the current group by a fade over width pixels inside the shape's
// edge, and paints it.
void PaintSoftened(const DrawContext& ctx, RoundedImage::Shape shape, Rect r, Vector4 radii, float width) {
    cairo_t* cr = ctx.cr;
    // Ends the group that the caller pushed. This comes before the matrix is reset, since cairo
    // ties a source to the matrix in force when it is set. From here on coordinates are device
    // pixels.
    cairo_pop_group_to_source(cr);
    cairo_identity_matrix(cr);
    const Affine2D& m = ctx.toDevice;
    const Affine2D toLocal = m.Inverse();
    // The square root of the area scale gives device pixels per local unit: a scale of 2 on both
    // axes has a determinant of 4 and gives 2. If the axes scale differently this is their
    // geometric mean.
    const float pixelsPerUnit = std::sqrt(std::fabs(m.Determinant()));
    double x0, y0, x1, y1;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    // Starts as an inside-out box, smallest at the clip's far side and largest at its near side,
    // so that the corners below can pull it into shape.
    float minX = static_cast<float>(x1), minY = static_cast<float>(y1), maxX = static_cast<float>(x0),
          maxY = static_cast<float>(y0);
    for (Vector2 corner : {Vector2{r.xMin(), r.yMin()}, Vector2{r.xMax(), r.yMin()}, Vector2{r.xMin(), r.yMax()},
                           Vector2{r.xMax(), r.yMax()}}) {
        const Vector2 d = m.Apply(corner);
        minX = std::min(minX, d.x), minY = std::min(minY, d.y), maxX = std::max(maxX, d.x), maxY = std::max(maxY, d.y);
    }
    // Limits the mask to pixels that are both in the shape's bounds and in the clip. If none are
    // left nothing is painted, and the group has already been popped by then.
    const int left = std::max(static_cast<int>(std::floor(minX)), static_cast<int>(std::floor(x0)));
    const int top = std::max(static_cast<int>(std::floor(minY)), static_cast<int>(std::floor(y0)));
    const int w = std::min(static_cast<int>(std::ceil(maxX)), static_cast<int>(std::ceil(x1))) - left;
    const int h = std::min(static_cast<int>(std::ceil(maxY)), static_cast<int>(std::ceil(y1))) - top;
    if (w <= 0 || h <= 0) return;
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    unsigned char* data = cairo_image_surface_get_data(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Sampled at the pixel's centre, hence the added halves.
            const Vector2 local = toLocal.Apply({static_cast<float>(left + x) + 0.5f, static_cast<float>(top + y) + 0.5f});
            const float inside = -EdgeDistance(shape, r, radii, local) * pixelsPerUnit;
            // With a width of 4, a pixel 1 inside the edge gets 0.25 * 255 + 0.5, stored as 64;
            // from 4 inwards it is 255 and outside the shape 0. Rows are stride bytes apart, which
            // can exceed w.
            data[y * stride + x] = static_cast<unsigned char>(std::clamp(inside / width, 0.0f, 1.0f) * 255 + 0.5f);
        }
    // cairo has to be told that the pixels were written directly, or it may use stale contents.
    cairo_surface_mark_dirty(mask);
    cairo_mask_surface(cr, mask, left, top);
    cairo_surface_destroy(mask);
}

}  // namespace

void RoundedImage::Draw(DrawContext& ctx) {
    const Rect r = GetPixelAdjustedRect();
    if (r.width <= 0 || r.height <= 0) return;
    cairo_t* cr = ctx.cr;
    const bool soft = softEdge > 1;
    // Fill and outline are gathered in one group so that they fade together. PaintSoftened pops it
    // at the end, so no return may come in between.
    if (soft) cairo_push_group(cr);
    ctx.UseLocalSpace();
    if (!strokeOnly) {
        ShapePath(cr, shape, r, cornerRadii);
        ctx.SetSource(color);
        cairo_fill(cr);
    }
    const float w = std::min(outlineWidth, std::min(r.width, r.height) / 2);
    if (w > 0) {
        // The stroke lies inside the edge: the path inset by half the width.
        const Rect inner{r.x + w / 2, r.y + w / 2, r.width - w, r.height - w};
        // Radii shrink with the inset so that the stroke's outer side keeps the shape's rounding.
        // With an outline of 10 and a radius of 20, the path lies 5 inside with a radius of 15,
        // and the stroke reaches 5 further out, back to 20.
        const float d = w / 2;
        ShapePath(cr, shape, inner,
                  {std::max(0.0f, cornerRadii.x - d), std::max(0.0f, cornerRadii.y - d), std::max(0.0f, cornerRadii.z - d),
                   std::max(0.0f, cornerRadii.w - d)});
        cairo_set_line_width(cr, w);
        ctx.SetSource(outlineColor);
        cairo_stroke(cr);
    }
    if (soft) PaintSoftened(ctx, shape, r, cornerRadii, softEdge);
}

Rect RectMask::ClipRect() const {
    const Rect r = RectTransform::Of(gameObject())->rect();
    return Rect::MinMaxRect(r.xMin() + padding.x, r.yMin() + padding.y, r.xMax() - padding.z, r.yMax() - padding.w);
}

// Graphic::PassesRaycastFilters asks this for graphics on the mask's node and below it. Points
// exactly on the border count as inside.
bool RectMask::IsRaycastLocationValid(Vector2 screenPoint) const {
    Vector2 local;
    if (!RectUtility::ScreenPointToLocalPointInRectangle(*RectTransform::Of(gameObject()), screenPoint, local)) return false;
    const Rect c = ClipRect();
    return local.x >= c.xMin() && local.x <= c.xMax() && local.y >= c.yMin() && local.y <= c.yMax();
}

// One copy towards each diagonal. If one component of the distance is zero the offsets coincide in
// pairs, and four are still returned.
std::vector<Vector2> Outline::Offsets() const {
    const Vector2 d = effectDistance;
    return {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
}

}  // namespace virel::ui
