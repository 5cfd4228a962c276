/*
 * Turns a TextLayoutRequest into a shaped Pango layout and answers questions about it: line boxes,
 * caret places, range boxes and links. LayoutText packs the request into a byte key and looks it
 * up in the cache; on a miss Build sets up the PangoLayout from the process-wide fonts, and
 * TextLayout takes it over and measures its lines. Pango is never told of the paragraph spacing:
 * TextLayout adds it as a shift for each line, so code that mixes Pango's coordinates with
 * TextLayout's has to add or take off that shift. One mutex guards the cache and is held while a
 * layout is built.
 */
#include "platform/ui/text/TextEngine.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <map>
#include <mutex>
#include <cstring>
#include <unordered_map>

#include "platform/engine/Assets.h"
#include "platform/engine/Log.h"

namespace virel::ui {

namespace {

// Held through a pointer that is never deleted, so its fonts and Pango objects last until the
// process ends. The assets compare with std::less<>, which lets Load search by string_view without
// making a string.
struct Catalogue {
    std::map<std::string, std::shared_ptr<FontAsset>, std::less<>> assets;
    PangoFontMap* fontMap = nullptr;
    PangoContext* context = nullptr;
};

// Fonts are process-wide: they are read once and never change, so they survive engine resets.
Catalogue& Fonts() {
    // The lambda runs on the first call, and the language makes other threads wait for it.
    // FcConfigCreate starts empty, so this font map sees the files named by the catalogue and not
    // the system's installed fonts.
    static Catalogue* catalogue = [] {
        auto* c = new Catalogue;
        FcConfig* config = FcConfigCreate();
        if (auto json = engine::Assets::LoadJson("fonts/Fonts"); json && json->is_object()) {
            for (auto& [name, entry] : json->items()) {
                const std::string file = entry.value("file", "");
                auto path = engine::Assets::Find("fonts/" + file);
                if (!path || !FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path->c_str()))) {
                    engine::Debug::LogWarning("[Fonts] Cannot load font file " + file + " for " + name);
                    // A font that cannot be loaded gets no asset, so Load returns null for its
                    // name; the rest of the catalogue is still read.
                    continue;
                }
                auto asset = std::make_shared<FontAsset>();
                asset->name = name;
                asset->family = entry.value("family", "DejaVu Sans");
                asset->weight = entry.value("weight", 400);
                asset->italic = entry.value("italic", false);
                c->assets.emplace(name, asset);
            }
        } else {
            engine::Debug::LogWarning("[Fonts] The font catalogue fonts/Fonts is missing");
        }
        // Zero turns off fontconfig's periodic check for changed font files; the set of fonts
        // stays as read here.
        FcConfigSetRescanInterval(config, 0);
        c->fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(c->fontMap), config);
        // The font map holds its own reference to the configuration by now, so this drops just the
        // one from FcConfigCreate.
        FcConfigDestroy(config);
        c->context = pango_font_map_create_context(c->fontMap);
        cairo_font_options_t* options = cairo_font_options_create();
        // Without hinting, and with rounding of glyph positions turned off below, advances stay
        // fractional. Text then keeps its proportions at any size instead of snapping to whole
        // pixels.
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(c->context, options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(c->context, FALSE);
        return c;
    }();
    return *catalogue;
}

// Guards g_cache and g_built. LayoutText also holds it through Build, so layouts are shaped there
// one at a time on the shared Pango context.
std::mutex g_cacheMutex;
std::unordered_map<std::string, std::shared_ptr<const TextLayout>> g_cache;
// On reaching this many entries the whole cache is emptied, not just its oldest part. Layouts that
// callers still hold live on through their shared_ptr.
constexpr size_t kCacheLimit = 4096;
size_t g_built = 0;

