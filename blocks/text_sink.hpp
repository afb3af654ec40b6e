#pragma once
// The target of the debug forms: a sink that takes pieces of text, any of
// which may fail, together with the formatting options the caller asked for
// (the alternate flag for the multi-line form, width, fill, alignment and
// precision). Debug forms write straight into it, piece by piece, so that
// nothing is built or allocated on the way.

#include <tl/expected.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace blocks {

enum class Align : std::uint8_t { Unset, Left, Right, Center };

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

// The sink's failure. It carries nothing: the sink knows why it failed.
struct WriteError {
    friend bool operator==(WriteError, WriteError) = default;
};

using WriteResult = tl::expected<void, WriteError>;

class TextSink {
public:
    virtual WriteResult write(std::string_view text) = 0;
    virtual const FormatOptions& options() const = 0;

protected:
    ~TextSink() = default;
};

// Writes plain text as a formatter pads a string: cut to `precision` code
// points, then padded with the fill to `width` code points, left-aligned
// unless the options say otherwise.
WriteResult write_padded(TextSink& sink, std::string_view text);

// Passes every piece on to another sink and puts four blanks before the first
// character of every line; it keeps the other sink's options. The multi-line
// debug forms write their fields through it.
class IndentSink final : public TextSink {
public:
    explicit IndentSink(TextSink& inner) : inner_(inner) {}
    WriteResult write(std::string_view text) override;
    const FormatOptions& options() const override { return inner_.options(); }

private:
    TextSink& inner_;
    bool at_line_start_ = true;
};

// Appends to a string and never fails.
class StringSink final : public TextSink {
public:
    explicit StringSink(std::string& out, FormatOptions options = {})
        : out_(out), options_(options) {}
    WriteResult write(std::string_view text) override {
        out_.append(text);
        return {};
    }
    const FormatOptions& options() const override { return options_; }

private:
    std::string& out_;
    FormatOptions options_;
};

// Writes a record's debug form: the type name, then " { ", the fields as
// name, ": " and value joined by ", ", then " }"; with the alternate flag each
// field on a line of its own, indented by four blanks and ending in ",", and
// "}" on the last line. A record without fields is its type name alone. The
// first failing write ends the form and is the result.
class DebugRecord {
public:
    DebugRecord(TextSink& sink, std::string_view type_name)
        : sink_(sink), result_(sink.write(type_name)) {}

    // write_value(TextSink&) writes the value and gives a WriteResult.
    template <class WriteValue>
    DebugRecord& field(std::string_view name, WriteValue&& write_value) {
        if (!result_) return *this;
        if (sink_.options().alternate) {
            if (!has_fields_) result_ = sink_.write(" {\n");
            IndentSink indented(sink_);
            write_field(indented, name, write_value);
            if (result_) result_ = indented.write(",\n");
        } else {
            result_ = sink_.write(has_fields_ ? ", " : " { ");
            write_field(sink_, name, write_value);
        }
        has_fields_ = true;
        return *this;
    }

    WriteResult finish() {
        if (!result_ || !has_fields_) return result_;
        return sink_.write(sink_.options().alternate ? "}" : " }");
    }

private:
    template <class WriteValue>
    void write_field(TextSink& to, std::string_view name, WriteValue& write_value) {
        if (result_) result_ = to.write(name);
        if (result_) result_ = to.write(": ");
        if (result_) result_ = write_value(to);
    }

    TextSink& sink_;
    WriteResult result_;
    bool has_fields_ = false;
};

}  // namespace blocks
