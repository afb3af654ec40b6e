/*
 * Builds identifiers from plain text, wire strings and NBT strings, and prints, writes and hashes
 * them. All three sources go through the one constructor, which fixes where the namespace ends;
 * the other functions rely on a colon position of 0 meaning the implied "minecraft". The NBT
 * lookup of registry ids applies the same colon rules without building an identifier.
 */
#include "registries/identifier.hpp"

#include "registries/siphash.hpp"

#include "calyra-buf/string.hpp"
#include "calyra-buf/varint.hpp"
#include "nbt/mutf8.hpp"
#include "nbt/tape.hpp"
#include "registries/registry.hpp"

#include <random>

namespace registries {

Identifier::Identifier(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == 0) {
        // A leading colon means "no namespace"; the rest is the path, later
        // colons included.
        text_.assign(text.substr(1));
        colon_ = 0;
    } else {
        text_.assign(text);
        // Only the first colon splits: "a:b:c" has namespace "a" and path "b:c". No colon is
        // stored as 0, which cannot clash with a real position because a leading colon took the
        // other branch.
        colon_ = colon == std::string_view::npos ? 0 : colon;
    }
}

std::string Identifier::to_string() const {
    if (colon_ != 0) return text_;
    std::string out;
    out.reserve(printed_size());
    out.append(default_namespace).push_back(':');
    out.append(text_);
    return out;
}

std::uint64_t hash_identifier(std::uint64_t k0, std::uint64_t k1, const Identifier& id) noexcept {
    SipHasher13 h(k0, k1);
    const auto ns = id.ns();
    // Skipping the default namespace makes "stone" and "minecraft:stone" hash alike, as equality
    // requires. The 0xFF after each part keeps "a:bc" and "ab:c" from feeding the same bytes.
    if (ns != default_namespace) {
        h.write(ns);
        h.write_u8(0xFF);
    }
    h.write(id.path());
    h.write_u8(0xFF);
    return h.finish();
}

calyra_buf::BufResult<Identifier> read_identifier(calyra_buf::Cursor& cur) {
    const std::string_view text = TRY(calyra_buf::read_string_max(cur, identifier_max_length));
    return Identifier(text);
}

calyra_buf::WriteResult write_identifier(const Identifier& id, calyra_buf::WriteBuf& buf) {
    const std::size_t size = id.printed_size();
    // Checked before the first append, so a refusal leaves the buffer as it was. The limit applies
    // to bytes including an implied "minecraft:".
    if (size > identifier_max_length) [[unlikely]]
        return tl::unexpected(calyra_buf::WriteError::string_too_big(size, identifier_max_length));
    calyra_buf::write_varint_u32(static_cast<std::uint32_t>(size), buf);
    // The prefix is needed even if the text holds a colon: ":a:b" is stored as "a:b", which a
    // reader would otherwise split into namespace "a".
    if (!id.has_namespace()) {
        calyra_buf::append_bytes(buf, default_namespace.data(), default_namespace.size());
        buf.push_back(':');
    }
    calyra_buf::append_bytes(buf, id.text().data(), id.text().size());
    return {};
}

std::optional<Identifier> identifier_from_nbt(const nbt::TapeTag& tag) {
    const auto bytes = tag.as_mutf8();
    if (!bytes) return std::nullopt;
    return Identifier(nbt::mutf8_to_utf8(*bytes).view());
}

namespace {

std::pair<std::uint64_t, std::uint64_t> random_keys() {
    std::random_device rd;
    auto draw = [&] { return (std::uint64_t{rd()} << 32) | rd(); };
    const std::uint64_t k0 = draw();
    return {k0, draw()};
}

}  // namespace

// Each call draws new keys, so two hashers made this way generally disagree on the same
// identifier; hashes compare only under the same keys.
IdentifierHasher IdentifierHasher::random() {
    const auto [k0, k1] = random_keys();
    return IdentifierHasher{k0, k1};
}

KeyedTextHasher KeyedTextHasher::random() {
    const auto [k0, k1] = random_keys();
    return KeyedTextHasher{k0, k1};
}

std::optional<std::uint32_t> registry_id_from_nbt(const nbt::TapeTag& tag,
                                                  const PerfectHashTable& table) {
    const auto bytes = tag.as_mutf8();
    if (!bytes) return std::nullopt;
    // Kept in a local because the views below point into it.
    const nbt::Utf8Text decoded = nbt::mutf8_to_utf8(*bytes);
    // As registry_from_identifier_text: a leading colon means no namespace,
    // and a stored namespace must be "minecraft".
    std::string_view text = decoded.view();
    const auto colon = text.find(':');
    if (colon == 0)
        text.remove_prefix(1);
    else if (colon != std::string_view::npos) {
        if (text.substr(0, colon) != default_namespace) return std::nullopt;
        text.remove_prefix(colon + 1);
    }
    return perfect_hash_find(table, text);
}

}  // namespace registries
