/*
 * Turns typed values into the tagged byte stream whose CRC a ComponentHasher keeps. Scalars and
 * text feed the target at once. SeqHasher picks its form in the constructor: the array forms
 * stream into the target from then on, so nothing else may feed it until finish, while the list
 * form gathers element hashes and leaves the target untouched until finish. Maps gather pairs of
 * hashes and feed them sorted, also at finish.
 */
#include "calyra-core/component_hash.hpp"

#include "platform/base/text.hpp"

#include <algorithm>
#include <bit>

namespace calyra_core {

void component_hash_byte(ComponentHasher& h, std::int8_t v) {
    require_fresh(h);
    // The tag keeps equal numbers of different types apart: byte 1 feeds 06 01, int 1 feeds 08 01
    // 00 00 00.
    h.feed_u8(hash_tag::byte);
    h.feed_u8(static_cast<std::uint8_t>(v));
}

void component_hash_short(ComponentHasher& h, std::int16_t v) {
    require_fresh(h);
    h.feed_u8(hash_tag::short_);
    h.feed_le(v);
}

void component_hash_int(ComponentHasher& h, std::int32_t v) {
    require_fresh(h);
    h.feed_u8(hash_tag::int_);
    h.feed_le(v);
}

void component_hash_long(ComponentHasher& h, std::int64_t v) {
    require_fresh(h);
    h.feed_u8(hash_tag::long_);
    h.feed_le(v);
}

void component_hash_float(ComponentHasher& h, float v) {
    require_fresh(h);
    h.feed_u8(hash_tag::float_);
    // The exact bit pattern is hashed, so 0.0 and -0.0 give different hashes although they compare
    // equal; 1.0 feeds 00 00 80 3F after the tag.
    h.feed_le(std::bit_cast<std::uint32_t>(v));
}

void component_hash_double(ComponentHasher& h, double v) {
    require_fresh(h);
    h.feed_u8(hash_tag::double_);
    h.feed_le(std::bit_cast<std::uint64_t>(v));
}

void component_hash_bool(ComponentHasher& h, bool v) {
    require_fresh(h);
    h.feed_u8(hash_tag::boolean);
    h.feed_u8(v ? 1 : 0);
}

void component_hash_str(ComponentHasher& h, std::string_view text) {
    require_fresh(h);
    // Units are buffered because their count goes into the stream before them and is known only
    // after decoding: "hi" feeds 0C, 02 00 00 00, 68 00 69 00.
    std::vector<std::uint8_t> units;
    units.reserve(text.size() * 2);
    std::uint32_t count = 0;
    auto push = [&](std::uint16_t u) {
        units.push_back(static_cast<std::uint8_t>(u & 0xFF));
        units.push_back(static_cast<std::uint8_t>(u >> 8));
        ++count;
    };
    // The hash counts UTF-16 units, as the game's strings do.
    for (std::size_t i = 0; i < text.size();) {
        const auto d = platform::text::decode_utf8(text.substr(i));
        i += d.length;
        const char32_t cp = d.code_point;
        if (cp >= 0x10000) {
            // Code points past U+FFFF become a surrogate pair: for U+1F600, v is F600, which gives
            // D83D and DE00.
            const char32_t v = cp - 0x10000;
            push(static_cast<std::uint16_t>(0xD800 + (v >> 10)));
            push(static_cast<std::uint16_t>(0xDC00 + (v & 0x3FF)));
        } else {
            push(static_cast<std::uint16_t>(cp));
        }
    }
    h.feed_u8(hash_tag::string);
    h.feed_le(count);
    h.feed(units);
}

void component_hash_identifier(ComponentHasher& h, const registries::Identifier& id) {
    if (id.has_namespace()) {
        // Both branches hash the full text, so stone and minecraft:stone come out equal.
        component_hash_str(h, id.text());
    } else {
        component_hash_str(h, id.to_string());
    }
}

void component_hash_uuid_string(ComponentHasher& h, const calyra_buf::Uuid& uuid) {
    component_hash_str(h, uuid.to_string());
}

void component_hash_block_pos(ComponentHasher& h, const BlockPos& pos) {
    // The marker selects the raw form: tag 16, twelve coordinate bytes, tag 17.
    SeqHasher seq(h, "calyra:int_array", 3);
    seq.element_int(pos.x);
    seq.element_int(pos.y);
    seq.element_int(pos.z);
    seq.finish();
}

void component_hash_global_pos(ComponentHasher& h, const GlobalPos& pos) {
    MapHasher map(2);
    map.field("dimension",
              [&](ComponentHasher& v) { component_hash_identifier(v, pos.dimension); });
    map.field("pos", [&](ComponentHasher& v) { component_hash_block_pos(v, pos.pos); });
    map.finish(h);
}

SeqHasher::SeqHasher(ComponentHasher& target, std::optional<std::string_view> marker,
                     std::size_t size_hint)
    : target_(target), mode_(Mode::List) {
    require_fresh(target);
    if (marker == "calyra:int_array") {
        mode_ = Mode::IntArray;
        target_.feed_u8(hash_tag::int_array_start);
    } else if (marker == "calyra:long_array") {
        mode_ = Mode::LongArray;
        target_.feed_u8(hash_tag::long_array_start);
    } else {
        // The hint is the sender's claim; reserve at most a small amount.
        elements_.reserve(std::min<std::size_t>(size_hint, 4096));
    }
}

void SeqHasher::element_int(std::int32_t v) {
    switch (mode_) {
        case Mode::List:
            // A list element is a complete int value with its own tag, hashed apart; in the int
            // array the start tag already gives the type, so the four raw bytes suffice.
            elements_.push_back(
                component_hash_of([&](ComponentHasher& h) { component_hash_int(h, v); }));
            break;
        case Mode::IntArray:
            target_.feed_le(v);
            break;
        case Mode::LongArray:
            assert(false && "not implemented");
            break;
    }
}

void SeqHasher::element_long(std::int64_t v) {
    switch (mode_) {
        case Mode::List:
            elements_.push_back(
                component_hash_of([&](ComponentHasher& h) { component_hash_long(h, v); }));
            break;
        case Mode::LongArray:
            target_.feed_le(v);
            break;
        case Mode::IntArray:
            assert(false && "not implemented");
            break;
    }
}

void SeqHasher::finish() {
    switch (mode_) {
        case Mode::List:
            // The target has been left alone since the constructor, so it must still be fresh
            // here; the array forms have already fed it. Elements keep their insertion order, and
            // an empty list feeds just 04 05.
            require_fresh(target_);
            target_.feed_u8(hash_tag::list_start);
            for (std::uint32_t e : elements_) target_.feed_le(e);
            target_.feed_u8(hash_tag::list_end);
            break;
        case Mode::IntArray:
            target_.feed_u8(hash_tag::int_array_end);
            break;
        case Mode::LongArray:
            target_.feed_u8(hash_tag::long_array_end);
            break;
    }
}

namespace {

// Pairs ascending by key hash, then by value hash, as unsigned numbers.
void feed_sorted_pairs(ComponentHasher& h,
                       std::vector<std::pair<std::uint32_t, std::uint32_t>>& pairs) {
    require_fresh(h);
    // Pairs (5,9), (5,2), (3,8) are fed as (3,8), (5,2), (5,9). Duplicates stay, and an empty map
    // still feeds 02 03.
    std::sort(pairs.begin(), pairs.end());
    h.feed_u8(hash_tag::map_start);
    for (const auto& [k, v] : pairs) {
        h.feed_le(k);
        h.feed_le(v);
    }
    h.feed_u8(hash_tag::map_end);
}

}  // namespace

void component_hash_map(ComponentHasher& h,
                        std::span<const std::pair<std::uint32_t, std::uint32_t>> pairs) {
    // Sorting works in place, so the caller's read-only pairs are copied first.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> sorted(pairs.begin(), pairs.end());
    feed_sorted_pairs(h, sorted);
}

void MapHasher::finish(ComponentHasher& target) {
    feed_sorted_pairs(target, pairs_);
}

}  // namespace calyra_core
