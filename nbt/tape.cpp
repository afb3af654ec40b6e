/*
 * Parses big-endian NBT in one pass into a flat tape of 64-bit words, then reads that tape through
 * views or copies it into owned values. An entry point puts the root word first, and run() works
 * through the stack of open containers until it is empty. Closing a container patches its word
 * with the span of its subtree, and the views use these spans to step over whole values. Long data
 * stays in the input and the tape holds offsets to it, so the input buffer must outlive the tape
 * and its views. The conversion functions call one another to rebuild nested values.
 */
#include "nbt/tape.hpp"

#include "calyra-buf/primitives.hpp"
#include "nbt/mutf8_key.hpp"
#include "nbt/swap.hpp"

#include <algorithm>
#include <bit>

namespace nbt {

using calyra_buf::load_be;

namespace {

// A word has its kind in the top 8 bits and a 56-bit payload below: a small value, an input
// offset, an index into extras, or a container's count and span.
constexpr std::uint64_t kLowMask = (std::uint64_t{1} << 56) - 1;
// The count of a list of lists or compounds has 24 bits, 32 to 55, between span and kind. Larger
// counts are clamped to this so that they cannot spill into the kind.
constexpr std::uint64_t kSaturatedCount = 16777215;

// low is not masked, so a payload above 56 bits would corrupt the kind. Kind 3 with value 7 gives
// 0x0300000000000007.
constexpr std::uint64_t make_word(std::uint8_t kind, std::uint64_t low) {
    return (static_cast<std::uint64_t>(kind) << 56) | low;
}
constexpr std::uint8_t kind_of(std::uint64_t w) {
    return static_cast<std::uint8_t>(w >> 56);
}
constexpr std::uint64_t low_of(std::uint64_t w) {
    return w & kLowMask;
}
// Number of words a value takes, itself included, so index plus span lands just past its subtree.
// Only the three container kinds store it; in other words the low bits are a value, offset or
// index and must not be read as a length.
constexpr std::uint32_t span_of(std::uint64_t w) {
    const std::uint8_t k = kind_of(w);
    return (k == tape_kind::kCompound || k == tape_kind::kListList || k == tape_kind::kCompoundList)
               ? static_cast<std::uint32_t>(w)
               : 1;
}

// Bytes per element, for a number kind and for the array kind built of it: Int and IntArray both
// give 4. Kinds without a fixed width give 0, which would let any count pass a bounds check, so
// callers sort those out first.
constexpr std::size_t element_size(std::uint8_t kind) {
    switch (static_cast<TagKind>(kind)) {
        case TagKind::Byte:
            return 1;
        case TagKind::Short:
            return 2;
        case TagKind::Int:
            return 4;
        case TagKind::Long:
            return 8;
        case TagKind::Float:
            return 4;
        case TagKind::Double:
            return 8;
        case TagKind::ByteArray:
            return 1;
        case TagKind::IntArray:
            return 4;
        case TagKind::LongArray:
            return 8;
        default:
            return 0;
    }
}

}  // namespace

// The one-pass parser. Open containers live on a fixed stack of 512 slots,
// of which at most 511 are used; nothing recurses.
struct TapeParser {
    enum Role : std::uint32_t { kRoleCompound = 0, kRoleCompoundList = 1, kRoleListList = 2 };
    static constexpr std::uint32_t kMaxOpen = 511;
    // index is the tape position of the container's own word, which close() patches; role picks
    // the step run() takes for it.
    struct Slot {
        std::uint32_t role;
        std::uint32_t index;
    };

    const std::uint8_t* base;
    const std::uint8_t* p;
    const std::uint8_t* end;
    NbtTape& out;
    // fail() overwrites this, and the entry points read it after a false result.
    NbtReadError error = NbtReadError::unexpected_eof();
    Slot slots[512];
    // Elements still to read in the list at the same stack level. Compounds end at their End byte
    // instead and leave it at 0.
    std::uint32_t remaining[512];
    std::uint32_t open = 0;

