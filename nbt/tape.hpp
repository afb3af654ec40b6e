#pragma once
// The tape reader: one pass over an NBT document into a flat array of 64-bit
// words in document order that refers into the input instead of copying it.
// Numbers and strings are decoded only when asked for, and every container
// records how many words it spans, so a lookup skips it in one step.
//
// A word holds its TapeKind in the top byte and, in the low 56 bits, an
// inline number, an offset into the input, or container counts:
//
//   0       list of element kind End (low bits 0); also the name word of a
//           compound entry (low bits: offset of the name's u16 length)
//   1 2 3 5 Byte, Short, Int, Float: the bits inline (zero-extended)
//   4 6     Long, Double: offset of the 8 value bytes
//   7 11 12 ByteArray, IntArray, LongArray: offset of the u32 count
//   8       String: offset of the u16 length
//   10      Compound: bits 0..31 span
//   13..18  list of Byte..Double: offset of the list's u32 count
//   19 20 23 24 list of ByteArray, String, IntArray, LongArray: bits 0..31
//           index of the list's header in the extras
//   21 22   list of List, list of Compound: bits 32..55 element count
//           (saturated at 16777215), bits 0..31 span
//
// The tape borrows the input bytes: they must outlive it and every view.

#include "calyra-buf/cursor.hpp"
#include "nbt/read.hpp"
#include "nbt/value.hpp"

#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace nbt {

namespace tape_kind {
inline constexpr std::uint8_t kEndList = 0;
inline constexpr std::uint8_t kName = 0;
inline constexpr std::uint8_t kCompound = 10;
inline constexpr std::uint8_t kListBase = 12;  // list of element kind e is e + 12
inline constexpr std::uint8_t kByteList = 13;
inline constexpr std::uint8_t kIntList = 15;
inline constexpr std::uint8_t kLongList = 16;
inline constexpr std::uint8_t kFloatList = 17;
inline constexpr std::uint8_t kDoubleList = 18;
inline constexpr std::uint8_t kByteArrayList = 19;
inline constexpr std::uint8_t kStringList = 20;
inline constexpr std::uint8_t kListList = 21;
inline constexpr std::uint8_t kCompoundList = 22;
inline constexpr std::uint8_t kIntArrayList = 23;
inline constexpr std::uint8_t kLongArrayList = 24;
}  // namespace tape_kind

// An extras entry: for a list header, `length` is the element count; for an
// element, `offset` is where its data starts (after its prefix) and `length`
// its byte length.
struct TapeExtra {
    std::uint64_t offset;
    std::uint64_t length;
};

class TapeTag;
class TapeCompound;
class TapeList;

class NbtTape {
public:
    const std::uint8_t* input() const { return input_; }
    std::span<const std::uint64_t> words() const { return words_; }
    std::span<const TapeExtra> extras() const { return extras_; }

    TapeTag root() const;

private:
    friend struct TapeParser;
    const std::uint8_t* input_ = nullptr;
    std::vector<std::uint64_t> words_;
    std::vector<TapeExtra> extras_;
};

// One value of the tape: the tape and the index of the value's word.
class TapeTag {
public:
    TapeTag(const NbtTape& tape, std::uint32_t index) : tape_(&tape), index_(index) {}

    const NbtTape& tape() const { return *tape_; }
    std::uint32_t index() const { return index_; }
    std::uint64_t word() const { return tape_->words()[index_]; }
    // The word's TapeKind (0..24).
    std::uint8_t tape_kind() const { return static_cast<std::uint8_t>(word() >> 56); }
    // The NBT kind: every list kind (0, 13..24) is List.
    TagKind kind() const;
    // Words this value occupies, its own included.
    std::uint32_t span() const;

    std::optional<std::int8_t> as_byte() const;
    std::optional<std::int16_t> as_short() const;
    std::optional<std::int32_t> as_int() const;
    std::optional<std::int64_t> as_long() const;
    std::optional<float> as_float() const;
    std::optional<double> as_double() const;
    // The String value's bytes (modified UTF-8), borrowed.
    std::optional<std::string_view> as_mutf8() const;
    std::optional<TapeCompound> as_compound() const;
    std::optional<TapeList> as_list() const;

private:
    const NbtTape* tape_;
    std::uint32_t index_;
};

struct TapeEntry {
    std::string_view name;  // modified UTF-8, borrowed
    TapeTag value;
};

// A compound's entries in tape order.
class TapeCompound {
public:
    explicit TapeCompound(TapeTag tag) : tag_(tag) {}
    TapeTag tag() const { return tag_; }

    class Iterator {
    public:
        using value_type = TapeEntry;
        using difference_type = std::ptrdiff_t;
        Iterator() = default;
        Iterator(const NbtTape* tape, std::uint32_t index) : tape_(tape), index_(index) {}
        TapeEntry operator*() const;
        Iterator& operator++();
        Iterator operator++(int) {
            Iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const Iterator& o) const { return index_ == o.index_; }

    private:
        const NbtTape* tape_ = nullptr;
        std::uint32_t index_ = 0;
    };
    Iterator begin() const;
    Iterator end() const;

private:
    TapeTag tag_;
};

// A list (TapeKind 0 or 13..24).
class TapeList {
public:
    explicit TapeList(TapeTag tag) : tag_(tag) {}
    TapeTag tag() const { return tag_; }
    // The element kind (End..LongArray).
    TagKind element_kind() const;
    // The element count (for lists of lists and compounds, as far as the
    // word holds it: at most 16777215).
    std::uint32_t size() const;
    // The element tags of a list of lists or of compounds, walked by span.
    std::vector<TapeTag> element_tags() const;

private:
    TapeTag tag_;
};

// The single-value form (which covers the network form: a compound is a
// value of kind 10). A root End byte gives none.
NbtResult<std::optional<NbtTape>> read_network_nbt_borrowed(calyra_buf::Cursor& c);
// A compound body as write_nbt_compound writes it: entries, then End.
NbtResult<NbtTape> read_compound_body_borrowed(calyra_buf::Cursor& c);

// The first entry of that name (text; converted to modified UTF-8 only when
// it needs to be), or none.
std::optional<TapeTag> tape_compound_get(const TapeCompound& compound, std::string_view name);

NbtValue tape_tag_to_owned(const TapeTag& tag);
NbtCompound tape_compound_to_owned(const TapeCompound& compound);
NbtList tape_list_to_owned(const TapeList& list);

// The elements of a list whose TapeKind is expected_kind, host order; none
// for another kind. Callers pass 15 (list of Int) or 16 (list of Long).
std::optional<std::vector<std::int32_t>> int_array_from_borrowed(std::uint8_t expected_kind,
                                                                 const TapeList& list);
std::optional<std::vector<std::int64_t>> long_array_from_borrowed(std::uint8_t expected_kind,
                                                                  const TapeList& list);
std::optional<std::vector<float>> float_list_from_borrowed(const TapeList& list);

// The String value decoded to text; none when the value is not a String.
std::optional<std::string> nbt_string_value(const TapeTag& tag);

// The Debug text of the owned conversion.
std::string debug(const TapeTag& tag, std::size_t max_bytes = SIZE_MAX);
std::string debug(const TapeCompound& compound, std::size_t max_bytes = SIZE_MAX);
std::string debug(const TapeList& list, std::size_t max_bytes = SIZE_MAX);

}  // namespace nbt
