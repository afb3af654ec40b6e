/*
 * Implements the small field readers shared by registry entry readers, and the debug text of their
 * error type. Each reader tests the kind of the tag, converts it to an owned value and answers
 * none when the form does not fit. Lists and maps are read whole or not at all.
 */
#include "calyra-core/nbt_record.hpp"

#include "nbt/mutf8.hpp"

#include <fmt/format.h>

namespace calyra_core {

std::string RegistryEntryError::debug() const {
    // The variant has two alternatives, so a failed get_if leaves DeserializeError; adding a third
    // would make the std::get below throw.
    if (const auto* n = std::get_if<nbt::NbtReadError>(&value))
        return fmt::format("NbtError({})", n->debug());
    return fmt::format("DeserializeError({})", std::get<DeserializeError>(value).debug());
}

std::optional<float> read_float_tag(const nbt::TapeTag& t) {
    return t.as_float();
}

std::optional<bool> read_byte_flag(const nbt::TapeTag& t) {
    if (auto b = t.as_byte()) return *b != 0;
    return std::nullopt;
}

std::optional<registries::Identifier> read_identifier_tag(const nbt::TapeTag& t) {
    return registries::identifier_from_nbt(t);
}

std::optional<std::vector<std::string>> read_string_list(const nbt::TapeTag& t) {
    auto list = t.as_list();
    if (!list || list->element_kind() != nbt::TagKind::String) return std::nullopt;
    // The borrowed list is copied into an owned one first, then each string is decoded to text.
    const nbt::NbtList owned = nbt::tape_list_to_owned(*list);
    const auto* strings = owned.get_if<nbt::TagKind::String>();
    if (!strings) return std::nullopt;
    std::vector<std::string> out;
    out.reserve(strings->size());
    for (const auto& s : *strings) out.push_back(s.to_text());
    return out;
}

std::optional<std::vector<registries::Identifier>> read_identifier_list(const nbt::TapeTag& t) {
    // The single form is tried first; if it fails, the tag must be a list of strings. An empty
    // list of element kind String gives an empty vector, not none.
    if (auto one = registries::identifier_from_nbt(t))
        return std::vector<registries::Identifier>{std::move(*one)};
    auto texts = read_string_list(t);
    if (!texts) return std::nullopt;
    std::vector<registries::Identifier> out;
    out.reserve(texts->size());
    for (const auto& s : *texts) out.emplace_back(s);
    return out;
}

std::optional<BlockPos> read_block_offset(const nbt::TapeTag& t) {
    auto list = t.as_list();
    if (!list) return std::nullopt;
    auto ints = nbt::int_array_from_borrowed(nbt::tape_kind::kIntList, *list);
    // Checking the size here keeps the three index reads below in range.
    if (!ints || ints->size() != 3) return std::nullopt;
    return BlockPos{(*ints)[0], (*ints)[1], (*ints)[2]};
}

std::optional<std::map<std::string, std::string>> read_nbt_string_map(const nbt::TapeTag& t) {
    auto compound = t.as_compound();
    if (!compound) return std::nullopt;
    std::map<std::string, std::string> out;
    for (const nbt::TapeEntry& e : *compound) {
        auto value = nbt::nbt_string_value(e.value);
        // One value that is not a string drops the entries already gathered.
        if (!value) return std::nullopt;
        // The name is copied into a std::string because the decoded temporary ends with this
        // statement. The map sorts by name, so the order in the compound is lost.
        out.insert_or_assign(std::string(nbt::mutf8_to_utf8(e.name).view()), std::move(*value));
    }
    return out;
}

}  // namespace calyra_core
