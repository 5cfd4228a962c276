/*
 * Parses label markup into plain text, style runs and link ranges, and provides the colour parser
 * and the escaping that go with it. ParseRichText walks the source and hands a Builder the text
 * between tags and then the tag itself. The Builder keeps the open styles in its State, stamps
 * them on text as it is appended, and fills in the link ranges at the end. Offsets in runs and
 * links are bytes of the decoded output, not of the source. A tag that is not understood stays in
 * the text as written.
 */
#include "platform/ui/text/RichText.h"

#include <cctype>
#include <cstdlib>

#include "platform/engine/Text.h"

namespace virel::ui {

using engine::Color;
namespace text = engine::text;

std::string EscapeRichText(std::string_view s) {
    // The ampersand has to go first; replaced later, it would turn a fresh "&lt;" into "&amp;lt;".
    std::string out = text::Replace(s, "&", "&amp;");
    out = text::Replace(out, "<", "&lt;");
    return text::Replace(out, ">", "&gt;");
}

namespace {

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

// Accepts # with 3, 4, 6 or 8 hex digits, or one of the names below in any letter case, with or
// without a matching pair of quotes. Forms without alpha are opaque.
std::optional<Color> ParseColor(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    if (!v.empty() && v[0] == '#') {
        std::string_view h = v.substr(1);
        std::vector<int> d;
        for (char c : h) {
            if (Hex(c) < 0) return std::nullopt;
            d.push_back(Hex(c));
        }
        // Two digits make one channel: "80" is 8 * 16 + 0 = 128, about 0.502.
        auto byte = [&](int i) { return (d[i] * 16 + d[i + 1]) / 255.0f; };
        // Multiplying by 17 doubles the digit, so f becomes 255 and 8 becomes 136, the same as 88
        // in the long form.
        auto nib = [&](int i) { return d[i] * 17 / 255.0f; };
        if (d.size() == 6) return Color(byte(0), byte(2), byte(4), 1);
        if (d.size() == 8) return Color(byte(0), byte(2), byte(4), byte(6));
        if (d.size() == 3) return Color(nib(0), nib(1), nib(2), 1);
        if (d.size() == 4) return Color(nib(0), nib(1), nib(2), nib(3));
        return std::nullopt;
    }
    struct Named {
        const char* name;
        Color color;
    };
    static const Named kNames[] = {{"black", {0, 0, 0, 1}},          {"blue", {0, 0, 1, 1}},
                                   {"green", {0, 1, 0, 1}},          {"grey", {0.5f, 0.5f, 0.5f, 1}},
                                   {"orange", {1, 0.5f, 0, 1}},      {"purple", {0.627f, 0.125f, 0.941f, 1}},
                                   {"red", {1, 0, 0, 1}},            {"white", {1, 1, 1, 1}},
                                   {"yellow", {1, 1, 0, 1}}};
    for (const Named& n : kNames)
        if (text::EqualsIgnoreCase(v, n.name)) return n.color;
    return std::nullopt;
}

namespace {

std::string_view Unquote(std::string_view v) {
    // Only a matching pair is removed; the length test keeps a lone quote from being taken as both
    // ends.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
    return v;
}

// Percentages and em are taken from the label's base size, not from the enclosing tag: at base 36,
// "150%" gives 54 even inside another size tag. A signed number shifts the current size, so "-4"
// inside size 40 gives 36. An unsigned number is a size in units and must be above zero.
std::optional<float> ParseSize(std::string_view v, float current, float base) {
    v = Unquote(v);
    if (v.empty()) return std::nullopt;
    bool relative = v[0] == '+' || v[0] == '-';
    float scale = 0;  // 0: units
    std::string_view number = v;
    if (text::EndsWithIgnoreCase(v, "%")) {
        scale = 0.01f;
        number = v.substr(0, v.size() - 1);
    } else if (text::EndsWithIgnoreCase(v, "em")) {
        scale = 1;
        number = v.substr(0, v.size() - 2);
    } else if (text::EndsWithIgnoreCase(v, "px")) {
        number = v.substr(0, v.size() - 2);
    }
    double n;
    if (!text::TryParseDouble(number, n)) return std::nullopt;
    // Tested before the sign, so a signed percentage is still a share of the base and not a step
    // from the current size.
    if (scale > 0) return static_cast<float>(n * scale * base);
    if (relative) return current + static_cast<float>(n);
    return n > 0 ? std::optional<float>(static_cast<float>(n)) : std::nullopt;
}

// The styles open at the current point. Plain flags are counters so that nested tags work: in
// "<b><b>x</b>y</b>" the y is still bold. Styles with a value are stacks whose top applies, and
// closing one brings back the value outside it. An empty stack leaves the run's own default in
// place.
struct State {
    int bold = 0, italic = 0, underline = 0, strike = 0;
    std::vector<Color> colors;
    std::vector<float> sizes;
    std::vector<int> weights;
    std::vector<int> links;
};

class Builder {
public:
    explicit Builder(float base) : base_(base) {}
    ParsedText out;
    State state;

