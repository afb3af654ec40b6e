/*
 * Reads JSON in one forward pass, with pos_ as the cursor that every method shares. A caller peeks
 * at the kind of the next value and reads it; a container is read with begin_array, next_element
 * before each element until it gives false, then end_array, and objects go the same way with
 * next_key. first_ tells whether a comma is due, and remaining_depth_ limits nesting. read_value
 * builds a tree by recursion over these calls, while skip_value checks a value without building
 * it. parse ties read_value and finish together for a whole document.
 */
#include "platform/json/reader.hpp"

#include "platform/base/text.hpp"
#include "platform/base/try.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <unordered_map>

namespace platform::json {
namespace {

constexpr bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Bytes that end the fast scan of a string: the quote, the backslash,
// control characters and the first byte of every multi-byte sequence.
constexpr std::array<bool, 256> string_stop = [] {
    std::array<bool, 256> t{};
    for (int c = 0; c < 0x20; ++c) t[static_cast<std::size_t>(c)] = true;
    // Continuation bytes stop the scan as well, so a stray one reaches the UTF-8 check instead of
    // passing as plain text.
    for (int c = 0x80; c < 0x100; ++c) t[static_cast<std::size_t>(c)] = true;
    t['"'] = true;
    t['\\'] = true;
    return t;
}();

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The lead byte carries the length and the top bits, and each further byte carries six bits.
// U+20AC takes the three-byte branch and gives e2 82 ac. The caller must keep surrogates out,
// since nothing here refuses them.
void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xc0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xe0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
    } else {
        out.push_back(static_cast<char>(0xf0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
    }
}

// Whether a number token that from_chars found out of range is too large
// (rather than too small): the decimal magnitude of its first significant
// digit decides.
bool magnitude_overflows(std::string_view token) {
    // Works out the power of ten just above the first significant digit. For "1e400" that is 1 - 0
    // + 400 = 401, too large; for "0.001e-400" it is 1 - 3 - 400 = -402, too small.
    if (!token.empty() && token.front() == '-') token.remove_prefix(1);
    long long int_digits = 0;
    long long leading_zeros = 0;
    bool seen_point = false;
    bool seen_significant = false;
    std::size_t i = 0;
    for (; i < token.size() && token[i] != 'e' && token[i] != 'E'; ++i) {
        const char c = token[i];
        if (c == '.') {
            seen_point = true;
            continue;
        }
        // Only digits before the point raise the magnitude; those after it add precision.
        if (!seen_point) ++int_digits;
        if (!seen_significant) {
            // Zeros on either side of the point count here, since each one moves the first
            // significant digit one place down.
            if (c == '0')
                ++leading_zeros;
            else
                seen_significant = true;
        }
    }
    long long exponent = 0;
    if (i < token.size()) {
        std::string_view e = token.substr(i + 1);
        bool negative = false;
        if (!e.empty() && (e.front() == '+' || e.front() == '-')) {
            negative = e.front() == '-';
            e.remove_prefix(1);
        }
        for (char c : e) {
            // The cap keeps a very long exponent from overflowing the arithmetic, and is still far
            // beyond what a double can hold.
            exponent = std::min<long long>(exponent * 10 + (c - '0'), 1'000'000'000);
        }
        if (negative) exponent = -exponent;
    }
    // The sign is enough: from_chars has already found the number outside the range, so it is
    // either huge or tiny.
    return int_digits - leading_zeros + exponent > 0;
}

}  // namespace

Reader::Reader(std::string_view text, const ReadOptions& options)
    : text_(text), options_(options), remaining_depth_(options.max_depth) {}

Reader::Position Reader::position_of(std::size_t index) const {
    const std::string_view before = text_.substr(0, index);
    const std::size_t last_newline = before.rfind('\n');
    const std::size_t start_of_line = last_newline == std::string_view::npos ? 0 : last_newline + 1;
    const auto lines = static_cast<std::size_t>(std::count(
        before.begin(), before.begin() + static_cast<std::ptrdiff_t>(start_of_line), '\n'));
    return {1 + lines, index - start_of_line};
}

Error Reader::error_at(std::string message, std::size_t index) const {
    const Position p = position_of(index);
    return Error{std::move(message), p.line, p.column};
}

Error Reader::error_here(std::string message) const {
    // Use this once the offending byte has been consumed: pos_ then stands just after it and the
    // column names it.
    return error_at(std::move(message), pos_);
}

Error Reader::peek_error(std::string message) const {
    // Use this while the offending byte is still unread: one more than pos_ names it. The minimum
    // keeps an error at the end of the text from pointing past it.
    return error_at(std::move(message), std::min(text_.size(), pos_ + 1));
}

Error Reader::fix(Error error) const {
    // A position set deeper in the reading is more exact than the present one, so it is kept.
    if (!error.has_position()) {
        const Position p = position_of(pos_);
        error.line = p.line;
        error.column = p.column;
    }
    return error;
}

tl::expected<Reader::Next, Error> Reader::peek() {
    // Only whitespace is consumed, so the read that follows still finds the first byte of the
    // value.
    const auto c = skip_whitespace();
    if (!c) return tl::unexpected(peek_error("EOF while parsing a value"));
    // The first byte alone decides. "txt" counts as Bool here and fails later in expect_ident.
    switch (*c) {
        case 'n':
            return Next::Null;
        case 't':
        case 'f':
            return Next::Bool;
        case '"':
            return Next::String;
        case '[':
            return Next::Array;
        case '{':
            return Next::Object;
        default:
            if (*c == '-' || is_digit(*c)) return Next::Number;
            return tl::unexpected(peek_error("expected value"));
    }
}

// The caller has consumed the first letter and passes the others. What follows the word is not
// looked at: "nullx" passes here and fails at the next call that meets the x.
tl::expected<void, Error> Reader::expect_ident(std::string_view rest) {
    for (char expected : rest) {
        if (at_end()) return tl::unexpected(error_here("EOF while parsing a value"));
        // The byte is consumed before it is compared, so the error's column falls on the byte that
        // differs.
        if (text_[pos_++] != expected) return tl::unexpected(error_here("expected ident"));
    }
    return {};
}

tl::expected<void, Error> Reader::read_null() {
    const Next next = TRY(peek());
    if (next != Next::Null) return tl::unexpected(invalid_type("unit"));
    ++pos_;
    return expect_ident("ull");
}

tl::expected<bool, Error> Reader::read_bool() {
    const Next next = TRY(peek());
    if (next != Next::Bool) return tl::unexpected(invalid_type("a boolean"));
    // peek has narrowed the first letter to t or f, so this one test settles both the value and
    // the letters still to come.
    const bool value = text_[pos_++] == 't';
    TRY(expect_ident(value ? "rue" : "alse"));
    return value;
}

tl::expected<Number, Error> Reader::read_number() {
    const Next next = TRY(peek());
    if (next != Next::Number) return tl::unexpected(invalid_type("a number"));
    return scan_number(true);
}

// The view may lie in scratch_, which a later string with escapes overwrites, so copy it before
// reading on if it has to last.
tl::expected<std::string_view, Error> Reader::read_string() {
    const Next next = TRY(peek());
    if (next != Next::String) return tl::unexpected(invalid_type("a string"));
    ++pos_;
    return scan_string(true);
}

// Reads the rest of a string after its opening quote. Without escapes the
// result is a view into the document; with them it is decoded into the
// scratch buffer. With keep false the text is only checked.
tl::expected<std::string_view, Error> Reader::scan_string(bool keep) {
    // Unsigned bytes, because a plain char may be negative for 0x80 and above and would index
    // outside string_stop.
    const auto* bytes = reinterpret_cast<const unsigned char*>(text_.data());
    const std::size_t size = text_.size();
    const std::size_t start = pos_;
    std::size_t run = pos_;  // start of the bytes not yet copied to scratch
    bool escaped = false;
    for (;;) {
        while (pos_ < size && !string_stop[bytes[pos_]]) ++pos_;
        if (pos_ >= size) return tl::unexpected(error_here("EOF while parsing a string"));
        const unsigned char c = bytes[pos_];
        if (c == '"') {
            std::string_view result;
            if (!escaped) {
                // No escape was met, so the document's own bytes are the result and nothing is
                // copied.
                result = text_.substr(start, pos_ - start);
            } else {
                scratch_.append(text_.data() + run, pos_ - run);
                result = scratch_;
            }
            ++pos_;
            return result;
        }
        if (c == '\\') {
            // Each escape first flushes the plain bytes before it. For "ab\ncd" this appends ab,
            // the decoded newline follows, and cd is added at the closing quote. Clearing at the
            // first escape alone keeps the parts already decoded.
            if (keep) {
                if (!escaped) scratch_.clear();
                scratch_.append(text_.data() + run, pos_ - run);
            }
            escaped = true;
            ++pos_;
            // A backslash may be the last byte of the text, so the end is tested before the escape
            // letter is read.
            if (at_end()) return tl::unexpected(error_here("EOF while parsing a string"));
            const char e = text_[pos_++];
            char decoded = 0;
            switch (e) {
                case '"':
                    decoded = '"';
                    break;
                case '\\':
                    decoded = '\\';
                    break;
                case '/':
                    decoded = '/';
                    break;
                case 'b':
                    decoded = '\b';
                    break;
                case 'f':
                    decoded = '\f';
                    break;
                case 'n':
                    decoded = '\n';
                    break;
                case 'r':
                    decoded = '\r';
                    break;
                case 't':
                    decoded = '\t';
                    break;
                case 'u':
                    TRY(scan_unicode_escape(keep));
                    break;
                default:
                    return tl::unexpected(error_here("invalid escape"));
            }
            if (keep && e != 'u') scratch_.push_back(decoded);
            // The next run starts after the escape, so its raw spelling is not copied.
            run = pos_;
            continue;
        }
        if (c < 0x20) {
            // Consumed first, so that error_here points at the control character itself.
            ++pos_;
            return tl::unexpected(
                error_here("control character (\\u0000-\\u001F) found while parsing a string"));
        }
        // Quote, backslash and control characters are dealt with above, so this byte is 0x80 or
        // more. The view reaches to the end of the text, which lets the decoder see a sequence
        // that is cut off.
        const auto d = platform::text::decode_utf8(
            std::string_view(reinterpret_cast<const char*>(bytes) + pos_, size - pos_));
        if (!d.valid) {
            ++pos_;
            return tl::unexpected(error_here("invalid unicode code point"));
        }
        // Steps over the whole sequence but leaves it in the current run, so it is copied
        // unchanged or stays in the view.
        pos_ += d.length;
    }
}

// After "\u": four hex digits, and for a leading surrogate the escape of its
// trailing one. Lone surrogates are refused: the text must stay UTF-8.
tl::expected<void, Error> Reader::scan_unicode_escape(bool keep) {
    auto hex4 = [this]() -> tl::expected<std::uint32_t, Error> {
        // pos_ does not pass the size, so the subtraction cannot wrap. Moving to the end places
        // the error at the end of the text.
        if (text_.size() - pos_ < 4) {
            pos_ = text_.size();
            return tl::unexpected(error_here("EOF while parsing a string"));
        }
        std::uint32_t n = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = hex_value(text_[pos_++]);
            if (h < 0) return tl::unexpected(error_here("invalid escape"));
            // Each digit shifts in four bits: "00e9" gives 0xe9.
            n = (n << 4) | static_cast<std::uint32_t>(h);
        }
        return n;
    };
    const std::uint32_t n = TRY(hex4());
    if (n >= 0xdc00 && n <= 0xdfff)
        return tl::unexpected(error_here("lone leading surrogate in hex escape"));
    // Outside the surrogate range the four digits are the whole code point.
    if (n < 0xd800 || n > 0xdbff) {
        if (keep) append_utf8(scratch_, n);
        return {};
    }
    // A leading surrogate is half a character, so the second escape must follow with nothing
    // between.
    for (char expected : {'\\', 'u'}) {
        if (at_end()) return tl::unexpected(error_here("EOF while parsing a string"));
        if (text_[pos_++] != expected)
            return tl::unexpected(error_here("unexpected end of hex escape"));
    }
    const std::uint32_t n2 = TRY(hex4());
    if (n2 < 0xdc00 || n2 > 0xdfff)
        return tl::unexpected(error_here("lone leading surrogate in hex escape"));
    if (keep) append_utf8(scratch_, (((n - 0xd800) << 10) | (n2 - 0xdc00)) + 0x10000);
    return {};
}

// Reads a number token starting at pos_ ('-' or a digit). An integer token
// that fits becomes an integer (negative ones signed, "-0" the float -0.0 so
// its sign survives); everything else a double.
tl::expected<Number, Error> Reader::scan_number(bool keep) {
    // The start includes the minus sign, since from_chars is later given the whole token.
    const std::size_t start = pos_;
    const bool negative = text_[pos_] == '-';
    if (negative) ++pos_;
    if (at_end()) return tl::unexpected(error_here("EOF while parsing a value"));
    const char first = text_[pos_++];
    std::uint64_t mantissa = 0;
    bool overflow = false;
    if (first == '0') {
        // JSON allows no leading zeros: "0" and "0.5" pass, "01" is refused.
        if (!at_end() && is_digit(text_[pos_])) return tl::unexpected(peek_error("invalid number"));
    } else if (is_digit(first)) {
        mantissa = static_cast<std::uint64_t>(first - '0');
        while (!at_end() && is_digit(text_[pos_])) {
            const auto d = static_cast<std::uint64_t>(text_[pos_++] - '0');
            // Tested before multiplying, as the product would wrap unnoticed. 18446744073709551615
            // still fits; with a last digit of 6 the limit drops by one and overflow is set. The
            // flag is not cleared again, so the wrapped mantissa is not used for the value.
            if (mantissa > (std::numeric_limits<std::uint64_t>::max() - d) / 10) overflow = true;
            mantissa = mantissa * 10 + d;
        }
    } else {
        return tl::unexpected(error_here("invalid number"));
    }
    bool is_float = false;
    if (!at_end() && text_[pos_] == '.') {
        ++pos_;
        // At least one digit must follow the point, so "1." fails here or on the next line.
        if (at_end()) return tl::unexpected(peek_error("EOF while parsing a value"));
        if (!is_digit(text_[pos_])) return tl::unexpected(peek_error("invalid number"));
        while (!at_end() && is_digit(text_[pos_])) ++pos_;
        is_float = true;
    }
    if (!at_end() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
        ++pos_;
        if (!at_end() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
        // An exponent needs a digit as well, with or without a sign: "1e" and "1e+" are both
        // refused.
        if (at_end()) return tl::unexpected(error_here("EOF while parsing a value"));
        if (!is_digit(text_[pos_++])) return tl::unexpected(error_here("invalid number"));
        while (!at_end() && is_digit(text_[pos_])) ++pos_;
        is_float = true;
    }
    // A skipped number is checked for its form but not converted, so 1e999 passes under an unread
    // key although reading it fails as out of range.
    if (!keep) return Number{};
    if (!is_float && !overflow) {
        if (!negative) return Number(mantissa);
        if (mantissa == 0) return Number(-0.0);
        // The negative range reaches one further than the positive, so 2^63 itself is allowed.
        // Negating while unsigned avoids signed overflow for that value; anything beyond it
        // becomes a double.
        if (mantissa <= (std::uint64_t{1} << 63))
            return Number(static_cast<std::int64_t>(0 - mantissa));
    }
    const std::string_view token = text_.substr(start, pos_ - start);
    double value = 0;
    // from_chars ignores the locale, so the point is the decimal separator everywhere.
    const auto res = std::from_chars(token.data(), token.data() + token.size(), value);
    if (res.ec == std::errc::result_out_of_range) {
        if (magnitude_overflows(token)) return tl::unexpected(error_here("number out of range"));
        // Too small for a double is not an error: the value becomes zero with the token's sign.
        value = negative ? -0.0 : 0.0;
    } else if (res.ec != std::errc() || res.ptr != token.data() + token.size()) {
        return tl::unexpected(error_here("invalid number"));
    }
    const auto number = Number::from_double(value);
    if (!number) return tl::unexpected(error_here("number out of range"));
    return *number;
}

tl::expected<void, Error> Reader::enter() {
    // The last level is held back: a remaining depth of 3 allows two nested containers and refuses
    // the third. The bracket is still unread, so peek_error points at it.
    if (remaining_depth_ <= 1) return tl::unexpected(peek_error("recursion limit exceeded"));
    --remaining_depth_;
    return {};
}

tl::expected<void, Error> Reader::begin_array() {
    const auto c = skip_whitespace();
    if (!c || *c != '[') return tl::unexpected(invalid_type("a sequence"));
    // Depth is claimed before the bracket is consumed, and end_array gives it back through leave.
    TRY(enter());
    ++pos_;
    first_ = true;
    return {};
}

tl::expected<bool, Error> Reader::next_element() {
    auto c = skip_whitespace();
    if (!c) return tl::unexpected(peek_error("EOF while parsing a list"));
    // The bracket stays unread for end_array, which the caller must still call.
    if (*c == ']') return false;
    if (first_) {
        first_ = false;
        return true;
    }
    if (*c != ',') return tl::unexpected(peek_error("expected `,` or `]`"));
    ++pos_;
    // Looks past the comma so that "[1,]" is refused here and true means that an element has to
    // follow.
    c = skip_whitespace();
    if (!c) return tl::unexpected(peek_error("EOF while parsing a value"));
    if (*c == ']') return tl::unexpected(peek_error("trailing comma"));
    return true;
}

tl::expected<void, Error> Reader::end_array() {
    auto c = skip_whitespace();
    if (!c) return tl::unexpected(peek_error("EOF while parsing a list"));
    if (*c == ']') {
        ++pos_;
        leave();
        // One flag serves all levels. In [[],1] the inner array ends with first_ still true;
        // without this reset the outer array would take the comma for the start of an element.
        first_ = false;
        return {};
    }
    // Reached when a caller stops before the array is finished. Looking past the comma tells
    // "[1,]" from an array with more elements than the caller wanted.
    if (*c == ',') {
        ++pos_;
        c = skip_whitespace();
        if (c && *c == ']') return tl::unexpected(peek_error("trailing comma"));
    }
    return tl::unexpected(peek_error("trailing characters"));
}

tl::expected<void, Error> Reader::begin_object() {
    const auto c = skip_whitespace();
    if (!c || *c != '{') return tl::unexpected(invalid_type("a map"));
    TRY(enter());
    ++pos_;
    // Set so that the first next_key expects a key and not a comma.
    first_ = true;
    return {};
}

tl::expected<std::optional<std::string_view>, Error> Reader::next_key() {
    auto c = skip_whitespace();
    if (!c) return tl::unexpected(peek_error("EOF while parsing an object"));
    // An empty optional means the object is finished; the brace is left for end_object.
    if (*c == '}') return std::optional<std::string_view>();
    if (first_) {
        first_ = false;
    } else {
        if (*c != ',') return tl::unexpected(peek_error("expected `,` or `}`"));
        ++pos_;
        c = skip_whitespace();
        if (!c) return tl::unexpected(peek_error("EOF while parsing a value"));
        if (*c == '}') return tl::unexpected(peek_error("trailing comma"));
    }
    if (*c != '"') return tl::unexpected(peek_error("key must be a string"));
    ++pos_;
    // An escaped key lives in scratch_, so the caller must copy it before reading a value that may
    // be a string.
    const std::string_view key = TRY(scan_string(true));
    c = skip_whitespace();
    if (!c) return tl::unexpected(peek_error("EOF while parsing an object"));
    if (*c != ':') return tl::unexpected(peek_error("expected `:`"));
    // With the colon consumed, the caller's next step must be to read or skip the value.
    ++pos_;
    return std::optional<std::string_view>(key);
}

tl::expected<void, Error> Reader::end_object() {
    const auto c = skip_whitespace();
    if (!c) return tl::unexpected(peek_error("EOF while parsing an object"));
    if (*c == '}') {
        ++pos_;
        leave();
        // After a nested object the enclosing container needs a comma next, also when the object
        // was empty.
        first_ = false;
        return {};
    }
    if (*c == ',') return tl::unexpected(peek_error("trailing comma"));
    return tl::unexpected(peek_error("trailing characters"));
}

// Iterative, so that values nested arbitrarily deep under keys nobody reads
// cost no stack and hit no limit.
tl::expected<void, Error> Reader::skip_value() {
    std::vector<char> open;  // the brackets of the enclosing containers
    for (;;) {
        // One value.
        const auto c = skip_whitespace();
        if (!c) return tl::unexpected(peek_error("EOF while parsing a value"));
        switch (*c) {
            case 'n':
                ++pos_;
                TRY(expect_ident("ull"));
                break;
            case 't':
                ++pos_;
                TRY(expect_ident("rue"));
                break;
            case 'f':
                ++pos_;
                TRY(expect_ident("alse"));
                break;
            case '"':
                ++pos_;
                TRY(scan_string(false));
                break;
            case '[':
            case '{': {
                // Counts the skipped levels as enter would: with a remaining depth of 3, two
                // nested containers pass and the third is refused. Levels already entered have
                // been taken off remaining_depth_.
                if (options_.count_skipped && remaining_depth_ <= open.size() + 1)
                    return tl::unexpected(peek_error("recursion limit exceeded"));
                ++pos_;
                const auto inner = skip_whitespace();
                const char close = *c == '[' ? ']' : '}';
                // An empty container is a complete value, so it goes straight to the closing loop
                // and is not pushed.
                if (inner && *inner == close) {
                    ++pos_;
                    break;
                }
                open.push_back(*c);
                // The first key and its colon are taken here, so that each pass of the outer loop
                // starts at a value.
                if (*c == '{') {
                    if (!inner) return tl::unexpected(peek_error("EOF while parsing an object"));
                    if (*inner != '"') return tl::unexpected(peek_error("key must be a string"));
                    ++pos_;
                    TRY(scan_string(false));
                    const auto colon = skip_whitespace();
                    if (!colon) return tl::unexpected(peek_error("EOF while parsing an object"));
                    if (*colon != ':') return tl::unexpected(peek_error("expected `:`"));
                    ++pos_;
                }
                // Goes on to the first value inside; the closing loop below applies only after a
                // complete value.
                continue;
            }
            default:
                if (*c == '-' || is_digit(*c)) {
                    TRY(scan_number(false));
                    break;
                }
                return tl::unexpected(peek_error("expected value"));
        }
        // After a value: close containers until one continues.
        for (;;) {
            // Nothing is open, so the value just finished was the one to skip. For [[1],2] the
            // inner bracket pops one level, the comma leads on to 2, and the last bracket empties
            // the stack and returns.
            if (open.empty()) return {};
            auto next = skip_whitespace();
            if (open.back() == '[') {
                if (!next) return tl::unexpected(peek_error("EOF while parsing a list"));
                if (*next == ']') {
                    ++pos_;
                    open.pop_back();
                    // The closed array is itself a finished value of its parent, so the parent is
                    // examined next.
                    continue;
                }
                if (*next != ',') return tl::unexpected(peek_error("expected `,` or `]`"));
                ++pos_;
                next = skip_whitespace();
                if (!next) return tl::unexpected(peek_error("EOF while parsing a value"));
                if (*next == ']') return tl::unexpected(peek_error("trailing comma"));
                // Leaves the closing loop, and the outer loop then reads the element after the
                // comma.
                break;
            }
            if (!next) return tl::unexpected(peek_error("EOF while parsing an object"));
            if (*next == '}') {
                ++pos_;
                open.pop_back();
                continue;
            }
            if (*next != ',') return tl::unexpected(peek_error("expected `,` or `}`"));
            ++pos_;
            next = skip_whitespace();
            if (!next) return tl::unexpected(peek_error("EOF while parsing a value"));
            if (*next == '}') return tl::unexpected(peek_error("trailing comma"));
            if (*next != '"') return tl::unexpected(peek_error("key must be a string"));
            ++pos_;
            // As for the first key, the key and colon are consumed here so that the outer loop
            // finds a value.
            TRY(scan_string(false));
            next = skip_whitespace();
            if (!next) return tl::unexpected(peek_error("EOF while parsing an object"));
            if (*next != ':') return tl::unexpected(peek_error("expected `:`"));
            ++pos_;
            break;
        }
    }
}

namespace {

// Drops what a container left on the reader's stack, on every way out.
template <class T>
struct StackMark {
    std::vector<T>& stack;
    // An index and not an iterator, because pushing may move the vector's storage.
    std::size_t base;
    explicit StackMark(std::vector<T>& s) : stack(s), base(s.size()) {}
    ~StackMark() { stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(base), stack.end()); }
    std::vector<T> take() {
        // Moves the elements into a vector of their own. The emptied originals stay on the stack
        // until the destructor erases them.
        return std::vector<T>(
            std::make_move_iterator(stack.begin() + static_cast<std::ptrdiff_t>(base)),
            std::make_move_iterator(stack.end()));
    }
};

}  // namespace

// Recurses once for each nested container; enter, called by begin_array and begin_object, bounds
// that recursion.
tl::expected<Value, Error> Reader::read_value() {
    const Next next = TRY(peek());
    switch (next) {
        case Next::Null:
            TRY(read_null());
            return Value();
        case Next::Bool:
            return Value(TRY(read_bool()));
        case Next::Number:
            return Value(TRY(scan_number(true)));
        case Next::String:
            // Copied into an owned string, since the view may point into scratch_.
            return Value(std::string(TRY(read_string())));
        case Next::Array: {
            TRY(begin_array());
            StackMark<Value> mark(values_);
            while (TRY(next_element())) {
                // The element is complete before it is pushed. A nested array uses the same stack
                // but clears its part before returning, so this array's elements stay side by side
                // above the mark.
                Value element = TRY(read_value());
                values_.push_back(std::move(element));
            }
            TRY(end_array());
            return Value(mark.take());
        }
        case Next::Object: {
            TRY(begin_object());
            StackMark<Member> mark(members_);
            // Finding an earlier occurrence of a key is linear while the
            // object is small; large objects get an index so a hostile
            // document cannot make reading quadratic.
            constexpr std::size_t index_from = 16;
            std::unordered_map<std::string, std::size_t> index;
            const DuplicateKeys policy = options_.duplicate_keys;
            while (const auto key = TRY(next_key())) {
                std::string name(*key);
                const std::size_t count = members_.size() - mark.base;
                // Equal to count means that no earlier member has this key. Indexes are relative
                // to this object's mark, as members_ also holds those of the enclosing objects.
                std::size_t existing = count;
                if (policy != DuplicateKeys::KeepAll) {
                    if (count < index_from) {
                        for (std::size_t i = 0; i < count; ++i)
                            if (members_[mark.base + i].key == name) existing = i;
                    } else {
                        // Runs once, at the key that finds 16 members stored; later members are
                        // added one by one below.
                        if (index.empty())
                            for (std::size_t i = 0; i < count; ++i)
                                index.emplace(members_[mark.base + i].key, i);
                        if (auto it = index.find(name); it != index.end()) existing = it->second;
                    }
                    // Refused before the value is read, so the error's position is just after the
                    // colon of the second key.
                    if (existing != count && policy == DuplicateKeys::Reject)
                        return tl::unexpected(fix(Error::duplicate_field(name)));
                }
                Value value = TRY(read_value());
                if (existing != count) {
                    // The later value wins but keeps the earlier place: {"a":1,"b":2,"a":3} gives
                    // a as 3, then b. The index still holds even if reading the value moved the
                    // storage of members_.
                    members_[mark.base + existing].value = std::move(value);
                } else {
                    // Must come before the next line, which moves the name away.
                    if (!index.empty()) index.emplace(name, count);
                    members_.push_back(Member{std::move(name), std::move(value)});
                }
            }
            TRY(end_object());
            return Value(Object(mark.take()));
        }
    }
    // Each enumerator returns above, so this is reached only by a value outside them.
    return tl::unexpected(peek_error("expected value"));
}

tl::expected<void, Error> Reader::finish() {
    // Only whitespace may follow the value: "1 2" is refused at the 2.
    if (skip_whitespace()) return tl::unexpected(peek_error("trailing characters"));
    return {};
}

Error Reader::invalid_type(std::string_view expected) {
    const auto c = skip_whitespace();
    if (!c) return peek_error("EOF while parsing a value");
    Unexpected found;
    switch (*c) {
        case 'n':
            ++pos_;
            if (auto r = expect_ident("ull"); !r) return r.error();
            found = Unexpected::null();
            break;
        case 't':
        case 'f': {
            const bool b = *c == 't';
            ++pos_;
            if (auto r = expect_ident(b ? "rue" : "alse"); !r) return r.error();
            found = Unexpected::of_bool(b);
            break;
        }
        case '"': {
            ++pos_;
            auto s = scan_string(true);
            if (!s) return s.error();
            found = Unexpected::of_string(*s);
            break;
        }
        case '[':
            // Containers are named without being read, so pos_ stays before the bracket.
            found = Unexpected::sequence();
            break;
        case '{':
            found = Unexpected::map();
            break;
        default: {
            if (*c != '-' && !is_digit(*c)) return peek_error("expected value");
            auto n = scan_number(true);
            if (!n) return n.error();
            // The kind follows how scan_number stored the token: 5 is Unsigned, -5 is Signed and
            // 5.0 is Float.
            switch (n->kind()) {
                case Number::Kind::Unsigned:
                    found = Unexpected::of_unsigned(n->unsigned_value());
                    break;
                case Number::Kind::Signed:
                    found = Unexpected::of_signed(n->signed_value());
                    break;
                case Number::Kind::Float:
                    found = Unexpected::of_float(n->float_value());
                    break;
            }
        }
    }
    return fix(Error::invalid_type(found, expected));
}

// The tree owns its strings, so the text has to last only for the duration of this call.
tl::expected<Value, Error> parse(std::string_view text, const ReadOptions& options) {
    Reader reader(text, options);
    Value value = TRY(reader.read_value());
    TRY(reader.finish());
    return value;
}

}  // namespace platform::json
