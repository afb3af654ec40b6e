#pragma once
// Readable descriptions for logs. A record is its name and its fields as
// "name: value" pairs: Food { nutrition: 4, saturation: 2.4, can_always_eat:
// false }; a case with one value is Name(value); lists are [a, b] and sets
// {a, b}. The alternate form puts one field or element on a line, indented
// by four blanks and followed by a comma.

#include <fmt/format.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace calyra_inventory {

class Describer {
public:
    explicit Describer(std::string& out, bool alternate = false)
        : out_(out), alternate_(alternate) {}

    bool alternate() const { return alternate_; }
    void put(std::string_view text) { out_.append(text); }
    template <class... A>
    void putf(fmt::format_string<A...> f, A&&... args) {
        fmt::format_to(std::back_inserter(out_), f, std::forward<A>(args)...);
    }

    // Writes one nested part, indented in the alternate form.
    template <class F>
    void nested(F&& write) {
        if (!alternate_) return write(*this);
        std::string inner;
        Describer d(inner, true);
        write(d);
        for (char ch : inner) {
            out_.push_back(ch);
            if (ch == '\n') out_.append("    ");
        }
    }

private:
    std::string& out_;
    bool alternate_;
};

// Name { a: x, b: y }, or the bare name when nothing is added.
class RecordDescriber {
public:
    RecordDescriber(Describer& d, std::string_view name) : d_(d) { d_.put(name); }

    template <class F>
    RecordDescriber& field(std::string_view name, F&& write_value) {
        if (d_.alternate()) {
            d_.put(any_ ? "    " : " {\n    ");
        } else {
            d_.put(any_ ? ", " : " { ");
        }
        any_ = true;
        d_.put(name);
        d_.put(": ");
        d_.nested(write_value);
        if (d_.alternate()) d_.put(",\n");
        return *this;
    }
    void finish() {
        if (any_) d_.put(d_.alternate() ? "}" : " }");
    }

private:
    Describer& d_;
    bool any_ = false;
};

// A sequence between open and close brackets ("[" "]" or "{" "}").
class SeqDescriber {
public:
    SeqDescriber(Describer& d, std::string_view open, std::string_view close)
        : d_(d), close_(close) {
        d_.put(open);
    }

    template <class F>
    SeqDescriber& element(F&& write_value) {
        if (d_.alternate()) {
            d_.put(any_ ? "    " : "\n    ");
        } else if (any_) {
            d_.put(", ");
        }
        any_ = true;
        d_.nested(write_value);
        if (d_.alternate()) d_.put(",\n");
        return *this;
    }
    void finish() { d_.put(close_); }

private:
    Describer& d_;
    std::string_view close_;
    bool any_ = false;
};

// Name(value).
template <class F>
void describe_tuple(Describer& d, std::string_view name, F&& write_value) {
    d.put(name);
    if (d.alternate()) {
        d.put("(\n    ");
        d.nested(write_value);
        d.put(",\n)");
    } else {
        d.put("(");
        write_value(d);
        d.put(")");
    }
}

template <class T, class F>
void describe_list(Describer& d, const T& elements, F&& describe_element) {
    SeqDescriber seq(d, "[", "]");
    for (const auto& e : elements) seq.element([&](Describer& ed) { describe_element(ed, e); });
    seq.finish();
}

// Numbers and strings as every description shows them (calyra-core's
// convention): floats keep a fractional part ("1.0") and use an exponent
// only when very large or small; strings are quoted with escapes.
std::string float_text(float v);
std::string float_text(double v);
// A string between double quotes with its special characters escaped.
std::string quoted_text(std::string_view text);

// A value's description with the one-line or multi-line form.
template <class F>
std::string describe_to_string(F&& write, bool alternate = false) {
    std::string out;
    Describer d(out, alternate);
    write(d);
    return out;
}

}  // namespace calyra_inventory
