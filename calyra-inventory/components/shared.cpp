/*
 * Implements the shared forms whose code is not a template in the header: NBT compounds, global
 * positions and the two map kinds. A form reads a value from a cursor, writes it to a buffer,
 * hashes it and describes it as text. The maps are read through one helper that merges repeated
 * keys, and hashed by collecting finished key and value hashes in a PairList that is then put into
 * the caller's hasher.
 */
#include "calyra-inventory/components/shared.hpp"

#include "nbt/read.hpp"
#include "nbt/write.hpp"
#include "platform/log/log.hpp"

namespace calyra_inventory {

namespace form {

BufResult<nbt::NbtCompound> Compound::read(Cursor& c) {
    const std::uint8_t* kind = c.take(1);
    // The null test must come first, since take() gives no byte to look at when the input is at
    // its end. Both cases end in the same error.
    if (kind == nullptr || *kind != static_cast<std::uint8_t>(nbt::TagKind::Compound)) [[unlikely]]
        return tl::unexpected(calyra_buf::custom_error("Expected compound tag"));
    auto compound = nbt::read_compound_entries(c, 0, 8);
    if (!compound) return tl::unexpected(BufReadError(compound.error()));
    return std::move(*compound);
}

WriteResult Compound::write(const nbt::NbtCompound& v, WriteBuf& b) {
    return nbt::write_network_nbt(v, b);
}

void Compound::describe(Describer& d, const nbt::NbtCompound& v) {
    d.put(nbt::debug(v));
}

BufResult<std::optional<nbt::NbtCompound>> OptionalDocument::read(Cursor& c) {
    auto doc = nbt::read_network_nbt(c);
    if (!doc) return tl::unexpected(BufReadError(doc.error()));
    // The result has two layers: the outer one says whether reading worked, the inner one whether
    // there was a document. An absent document is a valid value and must not be turned into an
    // error.
    if (!*doc) return std::optional<nbt::NbtCompound>{};
    return std::optional<nbt::NbtCompound>{std::move((*doc)->tag)};
}

WriteResult OptionalDocument::write(const std::optional<nbt::NbtCompound>& v, WriteBuf& b) {
    if (!v) return calyra_buf::write_u8(0, b), WriteResult{};
    return nbt::write_network_nbt(*v, b);
}

void OptionalDocument::describe(Describer& d, const std::optional<nbt::NbtCompound>& v) {
    if (!v) return d.put("None");
    describe_tuple(d, "Some", [&](Describer& id) { Compound::describe(id, *v); });
}

namespace {

// Gives the wording for the warning in add_fields(). An empty list is called a tuple and a filled
// one a sequence; compounds do not get here, as the caller has already unwrapped them.
std::string_view kind_word(const nbt::NbtValue& v) {
    switch (v.kind()) {
        case nbt::TagKind::Byte:
        case nbt::TagKind::Short:
        case nbt::TagKind::Int:
        case nbt::TagKind::Long:
            return "an integer";
        case nbt::TagKind::Float:
        case nbt::TagKind::Double:
            return "a float";
        case nbt::TagKind::String:
            return "a string";
        case nbt::TagKind::List:
            return v.get_if<nbt::TagKind::List>()->size() == 0 ? "a tuple" : "a sequence";
        default:
            return "a sequence";
    }
}

}  // namespace

// Adds to the caller's pairs and does not finish a map of its own, which is what puts the entries
// on the enclosing level. Wrappers are peeled repeatedly: {"": {"": {a: 1}}} adds just a, while
// {"": {a: 1}, b: 2} has two entries and is taken as it stands.
HashResult FlatCompound::add_fields(PairList& pairs, const HashContext&,
                                    const nbt::NbtCompound& v) {
    const nbt::NbtCompound* c = &v;
    // A lone empty-named entry stands for its value.
    while (c->values.size() == 1 && c->values[0].first.empty()) {
        const nbt::NbtValue& inner = c->values[0].second;
        const auto* nested = inner.get_if<nbt::TagKind::Compound>();
        // Numbers, strings and lists have no entry names to merge. The failure comes before the
        // first add, so pairs is left as it was.
        if (nested == nullptr) {
            QLOG_WARN("calyra_inventory::components", "can only flatten structs and maps (got {})",
                      kind_word(inner));
            return tl::unexpected(ChecksumError{});
        }
        c = nested;
    }
    for (const auto& [name, value] : c->values) {
        // A value gets a hasher of its own because the pair list takes finished hashes.
        auto value_hash = hash_fresh(
            [&](ComponentHasher& h) { calyra_core::component_hash_nbt_value(h, value); });
        pairs.add(string_hash(name.to_text()), *value_hash);
    }
    return {};
}

void GlobalPos::describe(Describer& d, const calyra_core::GlobalPos& v) {
    RecordDescriber r(d, "GlobalPos");
    r.field("dimension", [&](Describer& fd) { fd.putf("{}", v.dimension); });
    r.field("pos", [&](Describer& fd) { fd.put(calyra_core::block_pos_debug(v.pos)); });
    r.finish();
}

namespace {

template <class K, class V, class ReadKey, class ReadValue>
BufResult<OrderedMap<K, V>> read_map(Cursor& c, std::size_t min_entry_size, ReadKey&& read_key,
                                     ReadValue&& read_value) {
    const std::uint32_t count = TRY(calyra_buf::read_varint_u32(c));
    std::vector<std::pair<K, V>> pairs;
    // The bytes left and the smallest entry size go in with the count, which comes from the sender
    // and may be far too large. With entries of at least 2 bytes, 10 remaining bytes cannot hold
    // more than 5.
    pairs.reserve(calyra_buf::list_reserve(count, c.remaining(), min_entry_size));
    for (std::uint32_t i = 0; i < count; ++i) {
        K key = TRY(read_key(c));
        V value = TRY(read_value(c));
        pairs.emplace_back(std::move(key), std::move(value));
    }
    // Repeats are merged only once the pairs are all read, so the map can be smaller than the
    // count. The pairs (3,1), (5,2), (3,4) become (3,4), (5,2).
    return OrderedMap<K, V>::from_pairs(std::move(pairs));
}

}  // namespace

BufResult<EnchantmentLevels> Levels::read(Cursor& c) {
    // The smallest entry is 2 bytes, one for each VarInt.
    return read_map<std::uint32_t, std::int32_t>(c, 2, calyra_buf::read_varint_u32,
                                                 calyra_buf::read_varint);
}

WriteResult Levels::write(const EnchantmentLevels& v, WriteBuf& b) {
    calyra_buf::write_varint_u32(static_cast<std::uint32_t>(v.size()), b);
    for (const auto& [id, level] : v) {
        calyra_buf::write_varint_u32(id, b);
        calyra_buf::write_varint(level, b);
    }
    return {};
}

// The hasher must be unused, as the finished map is its whole content. Keys go through the context
// because an index is hashed as a reference into the enchantment registry; if one cannot be
// resolved, the function returns before anything is put into h.
HashResult Levels::hash(ComponentHasher& h, const HashContext& ctx, const EnchantmentLevels& v) {
    calyra_core::require_fresh(h);
    static const Identifier registry("minecraft:enchantment");
    PairList pairs;
    for (const auto& [id, level] : v) {
        const auto key =
            hash_fresh([&](ComponentHasher& kh) { hash_registry_ref(kh, ctx, registry, id); });
        const auto value =
            hash_fresh([&](ComponentHasher& vh) { calyra_core::component_hash_int(vh, level); });
        pairs.add(*key, *value);
    }
    pairs.finish(h);
    return {};
}

void Levels::describe(Describer& d, const EnchantmentLevels& v) {
    SeqDescriber seq(d, "{", "}");
    for (const auto& [id, level] : v)
        seq.element([&](Describer& ed) { ed.putf("{}: {}", id, level); });
    seq.finish();
}

BufResult<StringMap> Strings::read(Cursor& c) {
    return read_map<std::string, std::string>(c, 2, calyra_buf::read_string,
                                              calyra_buf::read_string);
}

WriteResult Strings::write(const StringMap& v, WriteBuf& b) {
    // Writing a string can fail, unlike the numbers in Levels::write, so the start is remembered.
    // On failure the buffer is cut back to it, and neither the count nor half an entry stays
    // behind.
    const std::size_t mark = b.size();
    calyra_buf::write_varint_u32(static_cast<std::uint32_t>(v.size()), b);
    for (const auto& [name, value] : v) {
        auto r = calyra_buf::write_string(name, b);
        if (r) r = calyra_buf::write_string(value, b);
        if (!r) {
            b.resize(mark);
            return r;
        }
    }
    return {};
}

HashResult Strings::hash(ComponentHasher& h, const HashContext&, const StringMap& v) {
    calyra_core::require_fresh(h);
    PairList pairs;
    // Names and values are plain strings, so they are hashed directly and the context is not
    // needed.
    for (const auto& [name, value] : v) pairs.add(string_hash(name), string_hash(value));
    pairs.finish(h);
    return {};
}

void Strings::describe(Describer& d, const StringMap& v) {
    SeqDescriber seq(d, "{", "}");
    for (const auto& [name, value] : v)
        seq.element([&](Describer& ed) {
            // Both parts are quoted, so a value such as "true" or "3" shows as text, where Levels
            // prints bare numbers.
            ed.quoted(name);
            ed.put(": ");
            ed.quoted(value);
        });
    seq.finish();
}

}  // namespace form

}  // namespace calyra_inventory
