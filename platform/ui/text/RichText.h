#pragma once
// Rich-text markup of labels. Known tags (names ignore case):
//   <b> <i> <u> <s>                bold, italic, underline, strike-through
//   <color=#RRGGBB[AA]>, <color=#RGB[A]>, <color="name">   colour (name: black, blue, green, grey,
//                                  orange, purple, red, white, yellow)
//   <size=N>, <size=N%>, <size=Nem>, <size=+N>/<size=-N>   font size in units, relative or absolute
//   <font-weight=N>                weight 100..900
//   <link=id> / <link="id">        a span that hit tests report by id
//   <br>                           a line break
// and their closing forms </b> ... </link> (</color> and the like close the innermost open one).
// Anything else between < and > is text, shown as written. In text, "&amp;", "&lt;" and "&gt;"
// are shown as "&", "<" and ">", so an escaped text is never read as markup.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Values.h"

namespace virel::ui {

// "&" -> "&amp;", then "<" -> "&lt;", then ">" -> "&gt;": a text shown as written by a rich label.
std::string EscapeRichText(std::string_view text);

struct TextRun {
    int start = 0, end = 0;  // byte range of ParsedText::text
    bool bold = false, italic = false, underline = false, strikethrough = false;
    std::optional<engine::Color> color;
    float size = 0;    // 0: the label's size
    int weight = 0;    // 0: the label's weight
    int link = -1;     // index into links
};

struct TextLink {
    std::string id;
    int start = 0, end = 0;
};

struct ParsedText {
    std::string text;            // what is shown, UTF-8
    std::vector<TextRun> runs;   // cover text in order
    std::vector<TextLink> links;
};

// "#RRGGBB[AA]", "#RGB[A]" or a colour name (quoted or not), as the color tag takes it.
std::optional<engine::Color> ParseColor(std::string_view value);

// With richText off the source is shown as written (no tags, no entities). baseSize resolves
// relative sizes.
ParsedText ParseRichText(std::string_view source, bool richText, float baseSize);

}  // namespace virel::ui
