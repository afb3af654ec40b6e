#pragma once
// Game profiles: a player's UUID, name and the signed properties the server
// attaches, and the item data component "minecraft:profile", which holds a
// complete or a partial profile with optional skin overrides.
//
// Wire limits, reading: property names 16 characters, values 32767,
// signatures 1024, at most 16 properties; profile names 32767 characters
// (16 in a partial profile). Writing: every string at most 32767 UTF-8 bytes;
// a longer one is refused with a WriteError and nothing is appended.

#include "calyra-buf/cursor.hpp"
#include "calyra-buf/error.hpp"
#include "calyra-buf/primitives.hpp"
#include "calyra-buf/wire.hpp"
#include "calyra-core/describe.hpp"
#include "registries/identifier.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace calyra_core {

inline constexpr std::uint32_t kMaxProfileProperties = 16;
inline constexpr std::uint32_t kMaxPropertyNameChars = 16;
inline constexpr std::uint32_t kMaxPropertySignatureChars = 1024;
inline constexpr std::uint32_t kMaxPartialNameChars = 16;

class GameProfileProperties;
enum class SkinModel : std::uint8_t { Wide = 0, Slim = 1 };

// The forms of the profile fields that are not plain wire values. Every
// string is written with at most 32767 bytes, whatever it reads with.
namespace profile_form {
namespace wire = calyra_buf::wire;
template <std::uint32_t ReadMax>
using String = wire::StringMax<ReadMax, calyra_buf::kDefaultStringMax>;

// A VarInt count (at most 16), then name and value pairs.
struct Properties {
    using value_type = GameProfileProperties;
    static constexpr std::size_t min_size = 1;
    static calyra_buf::BufResult<value_type> read(calyra_buf::Cursor& c);
    static calyra_buf::WriteResult write(const value_type& v, calyra_buf::WriteBuf& b);
};
// The same, held in a map that copies of the profile share.
struct SharedProperties {
    using value_type = std::shared_ptr<const GameProfileProperties>;
    static constexpr std::size_t min_size = 1;
    static calyra_buf::BufResult<value_type> read(calyra_buf::Cursor& c);
    static calyra_buf::WriteResult write(const value_type& v, calyra_buf::WriteBuf& b);
};
// A VarInt: 1 is slim, anything else wide.
struct Model {
    using value_type = SkinModel;
    static constexpr std::size_t min_size = 1;
    static calyra_buf::BufResult<value_type> read(calyra_buf::Cursor& c);
    static calyra_buf::WriteResult write(value_type v, calyra_buf::WriteBuf& b);
};
}  // namespace profile_form

// "Slim" or "Wide".
template <>
struct Describe<SkinModel> {
    static SinkResult write(Formatter& f, SkinModel v) {
        return f.write(v == SkinModel::Slim ? "Slim" : "Wide");
    }
};

struct ProfilePropertyValue {
    static constexpr std::string_view record_name = "ProfilePropertyValue";
    std::string value;
    std::optional<std::string> signature;

    static void fields(auto& self, auto& v) {
        v(profile_form::String<calyra_buf::kDefaultStringMax>{}, "value", self.value);
        v(calyra_buf::wire::Optional<profile_form::String<kMaxPropertySignatureChars>>{},
          "signature", self.signature);
    }
    friend bool operator==(const ProfilePropertyValue&, const ProfilePropertyValue&) = default;
};

// Properties by name, in the order names were first inserted.
class GameProfileProperties {
public:
    using Entry = std::pair<std::string, ProfilePropertyValue>;

    // Replaces the value of a name already present (keeping its position),
    // else appends.
    void insert_or_assign(std::string name, ProfilePropertyValue value);
    const ProfilePropertyValue* find(std::string_view name) const;

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    SinkResult describe(Formatter& f) const;
    friend bool operator==(const GameProfileProperties&, const GameProfileProperties&) = default;

private:
    std::vector<Entry> entries_;
};

// A new, empty property map of its own (out of line, so that the files that
// build profiles do not each compile the shared allocation).
std::shared_ptr<const GameProfileProperties> new_profile_properties();

// Copying a profile shares its property map.
struct GameProfile {
    static constexpr std::string_view record_name = "GameProfile";
    calyra_buf::Uuid uuid;
    std::string name;
    std::shared_ptr<const GameProfileProperties> properties = new_profile_properties();

