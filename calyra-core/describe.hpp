#pragma once
// Readable descriptions: the one convention every shared value follows when
// it appears in a log line or a diagnostic. A description is written piece by
// piece into a text sink, in the compact form (one line) or the alternate
// form (one field, element or entry a line, nested levels indented by four
// blanks):
//
//   record   BlockPos { x: 1, y: 64, z: -3 }      a type without fields: its name
//   tuple    Int(5), Some(Slim)
//   sequence [1, 2]        map {"a": 1}        pair (m"id", Int(5))
//
// A type takes part by a member `SinkResult describe(Formatter&) const` or by
// a specialisation of `Describe<T>` with `static SinkResult write(Formatter&,
// const T&)`; `describe_value` picks whichever it has. Scalars, optionals,
// sequences and pairs are described here, and records that list their fields
// (calyra-buf/wire.hpp) from that list. This is the one description layer of
// the client: every library below the packets writes its descriptions into
// these sinks, so a bound (BoundedSink) cuts a description while it is
// written. Types with a describe member or a field list format with {fmt}:
// "{}" gives the one-line form, "{:#}" the indented one, and a width, fill,
// alignment or precision reaches the parts that pad (write_padded).

#include "calyra-buf/primitives.hpp"
#include "calyra-buf/wire.hpp"
#include "calyra-core/box.hpp"
#include "registries/identifier.hpp"
#include "registries/registry.hpp"

#include <fmt/format.h>
#include <tl/expected.hpp>

#include <algorithm>
#include <array>
#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace calyra_core {

// The sink refused a piece. It carries nothing: the sink knows why.
struct SinkRefused {
    friend bool operator==(SinkRefused, SinkRefused) = default;
};
using SinkResult = tl::expected<void, SinkRefused>;

// Anything that takes pieces of text, any of which it may refuse.
class TextSink {
public:
    virtual SinkResult write(std::string_view text) = 0;
    SinkResult write_char(char c) { return write(std::string_view(&c, 1)); }

protected:
    ~TextSink() = default;
};

// Appends to a string; never refuses.
class StringSink final : public TextSink {
public:
    explicit StringSink(std::string& out) : out_(out) {}
    SinkResult write(std::string_view text) override {
        out_.append(text);
        return {};
    }

private:
    std::string& out_;
};

// Takes at most `capacity` bytes in all and refuses the piece that would go
// beyond them (nothing of that piece is taken), so a log line stays bounded
// however large the value.
class BoundedSink final : public TextSink {
public:
    BoundedSink(std::string& out, std::size_t capacity) : out_(out), left_(capacity) {}
    SinkResult write(std::string_view text) override {
        if (text.size() > left_) return tl::unexpected(SinkRefused{});
        left_ -= text.size();
        out_.append(text);
        return {};
    }

private:
    std::string& out_;
    std::size_t left_;
};

// Puts four blanks before the first character of every line it passes on.
class Indenter final : public TextSink {
public:
    explicit Indenter(TextSink& outer) : outer_(outer) {}
    SinkResult write(std::string_view text) override;

private:
    TextSink& outer_;
    bool at_line_start_ = true;
};

enum class Align : std::uint8_t { Unset, Left, Right, Center };

// What the caller of a description asked for: the alternate (indented) form,
// and the width, fill, alignment and precision that padded parts follow.
struct FormatOptions {
    bool alternate = false;
    std::optional<std::size_t> width;
    // One code point, UTF-8 encoded.
    char fill[4] = {' ', 0, 0, 0};
    std::uint8_t fill_size = 1;
    Align align = Align::Unset;
    std::optional<std::size_t> precision;

    std::string_view fill_text() const { return {fill, fill_size}; }
};

// Where a description goes, and in which form.
class Formatter {
public:
    explicit Formatter(TextSink& sink, bool alternate = false) : sink_(&sink) {
        options_.alternate = alternate;
    }
    Formatter(TextSink& sink, const FormatOptions& options) : sink_(&sink), options_(options) {}
    bool alternate() const { return options_.alternate; }
    const FormatOptions& options() const { return options_; }
    TextSink& sink() { return *sink_; }
    SinkResult write(std::string_view text) { return sink_->write(text); }

private:
    TextSink* sink_;
    FormatOptions options_;
};

// Writes plain text as a formatter pads a string: cut to `precision` code
// points, then padded with the fill to `width` code points, left-aligned
// unless the options say otherwise.
SinkResult write_padded(Formatter& f, std::string_view text);