    // The tape must outlive the parser, which holds a reference to it. Offsets count from the
    // start of the buffer, not from the cursor's position.
    TapeParser(const calyra_buf::Cursor& c, NbtTape& tape)
        : base(c.data()), p(c.here()), end(c.data() + c.size()), out(tape) {
        out.input_ = base;
        out.words_.reserve(1024);
    }

    std::size_t left() const { return static_cast<std::size_t>(end - p); }
    std::uint64_t offset(const std::uint8_t* q) const {
        return static_cast<std::uint64_t>(q - base);
    }
    void push(std::uint64_t w) { out.words_.push_back(w); }
    bool fail(NbtReadError e) {
        error = e;
        return false;
    }
    bool eof() { return fail(NbtReadError::unexpected_eof()); }

    // Records the current tape size as the container's index, so the caller must push that
    // container's word next, with nothing in between. At the limit it fails before a slot is
    // written.
    bool open_slot(std::uint32_t role, std::uint32_t count) {
        if (open >= kMaxOpen) [[unlikely]]
            return fail(NbtReadError::max_depth_exceeded());
        slots[open] = {role, static_cast<std::uint32_t>(out.words_.size())};
        remaining[open] = count;
        ++open;
        return true;
    }

    // Pops the innermost container and writes its span into the low 32 bits, keeping kind and
    // count. With its word at index 4 and 9 words on the tape, the span is 5; an empty container
    // gets 1.
    void close() {
        const std::uint32_t index = slots[--open].index;
        const auto span = static_cast<std::uint32_t>(out.words_.size() - index);
        out.words_[index] = (out.words_[index] & ~std::uint64_t{0xFFFFFFFF}) | span;
    }

    // A u32 count and count * size bytes; returns where the count starts.
    const std::uint8_t* claim_array(std::size_t size) {
        // Tested first so that left() - 4 below cannot wrap. On either nullptr return p has not
        // moved.
        if (left() < 4) return nullptr;
        const std::uint8_t* start = p;
        // Widened to 64 bits before multiplying, or a large count could wrap and pass the check. A
        // count of 3 with size 8 claims 24 bytes and moves p by 28.
        const std::uint64_t bytes = std::uint64_t{load_be<std::uint32_t>(p)} * size;
        if (bytes > left() - 4) return nullptr;
        p += 4 + bytes;
        return start;
    }

    // A u16 byte length and that many bytes, returned like an array: the start of the prefix, or
    // nullptr with p unmoved. Length 0 is valid and takes 2 bytes.
    const std::uint8_t* claim_string() {
        if (left() < 2) return nullptr;
        const std::uint8_t* start = p;
        const std::size_t n = load_be<std::uint16_t>(p);
        if (n > left() - 2) return nullptr;
        p += 2 + n;
        return start;
    }

    // The value of one kind (1..12), as an entry's value or as the root.
    bool value(std::uint8_t kind) {
        // p stands just after the kind byte and, for an entry, the name. For containers that open
        // a slot, true means that the header was taken, not that the value is complete; run()
        // reads the contents.
        switch (static_cast<TagKind>(kind)) {
            case TagKind::Byte:
                if (left() < 1) return eof();
                push(make_word(kind, *p));
                p += 1;
                return true;
            case TagKind::Short:
                if (left() < 2) return eof();
                // Kept without sign extension; the cast in as_short brings the sign back. Bytes FF
                // FE are stored as 0xFFFE and read as -2.
                push(make_word(kind, load_be<std::uint16_t>(p)));
                p += 2;
                return true;
            case TagKind::Int:
            case TagKind::Float:
                if (left() < 4) return eof();
                push(make_word(kind, load_be<std::uint32_t>(p)));
                p += 4;
                return true;
            case TagKind::Long:
            case TagKind::Double:
                if (left() < 8) return eof();
                // Eight bytes do not fit in the 56-bit payload, so the word points at them in the
                // input.
                push(make_word(kind, offset(p)));
                p += 8;
                return true;
            case TagKind::ByteArray:
            case TagKind::IntArray:
            case TagKind::LongArray: {
                const std::uint8_t* start = claim_array(element_size(kind));
                if (start == nullptr) return eof();
                // Points at the count, not the first element, so readers can take the length from
                // the input.
                push(make_word(kind, offset(start)));
                return true;
            }
            case TagKind::String: {
                const std::uint8_t* start = claim_string();
                if (start == nullptr) return eof();
                push(make_word(kind, offset(start)));
                return true;
            }
            case TagKind::List:
                return list_header();
            case TagKind::Compound:
                // The slot must come first, because it records the index that the push then fills.
                // The 0 payload stands until close() writes the span.
                if (!open_slot(kRoleCompound, 0)) return false;
                push(make_word(tape_kind::kCompound, 0));
                return true;
            // Both callers deal with kind 0 before calling, so this label just joins the unknown
            // kinds at the error below.
            case TagKind::End:
                break;
        }
        return fail(NbtReadError::unknown_tag_id(kind));
    }

