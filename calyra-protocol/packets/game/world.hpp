/*
 * Describes packets as plain data: a record's fields template hands a visitor one call per member,
 * with the form that encodes it, its name and a reference to it. Since self is deduced, the same
 * list serves a const object being written and a mutable one being filled. The order of the calls,
 * not that of the declarations, is the order a visitor meets the members in, so moving a call
 * changes the layout for a visitor that moves bytes. Where bits are packed or storage is shared, a
 * form of its own with value_type, min_size, read and write takes over, and larger records nest
 * smaller ones through Record and List.
 */
#pragma once
// Terrain (chunk columns with their light, block changes, block entities)
// and the world as a whole (border, time, explosions, game and level events,
// tick rate).

#include "calyra-protocol/forms.hpp"
#include "calyra-protocol/packets/common/map.hpp"

#include <span>
#include <string_view>

namespace calyra_protocol::packets::game {

using namespace calyra_protocol::form;

// The packets here send this through PackedChunkPos, not through its own fields. Both ways take
// eight bytes but put the coordinates in opposite order, so exchanging one for the other would
// still parse and would swap x and z.
struct ChunkPos {
    static constexpr std::string_view record_name = "ChunkPos";
    std::int32_t x = 0;
    std::int32_t z = 0;
    static void fields(auto& self, auto& v) {
        v(I32{}, "x", self.x);
        v(I32{}, "z", self.z);
    }
    bool operator==(const ChunkPos&) const = default;
};

// One big-endian 64-bit word: x in the low 32 bits, z in the high 32.
struct PackedChunkPos {
    using value_type = ChunkPos;
    // The word has a fixed width, so this is the exact size as well as the least. For x = 1, z = 2
    // the word is 0x0000000200000001, and being big-endian it puts the bytes of z first.
    static constexpr std::size_t min_size = 8;
    static BufResult<value_type> read(Cursor& c);
    // A negative x must fill the low half only: x = -1, z = 0 is 0x00000000FFFFFFFF. Widening x
    // with its sign and no mask would set the bits of z too.
    static WriteResult write(const value_type& v, WriteBuf& b);
};

// The members are full 32-bit integers, but PackedSectionPos has room for less: x and z must lie
// in -2097152..2097151 and y in -524288..524287 to come back unchanged.
struct ChunkSectionPos {
    static constexpr std::string_view record_name = "ChunkSectionPos";
    std::int32_t x = 0, y = 0, z = 0;
    static void fields(auto& self, auto& v) {
        v(I32{}, "x", self.x);
        v(I32{}, "y", self.y);
        v(I32{}, "z", self.z);
    }
    bool operator==(const ChunkSectionPos&) const = default;
};

// x in bits 63..42, z in 41..20, y in 19..0, each sign-extended.
struct PackedSectionPos {
    using value_type = ChunkSectionPos;
    // One 64-bit word, whatever the coordinates. For x = 1, y = -1, z = 2 it is 1 << 42, 2 << 20
    // and twenty set bits for y, together 0x00000400002FFFFF; reading has to extend the sign of y
    // from bit 19 to get -1 back.
    static constexpr std::size_t min_size = 8;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
};

// Values count up from 0 in this order, so MotionBlocking is 4. A new kind also needs its name at
// the same place in the list below and a higher bound in the EnumOr of Heightmap.
enum class HeightmapKind : std::uint8_t {
    WorldSurfaceWg,
    WorldSurface,
    OceanFloorWg,
    OceanFloor,
    MotionBlocking,
    MotionBlockingNoLeaves
};
CALYRA_DESCRIBE_NAMES(HeightmapKind, "WorldSurfaceWg", "WorldSurface", "OceanFloorWg", "OceanFloor",
                      "MotionBlocking", "MotionBlockingNoLeaves")

struct Heightmap {
    static constexpr std::string_view record_name = "Heightmap";
    HeightmapKind kind{};
    // Kept as the words came; this record does not unpack single heights.
    std::vector<std::uint64_t> data;
    static void fields(auto& self, auto& v) {
        v(EnumOr<HeightmapKind, 6>{}, "kind", self.kind);
        v(List<U64>{}, "data", self.data);
    }
    bool operator==(const Heightmap&) const = default;
    // A plain pair: (MotionBlocking, [words]).
    calyra_core::SinkResult describe(calyra_core::Formatter& f) const {
        // Adds the values alone, so the names given in fields do not show up in this output.
        return calyra_core::ItemsBuilder(f, "(", ")").item(kind).item(data).finish();
    }
};

struct BlockEntity {
    static constexpr std::string_view record_name = "BlockEntity";
    // Both horizontal coordinates share this byte, four bits for each, so they are relative to the
    // chunk column. The column's own position has to come from the packet around it.
    std::uint8_t packed_xz = 0;
    // Signed: block entities below y = 0 keep their height.
    std::int16_t y = 0;
    registries::BlockEntityKind kind{};
    // An empty optional means the block entity came without a tag.
    std::optional<nbt::BaseNbt> data;
    static void fields(auto& self, auto& v) {
        v(U8{}, "packed_xz", self.packed_xz);
        v(I16{}, "y", self.y);
        v(Reg<registries::BlockEntityKind>{}, "kind", self.kind);
        v(NetworkNbt{}, "data", self.data);
    }
    bool operator==(const BlockEntity&) const = default;
};

// Holds no chunk position: x and z belong to ClientboundLevelChunkWithLight, which wraps this
// record.
struct ClientboundLevelChunkPacketData {
    static constexpr std::string_view record_name = "ClientboundLevelChunkPacketData";
    std::vector<Heightmap> heightmaps;
    // The column's sections, parsed by the chunk storage.
    SharedBytes data;
    std::vector<BlockEntity> block_entities;
    static void fields(auto& self, auto& v) {
        v(List<Record<Heightmap>>{}, "heightmaps", self.heightmaps);
        v(Shared{}, "data", self.data);
        v(List<Record<BlockEntity>>{}, "block_entities", self.block_entities);
    }
    // Written by hand instead of defaulted, so a member added to this struct must be added to the
    // definition as well, or two packets that differ in it will compare equal.
    bool operator==(const ClientboundLevelChunkPacketData& o) const;
};

// A section has 16 * 16 * 16 = 4096 blocks and light takes half a byte for each, which makes 2048
// bytes.
inline constexpr std::size_t kLightArrayBytes = 2048;

// The light arrays of one list, end to end in one buffer: a column carries
// a few dozen, and an allocation of its own for each cost more than their
// copy.
class LightArrayList {
public:
    using Array = std::span<const std::uint8_t, kLightArrayBytes>;

