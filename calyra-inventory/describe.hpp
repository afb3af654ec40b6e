#pragma once
// Readable descriptions for logs. A record is its name and its fields as
// "name: value" pairs: Food { nutrition: 4, saturation: 2.4, can_always_eat:
// false }; a case with one value is Name(value); lists are [a, b] and sets
// {a, b}. The alternate form puts one field or element on a line, indented
// by four blanks and followed by a comma.

#include "calyra-core/describe.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace calyra_inventory {

// The component records' way into the one description layer: pieces go to
// a calyra_core::Formatter, and the first refusal of its sink ends the whole
// description (every later piece, at any depth, is dropped), so a bounded
// sink cuts it while it is written.
class Describer {
public:
    Describer(calyra_core::Formatter& f, calyra_core::SinkResult& result)
        : f_(f), result_(result) {}

    bool alternate() const { return f_.alternate(); }
    void put(std::string_view text) {
        if (result_) result_ = f_.write(text);
    }
    template <class... A>
    void putf(fmt::format_string<A...> f, A&&... args) {
        if (!result_) return;
        fmt::memory_buffer buf;
        fmt::format_to(std::back_inserter(buf), f, std::forward<A>(args)...);
        result_ = f_.write(std::string_view(buf.data(), buf.size()));
    }
    // A string between double quotes with its special characters escaped.
    void quoted(std::string_view text) {
        if (result_) result_ = calyra_core::describe_text(f_, text);
    }
    // A value with a description of the shared layer (calyra_core::Describe).
    template <class T>
    void value(const T& v) {
        if (result_) result_ = calyra_core::describe_value(f_, v);
    }

    bool ok() const { return result_.has_value(); }
    calyra_core::Formatter& formatter() { return f_; }
    // Takes the result of a part written straight into the formatter.
    void merge(const calyra_core::SinkResult& r) {
        if (result_ && !r) result_ = r;
    }
    // Writes a part into another formatter (a builder's nested one) with the
    // same shared result, and gives that result.
    template <class F>
    calyra_core::SinkResult nested_in(calyra_core::Formatter& inner, F& write) {
        Describer d(inner, result_);
        write(d);
        return result_;
    }

private:
    calyra_core::Formatter& f_;
    calyra_core::SinkResult& result_;
};

// The layouts of calyra-core's builders, for parts written through a
// Describer: Name { a: x, b: y } (the bare name when nothing is added),
// sequences between brackets, and Name(value). Nothing is written once the
// sink has refused.
class RecordDescriber {
public:
    RecordDescriber(Describer& d, std::string_view name) : d_(d) {
        if (d_.ok()) builder_.emplace(d_.formatter(), name);
    }

    template <class F>
    RecordDescriber& field(std::string_view name, F&& write_value) {
        if (builder_)
            builder_->field_with(name, [&](calyra_core::Formatter& inner) {
                return d_.nested_in(inner, write_value);
            });
        return *this;
    }
    void finish() {
        if (builder_) d_.merge(builder_->finish());
    }

private:
    Describer& d_;
    std::optional<calyra_core::RecordBuilder> builder_;
};

// A sequence between open and close brackets ("[" "]" or "{" "}").
class SeqDescriber {
public:
    SeqDescriber(Describer& d, std::string_view open, std::string_view close) : d_(d) {
        if (d_.ok()) builder_.emplace(d_.formatter(), open, close);
    }

    template <class F>
    SeqDescriber& element(F&& write_value) {
        if (builder_)
            builder_->item_with(
                [&](calyra_core::Formatter& inner) { return d_.nested_in(inner, write_value); });
        return *this;
    }
    void finish() {
        if (builder_) d_.merge(builder_->finish());
    }

private:
    Describer& d_;
    std::optional<calyra_core::ItemsBuilder> builder_;
};

// Name(value).
template <class F>
void describe_tuple(Describer& d, std::string_view name, F&& write_value) {
    if (!d.ok()) return;
    d.merge(calyra_core::TupleBuilder(d.formatter(), name)
                .field_with(
                    [&](calyra_core::Formatter& inner) { return d.nested_in(inner, write_value); })
                .finish());
}

template <class T, class F>
void describe_list(Describer& d, const T& elements, F&& describe_element) {
    SeqDescriber seq(d, "[", "]");
    for (const auto& e : elements) seq.element([&](Describer& ed) { describe_element(ed, e); });
    seq.finish();
}

// Floats as every description shows them (calyra-core's convention): a
// fractional part ("1.0") and an exponent only when very large or small.
std::string float_text(float v);
std::string float_text(double v);

// Runs a description into a formatter; the sink's refusal is the result.
template <class F>
calyra_core::SinkResult describe_into(calyra_core::Formatter& f, F&& write) {
    calyra_core::SinkResult result;
    Describer d(f, result);
    write(d);
    return result;
}

// A value's description with the one-line or multi-line form.
template <class F>
std::string describe_to_string(F&& write, bool alternate = false) {
    std::string out;
    calyra_core::StringSink sink(out);
    calyra_core::Formatter f(sink, alternate);
    platform::must(describe_into(f, std::forward<F>(write)));
    return out;
}

}  // namespace calyra_inventory
