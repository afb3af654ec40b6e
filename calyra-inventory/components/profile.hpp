#pragma once
// The value of "minecraft:profile": a complete game profile or the parts of
// one that are known, with optional overrides of the skin's textures.
//
// Until the game-profile types are in the tree, the component keeps its own
// copy of them here.

#include "calyra-inventory/components/shared.hpp"

#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace calyra_inventory {

struct ProfilePropertyValue {
    std::string value;
    std::optional<std::string> signature;
    friend bool operator==(const ProfilePropertyValue&, const ProfilePropertyValue&) = default;
};

// Property name to value, in the order in which the names first came.
using GameProfileProperties = OrderedMap<std::string, ProfilePropertyValue>;

struct GameProfile {
    calyra_buf::Uuid uuid;
    std::string name;
    // Shared by the copies of a profile.
    std::shared_ptr<const GameProfileProperties> properties = std::make_shared<GameProfileProperties>();

    friend bool operator==(const GameProfile& a, const GameProfile& b) {
        return a.uuid == b.uuid && a.name == b.name &&
               (a.properties == b.properties || *a.properties == *b.properties);
    }
};

struct PartialProfile {
    std::optional<std::string> name;
    std::optional<calyra_buf::Uuid> id;
    GameProfileProperties properties;
    friend bool operator==(const PartialProfile&, const PartialProfile&) = default;
};

enum class SkinModel : std::uint8_t { Wide, Slim };

struct PlayerSkinPatch {
    std::optional<Identifier> body;
    std::optional<Identifier> cape;
    std::optional<Identifier> elytra;
    std::optional<SkinModel> model;
    friend bool operator==(const PlayerSkinPatch&, const PlayerSkinPatch&) = default;
};

struct ResolvableProfile {
    std::variant<PartialProfile, GameProfile> unpack;
    PlayerSkinPatch skin_patch;
    friend bool operator==(const ResolvableProfile&, const ResolvableProfile&) = default;
};

namespace form {
// Selector VarInt 1 for a complete profile (anything else: partial), the
// profile, then the skin patch.
struct Profile {
    using value_type = ResolvableProfile;
    static constexpr std::size_t min_size = 5;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
    static HashResult hash(ComponentHasher& h, const HashContext& ctx, const value_type& v);
    static void describe(Describer& d, const value_type& v);
};
}  // namespace form

}  // namespace calyra_inventory
