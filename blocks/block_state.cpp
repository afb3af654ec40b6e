/*
 * Builds sets of states from runs of consecutive ids and writes a state as its id followed by its
 * definition.
 */
#include "blocks/block_state.hpp"

#include "blocks/block_definition.hpp"
#include "blocks/detail/catalogue.hpp"

#include <charconv>

namespace blocks {

BlockStateSet block_state_set_from_range(std::uint16_t first, std::uint16_t last) {
    BlockStateSet set;
    // Without this test the unsigned size below could wrap: 5 to 3 would ask for a huge reserve.
    if (first > last) return set;
    set.reserve(std::size_t{last} - first + 1);
    // The 32-bit counter lets the loop end when last is 65535; a 16-bit one would wrap to 0.
    for (std::uint32_t id = first; id <= last; ++id) set.insert(BlockState::from_id_or_air(id));
    return set;
}

BlockStateSet block_kind_state_range(BlockKind kind) {
    assert(kind_number(kind) < BLOCK_KIND_COUNT);
    const detail::KindInfo& info = detail::KINDS[kind_number(kind)];
    return block_state_set_from_range(
        info.first_state, static_cast<std::uint16_t>(info.first_state + info.state_count - 1));
}

SinkResult describe(BlockState state, Formatter& sink) {
    // The inner parts take none of the caller's options: the form is always
    // the one line.
    Formatter plain(sink.sink());
    if (auto r = plain.write("BlockState(id: "); !r) return r;
    // A 16-bit id has at most five digits, so to_chars always has room.
    char id[8];
    auto end = std::to_chars(id, id + sizeof id, state.id()).ptr;
    if (auto r = plain.write(std::string_view(id, static_cast<std::size_t>(end - id))); !r)
        return r;
    if (auto r = plain.write(", "); !r) return r;
    if (auto r = block_state_definition(state).describe(plain); !r) return r;
    return plain.write(")");
}

}  // namespace blocks
