/*
 * Holds the parts of the description layer that need no templates: the builders' shared steps,
 * indentation, float text, escaping and padding. The builders hand each field or item to
 * nested_item, which in the alternate form puts an Indenter over the current sink, so nested
 * values write through a chain of them. A sink may refuse a piece; the refusal is returned at
 * once, and a builder keeps it in result_ so that its later fields or items write nothing.
 */
#include "calyra-core/describe.hpp"

#include "platform/base/text.hpp"

#include <unicode/uchar.h>

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace calyra_core {

namespace detail {
SinkResult nested_item(Formatter& f, bool first, std::string_view separator,
                       ItemWriter write_item) {
    // The item and its ",\n" share one indenter, so the comma lands right behind the item's last
    // character. The last item gets a comma too, and the closing bracket goes to the outer sink at
    // the outer indentation. The inner formatter copies the options, so width and precision reach
    // nested parts.
    if (f.alternate()) {
        Indenter indenter(f.sink());
        Formatter inner(indenter, f.options());
        if (auto r = write_item(inner); !r) return r;
        return indenter.write(",\n");
    }
    if (!first)
        if (auto r = f.write(separator); !r) return r;
    return write_item(f);
}
}  // namespace detail

RecordBuilder& RecordBuilder::write_field(std::string_view name, detail::ItemWriter write_value) {
    if (!result_) return *this;
    // The brace waits for the first field, so a record without fields stays a bare name. Two
    // compact fields come out as " { ", "x: 1", ", ", "y: 2", and finish adds " }".
    if (!has_fields_) result_ = f_.write(f_.alternate() ? " {\n" : " { ");
    if (result_) {
        // ItemWriter only borrows this lambda, which is fine because nested_item calls it before
        // returning.
        auto named = [&](Formatter& inner) -> SinkResult {
            if (auto r = inner.write(name); !r) return r;
            if (auto r = inner.write(": "); !r) return r;
            return write_value(inner);
        };
        result_ = detail::nested_item(f_, !has_fields_, ", ", detail::ItemWriter(named));
    }
    // Set only after nested_item has used the old value to tell whether this field is the first.
    has_fields_ = true;
    return *this;
}

ItemsBuilder& ItemsBuilder::write_next(detail::ItemWriter write_item) {
    if (!result_) return *this;
    if (!has_items_) {
        result_ = f_.write(open_);
        // The line break belongs to the first item, so an empty collection, whose brackets are
        // both written by finish, stays on one line.
        if (result_ && f_.alternate()) result_ = f_.write("\n");
    }
    if (result_) result_ = detail::nested_item(f_, !has_items_, ", ", write_item);
    has_items_ = true;
    return *this;
}

SinkResult Indenter::write(std::string_view text) {
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        // The piece includes its newline, so it is never empty and text[len - 1] is valid.
        const std::size_t len = nl == std::string_view::npos ? text.size() : nl + 1;
        // Blanks are written when a line's first character arrives, not after the newline, so
        // nothing trails behind the last item. The flag outlives the call because lines come in
        // pieces: "a" then "b\n" is indented once. A lone "\n" still gets its four blanks.
        if (at_line_start_)
            if (auto r = outer_.write("    "); !r) return r;
        if (auto r = outer_.write(text.substr(0, len)); !r) return r;
        at_line_start_ = text[len - 1] == '\n';
        text.remove_prefix(len);
    }
    return {};
}

namespace {

template <class T>
ShortestDecimal shortest_of(T v) {
    // The shortest round-trip form in scientific notation: d[.ddd]e[+-]x.
    char buf[64];
    // Without a precision argument to_chars gives the shortest digits that read back to the same
    // T, so float and double differ. The sign is dropped here and written by float_text_of.
    const auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
    std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
    const std::size_t e = text.find('e');
    ShortestDecimal out;
    for (char c : text.substr(0, e))
        if (c != '.') out.digits += c;
    while (out.digits.size() > 1 && out.digits.back() == '0') out.digits.pop_back();
    int exp10 = 0;
    std::string_view exp_text = text.substr(e + 1);
    // from_chars does not accept a leading plus sign.
    if (!exp_text.empty() && exp_text.front() == '+') exp_text.remove_prefix(1);
    std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exp10);
    // Scientific form has one digit before the point and ShortestDecimal has none, hence the 1.
    // 150 prints as 1.5e+02 and becomes digits "15", exponent 3: 0.15 * 10^3.
    out.exponent = exp10 + 1;
    return out;
}