template <class T>
struct Describe;

template <class T>
concept HasDescribeMember = requires(const T& v, Formatter& f) {
    { v.describe(f) } -> std::same_as<SinkResult>;
};

// A free `SinkResult describe(Formatter&, const T&)` beside the type, found
// by argument-dependent lookup: the way for types whose description is
// written by hand in a source file of their own library.
template <class T>
concept HasDescribeFunction = requires(Formatter& f, const T& v) {
    { describe(f, v) } -> std::same_as<SinkResult>;
};

// An enumeration described by the name of its value: a constexpr
// `std::span<const std::string_view> describe_names(E)` beside it lists the
// names in value order (CALYRA_DESCRIBE_NAMES). A value past the list
// prints its number.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { describe_names(e) } -> std::convertible_to<std::span<const std::string_view>>;
};

// Names an enumeration's values for its description, beside the enum in its
// own namespace: CALYRA_DESCRIBE_NAMES(Hand, "MainHand", "OffHand").
#define CALYRA_DESCRIBE_NAMES(E, ...)                                       \
    inline constexpr std::string_view E##_describe_names[] = {__VA_ARGS__}; \
    constexpr std::span<const std::string_view> describe_names(E) {         \
        return E##_describe_names;                                          \
    }

template <class T>
concept Describable = HasDescribeMember<T> || HasDescribeFunction<T> ||
    requires(Formatter& f, const T& v) {
    { Describe<T>::write(f, v) } -> std::same_as<SinkResult>;
};

template <class T>
SinkResult describe_value(Formatter& f, const T& value) {
    if constexpr (HasDescribeMember<T>)
        return value.describe(f);
    else if constexpr (HasDescribeFunction<T>)
        return describe(f, value);
    else
        return Describe<T>::write(f, value);
}

namespace detail {
// A borrowed callable that writes one item or one field's value. The
// builders take it rather than the callable's own type, so that their bodies
// are compiled once (describe.cpp) instead of once for every field of every
// described record.
class ItemWriter {
public:
    template <class Fn>
    explicit ItemWriter(Fn& fn) noexcept
        : object_(const_cast<void*>(static_cast<const void*>(std::addressof(fn)))),
          call_([](void* object, Formatter& f) -> SinkResult {
              return (*static_cast<Fn*>(object))(f);
          }) {}
    SinkResult operator()(Formatter& f) const { return call_(object_, f); }

private:
    void* object_;
    SinkResult (*call_)(void* object, Formatter& f);
};

// Writes one nested item: in the alternate form through an indenter and
// followed by ",\n"; in the compact form preceded by `separator` unless it is
// the first.
SinkResult nested_item(Formatter& f, bool first, std::string_view separator, ItemWriter write_item);
}  // namespace detail

// Rule 1: Name { a: 1, b: 2 }; no fields gives the name alone.
class RecordBuilder {
public:
    RecordBuilder(Formatter& f, std::string_view name) : f_(f), result_(f.write(name)) {}

    template <class Fn>
    RecordBuilder& field_with(std::string_view name, Fn&& write_value) {
        return write_field(name, detail::ItemWriter(write_value));
    }
    template <class T>
    RecordBuilder& field(std::string_view name, const T& value) {
        return field_with(name, [&](Formatter& inner) { return describe_value(inner, value); });
    }
    SinkResult finish() {
        if (!result_ || !has_fields_) return result_;
        return f_.write(f_.alternate() ? "}" : " }");
    }

private:
    RecordBuilder& write_field(std::string_view name, detail::ItemWriter write_value);

    Formatter& f_;
    SinkResult result_;
    bool has_fields_ = false;
};

// Brackets around items separated by ", " (compact) or one a line (alternate):
// tuples Name(a, b), sequences [a, b], maps {k: v}, pairs (a, b). An empty
// sequence or map keeps both brackets on one line; a tuple without fields
// is its name alone.
class ItemsBuilder {
public:
    ItemsBuilder(Formatter& f, std::string_view open, std::string_view close,
                 bool bare_when_empty = false)
        : f_(f), open_(open), close_(close), bare_when_empty_(bare_when_empty) {}