// Copies the value's memory as it stands, so it suits numbers and plain arrays of them. A struct
// with padding would bring undefined bytes into the key, and a pointer would count by address.
template <class T>
void AppendBytes(std::string& key, const T& value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// The length goes first so that neighbouring strings cannot run together: "ab" then "c" gives
// other bytes than "a" then "bc".
void AppendString(std::string& key, const std::string& text) {
    AppendBytes(key, text.size());
    key.append(text);
}

// What is shown, not the object holding it: callers that parse the same text again on every call
// (the documents do) still find their layout.
void AppendContent(std::string& key, const ParsedText& content) {
    AppendString(key, content.text);
    AppendBytes(key, content.runs.size());
    for (const TextRun& run : content.runs) {
        const int ints[] = {run.start, run.end, run.weight, run.link};
        AppendBytes(key, ints);
        // The last flag tells whether four colour floats follow, so a run without a colour cannot
        // be mistaken for one that has it.
        const unsigned char flags[] = {run.bold, run.italic, run.underline, run.strikethrough, run.color.has_value()};
        AppendBytes(key, flags);
        AppendBytes(key, run.size);
        if (run.color) {
            const float rgba[] = {run.color->r, run.color->g, run.color->b, run.color->a};
            AppendBytes(key, rgba);
        }
    }
    // Links do not change the shaping, but LinkAt answers from the content kept in the cached
    // layout. Two texts that differ just in a link id therefore need separate layouts.
    AppendBytes(key, content.links.size());
    for (const TextLink& link : content.links) {
        AppendString(key, link.id);
        const int range[] = {link.start, link.end};
        AppendBytes(key, range);
    }
}

// The request's fields as raw bytes: cheap to build and compare.
std::string Key(const TextLayoutRequest& r) {
    struct Fields {
        const void* font;
        float size, wrapWidth, lineSpacing, paragraphSpacing, characterSpacing, ellipsisHeight, ellipsisWidth;
        int maxLines, alignment;
        unsigned char bold, italic, underline, strikethrough, kerning, ellipsis;
    } f;
    std::memset(&f, 0, sizeof f);  // padding bytes take part in the key
    f.font = r.font;
    f.size = r.size;
    f.wrapWidth = r.wrapWidth;
    f.lineSpacing = r.lineSpacing;
    f.paragraphSpacing = r.paragraphSpacing;
    f.characterSpacing = r.characterSpacing;
    f.ellipsisHeight = r.ellipsisHeight;
    f.ellipsisWidth = r.ellipsisWidth;
    f.maxLines = r.maxLines;
    f.alignment = static_cast<int>(r.alignment);
    f.bold = r.bold;
    f.italic = r.italic;
    f.underline = r.underline;
    f.strikethrough = r.strikethrough;
    f.kerning = r.kerning;
    f.ellipsis = r.ellipsis;
    std::string key(reinterpret_cast<const char*>(&f), sizeof f);
    AppendBytes(key, r.features.size());
    for (const auto& feature : r.features) AppendString(key, feature);
    AppendContent(key, *r.content);
    return key;
}

// Rounds to the nearest of Pango's 1024 steps per unit, halves away from zero. The cast cuts
// towards zero, hence the signed half: -0.3 is -307.2 steps, becomes -307.7 and is cut to -307.
int PangoUnits(float v) { return static_cast<int>(v * PANGO_SCALE + (v >= 0 ? 0.5f : -0.5f)); }

// The range is in UTF-8 bytes with the end left out, the same as in TextRun. The list takes
// ownership of the attribute, so callers must not free it.
void Insert(PangoAttrList* list, PangoAttribute* attr, int start, int end) {
    attr->start_index = static_cast<guint>(start);
    attr->end_index = static_cast<guint>(end);
    pango_attr_list_insert(list, attr);
}

// Returns a new reference that the caller owns; LayoutText hands it to TextLayout, which releases
// it. The request's style goes into the font description or attributes over the whole text, and
// the runs add attributes over their own ranges.
PangoLayout* Build(const TextLayoutRequest& r) {
    Catalogue& fonts = Fonts();
    PangoLayout* layout = pango_layout_new(fonts.context);
    const ParsedText& content = *r.content;
    pango_layout_set_text(layout, content.text.c_str(), static_cast<int>(content.text.size()));
    const FontAsset* font = r.font ? r.font : FontAsset::Default().get();
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, font ? font->family.c_str() : "DejaVu Sans");
    const int baseWeight = font ? font->weight : 400;
    // Bold raises the weight to at least 700 and never lowers it: a 400 font becomes 700, a 900
    // font stays 900.
    pango_font_description_set_weight(desc, static_cast<PangoWeight>(r.bold ? std::max(baseWeight, 700) : baseWeight));
    pango_font_description_set_style(desc, (r.italic || (font && font->italic)) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // The floor keeps the size above zero when a request asks for zero or less.
    pango_font_description_set_absolute_size(desc, std::max(r.size, 0.01f) * PANGO_SCALE);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);

    PangoAttrList* attrs = pango_attr_list_new();
    const int length = static_cast<int>(content.text.size());
    if (r.underline) Insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), 0, length);
    if (r.strikethrough) Insert(attrs, pango_attr_strikethrough_new(TRUE), 0, length);
    if (r.characterSpacing != 0) Insert(attrs, pango_attr_letter_spacing_new(PangoUnits(r.characterSpacing)), 0, length);
    std::string features;
    if (!r.kerning) features = "kern 0";
    // Pango takes the features as one comma-separated string, so kerning off with "liga 0" becomes
    // "kern 0, liga 0".
    for (const auto& f : r.features) features += (features.empty() ? "" : ", ") + f;
    if (!features.empty()) Insert(attrs, pango_attr_font_features_new(features.c_str()), 0, length);
    for (const TextRun& run : content.runs) {
        // An explicit weight wins over bold: a run with both gets the weight attribute below and
        // not this one.
        if (run.bold && run.weight == 0)
            Insert(attrs, pango_attr_weight_new(static_cast<PangoWeight>(std::max(baseWeight, 700))), run.start, run.end);
        if (run.weight > 0) Insert(attrs, pango_attr_weight_new(static_cast<PangoWeight>(run.weight)), run.start, run.end);
        if (run.italic) Insert(attrs, pango_attr_style_new(PANGO_STYLE_ITALIC), run.start, run.end);
        if (run.underline) Insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), run.start, run.end);
        if (run.strikethrough) Insert(attrs, pango_attr_strikethrough_new(TRUE), run.start, run.end);
        if (run.size > 0) Insert(attrs, pango_attr_size_new_absolute(PangoUnits(run.size)), run.start, run.end);
        if (run.color) {
            // Maps 0..1 to Pango's 16-bit channels, clamping first so that a value out of range
            // cannot wrap around: 0.5 gives 32768 and 1.7 gives 65535.
            auto c16 = [](float v) { return static_cast<guint16>(std::clamp(v, 0.0f, 1.0f) * 65535 + 0.5f); };
            Insert(attrs, pango_attr_foreground_new(c16(run.color->r), c16(run.color->g), c16(run.color->b)), run.start,
                   run.end);
            // Pango's renderer takes an alpha of 0 as not set, which would draw a fully
            // transparent run as opaque. The smallest step, 1 of 65535, stands in for it.
            Insert(attrs, pango_attr_foreground_alpha_new(std::max<guint16>(1, c16(run.color->a))), run.start, run.end);
        }
    }
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);

    if (r.lineSpacing != 0) pango_layout_set_spacing(layout, PangoUnits(r.lineSpacing));
    if (r.wrapWidth > 0) {
        pango_layout_set_width(layout, PangoUnits(r.wrapWidth));
        // Breaks between words where it can, and inside a word that is wider than the line by
        // itself.
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    } else if (r.ellipsis && r.ellipsisWidth > 0) {
        // Pango shortens text only against a width, so an unwrapped request with an ellipsis needs
        // one too. When wrapping is on, wrapWidth takes that part and ellipsisWidth is not used.
        pango_layout_set_width(layout, PangoUnits(r.ellipsisWidth));
    }
    if (r.ellipsis) {
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        // Pango reads a negative height as a count of lines for each paragraph and a positive one
        // as a distance, so maxLines 3 is passed as -3. maxLines goes first when both limits are
        // given.
        if (r.wrapWidth > 0) {
            if (r.maxLines > 0)
                pango_layout_set_height(layout, -r.maxLines);
            else if (r.ellipsisHeight > 0)
                pango_layout_set_height(layout, PangoUnits(r.ellipsisHeight));
        }
    }
    pango_layout_set_alignment(layout, r.alignment == HorizontalAlignment::Center  ? PANGO_ALIGN_CENTER
                                       : r.alignment == HorizontalAlignment::Right ? PANGO_ALIGN_RIGHT
                                                                                   : PANGO_ALIGN_LEFT);
    // Justified text keeps left alignment above and has its lines stretched to the width by this
    // flag.
    pango_layout_set_justify(layout, r.alignment == HorizontalAlignment::Justified);
    return layout;
}

