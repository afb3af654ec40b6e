/*
 * Works out the dig speed amplifier from the active effects and reads one effect's data from the
 * wire.
 */
#include "calyra-entity/effects.hpp"

#include "calyra-buf/primitives.hpp"
#include "calyra-buf/varint.hpp"
#include "platform/base/try.hpp"

#include <algorithm>

namespace calyra_entity {

std::optional<std::int32_t> dig_speed_amplifier(const ActiveEffects& effects) {
    // Levels in 64 bits: an amplifier of INT32_MAX has a level all the same.
    auto level = [&](registries::MobEffect e) -> std::int64_t {
        const auto a = effects.amplifier(e);
        return a ? std::int64_t{*a} + 1 : 0;
    };
    // Absent effects count as level 0. Haste with amplifier 1 and Conduit Power with 3 are levels
    // 2 and 4, so the result is 3.
    const std::int64_t m =
        std::max(level(registries::MobEffect::Haste), level(registries::MobEffect::ConduitPower));
    // m is at most 2^31, so m - 1 fits in 32 bits.
    if (m > 0) return static_cast<std::int32_t>(m - 1);
    return std::nullopt;
}

calyra_buf::BufResult<MobEffectData> read_two_varints_and_flags(calyra_buf::Cursor& c) {
    MobEffectData d;
    d.amplifier = TRY(calyra_buf::read_varint(c));
    d.duration = TRY(calyra_buf::read_varint(c));
    const std::uint8_t flags = TRY(calyra_buf::read_u8(c));
    d.flags = {(flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0, (flags & 8) != 0};
    return d;
}

}  // namespace calyra_entity