    template <class Fn>
    ItemsBuilder& item_with(Fn&& write_item) {
        return write_next(detail::ItemWriter(write_item));
    }
    template <class T>
    ItemsBuilder& item(const T& value) {
        return item_with([&](Formatter& inner) { return describe_value(inner, value); });
    }
    template <class K, class V>
    ItemsBuilder& entry(const K& key, const V& value) {
        return item_with([&](Formatter& inner) -> SinkResult {
            if (auto r = describe_value(inner, key); !r) return r;
            if (auto r = inner.write(": "); !r) return r;
            return describe_value(inner, value);
        });
    }
    SinkResult finish() {
        if (!result_) return result_;
        if (!has_items_) {
            if (bare_when_empty_) return {};
            if (auto r = f_.write(open_); !r) return r;
        }
        return f_.write(close_);
    }

private:
    ItemsBuilder& write_next(detail::ItemWriter write_item);

    Formatter& f_;
    std::string_view open_;
    std::string_view close_;
    bool bare_when_empty_;
    SinkResult result_;
    bool has_items_ = false;
};

// Rule 2: Name(a, b). Write the name first, then the items.
class TupleBuilder {
public:
    TupleBuilder(Formatter& f, std::string_view name)
        : f_(f), name_result_(f.write(name)), items_(f, "(", ")", true) {}
    template <class T>
    TupleBuilder& field(const T& value) {
        if (name_result_) items_.item(value);
        return *this;
    }
    template <class Fn>
    TupleBuilder& field_with(Fn&& write_value) {
        if (name_result_) items_.item_with(std::forward<Fn>(write_value));
        return *this;
    }
    SinkResult finish() { return name_result_ ? items_.finish() : name_result_; }

private:
    Formatter& f_;
    SinkResult name_result_;
    ItemsBuilder items_;
};

inline SinkResult describe_unit(Formatter& f, std::string_view name) {
    return f.write(name);
}

template <class T>
SinkResult describe_tuple1(Formatter& f, std::string_view name, const T& value) {
    return TupleBuilder(f, name).field(value).finish();
}

template <class Range>
SinkResult describe_sequence(Formatter& f, const Range& range) {
    ItemsBuilder b(f, "[", "]");
    for (const auto& element : range) b.item(element);
    return b.finish();
}

// The digits of the shortest decimal that reads back to the same value, and
// the exponent e with value = 0.d1d2...dk * 10^e. For finite non-zero values.
struct ShortestDecimal {
    std::string digits;
    int exponent = 0;
};
ShortestDecimal shortest_decimal(float v);
ShortestDecimal shortest_decimal(double v);

// Floats as text. Describe (rule 9 of the descriptions): "1.0", "0.25",
// "100.0", "1e16", "1.5e-5", "-0.0". Display (translation arguments): never an
// exponent and no point without a fraction: "1", "0.001", "150", "-0". Both
// give "NaN", "inf" and "-inf", and the shortest digits that read back at the
// value's own precision.
enum class FloatLayout : std::uint8_t { Describe, Display };
std::string float_text(float v, FloatLayout layout);
std::string float_text(double v, FloatLayout layout);

// A text string: quoted, with \\ \" \0 \t \r \n and \u{..} escapes.
SinkResult describe_text(Formatter& f, std::string_view text);
// A text shown without quotes (an identifier): as itself, but for the
// characters that are not printable, which take the escapes of a text string
// (\0 \t \r \n and \u{..}), so a hostile name cannot break a log line.
SinkResult describe_bare_text(Formatter& f, std::string_view text);

// The single-field registry references (CatVariant { id: 7 }).
SinkResult describe_registry_reference(Formatter& f, std::string_view name, std::uint32_t id);

namespace detail {
// Decimal text of a whole number, compiled once for every integer width.
SinkResult describe_signed(Formatter& f, long long v);
SinkResult describe_unsigned(Formatter& f, unsigned long long v);
template <class T>
concept CharacterType = std::same_as<T, char> || std::same_as<T, wchar_t> ||
    std::same_as<T, char8_t> || std::same_as<T, char16_t> || std::same_as<T, char32_t>;
}  // namespace detail