template <class T>
std::string float_text_of(T v, FloatLayout layout) {
    // Tested before the sign, so a NaN with its sign bit set is still plain "NaN".
    if (std::isnan(v)) return "NaN";
    std::string out;
    if (std::signbit(v)) out += '-';
    if (std::isinf(v)) return out + "inf";
    const bool describe = layout == FloatLayout::Describe;
    // Zero has no leading digit to place, so it never reaches shortest_of. The sign is already
    // out, which gives "-0.0" or "-0".
    if (v == 0) return out + (describe ? "0.0" : "0");
    const T magnitude = std::fabs(v);
    const ShortestDecimal d = shortest_of(v);
    const int k = static_cast<int>(d.digits.size());
    // Only Describe uses an exponent. 1.5e-5 has digits "15" and exponent -4, and taking 1 off
    // again gives "1.5e-5".
    if (describe && (magnitude >= static_cast<T>(1e16) || magnitude < static_cast<T>(1e-4))) {
        out += d.digits[0];
        if (k > 1) {
            out += '.';
            out.append(d.digits, 1);
        }
        out += 'e';
        out += std::to_string(d.exponent - 1);
        return out;
    }
    // The exponent says where the point falls among the k digits. 0.001 is "1" with exponent -2:
    // "0.", two zeros, "1". 12.5 is "125" with exponent 2: split after two digits. 150 is "15"
    // with exponent 3: one zero appended, then ".0" for Describe.
    if (d.exponent <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-d.exponent), '0');
        out += d.digits;
    } else if (d.exponent < k) {
        out.append(d.digits, 0, static_cast<std::size_t>(d.exponent));
        out += '.';
        out.append(d.digits, static_cast<std::size_t>(d.exponent));
    } else {
        out += d.digits;
        out.append(static_cast<std::size_t>(d.exponent - k), '0');
        if (describe) out += ".0";
    }
    return out;
}

}  // namespace

ShortestDecimal shortest_decimal(float v) {
    return shortest_of(v);
}
ShortestDecimal shortest_decimal(double v) {
    return shortest_of(v);
}
std::string float_text(float v, FloatLayout layout) {
    return float_text_of(v, layout);
}
std::string float_text(double v, FloatLayout layout) {
    return float_text_of(v, layout);
}

namespace {

// Marks that combine with the character before them, and characters that
// print nothing or could hide or reorder text in a log line, are written as
// their code point. The two halfwidth sound marks extend graphemes but have
// a glyph of their own.
bool escaped_in_description(char32_t cp) {
    if (cp == 0xFF9E || cp == 0xFF9F) return false;
    const auto c = static_cast<UChar32>(cp);
    // Must come before the category switch, where combining marks would fall to the default and
    // print as themselves.
    if (u_hasBinaryProperty(c, UCHAR_GRAPHEME_EXTEND)) return true;
    switch (u_charType(c)) {
        case U_CONTROL_CHAR:
        case U_FORMAT_CHAR:
        case U_SURROGATE:
        case U_PRIVATE_USE_CHAR:
        case U_UNASSIGNED:
        case U_LINE_SEPARATOR:
        case U_PARAGRAPH_SEPARATOR:
            return true;
        case U_SPACE_SEPARATOR:
            // The plain blank is the one separator kept; a no-break space, for example, is
            // escaped.
            return cp != U' ';
        default:
            return false;
    }
}

std::string_view code_point_escape(char32_t cp, char (&buf)[12]) {
    static constexpr char kDigits[] = "0123456789abcdef";
    char* o = buf;
    *o++ = '\\';
    *o++ = 'u';
    *o++ = '{';
    bool started = false;
    for (int shift = 20; shift >= 0; shift -= 4) {
        const unsigned digit = (cp >> shift) & 0xF;
        // The test for shift 0 makes sure at least one digit is written.
        if (digit || started || shift == 0) {
            *o++ = kDigits[digit];
            started = true;
        }
    }
    *o++ = '}';
    return {buf, static_cast<std::size_t>(o - buf)};
}

// The escape of one code point inside quotes of the given kind (0: a bare
// text, where the backslash stands for itself), or an empty view where it is
// written as itself.
std::string_view escape_for(char32_t cp, char quote, char (&buf)[12]) {
    switch (cp) {
        case U'\0':
            return "\\0";
        case U'\t':
            return "\\t";
        case U'\n':
            return "\\n";
        case U'\r':
            return "\\r";
        case U'\\':
            return quote != 0 ? std::string_view("\\\\") : std::string_view();
        case U'"':
            return quote == '"' ? std::string_view("\\\"") : std::string_view();
        case U'\'':
            return quote == '\'' ? std::string_view("\\'") : std::string_view();
        default:
            break;
    }
    // Printable ASCII returns here without a Unicode property lookup.
    if (cp >= 0x20 && cp < 0x7F) return {};
    if (!escaped_in_description(cp)) return {};
    return code_point_escape(cp, buf);
}

// The text with its escapes, inside the quote (0: none).
SinkResult escaped(Formatter& f, std::string_view text, char quote) {
    const char q[1] = {quote};
    if (quote != 0)
        if (auto r = f.write(std::string_view(q, 1)); !r) return r;
    char buf[12];
    platform::text::EscapeBuffer byte_buf;
    // Bytes from run up to i need no escape and are still unwritten. They go out as one piece just
    // before the next escape or at the end, so a"b inside double quotes is written as a, \" and b.
    // A BoundedSink takes or refuses each such piece whole.
    std::size_t run = 0, i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // Plain ASCII skips decoding, except the backslash inside quotes and the quote character
        // itself.
        if (lead >= 0x20 && lead < 0x7F && (lead != '\\' || quote == 0) &&
            lead != static_cast<unsigned char>(quote)) {
            ++i;
            continue;
        }
        const platform::text::Decoded d = platform::text::decode_utf8(text.substr(i));
        const std::string_view esc = d.valid ? escape_for(d.code_point, quote, buf)
                                             : platform::text::escape_byte(lead, byte_buf);
        // An invalid byte is escaped alone and decoding resumes at the next one, so valid text
        // after it survives.
        const std::size_t len = d.valid ? d.length : 1;
        if (esc.empty()) {
            i += len;
            continue;
        }
        if (i > run)
            if (auto r = f.write(text.substr(run, i - run)); !r) return r;
        if (auto r = f.write(esc); !r) return r;
        i += len;
        run = i;
    }
    if (i > run)
        if (auto r = f.write(text.substr(run, i - run)); !r) return r;
    if (quote == 0) return {};
    return f.write(std::string_view(q, 1));
}

}  // namespace