// The ink height of "H" above the baseline in the layout's base font.
float CapHeight(PangoLayout* layout) {
    PangoLayout* probe = pango_layout_new(pango_layout_get_context(layout));
    pango_layout_set_font_description(probe, pango_layout_get_font_description(layout));
    pango_layout_set_text(probe, "H", 1);
    PangoRectangle ink;
    pango_layout_get_extents(probe, &ink, nullptr);
    const float height = static_cast<float>(pango_layout_get_baseline(probe) - ink.y) / PANGO_SCALE;
    g_object_unref(probe);
    return height;
}


}  // namespace

// Returns null for a name that is not in the catalogue or whose file failed to load. The assets
// belong to the catalogue too, so a raw pointer to one stays valid for the rest of the process.
std::shared_ptr<FontAsset> FontAsset::Load(std::string_view name) {
    Catalogue& fonts = Fonts();
    auto it = fonts.assets.find(name);
    return it == fonts.assets.end() ? nullptr : it->second;
}

std::shared_ptr<FontAsset> FontAsset::Default() { return Load("DejaVuSans"); }

// Takes over the caller's reference to the layout and shares the content, which LinkAt reads
// later. Everything is measured here once, and the getters return the stored values.
TextLayout::TextLayout(PangoLayout* layout, std::shared_ptr<const ParsedText> content, float paragraphSpacing,
                       float capHeight)
    : layout_(layout), content_(std::move(content)), capHeight_(capHeight) {
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout_, &ink, &logical);
    width_ = static_cast<float>(logical.width) / PANGO_SCALE;
    height_ = static_cast<float>(logical.height) / PANGO_SCALE;
    offsetX_ = static_cast<float>(logical.x) / PANGO_SCALE;
    inkTop_ = static_cast<float>(ink.y) / PANGO_SCALE;
    inkHeight_ = static_cast<float>(ink.height) / PANGO_SCALE;
    PangoLayoutIter* iter = pango_layout_get_iter(layout_);
    float shift = 0;
    do {
        PangoRectangle line;
        pango_layout_iter_get_line_extents(iter, nullptr, &line);
        if (!lines_.empty() && pango_layout_iter_get_line_readonly(iter)->is_paragraph_start) shift += paragraphSpacing;
        lines_.push_back({static_cast<float>(line.y) / PANGO_SCALE + shift, static_cast<float>(line.height) / PANGO_SCALE,
                          static_cast<float>(pango_layout_iter_get_baseline(iter)) / PANGO_SCALE + shift, shift});
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    // After the loop shift is the sum of all the spacing, which Pango's extents do not contain.
    height_ += shift;
    inkHeight_ += shift;
}