    // The division leaves no remainder, because push_back adds whole arrays and nothing else here
    // makes the buffer grow. Three arrays are 6144 bytes and give 3.
    std::size_t size() const { return bytes_.size() / kLightArrayBytes; }
    bool empty() const { return bytes_.empty(); }
    // No range check: i must be below size(). Array 2 starts at byte 4096. The span points into
    // the list's own buffer, so it must not outlive the list or a push_back that makes the buffer
    // move.
    Array operator[](std::size_t i) const {
        return Array(bytes_.data() + i * kLightArrayBytes, kLightArrayBytes);
    }
    // Every array, one after the other.
    std::span<const std::uint8_t> bytes() const { return bytes_; }
    // Counts arrays, not bytes: reserve(26) sets aside 53248 bytes. Up to that size push_back does
    // not reallocate, and spans already handed out stay valid.
    void reserve(std::size_t arrays) { bytes_.reserve(arrays * kLightArrayBytes); }
    // The fixed extent of Array makes a wrong length a matter for whoever builds the span, and
    // keeps the buffer a multiple of 2048 bytes. The span must not come from this same list, since
    // vector::insert does not allow a range from the vector it inserts into.
    void push_back(Array array) { bytes_.insert(bytes_.end(), array.begin(), array.end()); }
    bool operator==(const LightArrayList&) const = default;

private:
    std::vector<std::uint8_t> bytes_;
};

using SharedLightArrays = std::shared_ptr<const LightArrayList>;

// A list of byte arrays of 2048 bytes each, behind one shared pointer.
struct LightArrays {
    using value_type = SharedLightArrays;
    // Even a list of no arrays takes one byte for its count.
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
    // A record made in code may hold no arrays yet: that is no arrays.
    static calyra_core::SinkResult describe(calyra_core::Formatter& f, const value_type& v) {
        calyra_core::ItemsBuilder b(f, "[", "]");
        // A null pointer skips the loop and finishes with no items, which prints the same as an
        // empty list. Without the test, size() would be called through null.
        if (v)
            for (std::size_t i = 0; i < v->size(); ++i)
                b.item_with([&](calyra_core::Formatter& inner) {
                    // Describes one span as a sequence of its own, so the output nests the bytes
                    // by array instead of running them together as they are stored.
                    return calyra_core::describe_sequence(inner, (*v)[i]);
                });
        return b.finish();
    }
};

// The lists are dense and the masks say where their arrays belong: the first array goes to the
// lowest set bit of its mask. With bits 2 and 5 set in sky_y_mask, sky_updates holds two arrays,
// the first for bit 2 and the second for bit 5. The empty masks mark sections whose light is all
// zero and which therefore have no array.
struct ClientboundLightUpdatePacketData {
    static constexpr std::string_view record_name = "ClientboundLightUpdatePacketData";
    std::vector<std::uint64_t> sky_y_mask, block_y_mask, empty_sky_y_mask, empty_block_y_mask;
    // Null until a read or the caller sets them, so code that walks the arrays has to test the
    // pointer first. The lists are const behind the pointer, which lets several owners share one
    // without copying it.
    SharedLightArrays sky_updates, block_updates;
    static void fields(auto& self, auto& v) {
        v(BitSet{}, "sky_y_mask", self.sky_y_mask);
        v(BitSet{}, "block_y_mask", self.block_y_mask);
        v(BitSet{}, "empty_sky_y_mask", self.empty_sky_y_mask);
        v(BitSet{}, "empty_block_y_mask", self.empty_block_y_mask);
        v(LightArrays{}, "sky_updates", self.sky_updates);
        v(LightArrays{}, "block_updates", self.block_updates);
    }
    // A defaulted comparison would compare the two shared pointers by address, so equal light held
    // in two separate lists would count as different.
    bool operator==(const ClientboundLightUpdatePacketData& o) const;
};

struct ClientboundLevelChunkWithLight {
    static constexpr std::string_view record_name = "ClientboundLevelChunkWithLight";
    std::int32_t x = 0, z = 0;
    ClientboundLevelChunkPacketData chunk_data;
    ClientboundLightUpdatePacketData light_data;
    static void fields(auto& self, auto& v) {
        v(I32{}, "x", self.x);
        v(I32{}, "z", self.z);
        v(Record<ClientboundLevelChunkPacketData>{}, "chunk_data", self.chunk_data);
        v(Record<ClientboundLightUpdatePacketData>{}, "light_data", self.light_data);
    }
    // The default is enough here, since it calls the hand-written comparisons of chunk_data and
    // light_data.
    bool operator==(const ClientboundLevelChunkWithLight&) const = default;
};

// Sends the chunk coordinates as VarInts, while ClientboundLevelChunkWithLight uses I32 and
// ClientboundForgetLevelChunk one packed word. The member types look alike, so the form has to be
// checked packet by packet.
struct ClientboundLightUpdate {
    static constexpr std::string_view record_name = "ClientboundLightUpdate";
    std::int32_t x = 0, z = 0;
    ClientboundLightUpdatePacketData light_data;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "x", self.x);
        v(VarInt{}, "z", self.z);
        v(Record<ClientboundLightUpdatePacketData>{}, "light_data", self.light_data);
    }
    bool operator==(const ClientboundLightUpdate&) const = default;
};

