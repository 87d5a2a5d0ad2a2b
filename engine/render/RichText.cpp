/*
 * Splits marked-up label text into runs that each have one size, colour and weight, in a single
 * left-to-right scan. Parse keeps a stack of sizes, a stack of colours and a bold counter; an
 * understood tag changes one of them, and the text after it takes the style then current.
 * ParseSize and ParseColor return nothing for a bad value, and Parse then lets the tag through as
 * ordinary text. StripTags runs the same scan and keeps only text and line breaks.
 */
#include "engine/render/RichText.h"

#include <cctype>
#include <cmath>
#include <charconv>
#include <cstdlib>
#include <string>

namespace engine {
namespace {

struct NamedColor {
    const char* name;
    uint32_t rgba;
};

// The usual rich-text colour names with their customary values.
constexpr NamedColor kNamedColors[] = {
    {"aqua", 0x00ffffff},      {"black", 0x000000ff},  {"blue", 0x0000ffff},      {"brown", 0xa52a2aff},
    {"cyan", 0x00ffffff},      {"darkblue", 0x0000a0ff}, {"fuchsia", 0xff00ffff}, {"green", 0x008000ff},
    {"grey", 0x808080ff},      {"gray", 0x808080ff},   {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff},
    {"magenta", 0xff00ffff},   {"maroon", 0x800000ff}, {"navy", 0x000080ff},      {"olive", 0x808000ff},
    {"orange", 0xffa500ff},    {"purple", 0x800080ff}, {"red", 0xff0000ff},       {"silver", 0xc0c0c0ff},
    {"teal", 0x008080ff},      {"white", 0xffffffff},  {"yellow", 0xffff00ff},    {"clear", 0x00000000},
};

// Red sits in the top byte and alpha in the lowest: 0xffa500ff gives 255, 165, 0, 255. The casts
// drop the higher bits left by each shift.
Color FromRgba(uint32_t v) {
    return Color::FromBytes(static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                            static_cast<uint8_t>(v));
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the unsigned char cast.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::string_view Unquote(std::string_view s) {
    s = Trim(s);
    // Only a matching pair is removed, and the length check keeps a lone quote from counting as
    // both ends.
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) {
        s = s.substr(1, s.size() - 2);
    }
    return Trim(s);
}

std::optional<float> ParseFloat(std::string_view s) {
    if (s.empty()) return std::nullopt;
    // strtof needs a terminated string, which a view does not promise.
    std::string tmp(s);
    char* end = nullptr;
    float v = std::strtof(tmp.c_str(), &end);
    // The whole text must be used up, so "12abc" is refused instead of read as 12.
    if (end != tmp.c_str() + tmp.size()) return std::nullopt;
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

/// The new size for a <size=value> tag inside text of size `current`.
std::optional<float> ParseSize(std::string_view value, float current) {
    value = Unquote(value);
    if (value.empty()) return std::nullopt;
    if (value.back() == '%') {
        auto pct = ParseFloat(value.substr(0, value.size() - 1));
        if (!pct || *pct < 0) return std::nullopt;
        // With a current size of 20, "150%" gives 20 * 150 / 100 = 30.
        return current * *pct / 100.0f;
    }
    // The length check leaves a bare "px" whole, so front() below always has a character;
    // ParseFloat then refuses it.
    if (value.size() > 2 && value.substr(value.size() - 2) == "px") value.remove_suffix(2);
    // The sign stays in the value because strtof reads it: inside size 20, "+4" gives 24 and "-4"
    // gives 16. "-30" would give -10 and is refused below, while zero is allowed.
    bool relative = value.front() == '+' || value.front() == '-';
    auto v = ParseFloat(value);
    if (!v) return std::nullopt;
    float size = relative ? current + *v : *v;
    if (size < 0) return std::nullopt;
    return size;
}

struct Style {
    float size;
    Color color;
    bool bold;
};

}  // namespace

std::optional<Color> RichText::ParseColor(std::string_view value) {
    value = Unquote(value);
    if (value.empty()) return std::nullopt;
    if (value.front() == '#') {
        std::string_view hex = value.substr(1);
        // from_chars stops quietly at the first bad character, so every digit is checked
        // beforehand.
        for (char c : hex) {
            if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        }
        uint32_t v = 0;
        if (!hex.empty()) std::from_chars(hex.data(), hex.data() + hex.size(), v, 16);
        switch (hex.size()) {
            case 3:  // #RGB: each digit doubled
                // Multiplying by 17 repeats a hex digit: #f80 gives 15 * 17 = 255, 8 * 17 = 136
                // and 0.
                return Color::FromBytes(((v >> 8) & 0xf) * 17, ((v >> 4) & 0xf) * 17, (v & 0xf) * 17, 255);
            case 4:  // #RGBA
                return Color::FromBytes(((v >> 12) & 0xf) * 17, ((v >> 8) & 0xf) * 17, ((v >> 4) & 0xf) * 17,
                                        (v & 0xf) * 17);
            case 6:
                // Shifting makes room for an opaque alpha byte: #ff8000 becomes 0xff8000ff.
                return FromRgba((v << 8) | 0xff);
            case 8:
                return FromRgba(v);
            default:
                return std::nullopt;
        }
    }
    // Names match in any letter case, which relies on the table's entries being lower case.
    std::string name = Lower(value);
    for (const auto& nc : kNamedColors) {
        if (name == nc.name) return FromRgba(nc.rgba);
    }
    return std::nullopt;
}

std::vector<TextRun> RichText::Parse(std::string_view text, float baseSize, const Color& baseColor, bool baseBold) {
    std::vector<TextRun> runs;
    // The base values stay at the bottom of both stacks: closing tags pop only above one entry, so
    // back() is always valid.
    std::vector<float> sizes{baseSize};
    std::vector<Color> colors{baseColor};
    // A count, not a flag, so an inner </b> does not end an outer <b>. Text that is bold by
    // baseBold stays bold whatever the tags say.
    int boldDepth = 0;
    bool lineOpen = false;  // the current line has a run to append to

    auto current = [&]() { return Style{sizes.back(), colors.back(), baseBold || boldDepth > 0}; };
    auto append = [&](std::string_view piece) {
        Style s = current();
        if (lineOpen && !runs.empty()) {
            TextRun& last = runs.back();
            // Tags that cancel out do not split a run: "a<b></b>c" yields the single run "ac".
            if (last.size == s.size && last.color == s.color && last.bold == s.bold) {
                last.text.append(piece);
                return;
            }
            if (last.text.empty()) {  // a run that only marks a style change: reuse it
                last = TextRun{std::string(piece), s.size, s.color, s.bold, false};
                return;
            }
        }
        runs.push_back(TextRun{std::string(piece), s.size, s.color, s.bold, false});
        lineOpen = true;
    };
    auto lineBreak = [&]() {
        // A blank line still needs a run to carry its break: "a\n\nb" yields "a", an empty run and
        // "b", the first two with the break flag set.
        if (!lineOpen || runs.empty()) {
            Style s = current();
            runs.push_back(TextRun{"", s.size, s.color, s.bold, false});
        }
        runs.back().lineBreakAfter = true;
        lineOpen = false;
    };

    size_t i = 0;
    while (i < text.size()) {
        char ch = text[i];
        if (ch == '\n') {
            lineBreak();
            ++i;
            continue;
        }
        if (ch == '<') {
            size_t close = text.find('>', i + 1);
            size_t nextOpen = text.find('<', i + 1);
            // Another '<' before the next '>' makes this one plain text, so in "a < b <b>x</b>"
            // only the later tags count.
            if (close != std::string_view::npos && (nextOpen == std::string_view::npos || nextOpen > close)) {
                std::string_view body = Trim(text.substr(i + 1, close - i - 1));
                // Without '=', find returns npos and substr takes the whole body. Trimming
                // afterwards lets "Size = 20" match as "size".
                std::string head = Lower(body.substr(0, body.find('=')));
                head = std::string(Trim(head));
                bool handled = false;
                size_t eq = body.find('=');
                std::string_view value = eq == std::string_view::npos ? std::string_view{} : body.substr(eq + 1);
                if (head == "size" && eq != std::string_view::npos) {
                    // Relative values build on the enclosing size: 150% inside 150% of 20 goes
                    // from 30 to 45.
                    if (auto s = ParseSize(value, sizes.back())) {
                        sizes.push_back(*s);
                        handled = true;
                    }
                } else if (head == "color" && eq != std::string_view::npos) {
                    if (auto c = ParseColor(value)) {
                        colors.push_back(*c);
                        handled = true;
                    }
                } else if (head == "b" && eq == std::string_view::npos) {
                    ++boldDepth;
                    handled = true;
                } else if (head == "/size" && sizes.size() > 1) {
                    // Sizes and colours unwind separately, so tags of different kinds may close in
                    // any order.
                    sizes.pop_back();
                    handled = true;
                } else if (head == "/color" && colors.size() > 1) {
                    colors.pop_back();
                    handled = true;
                } else if (head == "/b" && boldDepth > 0) {
                    --boldDepth;
                    handled = true;
                }
                if (handled) {
                    i = close + 1;
                    continue;
                }
            }
            // Only the '<' is emitted; the rest is scanned as plain text in the same style, so an
            // unknown "<foo>" ends up whole in one run.
            append("<");
            ++i;
            continue;
        }
        // Plain text up to the next tag or line break.
        size_t end = text.find_first_of("<\n", i);
        if (end == std::string_view::npos) end = text.size();
        append(text.substr(i, end - i));
        // The character at i was neither '<' nor a line break, so this moves forward by at least
        // one.
        i = end;
    }
    // Drop a trailing style-only run that carries no text and no line break.
    if (!runs.empty() && runs.back().text.empty() && !runs.back().lineBreakAfter && runs.size() > 1) runs.pop_back();
    return runs;
}

std::string RichText::StripTags(std::string_view text) {
    std::string out;
    for (const auto& r : Parse(text, 1.0f, Color::white())) {
        out += r.text;
        if (r.lineBreakAfter) out += '\n';
    }
    return out;
}

}  // namespace engine