template <std::integral T>
struct Describe<T> {
    static SinkResult write(Formatter& f, T v) {
        if constexpr (std::same_as<T, bool>) {
            return f.write(v ? "true" : "false");
        } else if constexpr (!detail::CharacterType<T> && std::is_signed_v<T>) {
            return detail::describe_signed(f, v);
        } else if constexpr (!detail::CharacterType<T>) {
            return detail::describe_unsigned(f, v);
        } else {
            char buf[24];
            const auto n = fmt::format_to_n(buf, sizeof buf, "{}", v).size;
            return f.write(std::string_view(buf, n));
        }
    }
};
template <std::floating_point T>
struct Describe<T> {
    static SinkResult write(Formatter& f, T v) {
        return f.write(float_text(v, FloatLayout::Describe));
    }
};
template <>
struct Describe<std::string> {
    static SinkResult write(Formatter& f, const std::string& v) { return describe_text(f, v); }
};
template <>
struct Describe<std::string_view> {
    static SinkResult write(Formatter& f, std::string_view v) { return describe_text(f, v); }
};
template <>
struct Describe<calyra_buf::Uuid> {
    static SinkResult write(Formatter& f, const calyra_buf::Uuid& v) {
        return f.write(v.to_string());
    }
};
template <>
struct Describe<registries::Identifier> {
    static SinkResult write(Formatter& f, const registries::Identifier& id) {
        if (!id.has_namespace()) {
            if (auto r = f.write(registries::default_namespace); !r) return r;
            if (auto r = f.write(":"); !r) return r;
        }
        return describe_bare_text(f, id.text());
    }
};
// Registry kinds are described by their value name, unquoted.
template <registries::Registry T>
struct Describe<T> {
    static SinkResult write(Formatter& f, T v) {
        return f.write(registries::registry_value_name(v));
    }
};
template <NamedEnum E>
struct Describe<E> {
    static SinkResult write(Formatter& f, E v) {
        const std::span<const std::string_view> names = describe_names(v);
        const auto n = static_cast<std::underlying_type_t<E>>(v);
        if (n >= 0 && static_cast<std::size_t>(n) < names.size())
            return f.write(names[static_cast<std::size_t>(n)]);
        return Describe<std::underlying_type_t<E>>::write(f, n);
    }
};
template <class T>
struct Describe<std::optional<T>> {
    static SinkResult write(Formatter& f, const std::optional<T>& v) {
        if (!v) return f.write("None");
        return describe_tuple1(f, "Some", *v);
    }
};
template <class T>
struct Describe<std::vector<T>> {
    static SinkResult write(Formatter& f, const std::vector<T>& v) {
        return describe_sequence(f, v);
    }
};
template <class T, std::size_t N>
struct Describe<std::array<T, N>> {
    static SinkResult write(Formatter& f, const std::array<T, N>& v) {
        return describe_sequence(f, v);
    }
};
template <class T>
struct Describe<Box<T>> {
    static SinkResult write(Formatter& f, const Box<T>& v) { return describe_value(f, *v); }
};
template <class A, class B>
struct Describe<std::pair<A, B>> {
    static SinkResult write(Formatter& f, const std::pair<A, B>& v) {
        return ItemsBuilder(f, "(", ")").item(v.first).item(v.second).finish();
    }
};
// A value held in an allocation of its own is described as the value.
template <class T>
struct Describe<std::unique_ptr<T>> {
    static SinkResult write(Formatter& f, const std::unique_ptr<T>& v) {
        return describe_value(f, *v);
    }
};
template <class T>
struct Describe<std::shared_ptr<T>> {
    static SinkResult write(Formatter& f, const std::shared_ptr<T>& v) {
        return describe_value(f, *v);
    }
};

// A field's value through its form's describe ability where the form has
// one, else as the value's own description.
template <class F, class V>
SinkResult describe_field_value(Formatter& f, const V& v) {
    if constexpr (requires {
                      { F::describe(f, v) } -> std::same_as<SinkResult>;
                  })
        return F::describe(f, v);
    else
        return describe_value(f, v);
}

template <class T>
concept DescribedRecord = calyra_buf::HasFields<T> && requires {
    { T::record_name } -> std::convertible_to<std::string_view>;
};

// A record described from its field list under the given name.
template <calyra_buf::HasFields T>
SinkResult describe_fields_as(Formatter& f, std::string_view name, const T& record) {
    RecordBuilder b(f, name);
    calyra_buf::for_each_field(
        record, [&]<class F>(F, std::string_view field, const auto& value, const auto&...) {
            b.field_with(field,
                         [&](Formatter& inner) { return describe_field_value<F>(inner, value); });
        });
    return b.finish();
}

// A record that lists its fields is described from that list:
// Name { field: value, ... }.
template <DescribedRecord T>
requires(!HasDescribeMember<T>) struct Describe<T> {
    static SinkResult write(Formatter& f, const T& record) {
        return describe_fields_as(f, T::record_name, record);
    }
};