    bool list_header() {
        // Element kind and count are needed even for an empty list. run() also calls this for the
        // elements of a list of lists, which have this header but no kind byte of their own before
        // it.
        if (left() < 5) return eof();
        const std::uint8_t elem = p[0];
        const std::uint32_t count = load_be<std::uint32_t>(p + 1);
        p += 5;
        switch (static_cast<TagKind>(elem)) {
            case TagKind::End:
                // The count is dropped whatever it says: End elements have no bytes, and the list
                // reads back as empty.
                push(0);
                return true;
            case TagKind::Byte:
            case TagKind::Short:
            case TagKind::Int:
            case TagKind::Long:
            case TagKind::Float:
            case TagKind::Double: {
                const std::uint64_t bytes = std::uint64_t{count} * element_size(elem);
                if (bytes > left()) return eof();
                // p already stands on the elements, so p - 4 is the count. Numeric lists thus have
                // the same layout as arrays, and numbers_after_count serves both.
                push(make_word(tape_kind::kListBase + elem, offset(p - 4)));
                p += bytes;
                return true;
            }
            case TagKind::ByteArray:
            case TagKind::String:
            case TagKind::IntArray:
            case TagKind::LongArray: {
                // These elements vary in length, so they are indexed in extras: a header entry
                // with the count, then one entry per element. Strings of 2 and 0 bytes give
                // lengths 2, 2, 0, the first being the count.
                const auto header = static_cast<std::uint64_t>(out.extras_.size());
                out.extras_.push_back({0, count});
                const bool strings = elem == static_cast<std::uint8_t>(TagKind::String);
                // Nothing is reserved from count, which the input sets freely. A count beyond the
                // data ends in eof at the first element that does not fit.
                for (std::uint32_t i = 0; i < count; ++i) {
                    const std::uint8_t* start =
                        strings ? claim_string() : claim_array(element_size(elem));
                    if (start == nullptr) return eof();
                    // The stored offset skips the length prefix, and the stored length is in bytes
                    // for arrays too: three ints give 12.
                    const std::size_t prefix = strings ? 2 : 4;
                    out.extras_.push_back(
                        {offset(start + prefix), static_cast<std::uint64_t>(p - start - prefix)});
                }
                push(make_word(tape_kind::kListBase + elem, header));
                return true;
            }
            case TagKind::List:
            case TagKind::Compound: {
                const bool lists = elem == static_cast<std::uint8_t>(TagKind::List);
                if (!open_slot(lists ? kRoleListList : kRoleCompoundList, count)) return false;
                // The count sits above the 32 bits that close() fills. Clamping changes what
                // size() reports, not the parse, which counts down the full value in remaining.
                push(make_word(lists ? tape_kind::kListList : tape_kind::kCompoundList,
                               std::min<std::uint64_t>(count, kSaturatedCount) << 32));
                return true;
            }
        }
        return fail(NbtReadError::unknown_tag_id(elem));
    }

