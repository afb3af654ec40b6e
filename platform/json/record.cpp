#include "platform/json/record.hpp"

#include <fmt/format.h>

namespace platform::json {

tl::expected<void, Error> Codec<bool>::read(Reader& reader, bool& out) {
    const Reader::Next next = TRY(reader.peek());
    if (next != Reader::Next::Bool) return tl::unexpected(reader.invalid_type("a boolean"));
    out = TRY(reader.read_bool());
    return {};
}

void Codec<bool>::write(Writer& writer, bool value) {
    writer.boolean(value);
}

tl::expected<void, Error> Codec<std::string>::read(Reader& reader, std::string& out) {
    const Reader::Next next = TRY(reader.peek());
    if (next != Reader::Next::String) return tl::unexpected(reader.invalid_type("a string"));
    out = TRY(reader.read_string());
    return {};
}

void Codec<std::string>::write(Writer& writer, const std::string& value) {
    writer.string(value);
}

tl::expected<void, Error> Codec<Value>::read(Reader& reader, Value& out) {
    out = TRY(reader.read_value());
    return {};
}

void Codec<Value>::write(Writer& writer, const Value& value) {
    writer.value(value);
}

namespace detail {

namespace {

std::string struct_expectation(std::string_view json_name) {
    return fmt::format("struct {}", json_name);
}

tl::expected<std::size_t, Error> find_variant(Reader& reader, std::string_view text,
                                              const std::vector<std::string_view>& names) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == text) return i;
    return tl::unexpected(reader.fix(Error::unknown_variant(text, names)));
}

// A number without a fraction or exponent, either signed or unsigned.
tl::expected<Number, Error> read_whole_number(Reader& reader, std::string_view name) {
    const Reader::Next next = TRY(reader.peek());
    if (next != Reader::Next::Number) return tl::unexpected(reader.invalid_type(name));
    const Number n = TRY(reader.read_number());
    if (n.kind() == Number::Kind::Float)
        return tl::unexpected(
            reader.fix(Error::invalid_type(Unexpected::of_float(n.float_value()), name)));
    return n;
}

}  // namespace

tl::expected<void, Error> read_whole(std::string_view text, const ReadOptions& options, void* out,
                                     ReadMember read) {
    Reader reader(text, options);
    TRY(read(reader, out));
    return reader.finish();
}

tl::expected<std::string, Error> write_whole(const void* value, WriteMember write, Style style) {
    Writer writer(style);
    TRY(write(writer, value));
    return writer.take();
}

void ObjectFieldReader::field(std::string_view name, void* member, ReadMember read) {
    const std::size_t i = index++;
    if (matched || name != key) return;
    matched = true;
    if (seen[i]) {
        error = reader.fix(Error::duplicate_field(name));
        return;
    }
    seen[i] = true;
    if (auto r = read(reader, member); !r) error = std::move(r).error();
}

void MissingFieldCheck::field(std::string_view name, bool required) {
    const std::size_t i = index++;
    if (!missing && !seen[i] && required) missing = name;
}

void ArrayFieldReader::field(void* member, ReadMember read, bool required) {
    if (error || short_of_required) return;
    if (!ended) {
        auto more = reader.next_element();
        if (!more) {
            error = std::move(more).error();
            return;
        }
        ended = !*more;
    }
    if (ended) {
        if (required) short_of_required = true;
        return;
    }
    if (auto r = read(reader, member); !r) {
        error = std::move(r).error();
        return;
    }
    ++present;
}

void FieldWriter::field(std::string_view name, const void* member, WriteMember write) {
    if (error) return;
    writer.key(name);
    if (auto r = write(writer, member); !r) error = std::move(r).error();
}

tl::expected<void, Error> read_sequence(Reader& reader, void* container, ReadElement element) {
    const Reader::Next next = TRY(reader.peek());
    if (next != Reader::Next::Array) return tl::unexpected(reader.invalid_type("a sequence"));
    TRY(reader.begin_array());
    while (TRY(reader.next_element())) TRY(element(reader, container));
    return reader.end_array();
}

tl::expected<void, Error> read_fixed_array(Reader& reader, void* first, std::size_t length,
                                           std::size_t stride, ReadMember element) {
    const auto expectation = [length] { return fmt::format("an array of length {}", length); };
    const Reader::Next next = TRY(reader.peek());
    if (next != Reader::Next::Array) return tl::unexpected(reader.invalid_type(expectation()));
    TRY(reader.begin_array());
    auto* at = static_cast<unsigned char*>(first);
    for (std::size_t i = 0; i < length; ++i) {
        if (!TRY(reader.next_element())) {
            TRY(reader.end_array());
            return tl::unexpected(reader.fix(Error::invalid_length(i, expectation())));
        }
        TRY(element(reader, at + i * stride));
    }
    return reader.end_array();
}

tl::expected<void, Error> read_string_map(Reader& reader, void* container, ReadEntry entry) {
    const Reader::Next next = TRY(reader.peek());
    if (next != Reader::Next::Object) return tl::unexpected(reader.invalid_type("a map"));
    TRY(reader.begin_object());
    while (const auto key = TRY(reader.next_key()))
        TRY(entry(reader, std::string(*key), container));
    return reader.end_object();
}