// The whole description as a string.
template <class T>
std::string description(const T& value, bool alternate = false) {
    std::string out;
    StringSink sink(out);
    Formatter f(sink, alternate);
    platform::must(describe_value(f, value));
    return out;
}

// At most `max_bytes` of the description, for log lines of outside data: the
// description stops at the first piece that does not fit and "…" marks the cut.
template <class T>
std::string bounded_description(const T& value, std::size_t max_bytes = 1024,
                                bool alternate = false) {
    std::string out;
    BoundedSink sink(out, max_bytes);
    Formatter f(sink, alternate);
    if (!describe_value(f, value)) out += "…";
    return out;
}

}  // namespace calyra_core

#include "calyra-core/position.hpp"

namespace calyra_core {

template <>
struct Describe<BlockPos> {
    // Defined in describe.cpp, like the GlobalPos one.
    static SinkResult write(Formatter& f, const BlockPos& p);
};
template <>
struct Describe<GlobalPos> {
    static SinkResult write(Formatter& f, const GlobalPos& p);
};

}  // namespace calyra_core

namespace calyra_core {

// The replacement field of a description: "[[fill]align]['#'][width]['.'precision]".
struct DescriptionSpec {
    FormatOptions options;
    constexpr auto parse(fmt::format_parse_context& ctx) {
        auto it = ctx.begin();
        const auto end = ctx.end();
        auto align_of = [](char c) {
            return c == '<'   ? Align::Left
                   : c == '>' ? Align::Right
                   : c == '^' ? Align::Center
                              : Align::Unset;
        };
        if (it != end && *it != '}') {
            // A fill is one code point followed by an alignment.
            auto lead = static_cast<unsigned char>(*it);
            std::size_t cp = lead < 0x80         ? 1
                             : lead >> 5 == 0x6  ? 2
                             : lead >> 4 == 0xE  ? 3
                             : lead >> 3 == 0x1E ? 4
                                                 : 1;
            if (static_cast<std::size_t>(end - it) > cp && align_of(it[cp]) != Align::Unset) {
                for (std::size_t i = 0; i < cp; ++i) options.fill[i] = it[i];
                options.fill_size = static_cast<std::uint8_t>(cp);
                it += cp;
                options.align = align_of(*it++);
            } else if (align_of(*it) != Align::Unset) {
                options.align = align_of(*it++);
            }
        }
        if (it != end && *it == '#') {
            options.alternate = true;
            ++it;
        }
        auto number = [&](std::optional<std::size_t>& out) {
            if (it == end || *it < '0' || *it > '9') return;
            std::size_t n = 0;
            while (it != end && *it >= '0' && *it <= '9') {
                n = n * 10 + static_cast<std::size_t>(*it - '0');
                if (n > 0xFFFF) throw fmt::format_error("width or precision too large");
                ++it;
            }
            out = n;
        };
        number(options.width);
        if (it != end && *it == '.') {
            ++it;
            number(options.precision);
            if (!options.precision) throw fmt::format_error("missing precision");
        }
        if (it != end && *it != '}') throw fmt::format_error("invalid format spec");
        return it;
    }
};

// A text sink over a {fmt} output; it never refuses.
class FormatContextSink final : public TextSink {
public:
    explicit FormatContextSink(fmt::format_context::iterator out) : out_(out) {}
    SinkResult write(std::string_view text) override {
        out_ = std::copy(text.begin(), text.end(), out_);
        return {};
    }
    fmt::format_context::iterator out() const { return out_; }

private:
    fmt::format_context::iterator out_;
};

// Writes a description straight into a {fmt} output.
template <class Fn>
fmt::format_context::iterator format_description(fmt::format_context& ctx,
                                                 const FormatOptions& options, Fn&& describe) {
    FormatContextSink sink(ctx.out());
    Formatter f(sink, options);
    platform::must(describe(f));
    return sink.out();
}

template <class T>
concept FormattedByDescription =
    HasDescribeMember<T> || HasDescribeFunction<T> || DescribedRecord<T> || NamedEnum<T>;

}  // namespace calyra_core

template <calyra_core::FormattedByDescription T>
struct fmt::formatter<T> : calyra_core::DescriptionSpec {
    fmt::format_context::iterator format(const T& value, fmt::format_context& ctx) const {
        return calyra_core::format_description(ctx, options, [&](calyra_core::Formatter& f) {
            return calyra_core::describe_value(f, value);
        });
    }
};