TextLayout::~TextLayout() { g_object_unref(layout_); }

float TextLayout::HeightOfLines(int n) const {
    if (lines_.empty()) return 0;
    if (n <= 0 || n >= static_cast<int>(lines_.size())) return height_;
    const TextLine& last = lines_[static_cast<size_t>(n) - 1];
    // Runs from the first line's top to the bottom of line n, so it includes spacing between those
    // lines but none that follows. For tops 0, 20 and 50 with height 20, n = 2 gives 40.
    return last.top + last.height - lines_.front().top;
}

TextLayout::Box TextLayout::CaretAt(int index) const {
    int line = 0, x = 0;
    pango_layout_index_to_line_x(layout_, index, FALSE, &line, &x);
    if (lines_.empty()) return {};
    // Top and height come from lines_ and not from Pango, so that the paragraph spacing above the
    // line is included.
    const TextLine& l = lines_[static_cast<size_t>(std::clamp(line, 0, static_cast<int>(lines_.size()) - 1))];
    return {static_cast<float>(x) / PANGO_SCALE, l.top, 0, l.height};
}

std::vector<TextLayout::Box> TextLayout::RangeBoxes(int start, int end) const {
    std::vector<Box> boxes;
    if (start >= end) return boxes;
    PangoLayoutIter* iter = pango_layout_get_iter(layout_);
    size_t index = 0;
    do {
        int* ranges = nullptr;
        int count = 0;
        pango_layout_line_get_x_ranges(pango_layout_iter_get_line_readonly(iter), start, end, &ranges, &count);
        // The iterator visits the lines in the order the constructor stored them, so index and
        // iter must advance together.
        const TextLine& line = lines_[index];
        for (int i = 0; i < count; ++i) {
            // Ranges come in pairs of left and right edge. Text of mixed direction can give
            // several for one line, since bytes that follow each other need not be drawn side by
            // side.
            const float x0 = static_cast<float>(ranges[2 * i]) / PANGO_SCALE, x1 = static_cast<float>(ranges[2 * i + 1]) / PANGO_SCALE;
            if (x1 > x0) boxes.push_back({x0, line.top, x1 - x0, line.height});
        }
        // Pango allocates the array anew for each line and leaves it to the caller to free.
        g_free(ranges);
        ++index;
    } while (index < lines_.size() && pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return boxes;
}

std::string TextLayout::LinkAt(float x, float y) const {
    // Back to Pango's placement: take off the paragraph spacing above the line at y.
    for (auto it = lines_.rbegin(); it != lines_.rend(); ++it)
        if (y >= it->top) {
            if (y > it->top + it->height && it != lines_.rbegin()) return {};  // in the gap below
            y -= it->shift;
            break;
        }
    int index = 0, trailing = 0;
    // Returns false for a point outside the text, where the index would still name the nearest
    // character; without this check, empty space beside a link would count as the link.
    if (!pango_layout_xy_to_index(layout_, PangoUnits(x), PangoUnits(y), &index, &trailing)) return {};
    for (const TextLink& link : content_->links)
        if (index >= link.start && index < link.end) return link.id;
    return {};
}

// The returned layout is shared by all callers with an equal request, so its PangoLayout must not
// be changed through pango().
std::shared_ptr<const TextLayout> LayoutText(const TextLayoutRequest& request) {
    const std::string key = Key(request);
    std::lock_guard lock(g_cacheMutex);
    if (auto it = g_cache.find(key); it != g_cache.end()) return it->second;
    if (g_cache.size() >= kCacheLimit) g_cache.clear();
    PangoLayout* built = Build(request);
    ++g_built;
    // CapHeight reads the layout while this function still holds it; the TextLayout releases it on
    // destruction.
    auto layout = std::make_shared<const TextLayout>(built, request.content, request.paragraphSpacing, CapHeight(built));
    g_cache.emplace(key, layout);
    return layout;
}

// The count never goes down, not even when the cache is emptied, so the difference between two
// calls tells how many requests missed the cache.
size_t TextLayoutsBuilt() {
    std::lock_guard lock(g_cacheMutex);
    return g_built;
}

}  // namespace virel::ui

// GCC says a build is address-sanitized with a macro, clang (the fuzz build) through __has_feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VIREL_ADDRESS_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(VIREL_ADDRESS_SANITIZED)
// Fontconfig keeps the patterns of the fonts it scanned for the life of the process and frees them
// only in FcFini, which cannot run while the font map may still be in use.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