tl::expected<void, Error> write_sequence(Writer& writer, const void* first, std::size_t count,
                                         std::size_t stride, WriteElement element) {
    writer.begin_array();
    const auto* at = static_cast<const unsigned char*>(first);
    for (std::size_t i = 0; i < count; ++i) TRY(element(writer, at + i * stride));
    writer.end_array();
    return {};
}

tl::expected<void, Error> read_record_object(Reader& reader, void* out, VisitKey visit_key,
                                             VisitMissing visit_missing, NameList deny_unknown) {
    TRY(reader.begin_object());
    Seen seen;
    while (const auto key = TRY(reader.next_key())) {
        ObjectFieldReader fr{reader, *key, seen};
        visit_key(out, fr);
        if (fr.error) return tl::unexpected(std::move(*fr.error));
        if (fr.matched) continue;
        if (deny_unknown)
            return tl::unexpected(reader.fix(Error::unknown_field(*key, deny_unknown())));
        TRY(reader.skip_value());
    }
    TRY(reader.end_object());
    MissingFieldCheck check{seen};
    visit_missing(out, check);
    if (check.missing) return tl::unexpected(reader.fix(Error::missing_field(*check.missing)));
    return {};
}

Error record_type_error(Reader& reader, std::string_view json_name) {
    return reader.invalid_type(struct_expectation(json_name));
}

Error record_length_error(Reader& reader, std::string_view json_name, std::size_t present,
                          std::size_t fields) {
    return reader.fix(Error::invalid_length(
        present, fmt::format("{} with {} element{}", struct_expectation(json_name), fields,
                             fields == 1 ? "" : "s")));
}

tl::expected<std::size_t, Error> read_variant(Reader& reader,
                                              const std::vector<std::string_view>& names) {
    const auto c = reader.peek_byte();
    if (c && *c == '"') {
        const std::string_view text = TRY(reader.read_string());
        return find_variant(reader, text, names);
    }
    if (c && *c == '{') {
        TRY(reader.begin_object());
        const auto key = TRY(reader.next_key());
        if (!key) return tl::unexpected(reader.peek_error("expected value"));
        const std::size_t index = TRY(find_variant(reader, *key, names));
        const Reader::Next next = TRY(reader.peek());
        if (next != Reader::Next::Null) return tl::unexpected(reader.invalid_type("unit"));
        TRY(reader.read_null());
        const auto close = reader.peek_byte();
        if (!close) return tl::unexpected(reader.error_here("EOF while parsing an object"));
        if (*close != '}') return tl::unexpected(reader.error_here("expected value"));
        TRY(reader.end_object());
        return index;
    }
    if (!c) return tl::unexpected(reader.peek_error("EOF while parsing a value"));
    return tl::unexpected(reader.peek_error("expected value"));
}

Error unnamed_variant(std::int64_t value, const std::vector<std::string_view>& names) {
    return Error::invalid_value(Unexpected::of_signed(value), one_of(names));
}

tl::expected<std::int64_t, Error> read_signed(Reader& reader, std::int64_t min, std::int64_t max,
                                              std::string_view name) {
    const Number n = TRY(read_whole_number(reader, name));
    if (n.kind() == Number::Kind::Unsigned) {
        if (n.unsigned_value() > static_cast<std::uint64_t>(max))
            return tl::unexpected(reader.fix(
                Error::invalid_value(Unexpected::of_unsigned(n.unsigned_value()), name)));
        return static_cast<std::int64_t>(n.unsigned_value());
    }
    if (n.signed_value() < min)
        return tl::unexpected(
            reader.fix(Error::invalid_value(Unexpected::of_signed(n.signed_value()), name)));
    return n.signed_value();
}

tl::expected<std::uint64_t, Error> read_unsigned(Reader& reader, std::uint64_t max,
                                                 std::string_view name) {
    const Number n = TRY(read_whole_number(reader, name));
    if (n.kind() == Number::Kind::Signed)
        return tl::unexpected(
            reader.fix(Error::invalid_value(Unexpected::of_signed(n.signed_value()), name)));
    if (n.unsigned_value() > max)
        return tl::unexpected(
            reader.fix(Error::invalid_value(Unexpected::of_unsigned(n.unsigned_value()), name)));
    return n.unsigned_value();
}

tl::expected<float, Error> read_f32(Reader& reader, bool overflow_to_infinity) {
    constexpr std::string_view name = "f32";
    const Reader::Next next = TRY(reader.peek());
    if (next != Reader::Next::Number) return tl::unexpected(reader.invalid_type(name));
    const Number n = TRY(reader.read_number());
    const double d = n.as_double();
    const float f = narrow_to_float(d);
    if (std::isinf(f) && !overflow_to_infinity)
        return tl::unexpected(reader.fix(Error::invalid_value(Unexpected::of_float(d), name)));
    return f;
}

tl::expected<double, Error> read_f64(Reader& reader) {
    const Reader::Next next = TRY(reader.peek());
    if (next != Reader::Next::Number) return tl::unexpected(reader.invalid_type("f64"));
    const Number n = TRY(reader.read_number());
    return n.as_double();
}

tl::expected<void, Error> write_float(Writer& writer, double value, std::string_view name) {
    const auto n = Number::from_double(value);
    if (!n)
        return tl::unexpected(
            Error::invalid_value(Unexpected::of_float(value), fmt::format("a finite {}", name)));
    writer.number(*n);
    return {};
}

}  // namespace detail

}  // namespace platform::json
