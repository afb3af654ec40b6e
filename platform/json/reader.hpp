#pragma once
// The strict JSON reader (RFC 8259: no comments, no trailing commas, nothing
// but whitespace after the document, strings of valid UTF-8).
//
// `parse` reads a whole document into a value tree. `Reader` is the pull
// interface underneath it, which the typed records read from directly: a
// record's fields go straight into their members, values of unknown keys are
// skipped without building anything. Values that are read count towards the
// nesting limit; skipped values do not (they are skipped without recursion),
// unless the options say they do.

#include "platform/json/error.hpp"
#include "platform/json/value.hpp"

#include <tl/expected.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform::json {

// How a value tree keeps a key that occurs twice in one object.
enum class DuplicateKeys : std::uint8_t {
    KeepLast,  // the later value replaces the earlier one, at the earlier one's place
    KeepAll,   // both members are kept, in document order (Object::count tells)
    Reject,    // "duplicate field `{}`"
};

struct ReadOptions {
    // Opening the array or object at this depth (the document's outermost
    // value being depth 1) fails with "recursion limit exceeded".
    std::size_t max_depth = 128;
    DuplicateKeys duplicate_keys = DuplicateKeys::KeepLast;
    // Skipped values count towards the nesting limit as well, so that a file
    // is refused for its depth whatever of it a record reads.
    bool count_skipped = false;
    // The document outlives what is read from it, so a string read without
    // escapes may be kept as the view into it (Reader::in_document).
    bool document_outlives_values = false;
};

// Reads the whole text as one document.
tl::expected<Value, Error> parse(std::string_view text, const ReadOptions& options = {});

class Reader {
public:
    // GCC takes a scoped enumerator for a shadow of the namespace's Array.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
    enum class Next : std::uint8_t { Null, Bool, Number, String, Array, Object };
#pragma GCC diagnostic pop

    explicit Reader(std::string_view text, const ReadOptions& options = {});

    const ReadOptions& options() const {
        return options_;
    }

    // Skips whitespace and tells what kind of value comes next;
    // "EOF while parsing a value" at the end, "expected value" for anything
    // that cannot begin one.
    tl::expected<Next, Error> peek();

    tl::expected<void, Error> read_null();
    tl::expected<bool, Error> read_bool();
    tl::expected<Number, Error> read_number();
    // The decoded text; the view is valid until the next call on the reader.
    tl::expected<std::string_view, Error> read_string();

    // Arrays: begin_array, then next_element before each element (it eats
    // the comma) until it returns false, or until the caller has read what
    // it wants; end_array then takes the closing bracket ("trailing
    // characters" when elements are left).
    tl::expected<void, Error> begin_array();
    tl::expected<bool, Error> next_element();
    tl::expected<void, Error> end_array();

    // Objects: begin_object, then next_key (nullopt at the closing brace; it
    // also eats the colon), then exactly one value read or skip_value for
    // that key, ...; end_object takes the closing brace. The key's view is
    // valid until the next call.
    tl::expected<void, Error> begin_object();
    tl::expected<std::optional<std::string_view>, Error> next_key();
    tl::expected<void, Error> end_object();

    // Skips one value of any depth, checking its syntax.
    tl::expected<void, Error> skip_value();
    // Reads one value into a tree, nesting counted.
    tl::expected<Value, Error> read_value();

    // Only whitespace may remain ("trailing characters").
    tl::expected<void, Error> finish();

    // The "invalid type" error for the next value, which is consumed when it
    // is a scalar (its text or number is part of the message) and left in
    // place when it is an array or object.
    Error invalid_type(std::string_view expected);
    // Gives an error raised without a position the reader's current one.
    Error fix(Error error) const;
    // An error with this message at the reader's current position (after
    // the last byte read), or at the next byte, which has been looked at but
    // not consumed.
    Error error_here(std::string message) const;
    Error peek_error(std::string message) const;
    // Skips whitespace and returns the next byte without consuming it.
    std::optional<char> peek_byte() {
        return skip_whitespace();
    }

    std::size_t offset() const {
        return pos_;
    }
    // True when `view` lies inside the document, as a string read without
    // escapes does.
    bool in_document(std::string_view view) const {
        return !text_.empty() && std::less_equal<>{}(text_.data(), view.data()) &&
               std::less_equal<>{}(view.data() + view.size(), text_.data() + text_.size());
    }

private:
    struct Position {
        std::size_t line;
        std::size_t column;
    };
    Position position_of(std::size_t index) const;
    Error error_at(std::string message, std::size_t index) const;

    bool at_end() const {
        return pos_ >= text_.size();
    }
    std::optional<char> skip_whitespace() {
        // Most calls land on a token at once; indentation runs take the loop.
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (static_cast<unsigned char>(c) > ' ' ||
                (c != ' ' && c != '\n' && c != '\t' && c != '\r'))
                return c;
            ++pos_;
        }
        return std::nullopt;
    }
    tl::expected<void, Error> expect_ident(std::string_view rest);
    tl::expected<std::string_view, Error> scan_string(bool keep);
    tl::expected<void, Error> scan_unicode_escape(bool keep);
    tl::expected<Number, Error> scan_number(bool keep);
    tl::expected<void, Error> enter();
    void leave() {
        ++remaining_depth_;
    }

    std::string_view text_;
    ReadOptions options_;
    std::size_t pos_ = 0;
    std::size_t remaining_depth_;
    // Set by begin_array/begin_object: no comma before the next item.
    // Containers are read strictly nested, so one flag serves them all.
    bool first_ = false;
    std::string scratch_;
    // Elements and members of the containers being read into a tree: a
    // finished container moves its share into a vector of the exact size.
    std::vector<Value> values_;
    std::vector<Member> members_;
};

}  // namespace platform::json
