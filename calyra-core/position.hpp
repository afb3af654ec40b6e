#pragma once
// Block positions, vectors and the compact motion vector, with their wire
// forms; game modes and the server's entity ids.

#include "calyra-buf/cursor.hpp"
#include "calyra-buf/error.hpp"
#include "platform/base/text_hash.hpp"
#include "registries/identifier.hpp"

#include <fmt/format.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace nbt {
class TapeTag;
struct NbtValue;
}  // namespace nbt

namespace calyra_core {

struct BlockPos {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;
    friend auto operator<=>(const BlockPos&, const BlockPos&) = default;
};

// The one hash of block positions: by the position itself, x, y and z in
// turn, with no keyed hashing on the lookup path.
struct BlockPosHash {
    std::size_t operator()(const BlockPos& p) const noexcept {
        std::size_t h = platform::hash_combine(0, static_cast<std::uint32_t>(p.x));
        h = platform::hash_combine(h, static_cast<std::uint32_t>(p.y));
        return platform::hash_combine(h, static_cast<std::uint32_t>(p.z));
    }
};

struct GlobalPos {
    registries::Identifier dimension;
    BlockPos pos;
    friend bool operator==(const GlobalPos&, const GlobalPos&) = default;
};

struct Vec3 {
    double x = 0;
    double y = 0;
    double z = 0;
    friend bool operator==(const Vec3&, const Vec3&) = default;
    friend Vec3 operator+(const Vec3& a, const Vec3& b) {
        return {a.x + b.x, a.y + b.y, a.z + b.z};
    }
    friend Vec3 operator-(const Vec3& a, const Vec3& b) {
        return {a.x - b.x, a.y - b.y, a.z - b.z};
    }
    friend Vec3 operator*(const Vec3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
    // An axis by number (0 x, 1 y, 2 z), for code that treats the three alike.
    double& operator[](std::size_t axis) { return axis == 0 ? x : axis == 1 ? y : z; }
    const double& operator[](std::size_t axis) const { return axis == 0 ? x : axis == 1 ? y : z; }
};

// The low-precision vector of entity motion and interaction points: a
// 48-bit packed value (a, b: its low two bytes; c: the upper 32 bits) and,
// for scales of 4 and more, the scale's upper bits d.
struct PackedVec3 {
    struct Zero {
        friend bool operator==(Zero, Zero) = default;
    };
    struct Normal {
        std::uint8_t a = 0;
        std::uint8_t b = 0;
        std::uint32_t c = 0;
        friend bool operator==(const Normal&, const Normal&) = default;
    };
    struct Extended {
        std::uint8_t a = 0;
        std::uint8_t b = 0;
        std::uint32_t c = 0;
        std::uint32_t d = 0;
        friend bool operator==(const Extended&, const Extended&) = default;
    };
    std::variant<Zero, Normal, Extended> value;
    friend bool operator==(const PackedVec3&, const PackedVec3&) = default;
};

enum class GameMode : std::uint8_t { Survival = 0, Creative = 1, Adventure = 2, Spectator = 3 };

// The server's id of an entity.
struct MinecraftEntityId {
    std::int32_t id = 0;
    friend auto operator<=>(const MinecraftEntityId&, const MinecraftEntityId&) = default;
};

// "eid(42)".
std::string minecraft_entity_id_debug(MinecraftEntityId id);

// One big-endian 64-bit word: x in bits 38..63, z in 12..37, y in 0..11,
// each sign-extended when read. Coordinates outside those ranges are written
// as their low bits.
calyra_buf::BufResult<BlockPos> read_block_pos(calyra_buf::Cursor& cur);
void write_block_pos(const BlockPos& pos, calyra_buf::WriteBuf& buf);
std::uint64_t pack_block_pos(const BlockPos& pos) noexcept;
BlockPos unpack_block_pos(std::uint64_t packed) noexcept;

// An identifier, then the packed position.
calyra_buf::BufResult<GlobalPos> read_global_pos(calyra_buf::Cursor& cur);

calyra_buf::BufResult<Vec3> read_vec3_f64_be(calyra_buf::Cursor& cur);
calyra_buf::BufResult<BlockPos> read_varint_triple(calyra_buf::Cursor& cur);
calyra_buf::BufResult<BlockPos> read_i32_triple_be(calyra_buf::Cursor& cur);

// A list of exactly three Floats (widened) or three Doubles; anything else
// gives none.
std::optional<Vec3> read_nbt_vec3(const nbt::TapeTag& tag);
std::optional<Vec3> read_nbt_vec3(const nbt::NbtValue& value);

calyra_buf::BufResult<PackedVec3> read_packed_vec3(calyra_buf::Cursor& cur);
void write_packed_vec3(const PackedVec3& v, calyra_buf::WriteBuf& buf);
PackedVec3 encode_packed_vec3(const Vec3& v) noexcept;
Vec3 decode_packed_vec3(const PackedVec3& v) noexcept;

// A VarInt id; an unknown id is Survival (logged at debug level).
calyra_buf::BufResult<GameMode> read_game_mode(calyra_buf::Cursor& cur);

// "10 64 -3".
std::string block_pos_display(const BlockPos& pos);
// "BlockPos { x: 10, y: 64, z: -3 }".
std::string block_pos_debug(const BlockPos& pos);
// Each component in its shortest round-trip decimal form without exponent
// ("1 2.5 -0.25"), or with `precision` digits after the point.
std::string vec3_display(const Vec3& v, int precision = -1);

}  // namespace calyra_core

template <>
struct fmt::formatter<calyra_core::BlockPos> : fmt::formatter<std::string_view> {
    // Defined in position.cpp, like the Vec3 one.
    format_context::iterator format(const calyra_core::BlockPos& p, format_context& ctx) const;
};

// "{}" gives the shortest forms; "{:.N}" N digits after the point.
template <>
struct fmt::formatter<calyra_core::Vec3> {
    int precision = -1;
    constexpr auto parse(format_parse_context& ctx) {
        auto it = ctx.begin();
        if (it != ctx.end() && *it == '.') {
            ++it;
            precision = 0;
            while (it != ctx.end() && *it >= '0' && *it <= '9')
                precision = precision * 10 + (*it++ - '0');
        }
        while (it != ctx.end() && *it != '}') ++it;
        return it;
    }
    format_context::iterator format(const calyra_core::Vec3& v, format_context& ctx) const;
};
