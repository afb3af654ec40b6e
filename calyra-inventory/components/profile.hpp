#pragma once
// The value of "minecraft:profile" as a field form: the game-profile model's
// own wire form and description, and the map that the container-click check
// hashes it as.

#include "calyra-inventory/form.hpp"

#include "calyra-core/game_profile.hpp"

namespace calyra_inventory {

using calyra_core::GameProfile;
using calyra_core::GameProfileProperties;
using calyra_core::PartialProfile;
using calyra_core::PlayerSkinPatch;
using calyra_core::ProfilePropertyValue;
using calyra_core::SkinModel;
using ResolvableProfile = calyra_core::Profile;

namespace form {
// Selector VarInt 1 for a complete profile (anything else: partial), the
// profile, then the skin patch.
struct Profile {
    using value_type = ResolvableProfile;
    static constexpr std::size_t min_size = 5;
    static BufResult<value_type> read(Cursor& c) { return calyra_core::read_profile_component(c); }
    static WriteResult write(const value_type& v, WriteBuf& b) {
        return calyra_core::write_profile_component(v, b);
    }
    static HashResult hash(ComponentHasher& h, const HashContext& ctx, const value_type& v);
    static void describe(Describer& d, const value_type& v) { d.value(v); }
};
}  // namespace form

}  // namespace calyra_inventory