struct ChunkBiomeData {
    static constexpr std::string_view record_name = "ChunkBiomeData";
    ChunkPos pos;
    // The biome bytes of the column, carried without being parsed by this record.
    std::vector<std::uint8_t> buffer;
    static void fields(auto& self, auto& v) {
        v(PackedChunkPos{}, "pos", self.pos);
        v(ByteVec{}, "buffer", self.buffer);
    }
    bool operator==(const ChunkBiomeData&) const = default;
};

struct ClientboundChunksBiomes {
    static constexpr std::string_view record_name = "ClientboundChunksBiomes";
    std::vector<ChunkBiomeData> chunk_biome_data;
    static void fields(auto& self, auto& v) {
        v(List<Record<ChunkBiomeData>>{}, "chunk_biome_data", self.chunk_biome_data);
    }
    bool operator==(const ClientboundChunksBiomes&) const = default;
};

struct ClientboundForgetLevelChunk {
    static constexpr std::string_view record_name = "ClientboundForgetLevelChunk";
    ChunkPos pos;
    static void fields(auto& self, auto& v) { v(PackedChunkPos{}, "pos", self.pos); }
    bool operator==(const ClientboundForgetLevelChunk&) const = default;
};

// A record of one VarInt.
#define CALYRA_ONE_VARINT_RECORD(Name, field)                                        \
    struct Name {                                                                    \
        static constexpr std::string_view record_name = #Name;                       \
        std::int32_t field = 0;                                                      \
        static void fields(auto& self, auto& v) { v(VarInt{}, #field, self.field); } \
        bool operator==(const Name&) const = default;                                \
    }

// The second argument becomes both the C++ member and, as a string, the name the visitor gets, so
// renaming it changes what a visitor shows as well as the code that uses it. The first does the
// same for record_name. The macro leaves out the final semicolon, which each use supplies.
CALYRA_ONE_VARINT_RECORD(ClientboundChunkBatchFinished, batch_size);
CALYRA_ONE_VARINT_RECORD(ClientboundSetChunkCacheRadius, radius);
CALYRA_ONE_VARINT_RECORD(ClientboundSetSimulationDistance, simulation_distance);
CALYRA_ONE_VARINT_RECORD(ClientboundBlockChangedAck, seq);
CALYRA_ONE_VARINT_RECORD(ClientboundSetBorderWarningDelay, warning_delay);
CALYRA_ONE_VARINT_RECORD(ClientboundSetBorderWarningDistance, warning_blocks);
CALYRA_ONE_VARINT_RECORD(ClientboundTickingStep, tick_steps);

// Chunk coordinates can be negative, and a negative VarInt takes the full five bytes, so the size
// of this packet varies with the position.
struct ClientboundSetChunkCacheCenter {
    static constexpr std::string_view record_name = "ClientboundSetChunkCacheCenter";
    std::int32_t x = 0, z = 0;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "x", self.x);
        v(VarInt{}, "z", self.z);
    }
    bool operator==(const ClientboundSetChunkCacheCenter&) const = default;
};

