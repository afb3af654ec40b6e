/*
 * Turns JSON values into text, either from a whole tree or from single calls in document order.
 * Every value and key first passes through one step that places commas and line breaks, guided by
 * a stack with one frame per open container. Each begin call pushes a frame that the matching end
 * call pops, and inside an object every value must follow its key. Quoting and float layout are
 * free functions that the writer appends through.
 */
#include "platform/json/writer.hpp"

#include "platform/base/text.hpp"

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace platform::json {

void Writer::newline_indent() {
    out_.push_back('\n');
    // The depth is the number of open containers, so the end calls pop their frame first to line
    // the closing bracket up with the opening one's level.
    out_.append(stack_.size() * 2, ' ');
}

void Writer::before_value() {
    // The key has already placed the comma and indent, so its value follows directly on the same
    // line.
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (stack_.empty()) return;
    Frame& top = stack_.back();
    // The first entry gets no comma; clearing the flag makes the next one get it.
    if (!top.empty) out_.push_back(',');
    top.empty = false;
    if (style_ == Style::Pretty) newline_indent();
}

void Writer::null() {
    before_value();
    out_ += "null";
}

void Writer::boolean(bool b) {
    before_value();
    out_ += b ? "true" : "false";
}

void Writer::number(const Number& n) {
    before_value();
    switch (n.kind()) {
        case Number::Kind::Unsigned:
            out_ += fmt::format_int(n.unsigned_value()).str();
            break;
        case Number::Kind::Signed:
            out_ += fmt::format_int(n.signed_value()).str();
            break;
        case Number::Kind::Float:
            out_ += format_float(n.float_value());
            break;
    }
}

void Writer::string(std::string_view s) {
    before_value();
    append_quoted(out_, s);
}

void Writer::begin_array() {
    before_value();
    out_.push_back('[');
    // Pushed only after before_value(), so that the comma and indent of the bracket itself belong
    // to the parent.
    stack_.push_back({false, true});
}

void Writer::end_array() {
    // Needs an open container, and the flag must be read before the pop. An empty array closes at
    // once as [] even in pretty style.
    const bool empty = stack_.back().empty;
    stack_.pop_back();
    if (style_ == Style::Pretty && !empty) newline_indent();
    out_.push_back(']');
}

void Writer::begin_object() {
    before_value();
    out_.push_back('{');
    stack_.push_back({true, true});
}

void Writer::key(std::string_view k) {
    before_value();
    append_quoted(out_, k);
    out_ += style_ == Style::Pretty ? ": " : ":";
    // Makes the next value skip its separator; that value must come before another key or the end
    // of the object.
    after_key_ = true;
}

void Writer::end_object() {
    const bool empty = stack_.back().empty;
    stack_.pop_back();
    if (style_ == Style::Pretty && !empty) newline_indent();
    out_.push_back('}');
}

void Writer::value(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Null:
            null();
            break;
        case Value::Kind::Bool:
            boolean(*v.if_bool());
            break;
        case Value::Kind::Number:
            number(*v.if_number());
            break;
        case Value::Kind::String:
            string(*v.if_string());
            break;
        case Value::Kind::Array:
            begin_array();
            // Recurses once per nesting level, so call depth follows the depth of the tree.
            for (const Value& e : *v.if_array()) value(e);
            end_array();
            break;
        case Value::Kind::Object:
            begin_object();
            for (const Member& m : *v.if_object()) {
                key(m.key);
                value(m.value);
            }
            end_object();
            break;
    }
}

std::string write(const Value& value, Style style) {
    Writer w(style);
    w.value(value);
    return w.take();
}

void append_quoted(std::string& out, std::string_view s) {
    static constexpr char hex[] = "0123456789abcdef";
    out.push_back('"');
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    std::size_t run = 0;  // start of the bytes not yet copied
    // Bytes that need no change are not copied one by one: they pile up from run to i and are
    // appended together when an escape or the end comes.
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c >= 0x20 && c != '"' && c != '\\' && c < 0x80) {
            ++i;
            continue;
        }
        std::size_t step = 1;
        if (c >= 0x80) {
            // A valid sequence is skipped whole and stays in the pending run. An invalid one is
            // replaced as a unit of d.length bytes.
            const auto d = platform::text::decode_utf8(s.substr(i));
            if (d.valid) {
                i += d.length;
                continue;
            }
            step = d.length;
        }
        // The pending run has to go out before the escape to keep the order of the text.
        out.append(s.data() + run, i - run);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out.push_back(hex[c >> 4]);
                    out.push_back(hex[c & 0xf]);
                } else {
                    out += platform::text::replacement_utf8;  // not UTF-8
                }
        }
        i += step;
        run = i;
    }
    out.append(s.data() + run, n - run);
    out.push_back('"');
}

std::string format_float(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    // Zero is settled here because -0.0 compares equal to 0; only signbit tells them apart.
    if (v == 0) return std::signbit(v) ? "-0.0" : "0.0";

    // Shortest round-trip digits and exponent from the scientific form
    // "d.ddde±x", then laid out in the plain form for moderate exponents.
    std::array<char, 64> buf{};
    // Without a precision argument to_chars gives the fewest digits that read back to the same
    // double, which fit easily in the buffer.
    auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::scientific);
    std::string_view sci(buf.data(), static_cast<std::size_t>(res.ptr - buf.data()));
    std::string out;
    if (sci.front() == '-') {
        out.push_back('-');
        sci.remove_prefix(1);
    }
    const std::size_t e_pos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e_pos))
        if (c != '.') digits.push_back(c);
    int exp10 = 0;
    // from_chars accepts a minus but no plus sign, so a plus is stepped over.
    std::from_chars(sci.data() + e_pos + (sci[e_pos + 1] == '+' ? 2 : 1), sci.data() + sci.size(),
                    exp10);

    const int length = static_cast<int>(digits.size());
    // For 123456.789 the digits are 123456789 and exp10 is 5, so length is 9, k is -3 and kk, the
    // count of digits before the point, is 6.
    const int k = exp10 - (length - 1);  // value = digits * 10^k
    const int kk = length + k;           // 10^(kk-1) <= value < 10^kk
    // Whole numbers: 1e15 has k 15 and kk 16 and is padded with zeros, while 1e16 has kk 17 and
    // falls through to the exponent form. The added .0 keeps the text from reading back as an
    // integer.
    if (k >= 0 && kk <= 16) {
        out += digits;
        out.append(static_cast<std::size_t>(k), '0');
        out += ".0";
    } else if (kk > 0 && kk <= 16) {
        // With kk 6, 123456789 splits into 123456 and 789.
        out.append(digits, 0, static_cast<std::size_t>(kk));
        out.push_back('.');
        out.append(digits, static_cast<std::size_t>(kk));
    } else if (kk > -5 && kk <= 0) {
        out += "0.";
        // For 0.0001 kk is -3, which puts three zeros between the point and the digit 1.
        out.append(static_cast<std::size_t>(-kk), '0');
        out += digits;
    } else if (length == 1) {
        out += digits;
        out += fmt::format("e{}", kk - 1);
    } else {
        // For 1.5e16 the digits are 15 and kk is 17, so the exponent written is 16.
        out.push_back(digits[0]);
        out.push_back('.');
        out.append(digits, 1);
        out += fmt::format("e{}", kk - 1);
    }
    return out;
}

}  // namespace platform::json