    // Adds text in the current style. Runs are kept in text order with an exclusive end, and empty
    // text adds none, so tags with nothing between them leave no run behind.
    void Append(std::string_view s) {
        if (s.empty()) return;
        const int start = static_cast<int>(out.text.size());
        out.text.append(s);
        TextRun run;
        run.start = start;
        run.end = static_cast<int>(out.text.size());
        run.bold = state.bold > 0;
        run.italic = state.italic > 0;
        run.underline = state.underline > 0;
        run.strikethrough = state.strike > 0;
        if (!state.colors.empty()) run.color = state.colors.back();
        if (!state.sizes.empty()) run.size = state.sizes.back();
        if (!state.weights.empty()) run.weight = state.weights.back();
        if (!state.links.empty()) run.link = state.links.back();
        if (!out.runs.empty()) {
            TextRun& last = out.runs.back();
            // Extends the previous run when nothing visible changed: "<b>a</b><b>c</b>" gives one
            // run from 0 to 2. Every link tag has its own index, so neighbouring links stay apart.
            // Whether both colours are set is compared before their values, which the last test
            // dereferences.
            if (last.end == run.start && last.bold == run.bold && last.italic == run.italic &&
                last.underline == run.underline && last.strikethrough == run.strikethrough && last.size == run.size &&
                last.weight == run.weight && last.link == run.link && last.color.has_value() == run.color.has_value() &&
                (!run.color || Color::ExactlyEqual(*last.color, *run.color))) {
                last.end = run.end;
                return;
            }
        }
        out.runs.push_back(run);
    }

    // Decodes the three entities and appends.
    void AppendText(std::string_view s) {
        // Decodes in a single pass, so "&amp;lt;" shows as "&lt;" and is not decoded again. An
        // ampersand that starts none of the three is kept as it is.
        std::string decoded;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '&') {
                if (s.substr(i, 5) == "&amp;") {
                    decoded += '&';
                    // Together with the loop's own step this passes all five characters of the
                    // entity.
                    i += 4;
                    continue;
                }
                if (s.substr(i, 4) == "&lt;") {
                    decoded += '<';
                    i += 3;
                    continue;
                }
                if (s.substr(i, 4) == "&gt;") {
                    decoded += '>';
                    i += 3;
                    continue;
                }
            }
            decoded += s[i];
        }
        Append(decoded);
    }

