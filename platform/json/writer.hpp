#pragma once
// Writing JSON text: compact (no whitespace) or pretty (two-space indent,
// one member or element per line, ": " after keys). Strings are escaped as
// JSON requires (quote, backslash and control characters) and otherwise
// written as UTF-8; a byte sequence that is not UTF-8 is written as U+FFFD so
// the output always reads back. Floats are written in their shortest form
// that reads back to the same double (a Number is always finite).

#include "platform/json/value.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::json {

enum class Style : std::uint8_t { Compact, Pretty };

class Writer {
public:
    explicit Writer(Style style = Style::Compact) : style_(style) {}

    void null();
    void boolean(bool b);
    void number(const Number& n);
    void string(std::string_view s);
    void begin_array();
    void end_array();
    void begin_object();
    void key(std::string_view k);
    void end_object();
    void value(const Value& v);

    const std::string& str() const { return out_; }
    std::string take() { return std::move(out_); }

private:
    void before_value();
    void newline_indent();

    struct Frame {
        bool object;
        bool empty;
    };
    Style style_;
    std::string out_;
    std::vector<Frame> stack_;
    bool after_key_ = false;
};

std::string write(const Value& value, Style style = Style::Compact);

// The shortest text that reads back to the same double, laid out as
// "1.0", "0.001", "1e-7", "1.5e300", "-0.0"; "NaN", "inf" and "-inf" for
// the non-finite values.
std::string format_float(double v);

// Appends the JSON string literal of s (with quotes).
void append_quoted(std::string& out, std::string_view s);

}  // namespace platform::json
