/*
 * Converts the previous game mode between its byte and an optional, and turns the dimension type
 * id of a spawn into the registry element it stands for.
 */
#include "calyra-protocol/packets/game/player.hpp"

#include "calyra-core/registry_holder.hpp"
#include "platform/log/log.hpp"

#include <fmt/format.h>

namespace calyra_protocol::packets::game {

BufResult<std::optional<calyra_core::GameMode>> PreviousGameMode::read(Cursor& c) {
    const std::int8_t b = TRY(calyra_buf::read_i8(c));
    if (b == -1) return std::optional<calyra_core::GameMode>{};
    // The -1 case has to leave before this check, which refuses negatives: -2 and 4 fail, 3
    // passes.
    if (b < 0 || b > 3) [[unlikely]]
        return tl::unexpected(BufReadError{calyra_buf::buf_error::UnexpectedEnumVariant{b}});
    return std::optional<calyra_core::GameMode>{static_cast<calyra_core::GameMode>(b)};
}

WriteResult PreviousGameMode::write(const value_type& v, WriteBuf& b) {
    calyra_buf::write_i8(v ? static_cast<std::int8_t>(*v) : std::int8_t{-1}, b);
    return {};
}

const calyra_core::DimensionKindElement* resolve_dimension_type(
    const CommonPlayerSpawnInfo& common, const calyra_core::RegistryHolder& holder) {
    using Lookup = calyra_core::RegistryDeserializesTo<calyra_core::DimensionKindElement>;
    if (auto entry = Lookup::get_for_registry(holder, "dimension_type", common.dimension_type.id))
        return entry->second;
    QLOG(platform::log::Level::Error, "calyra_protocol::packets::common",
         "Couldn't resolve dimension_type DimensionKind {{ id: {} }}", common.dimension_type.id);
    // An id without an entry is no read error, since the packet itself decoded; callers must test
    // for null.
    return nullptr;
}

}  // namespace calyra_protocol::packets::game