// Positions within one section: each coordinate must be 0 to 15, because SectionBlockEntry has
// four bits for it, though the type would hold up to 255.
struct ChunkSectionBlockPos {
    static constexpr std::string_view record_name = "ChunkSectionBlockPos";
    std::uint8_t x = 0, y = 0, z = 0;
    static void fields(auto& self, auto& v) {
        v(U8{}, "x", self.x);
        v(U8{}, "y", self.y);
        v(U8{}, "z", self.z);
    }
    bool operator==(const ChunkSectionBlockPos&) const = default;
};

// Both members share a single number on the wire, so neither has a form that could be used alone.
// The pair travels through SectionBlockEntry, as in ClientboundSectionBlocksUpdate.
struct BlockStateWithPosition {
    static constexpr std::string_view record_name = "BlockStateWithPosition";
    ChunkSectionBlockPos pos;
    blocks::BlockState state;
    static void fields(auto& self, auto& v) {
        v(Packed{}, "pos", self.pos);
        v(Packed{}, "state", self.state);
    }
    bool operator==(const BlockStateWithPosition&) const = default;
};

// A VarLong: the state above bit 12, then x, z and y in four bits each.
struct SectionBlockEntry {
    using value_type = BlockStateWithPosition;
    // Small numbers make short entries, down to one byte. State 5 at x = 1, y = 2, z = 3 is 5 <<
    // 12, 1 << 8, 3 << 4 and 2, together 0x5132 or 20786, which takes three bytes. Note that z
    // sits above y, unlike the order of the members.
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
};