    static void fields(auto& self, auto& v) {
        v(calyra_buf::wire::Uuid{}, "uuid", self.uuid);
        v(profile_form::String<calyra_buf::kDefaultStringMax>{}, "name", self.name);
        v(profile_form::SharedProperties{}, "properties", self.properties);
    }
    friend bool operator==(const GameProfile& a, const GameProfile& b) {
        return a.uuid == b.uuid && a.name == b.name && *a.properties == *b.properties;
    }
};

struct PartialProfile {
    static constexpr std::string_view record_name = "PartialProfile";
    std::optional<std::string> name;
    std::optional<calyra_buf::Uuid> id;
    GameProfileProperties properties;

    static void fields(auto& self, auto& v) {
        v(calyra_buf::wire::Optional<profile_form::String<kMaxPartialNameChars>>{}, "name",
          self.name);
        v(calyra_buf::wire::Optional<calyra_buf::wire::Uuid>{}, "id", self.id);
        v(profile_form::Properties{}, "properties", self.properties);
    }
    friend bool operator==(const PartialProfile&, const PartialProfile&) = default;
};

// Partial or Full, as the selector says.
using ProfileUnpack = std::variant<PartialProfile, GameProfile>;

struct ResourceTexture {
    static constexpr std::string_view record_name = "ResourceTexture";
    registries::Identifier id;

    static void fields(auto& self, auto& v) { v(registries::wire::Identifier{}, "id", self.id); }
    friend bool operator==(const ResourceTexture&, const ResourceTexture&) = default;
};

// "wide" or "slim".
std::string_view skin_model_name(SkinModel model);

struct PlayerSkinPatch {
    static constexpr std::string_view record_name = "PlayerSkinPatch";
    std::optional<ResourceTexture> body;  // serialised as "texture"
    std::optional<ResourceTexture> cape;
    std::optional<ResourceTexture> elytra;
    std::optional<SkinModel> model;

    static void fields(auto& self, auto& v) {
        using Texture = calyra_buf::wire::Optional<calyra_buf::wire::Record<ResourceTexture>>;
        v(Texture{}, "body", self.body);
        v(Texture{}, "cape", self.cape);
        v(Texture{}, "elytra", self.elytra);
        v(calyra_buf::wire::Optional<profile_form::Model>{}, "model", self.model);
    }
    friend bool operator==(const PlayerSkinPatch&, const PlayerSkinPatch&) = default;
};

// The value of "minecraft:profile": both parts in allocations of their own.
// A copy (clone_profile_component) shares a full profile's property map and
// copies everything else.
struct Profile {
    std::unique_ptr<ProfileUnpack> unpack;
    std::unique_ptr<PlayerSkinPatch> skin_patch;

    // A default partial profile and an empty skin patch. The members are
    // defined in game_profile.cpp: they build and compare the profile
    // variant, which files that only pass profiles around need not compile.
    Profile();
    Profile(ProfileUnpack u, PlayerSkinPatch s);
    Profile(const Profile& other);
    Profile(Profile&&) noexcept;
    Profile& operator=(const Profile& other);
    Profile& operator=(Profile&&) noexcept;
    ~Profile();

    SinkResult describe(Formatter& f) const;
    friend bool operator==(const Profile& a, const Profile& b);
};

calyra_buf::BufResult<ProfilePropertyValue> read_profile_property_value(calyra_buf::Cursor& c);
calyra_buf::BufResult<GameProfileProperties> read_profile_properties(calyra_buf::Cursor& c);
calyra_buf::BufResult<GameProfile> read_game_profile(calyra_buf::Cursor& c);
calyra_buf::BufResult<PartialProfile> read_partial_profile(calyra_buf::Cursor& c);
calyra_buf::BufResult<ProfileUnpack> read_profile_unpack(calyra_buf::Cursor& c);
calyra_buf::BufResult<PlayerSkinPatch> read_player_skin_patch(calyra_buf::Cursor& c);
calyra_buf::BufResult<Profile> read_profile_component(calyra_buf::Cursor& c);

// On a refusal nothing of the value stays in the buffer.
[[nodiscard]] calyra_buf::WriteResult write_profile_properties(const GameProfileProperties& p,
                                                               calyra_buf::WriteBuf& buf);
[[nodiscard]] calyra_buf::WriteResult write_game_profile(const GameProfile& p,
                                                         calyra_buf::WriteBuf& buf);
[[nodiscard]] calyra_buf::WriteResult write_profile_component(const Profile& p,
                                                              calyra_buf::WriteBuf& buf);

// A new, independently owned Profile (a full profile's property map shared).
Profile clone_profile_component(const Profile& p);

}  // namespace calyra_core