SinkResult describe_text(Formatter& f, std::string_view text) {
    return escaped(f, text, '"');
}

SinkResult describe_bare_text(Formatter& f, std::string_view text) {
    return escaped(f, text, 0);
}

namespace {

// Byte length of the first `count` code points of the text (all of it when it
// has fewer), and how many code points that is.
std::pair<std::size_t, std::size_t> prefix_of(std::string_view text, std::size_t count) {
    std::size_t points = 0;
    std::size_t i = 0;
    while (i < text.size() && points < count) {
        i += platform::text::decode_utf8(text.substr(i)).length;
        ++points;
    }
    return {i, points};
}

SinkResult write_fill(Formatter& f, std::string_view fill, std::size_t times) {
    for (std::size_t i = 0; i < times; ++i)
        if (auto r = f.write(fill); !r) return r;
    return {};
}

}  // namespace

SinkResult write_padded(Formatter& f, std::string_view text) {
    const FormatOptions& o = f.options();
    if (!o.width && !o.precision) return f.write(text);
    // Without a precision the limit is the byte count, which is no smaller than the number of code
    // points, so nothing is cut.
    auto [bytes, points] = prefix_of(text, o.precision.value_or(text.size()));
    text = text.substr(0, bytes);
    // Width only pads and never cuts. Returning here also keeps the subtraction below from
    // wrapping.
    if (!o.width || points >= *o.width) return f.write(text);
    const std::size_t padding = *o.width - points;
    std::size_t before = 0;
    if (o.align == Align::Right) before = padding;
    // An odd remainder goes behind the text: "abc" centred in 8 has padding 5, two before and
    // three after. Left and Unset keep before at 0.
    if (o.align == Align::Center) before = padding / 2;
    if (auto r = write_fill(f, o.fill_text(), before); !r) return r;
    if (auto r = f.write(text); !r) return r;
    return write_fill(f, o.fill_text(), padding - before);
}

SinkResult describe_registry_reference(Formatter& f, std::string_view name, std::uint32_t id) {
    // The builder is a temporary that lives to the end of the full expression, so the references
    // field returns stay valid through finish.
    return RecordBuilder(f, name).field("id", id).finish();
}

namespace detail {

SinkResult describe_signed(Formatter& f, long long v) {
    char buf[24];
    // format_to_n reports the untruncated length, so the buffer must hold the longest value or the
    // view would run past it. A 64-bit integer takes at most 20 characters, sign included.
    const auto n = fmt::format_to_n(buf, sizeof buf, "{}", v).size;
    return f.write(std::string_view(buf, n));
}

// Separate from the signed version so that values above the long long maximum keep their digits.
SinkResult describe_unsigned(Formatter& f, unsigned long long v) {
    char buf[24];
    const auto n = fmt::format_to_n(buf, sizeof buf, "{}", v).size;
    return f.write(std::string_view(buf, n));
}

}  // namespace detail

SinkResult Describe<BlockPos>::write(Formatter& f, const BlockPos& p) {
    return RecordBuilder(f, "BlockPos").field("x", p.x).field("y", p.y).field("z", p.z).finish();
}

SinkResult Describe<GlobalPos>::write(Formatter& f, const GlobalPos& p) {
    // Each field is described by its own type through the nested formatter, so in the alternate
    // form further lines of a nested value are indented one level deeper.
    return RecordBuilder(f, "GlobalPos")
        .field("dimension", p.dimension)
        .field("pos", p.pos)
        .finish();
}

}  // namespace calyra_core