    // Applies a tag; false when it is not a known one.
    bool Tag(std::string_view body) {
        // A refused tag must leave the state untouched, because the caller then shows it as text.
        const bool closing = !body.empty() && body[0] == '/';
        if (closing) body.remove_prefix(1);
        std::string_view name = body, value;
        if (auto eq = body.find('='); eq != std::string_view::npos) {
            name = body.substr(0, eq);
            value = body.substr(eq + 1);
        }
        const std::string n = text::ToLowerInvariant(text::Trim(name));
        auto flag = [&](int& counter) {
            // These tags take no value, so "<b=1>" is refused. A closing tag with nothing open is
            // still accepted and disappears from the text without taking the counter below zero.
            if (!value.empty()) return false;
            if (closing) {
                if (counter > 0) --counter;
            } else {
                ++counter;
            }
            return true;
        };
        if (n == "b") return flag(state.bold);
        if (n == "i") return flag(state.italic);
        if (n == "u") return flag(state.underline);
        if (n == "s") return flag(state.strike);
        if (n == "br" && !closing && value.empty()) {
            // The break goes in as text in the current style, so it belongs to a run and to any
            // open link.
            Append("\n");
            return true;
        }
        if (n == "color") return Stack(state.colors, closing, value, [](std::string_view v) { return ParseColor(v); });
        if (n == "size")
            return Stack(state.sizes, closing, value, [this](std::string_view v) {
                // A signed size starts from the innermost open size, or from the base when none is
                // open.
                return ParseSize(v, state.sizes.empty() ? base_ : state.sizes.back(), base_);
            });
        if (n == "font-weight")
            return Stack(state.weights, closing, value, [](std::string_view v) -> std::optional<int> {
                int w;
                if (!text::TryParseInt(Unquote(v), w) || w < 1 || w > 1000) return std::nullopt;
                return w;
            });
        if (n == "link")
            return Stack(state.links, closing, value, [this](std::string_view v) -> std::optional<int> {
                // The stack holds the link's index, so runs can point at it. The start is
                // provisional and the end is a placeholder until Finish.
                out.links.push_back({std::string(Unquote(v)), static_cast<int>(out.text.size()), -1});
                return static_cast<int>(out.links.size()) - 1;
            });
        return false;
    }

    // Derives each link's range from the runs that carry it, from the start of the first to the
    // end of the last. In "<link=a><link=b>x</link>y</link>" the x belongs to b, so a covers only
    // 1 to 2. A link without text ends up empty at the place where it was opened.
    void Finish() {
        for (TextLink& link : out.links) link.end = link.start;
        for (const TextRun& run : out.runs)
            if (run.link >= 0) {
                TextLink& link = out.links[run.link];
                // An empty range means no run of this link has been met yet, so this is the first
                // one and sets the start.
                if (link.end == link.start) link.start = run.start;
                link.end = run.end;
            }
    }

private:
    // Shared by the tags that carry a value. An opening tag whose value does not parse pushes
    // nothing and is refused; a closing tag takes no value and pops the innermost entry, if there
    // is one.
    template <class T, class Parse>
    bool Stack(std::vector<T>& stack, bool closing, std::string_view value, Parse parse) {
        if (closing) {
            if (!value.empty()) return false;
            if (!stack.empty()) stack.pop_back();
            return true;
        }
        auto parsed = parse(value);
        if (!parsed) return false;
        stack.push_back(*parsed);
        return true;
    }

    float base_;
};

}  // namespace

ParsedText ParseRichText(std::string_view source, bool richText, float baseSize) {
    Builder b(baseSize);
    if (!richText) {
        // Without markup the source is taken literally as one run: tags and entities stay as
        // typed.
        b.Append(source);
        return std::move(b.out);
    }
    size_t i = 0, textStart = 0;
    while (i < source.size()) {
        if (source[i] != '<') {
            ++i;
            continue;
        }
        const size_t close = source.find('>', i + 1);
        const size_t nextOpen = source.find('<', i + 1);
        // A < with no > after it, or with another < before that >, is ordinary text. In "a < b
        // <i>c</i>" the first < is kept and the i tag still works.
        if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close)) {
            ++i;
            continue;
        }
        const std::string_view body = source.substr(i + 1, close - i - 1);
        const size_t before = b.out.text.size();
        // Text before the tag is appended first, since it must carry the styles from before the
        // tag, and a link or break tag uses the output's current length.
        b.AppendText(source.substr(textStart, i - textStart));
        if (b.Tag(body)) {
            textStart = i = close + 1;
        } else {
            // Takes the pending text back out. textStart has not moved, so the same text is
            // appended again later together with the refused tag: "ab<x>cd" ends up going in as
            // one piece.
            b.out.text.resize(before);
            while (!b.out.runs.empty() && b.out.runs.back().start >= static_cast<int>(before)) b.out.runs.pop_back();
            // The pending text may have been merged into an earlier run, which then has to be
            // shortened to its former end.
            if (!b.out.runs.empty() && b.out.runs.back().end > static_cast<int>(before))
                b.out.runs.back().end = static_cast<int>(before);
            ++i;
        }
    }
    // Adds what follows the last accepted tag. Styles still open here simply apply to the end of
    // the text.
    b.AppendText(source.substr(textStart));
    b.Finish();
    return std::move(b.out);
}

}  // namespace virel::ui