// The entries are relative to section_pos. A block's world coordinate is the section's times 16
// plus the entry's: section y = -1 with entry y = 2 is height -14.
struct ClientboundSectionBlocksUpdate {
    static constexpr std::string_view record_name = "ClientboundSectionBlocksUpdate";
    ChunkSectionPos section_pos;
    std::vector<BlockStateWithPosition> states;
    static void fields(auto& self, auto& v) {
        v(PackedSectionPos{}, "section_pos", self.section_pos);
        v(List<SectionBlockEntry>{}, "states", self.states);
    }
    bool operator==(const ClientboundSectionBlocksUpdate&) const = default;
};

struct ClientboundBlockUpdate {
    static constexpr std::string_view record_name = "ClientboundBlockUpdate";
    BlockPos pos;
    blocks::BlockState block_state;
    static void fields(auto& self, auto& v) {
        v(Pos{}, "pos", self.pos);
        v(State{}, "block_state", self.block_state);
    }
    bool operator==(const ClientboundBlockUpdate&) const = default;
};

struct ClientboundBlockDestruction {
    static constexpr std::string_view record_name = "ClientboundBlockDestruction";
    std::int32_t id = 0;
    BlockPos pos;
    std::uint8_t progress = 0;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "id", self.id);
        v(Pos{}, "pos", self.pos);
        v(U8{}, "progress", self.progress);
    }
    bool operator==(const ClientboundBlockDestruction&) const = default;
};

// Names its block by a full BlockPos, where BlockEntity inside a chunk packet relies on the column
// for x and z.
struct ClientboundBlockEntityData {
    static constexpr std::string_view record_name = "ClientboundBlockEntityData";
    BlockPos pos;
    registries::BlockEntityKind block_entity_type{};
    std::optional<nbt::BaseNbt> tag;
    static void fields(auto& self, auto& v) {
        v(Pos{}, "pos", self.pos);
        v(Reg<registries::BlockEntityKind>{}, "block_entity_type", self.block_entity_type);
        v(NetworkNbt{}, "tag", self.tag);
    }
    bool operator==(const ClientboundBlockEntityData&) const = default;
};

// Carries the kind of block, not a BlockState as ClientboundBlockUpdate does, so it tells nothing
// of the block's properties.
struct ClientboundBlockEvent {
    static constexpr std::string_view record_name = "ClientboundBlockEvent";
    BlockPos pos;
    std::uint8_t action_id = 0, action_parameter = 0;
    registries::BlockKind block{};
    static void fields(auto& self, auto& v) {
        v(Pos{}, "pos", self.pos);
        v(U8{}, "action_id", self.action_id);
        v(U8{}, "action_parameter", self.action_parameter);
        v(Reg<registries::BlockKind>{}, "block", self.block);
    }
    bool operator==(const ClientboundBlockEvent&) const = default;
};

// The world as a whole.