    bool run() {
        // Each turn takes one step for the innermost open container, so a child is finished before
        // its parent goes on. A scalar root leaves nothing open and the loop does not run.
        while (open != 0) {
            const std::uint32_t top = open - 1;
            switch (slots[top].role) {
                case kRoleCompound: {
                    if (p == end) [[unlikely]]
                        return eof();
                    const std::uint8_t kind = *p++;
                    if (kind == 0) {
                        close();
                        break;
                    }
                    // The name is claimed before the kind is checked, so an unknown kind with a
                    // cut-off name reports end of input.
                    const std::uint8_t* name = claim_string();
                    if (name == nullptr) [[unlikely]]
                        return eof();
                    // The name word goes directly before its value's word; the compound iterator
                    // relies on this pairing.
                    push(make_word(tape_kind::kName, offset(name)));
                    if (!value(kind)) return false;
                    break;
                }
                case kRoleCompoundList:
                    if (remaining[top] == 0) {
                        close();
                        break;
                    }
                    --remaining[top];
                    // A compound in a list has neither kind byte nor name, so it is opened at once
                    // and the next turn reads its first entry.
                    if (!open_slot(kRoleCompound, 0)) return false;
                    push(make_word(tape_kind::kCompound, 0));
                    break;
                // A list of lists. Elements that are End, number, string or array lists are
                // finished inside list_header and open no slot; the others become the new top.
                default:
                    if (remaining[top] == 0) {
                        close();
                        break;
                    }
                    --remaining[top];
                    if (!list_header()) return false;
                    break;
            }
        }
        return true;
    }
};

// Takes a kind byte and its unnamed value, with any kind 1..12 as root. A root End byte is
// consumed and gives an empty optional. The parser moves its own pointer, so after a failure the
// cursor is still where it began.
NbtResult<std::optional<NbtTape>> read_network_nbt_borrowed(calyra_buf::Cursor& c) {
    if (c.at_end()) return tl::unexpected(NbtReadError::unexpected_eof());
    const std::uint8_t kind = *c.here();
    if (kind == 0) {
        c.advance(1);
        return std::optional<NbtTape>{};
    }
    NbtTape tape;
    TapeParser parser(c, tape);
    // Steps over the kind byte, which was read above without moving the cursor.
    ++parser.p;
    if (!parser.value(kind) || !parser.run()) return tl::unexpected(parser.error);
    c.set_position(parser.offset(parser.p));
    return std::optional<NbtTape>(std::move(tape));
}

// The cursor stands on the first entry's kind byte, with no kind for the compound itself, so the
// root word is made here. The stack is still empty, so open_slot cannot fail and its result is not
// needed.
NbtResult<NbtTape> read_compound_body_borrowed(calyra_buf::Cursor& c) {
    NbtTape tape;
    TapeParser parser(c, tape);
    parser.open_slot(TapeParser::kRoleCompound, 0);
    parser.push(make_word(tape_kind::kCompound, 0));
    if (!parser.run()) return tl::unexpected(parser.error);
    c.set_position(parser.offset(parser.p));
    return tape;
}

// ---- Views ----

TapeTag NbtTape::root() const {
    return TapeTag(*this, 0);
}

// The tape has a separate kind for each list element kind, kListBase plus that kind; here they all
// fold back into List. A list of Int has tape kind 15.
TagKind TapeTag::kind() const {
    const std::uint8_t k = tape_kind();
    if (k == tape_kind::kEndList || k > tape_kind::kListBase) return TagKind::List;
    return static_cast<TagKind>(k);
}

std::uint32_t TapeTag::span() const {
    return span_of(word());
}

namespace {

// Valid just for words whose payload is an input offset. An Int word holds its value there, and a
// string list an index into extras.
const std::uint8_t* at(const TapeTag& t) {
    return t.tape().input() + low_of(t.word());
}

// Serves name and String words alike, as both point at the u16 length prefix. The view shows the
// raw bytes in the input, without a copy.
std::string_view name_at(const NbtTape& tape, std::uint64_t word) {
    const std::uint8_t* p = tape.input() + low_of(word);
    return {reinterpret_cast<const char*>(p + 2), load_be<std::uint16_t>(p)};
}

}  // namespace

// This and the accessors below match the exact kind and do not convert between widths: as_long on
// an Int tag gives nullopt.
std::optional<std::int8_t> TapeTag::as_byte() const {
    if (tape_kind() != 1) return std::nullopt;
    return static_cast<std::int8_t>(word() & 0xFF);
}
std::optional<std::int16_t> TapeTag::as_short() const {
    if (tape_kind() != 2) return std::nullopt;
    return static_cast<std::int16_t>(word() & 0xFFFF);
}
std::optional<std::int32_t> TapeTag::as_int() const {
    if (tape_kind() != 3) return std::nullopt;
    return static_cast<std::int32_t>(word() & 0xFFFFFFFF);
}
std::optional<std::int64_t> TapeTag::as_long() const {
    if (tape_kind() != 4) return std::nullopt;
    return load_be<std::int64_t>(at(*this));
}
std::optional<float> TapeTag::as_float() const {
    if (tape_kind() != 5) return std::nullopt;
    // The word holds the raw float bits, so they are reinterpreted, not converted as a number.
    return std::bit_cast<float>(static_cast<std::uint32_t>(word() & 0xFFFFFFFF));
}
std::optional<double> TapeTag::as_double() const {
    if (tape_kind() != 6) return std::nullopt;
    return load_be<double>(at(*this));
}
std::optional<std::string_view> TapeTag::as_mutf8() const {
    if (tape_kind() != 8) return std::nullopt;
    return name_at(*tape_, word());
}
std::optional<TapeCompound> TapeTag::as_compound() const {
    if (tape_kind() != tape_kind::kCompound) return std::nullopt;
    return TapeCompound(*this);
}
std::optional<TapeList> TapeTag::as_list() const {
    if (kind() != TagKind::List) return std::nullopt;
    return TapeList(*this);
}

TapeEntry TapeCompound::Iterator::operator*() const {
    // index_ stands on a name word, and its value starts at the next word.
    return {name_at(*tape_, tape_->words()[index_]), TapeTag(*tape_, index_ + 1)};
}

TapeCompound::Iterator& TapeCompound::Iterator::operator++() {
    // One for the name, plus the value's whole subtree. If the name is at 1 and its value is a
    // compound of span 3 at 2, the next name is at 5.
    index_ += 1 + span_of(tape_->words()[index_ + 1]);
    return *this;
}

TapeCompound::Iterator TapeCompound::begin() const {
    return Iterator(&tag_.tape(), tag_.index() + 1);
}
TapeCompound::Iterator TapeCompound::end() const {
    // The End byte leaves no word, so the span ends right after the last value. An empty compound
    // has span 1, and begin equals end.
    return Iterator(&tag_.tape(), tag_.index() + tag_.span());
}

// Undoes the offset added by the parser: tape kind 15 less a base of 12 is 3, Int.
TagKind TapeList::element_kind() const {
    const std::uint8_t k = tag_.tape_kind();
    return k == tape_kind::kEndList ? TagKind::End : static_cast<TagKind>(k - tape_kind::kListBase);
}

// Exact except for lists of lists or compounds, which report at most 16777215. To visit all
// elements of those, use element_tags(), which goes by spans and not by this count.
std::uint32_t TapeList::size() const {
    const std::uint8_t k = tag_.tape_kind();
    switch (k) {
        case tape_kind::kEndList:
            return 0;
        case tape_kind::kListList:
        case tape_kind::kCompoundList:
            return static_cast<std::uint32_t>((tag_.word() >> 32) & kSaturatedCount);
        case tape_kind::kByteArrayList:
        case tape_kind::kStringList:
        case tape_kind::kIntArrayList:
        case tape_kind::kLongArrayList:
            return static_cast<std::uint32_t>(tag_.tape().extras()[low_of(tag_.word())].length);
        // Numeric lists: the word points at the u32 count in the input.
        default:
            return load_be<std::uint32_t>(at(tag_));
    }
}

// Gives tags for lists of lists and of compounds, whose elements have words of their own; other
// lists give an empty vector. Elements follow the list's word without names, so each step is one
// span.
std::vector<TapeTag> TapeList::element_tags() const {
    std::vector<TapeTag> out;
    const std::uint8_t k = tag_.tape_kind();
    if (k != tape_kind::kListList && k != tape_kind::kCompoundList) return out;
    const std::uint32_t last = tag_.index() + tag_.span();
    for (std::uint32_t i = tag_.index() + 1; i < last; i += span_of(tag_.tape().words()[i]))
        out.emplace_back(tag_.tape(), i);
    return out;
}

// A linear scan comparing raw name bytes, with the key prepared once before the loop. With
// duplicate names the first entry wins.
std::optional<TapeTag> tape_compound_get(const TapeCompound& compound, std::string_view name) {
    const Mutf8Key wanted(name);
    for (const TapeEntry& entry : compound)
        if (entry.name == wanted.bytes()) return entry.value;
    return std::nullopt;
}

// ---- Conversion to owned values ----

namespace {

// Copies a count and its elements from the input to host order. There is no bounds check, because
// the parser claimed these bytes before it pushed the word.
template <class T>
std::vector<T> numbers_after_count(const std::uint8_t* count_at) {
    return from_be_block<T>(count_at + 4, load_be<std::uint32_t>(count_at));
}

// Calls make with the bytes and byte length of each element; entry 0 after the header index is the
// count, so elements start at 1. Callers name T explicitly, which lets a captureless lambda
// convert to the function pointer.
template <class T>
std::vector<T> extras_elements(const TapeList& list, T (*make)(const std::uint8_t*, std::size_t)) {
    const NbtTape& tape = list.tag().tape();
    const std::uint64_t header = low_of(list.tag().word());
    const std::uint64_t count = tape.extras()[header].length;
    std::vector<T> out;
    out.reserve(count);
    for (std::uint64_t i = 1; i <= count; ++i) {
        const TapeExtra& e = tape.extras()[header + i];
        out.push_back(make(tape.input() + e.offset, e.length));
    }
    return out;
}

}  // namespace

// Recurses through nested lists and compounds, unlike the parser. For a parsed tape the parser's
// limit on open containers bounds the depth.
NbtList tape_list_to_owned(const TapeList& list) {
    const TapeTag& tag = list.tag();
    switch (tag.tape_kind()) {
        case tape_kind::kEndList:
            return NbtList{NbtList::Empty{}};
        case 13:
            return NbtList::of<TagKind::Byte>(numbers_after_count<std::int8_t>(at(tag)));
        case 14:
            return NbtList::of<TagKind::Short>(numbers_after_count<std::int16_t>(at(tag)));
        case 15:
            return NbtList::of<TagKind::Int>(numbers_after_count<std::int32_t>(at(tag)));
        case 16:
            return NbtList::of<TagKind::Long>(numbers_after_count<std::int64_t>(at(tag)));
        case 17:
            return NbtList::of<TagKind::Float>(numbers_after_count<float>(at(tag)));
        case 18:
            return NbtList::of<TagKind::Double>(numbers_after_count<double>(at(tag)));
        case tape_kind::kByteArrayList:
            return NbtList::of<TagKind::ByteArray>(extras_elements<ByteArray>(
                list, [](const std::uint8_t* p, std::size_t n) { return ByteArray(p, p + n); }));
        case tape_kind::kStringList:
            return NbtList::of<TagKind::String>(
                extras_elements<Mutf8String>(list, [](const std::uint8_t* p, std::size_t n) {
                    return Mutf8String::from_bytes(p, n);
                }));
        case tape_kind::kIntArrayList:
            return NbtList::of<TagKind::IntArray>(
                extras_elements<IntArray>(list, [](const std::uint8_t* p, std::size_t n) {
                    // n is in bytes: 12 bytes make 3 ints.
                    return from_be_block<std::int32_t>(p, n / 4);
                }));
        case tape_kind::kLongArrayList:
            return NbtList::of<TagKind::LongArray>(
                extras_elements<LongArray>(list, [](const std::uint8_t* p, std::size_t n) {
                    return from_be_block<std::int64_t>(p, n / 8);
                }));
        case tape_kind::kListList: {
            std::vector<NbtList> out;
            for (const TapeTag& e : list.element_tags())
                out.push_back(tape_list_to_owned(TapeList(e)));
            return NbtList::of<TagKind::List>(std::move(out));
        }
        case tape_kind::kCompoundList: {
            std::vector<NbtCompound> out;
            for (const TapeTag& e : list.element_tags())
                out.push_back(tape_compound_to_owned(TapeCompound(e)));
            return NbtList::of<TagKind::Compound>(std::move(out));
        }
        default:
            break;
    }
    return NbtList{NbtList::Empty{}};  // not a list word: cannot come from the parser
}

// Entries are appended in tape order and duplicate names are all kept, whereas tape_compound_get
// stops at the first.
NbtCompound tape_compound_to_owned(const TapeCompound& compound) {
    NbtCompound out;
    for (const TapeEntry& entry : compound) {
        out.values.emplace_back(Mutf8String::from_bytes(entry.name),
                                tape_tag_to_owned(entry.value));
    }
    return out;
}

// Each dereference below is valid because the case has already matched the kind that the accessor
// tests.
NbtValue tape_tag_to_owned(const TapeTag& tag) {
    switch (tag.tape_kind()) {
        case 1:
            return NbtValue::of<TagKind::Byte>(*tag.as_byte());
        case 2:
            return NbtValue::of<TagKind::Short>(*tag.as_short());
        case 3:
            return NbtValue::of<TagKind::Int>(*tag.as_int());
        case 4:
            return NbtValue::of<TagKind::Long>(*tag.as_long());
        case 5:
            return NbtValue::of<TagKind::Float>(*tag.as_float());
        case 6:
            return NbtValue::of<TagKind::Double>(*tag.as_double());
        case 7:
            return NbtValue::of<TagKind::ByteArray>(numbers_after_count<std::uint8_t>(at(tag)));
        case 8:
            return NbtValue::of<TagKind::String>(Mutf8String::from_bytes(*tag.as_mutf8()));
        case 10:
            return NbtValue::of<TagKind::Compound>(tape_compound_to_owned(TapeCompound(tag)));
        case 11:
            return NbtValue::of<TagKind::IntArray>(numbers_after_count<std::int32_t>(at(tag)));
        case 12:
            return NbtValue::of<TagKind::LongArray>(numbers_after_count<std::int64_t>(at(tag)));
        // Kind 9 is not stored on the tape: a list has kind 0 or one above 12, and both arrive
        // here.
        default:
            return NbtValue::of<TagKind::List>(tape_list_to_owned(TapeList(tag)));
    }
}

// Gives a value when both the list and expected_kind are the Int list kind. An empty list written
// with End elements therefore gives nullopt, not an empty vector.
std::optional<std::vector<std::int32_t>> int_array_from_borrowed(std::uint8_t expected_kind,
                                                                 const TapeList& list) {
    if (list.tag().tape_kind() != expected_kind || expected_kind != tape_kind::kIntList)
        return std::nullopt;
    return numbers_after_count<std::int32_t>(at(list.tag()));
}

std::optional<std::vector<std::int64_t>> long_array_from_borrowed(std::uint8_t expected_kind,
                                                                  const TapeList& list) {
    if (list.tag().tape_kind() != expected_kind || expected_kind != tape_kind::kLongList)
        return std::nullopt;
    return numbers_after_count<std::int64_t>(at(list.tag()));
}

std::optional<std::vector<float>> float_list_from_borrowed(const TapeList& list) {
    if (list.tag().tape_kind() != tape_kind::kFloatList) return std::nullopt;
    return numbers_after_count<float>(at(list.tag()));
}

// Converts the string to UTF-8 in an owned copy, so the result does not depend on the input
// buffer. Tags other than String give nullopt.
std::optional<std::string> nbt_string_value(const TapeTag& tag) {
    auto bytes = tag.as_mutf8();
    if (!bytes) return std::nullopt;
    return mutf8_to_utf8(*bytes).into_string();
}

// These overloads convert the whole value to owned form before printing, so a small max_bytes does
// not spare the cost of copying a large one.
std::string debug(const TapeTag& tag, std::size_t max_bytes) {
    return debug(tape_tag_to_owned(tag), max_bytes);
}
std::string debug(const TapeCompound& compound, std::size_t max_bytes) {
    return debug(tape_compound_to_owned(compound), max_bytes);
}
std::string debug(const TapeList& list, std::size_t max_bytes) {
    return debug(tape_list_to_owned(list), max_bytes);
}

}  // namespace nbt
