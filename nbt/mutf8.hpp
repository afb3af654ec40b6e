#pragma once
// Modified UTF-8, the encoding of every NBT name and String value: UTF-8,
// except that U+0000 is C0 80 and every character above U+FFFF is its UTF-16
// surrogate pair, each surrogate as a 3-byte sequence. NBT values keep these
// bytes unchanged; text is converted only when it goes into a value or when
// someone asks a value for its text.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <utility>

namespace nbt {

// An owned byte string in modified UTF-8. Names and most strings in NBT
// data are short, so up to 23 bytes live inside the object itself and only
// longer ones take a heap block.
class Mutf8String {
public:
    Mutf8String() noexcept { set_small_size(0); }
    Mutf8String(const Mutf8String& other) { init(other.data(), other.size()); }
    Mutf8String(Mutf8String&& other) noexcept : rep_(other.rep_) { other.set_small_size(0); }
    Mutf8String& operator=(const Mutf8String& other) {
        if (this != &other) assign_bytes(other.data(), other.size());
        return *this;
    }
    Mutf8String& operator=(Mutf8String&& other) noexcept {
        if (this != &other) {
            release();
            rep_ = other.rep_;
            other.set_small_size(0);
        }
        return *this;
    }
    ~Mutf8String() { release(); }

    // Takes bytes that are already modified UTF-8 (as found in NBT data).
    static Mutf8String from_bytes(std::string_view bytes) {
        Mutf8String s;
        s.init(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        return s;
    }
    static Mutf8String from_bytes(const std::uint8_t* p, std::size_t n) {
        Mutf8String s;
        s.init(p, n);
        return s;
    }
    // Converts UTF-8 text.
    static Mutf8String from_text(std::string_view text);
    // Replaces the bytes (which may be this string's own).
    void assign_bytes(const std::uint8_t* p, std::size_t n) {
        Mutf8String copy;
        copy.init(p, n);
        *this = std::move(copy);
    }
    // The same, for a reader that knows `readable` bytes (at least n) may be
    // read from p, outside this string: a short string is then copied as one
    // fixed-size block.
    void assign_bytes(const std::uint8_t* p, std::size_t n, std::size_t readable) {
        if (n <= kSmall && readable >= sizeof(rep_) && !is_large()) {
            std::memcpy(rep_.raw, p, sizeof(rep_));
            set_small_size(n);
        } else {
            assign_bytes(p, n);
        }
    }

    std::string_view bytes() const { return {reinterpret_cast<const char*>(data()), size()}; }
    std::size_t size() const { return is_large() ? load_word(8) : rep_.raw[kTag]; }
    bool empty() const { return size() == 0; }
    // The decoded UTF-8 text; malformed bytes give the empty text.
    std::string to_text() const;

    bool operator==(const Mutf8String& other) const { return bytes() == other.bytes(); }
    std::strong_ordering operator<=>(const Mutf8String& other) const {
        return bytes() <=> other.bytes();
    }

private:
    // Small: the bytes from raw[0], their count in raw[23]. Large: a heap
    // pointer in raw[0..8), the size in raw[8..16), raw[23] = kLargeTag.
    static constexpr std::size_t kSmall = 23;
    static constexpr std::size_t kTag = 23;
    static constexpr std::uint8_t kLargeTag = 0xFF;
    struct Rep {
        alignas(8) std::uint8_t raw[24];
    };

    bool is_large() const { return rep_.raw[kTag] == kLargeTag; }
    const std::uint8_t* data() const {
        if (!is_large()) return rep_.raw;
        return reinterpret_cast<const std::uint8_t*>(static_cast<std::uintptr_t>(load_word(0)));
    }
    std::size_t load_word(std::size_t at) const {
        std::uint64_t w;
        std::memcpy(&w, rep_.raw + at, 8);
        return static_cast<std::size_t>(w);
    }
    void store_word(std::size_t at, std::uint64_t w) { std::memcpy(rep_.raw + at, &w, 8); }
    void set_small_size(std::size_t n) { rep_.raw[kTag] = static_cast<std::uint8_t>(n); }

    // Fills an empty (or released) representation.
    void init(const std::uint8_t* p, std::size_t n) {
        if (n <= kSmall) {
            if (n != 0) std::memcpy(rep_.raw, p, n);
            set_small_size(n);
            return;
        }
        auto* heap = static_cast<std::uint8_t*>(::operator new(n));
        std::memcpy(heap, p, n);
        store_word(0, reinterpret_cast<std::uintptr_t>(heap));
        store_word(8, n);
        rep_.raw[kTag] = kLargeTag;
    }
    void release() noexcept {
        if (is_large()) ::operator delete(const_cast<std::uint8_t*>(data()));
    }

    Rep rep_;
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