struct ExplosionParticleInfo {
    static constexpr std::string_view record_name = "ExplosionParticleInfo";
    calyra_entity::particle::Particle particle;
    float scaling = 0, speed = 0;
    std::int32_t weight = 0;
    static void fields(auto& self, auto& v) {
        v(Particle{}, "particle", self.particle);
        v(F32{}, "scaling", self.scaling);
        v(F32{}, "speed", self.speed);
        v(VarInt{}, "weight", self.weight);
    }
    bool operator==(const ExplosionParticleInfo&) const = default;
    // Prints as the weighted entry it is: Weighted { value, weight }.
    calyra_core::SinkResult describe(calyra_core::Formatter& f) const;
};

struct ClientboundExplode {
    static constexpr std::string_view record_name = "ClientboundExplode";
    Vec3 center;
    float radius = 0;
    std::int32_t block_count = 0;
    // Empty when the packet carries no knockback, which is not the same as a knockback of zero.
    std::optional<Vec3> player_knockback;
    calyra_entity::particle::Particle explosion_particle;
    registries::SoundEvent explosion_sound{};
    std::vector<ExplosionParticleInfo> block_particles;
    static void fields(auto& self, auto& v) {
        v(Vec3d{}, "center", self.center);
        v(F32{}, "radius", self.radius);
        v(I32{}, "block_count", self.block_count);
        v(Optional<Vec3d>{}, "player_knockback", self.player_knockback);
        v(Particle{}, "explosion_particle", self.explosion_particle);
        v(Reg<registries::SoundEvent>{}, "explosion_sound", self.explosion_sound);
        v(List<Record<ExplosionParticleInfo>>{}, "block_particles", self.block_particles);
    }
    bool operator==(const ClientboundExplode&) const = default;
};

// The position is the number, from 0 to 13, so entries must not be reordered. The name list below
// and the 14 in ClientboundGameEvent follow this enum and have to change with it.
enum class GameEventKind : std::uint8_t {
    NoRespawnBlockAvailable,
    StartRaining,
    StopRaining,
    ChangeGameMode,
    WinGame,
    DemoEvent,
    ArrowHitPlayer,
    RainLevelChange,
    ThunderLevelChange,
    PufferFishSting,
    GuardianElderEffect,
    ImmediateRespawn,
    LimitedCrafting,
    WaitForLevelChunks
};
CALYRA_DESCRIBE_NAMES(GameEventKind, "NoRespawnBlockAvailable", "StartRaining", "StopRaining",
                      "ChangeGameMode", "WinGame", "DemoEvent", "ArrowHitPlayer", "RainLevelChange",
                      "ThunderLevelChange", "PufferFishSting", "GuardianElderEffect",
                      "ImmediateRespawn", "LimitedCrafting", "WaitForLevelChunks")

struct ClientboundGameEvent {
    static constexpr std::string_view record_name = "ClientboundGameEvent";
    GameEventKind event{};
    // One float serves all the events, so it means nothing until event is known: RainLevelChange
    // uses it as a level, while ChangeGameMode carries the number of a mode in it.
    float param = 0;
    static void fields(auto& self, auto& v) {
        v(EnumOr<GameEventKind, 14>{}, "event", self.event);
        v(F32{}, "param", self.param);
    }
    bool operator==(const ClientboundGameEvent&) const = default;
};

// event_type stays a plain integer with no enum or range check in this record, and the meaning of
// data depends on it.
struct ClientboundLevelEvent {
    static constexpr std::string_view record_name = "ClientboundLevelEvent";
    std::int32_t event_type = 0;
    BlockPos pos;
    std::int32_t data = 0;
    bool global_event = false;
    static void fields(auto& self, auto& v) {
        v(I32{}, "event_type", self.event_type);
        v(Pos{}, "pos", self.pos);
        v(I32{}, "data", self.data);
        v(Bool{}, "global_event", self.global_event);
    }
    bool operator==(const ClientboundLevelEvent&) const = default;
};

