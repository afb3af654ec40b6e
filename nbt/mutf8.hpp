#pragma once
// Modified UTF-8, the encoding of every NBT name and String value: UTF-8,
// except that U+0000 is C0 80 and every character above U+FFFF is its UTF-16
// surrogate pair, each surrogate as a 3-byte sequence. NBT values keep these
// bytes unchanged; text is converted only when it goes into a value or when
// someone asks a value for its text.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace nbt {

// An owned byte string in modified UTF-8.
class Mutf8String {
public:
    Mutf8String() = default;
    // Takes bytes that are already modified UTF-8 (as found in NBT data).
    static Mutf8String from_bytes(std::string bytes) {
        Mutf8String s;
        s.bytes_ = std::move(bytes);
        return s;
    }
    static Mutf8String from_bytes(const std::uint8_t* p, std::size_t n) {
        return from_bytes(std::string(reinterpret_cast<const char*>(p), n));
    }
    // Converts UTF-8 text.
    static Mutf8String from_text(std::string_view text);
    // Replaces the bytes in place (no intermediate string).
    void assign_bytes(const std::uint8_t* p, std::size_t n) { bytes_.assign(reinterpret_cast<const char*>(p), n); }

    std::string_view bytes() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }
    bool empty() const { return bytes_.empty(); }
    // The decoded UTF-8 text; malformed bytes give the empty text.
    std::string to_text() const;

    bool operator==(const Mutf8String&) const = default;
    auto operator<=>(const Mutf8String&) const = default;

private:
    std::string bytes_;
};

// Decoded text that borrows its input when the input already was valid text,
// and owns a converted copy otherwise.
class Utf8Text {
public:
    static Utf8Text borrowed(std::string_view text) { return Utf8Text(text); }
    static Utf8Text owned(std::string text) {
        Utf8Text t;
        t.owned_ = std::move(text);
        t.is_owned_ = true;
        return t;
    }

    std::string_view view() const { return is_owned_ ? std::string_view(owned_) : view_; }
    bool is_borrowed() const { return !is_owned_; }
    std::string into_string() && { return is_owned_ ? std::move(owned_) : std::string(view_); }

private:
    Utf8Text() = default;
    explicit Utf8Text(std::string_view v) : view_(v) {}
    std::string owned_;
    std::string_view view_;
    bool is_owned_ = false;
};

// True when the text holds a zero byte or the first byte of a 4-byte
// sequence, the only things modified UTF-8 writes differently.
bool needs_mutf8_conversion(std::string_view text) noexcept;

// UTF-8 text to modified UTF-8 bytes.
Mutf8String to_mutf8(std::string_view text);

// Modified UTF-8 bytes to text; never fails, malformed input gives the empty
// text. Plain ASCII and input that is already valid UTF-8 are borrowed.
Utf8Text mutf8_to_utf8(std::string_view bytes);

// The Debug form: the letter m followed by the decoded text, quoted.
void debug_mutf8_str(std::string_view bytes, std::string& out);

}  // namespace nbt