struct ClientboundInitializeBorder {
    static constexpr std::string_view record_name = "ClientboundInitializeBorder";
    double new_center_x = 0, new_center_z = 0, old_size = 0, new_size = 0;
    std::int64_t lerp_time = 0;
    std::int32_t new_absolute_max_size = 0, warning_blocks = 0, warning_time = 0;
    // The three VarInts at the end look the same to a reader. Exchanging two of these calls would
    // still parse, with the values landing in the wrong members.
    static void fields(auto& self, auto& v) {
        v(F64{}, "new_center_x", self.new_center_x);
        v(F64{}, "new_center_z", self.new_center_z);
        v(F64{}, "old_size", self.old_size);
        v(F64{}, "new_size", self.new_size);
        v(VarLong{}, "lerp_time", self.lerp_time);
        v(VarInt{}, "new_absolute_max_size", self.new_absolute_max_size);
        v(VarInt{}, "warning_blocks", self.warning_blocks);
        v(VarInt{}, "warning_time", self.warning_time);
    }
    bool operator==(const ClientboundInitializeBorder&) const = default;
};

struct ClientboundSetBorderCenter {
    static constexpr std::string_view record_name = "ClientboundSetBorderCenter";
    double new_center_x = 0, new_center_z = 0;
    static void fields(auto& self, auto& v) {
        v(F64{}, "new_center_x", self.new_center_x);
        v(F64{}, "new_center_z", self.new_center_z);
    }
    bool operator==(const ClientboundSetBorderCenter&) const = default;
};

// The same three values, in the same forms and order, as the middle of
// ClientboundInitializeBorder; ClientboundSetBorderSize has one size and no time to move over.
struct ClientboundSetBorderLerpSize {
    static constexpr std::string_view record_name = "ClientboundSetBorderLerpSize";
    double old_size = 0, new_size = 0;
    std::int64_t lerp_time = 0;
    static void fields(auto& self, auto& v) {
        v(F64{}, "old_size", self.old_size);
        v(F64{}, "new_size", self.new_size);
        v(VarLong{}, "lerp_time", self.lerp_time);
    }
    bool operator==(const ClientboundSetBorderLerpSize&) const = default;
};

struct ClientboundSetBorderSize {
    static constexpr std::string_view record_name = "ClientboundSetBorderSize";
    double size = 0;
    static void fields(auto& self, auto& v) { v(F64{}, "size", self.size); }
    bool operator==(const ClientboundSetBorderSize&) const = default;
};

struct ClockState {
    static constexpr std::string_view record_name = "ClockState";
    std::int64_t total_ticks = 0;
    float partial_tick = 0, rate = 0;
    static void fields(auto& self, auto& v) {
        v(VarLong{}, "total_ticks", self.total_ticks);
        v(F32{}, "partial_tick", self.partial_tick);
        v(F32{}, "rate", self.rate);
    }
    bool operator==(const ClockState&) const = default;
};

// Mixes two encodings of 64-bit time: game_time is a fixed eight bytes, while total_ticks in each
// ClockState is a VarLong of varying length.
struct ClientboundSetTime {
    static constexpr std::string_view record_name = "ClientboundSetTime";
    std::int64_t game_time = 0;
    // By clock id.
    OrderedMap<std::uint32_t, ClockState> clock_updates;
    static void fields(auto& self, auto& v) {
        v(I64{}, "game_time", self.game_time);
        v(Map<VarIntU32, Record<ClockState>>{}, "clock_updates", self.clock_updates);
    }
    bool operator==(const ClientboundSetTime&) const = default;
};

// Two separate values: a frozen world still carries its rate, so is_frozen has to be tested and
// not inferred from tick_rate.
struct ClientboundTickingState {
    static constexpr std::string_view record_name = "ClientboundTickingState";
    float tick_rate = 0;
    bool is_frozen = false;
    static void fields(auto& self, auto& v) {
        v(F32{}, "tick_rate", self.tick_rate);
        v(Bool{}, "is_frozen", self.is_frozen);
    }
    bool operator==(const ClientboundTickingState&) const = default;
};

}  // namespace calyra_protocol::packets::game
