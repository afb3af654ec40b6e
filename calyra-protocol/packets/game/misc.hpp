/*
 * Lays out a group of game packets as plain structs that a generic visitor can walk. A record's
 * static fields function hands the visitor a wire form, a name and a member for each field, and
 * taking self as auto& lets one listing serve both const and mutable records. Where later bytes
 * depend on earlier ones, as with a flags byte or a kind id, a separate form struct with
 * value_type, min_size, read and write takes over from the field list. The order of the v calls,
 * the form tags and the enumerator values together fix the layout, so none of them can change
 * without the other end of the connection changing too.
 */
#pragma once
// Sounds and particles, map data, and the debug, test and waypoint packets.

#include "calyra-core/sound_reference.hpp"
#include "calyra-protocol/forms.hpp"
#include "calyra-protocol/packets/game/world.hpp"

#include <string_view>
#include <variant>

namespace calyra_protocol::packets::game {

using namespace calyra_protocol::form;

// An enumerator's position is its number, Master 0 to Voice 9, so reordering changes the meaning
// of received values. The name list below follows the same order and the 10 in SoundSourceForm is
// the number of enumerators; the three have to change together.
enum class SoundSource : std::uint8_t {
    Master,
    Music,
    Records,
    Weather,
    Blocks,
    Hostile,
    Neutral,
    Players,
    Ambient,
    Voice
};
CALYRA_DESCRIBE_NAMES(SoundSource, "Master", "Music", "Records", "Weather", "Blocks", "Hostile",
                      "Neutral", "Players", "Ambient", "Voice")
using SoundSourceForm = EnumOr<SoundSource, 10>;

// VarInt 0 and an inline sound, or n in 1..1968: sound event n - 1; any
// other n is refused.
struct SoundHolder {
    using value_type = calyra_core::SoundEventHolder;
    // Reached by a registry sound whose shifted id fits one VarInt byte, that is n from 1 to 127.
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
};

// A sound at a point in the world. Because the coordinates are whole numbers of eighths, x = 20
// stands for 2.5 blocks, and code filling the packet has to multiply by 8 first.
struct ClientboundSound {
    static constexpr std::string_view record_name = "ClientboundSound";
    calyra_core::SoundEventHolder sound;
    SoundSource source{};
    // In eighths of a block.
    std::int32_t x = 0, y = 0, z = 0;
    float volume = 0, pitch = 0;
    std::int64_t seed = 0;
    static void fields(auto& self, auto& v) {
        v(SoundHolder{}, "sound", self.sound);
        v(SoundSourceForm{}, "source", self.source);
        v(I32{}, "x", self.x);
        v(I32{}, "y", self.y);
        v(I32{}, "z", self.z);
        v(F32{}, "volume", self.volume);
        v(F32{}, "pitch", self.pitch);
        v(I64{}, "seed", self.seed);
    }
    bool operator==(const ClientboundSound&) const = default;
};

// The counterpart of ClientboundSound for a sound tied to an entity: a VarInt id takes the place
// of the three coordinates, and the remaining fields keep the same forms and order.
struct ClientboundSoundEntity {
    static constexpr std::string_view record_name = "ClientboundSoundEntity";
    calyra_core::SoundEventHolder sound;
    SoundSource source{};
    std::int32_t id = 0;
    float volume = 0, pitch = 0;
    std::int64_t seed = 0;
    static void fields(auto& self, auto& v) {
        v(SoundHolder{}, "sound", self.sound);
        v(SoundSourceForm{}, "source", self.source);
        v(VarInt{}, "id", self.id);
        v(F32{}, "volume", self.volume);
        v(F32{}, "pitch", self.pitch);
        v(I64{}, "seed", self.seed);
    }
    bool operator==(const ClientboundSoundEntity&) const = default;
};

// The two members are independent, so there are four cases: a source, a name, both, or neither,
// which is sent as flags 0.
struct StopSoundFilter {
    static constexpr std::string_view record_name = "StopSoundFilter";
    std::optional<SoundSource> source;
    std::optional<Identifier> name;
    // Behind a flags byte on the wire (StopSoundForm).
    static void fields(auto& self, auto& v) {
        // Packed stands in for a form of the member's own, since presence is told by one shared
        // flags byte and not by a flag in front of each member.
        v(Packed{}, "source", self.source);
        v(Packed{}, "name", self.name);
    }
    bool operator==(const StopSoundFilter&) const = default;
};
// A flags byte (1: a source follows, 2: a name follows), then those.
struct StopSoundForm {
    using value_type = StopSoundFilter;
    // With flags 0 nothing follows the first byte.
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
};

struct ClientboundStopSound {
    static constexpr std::string_view record_name = "ClientboundStopSound";
    StopSoundFilter filter;
    // Needs StopSoundForm and not Record<StopSoundFilter>, because the filter's own field list
    // does not mention the flags byte.
    static void fields(auto& self, auto& v) { v(StopSoundForm{}, "filter", self.filter); }
    bool operator==(const ClientboundStopSound&) const = default;
    calyra_core::SinkResult describe(calyra_core::Formatter& f) const;
};

struct ClientboundLevelParticles {
    static constexpr std::string_view record_name = "ClientboundLevelParticles";
    bool override_limiter = false, always_show = false;
    Vec3 pos;
    float x_dist = 0, y_dist = 0, z_dist = 0, max_speed = 0;
    std::uint32_t count = 0;
    // Spelled with its full namespace because the bare name Particle, as used in fields below, is
    // the wire form and not the value type.
    calyra_entity::particle::Particle particle;
    static void fields(auto& self, auto& v) {
        v(Bool{}, "override_limiter", self.override_limiter);
        v(Bool{}, "always_show", self.always_show);
        v(Vec3d{}, "pos", self.pos);
        v(F32{}, "x_dist", self.x_dist);
        v(F32{}, "y_dist", self.y_dist);
        v(F32{}, "z_dist", self.z_dist);
        v(F32{}, "max_speed", self.max_speed);
        v(U32{}, "count", self.count);
        v(Particle{}, "particle", self.particle);
    }
    bool operator==(const ClientboundLevelParticles&) const = default;
};

// Map data.

enum class MapDecorationKind : std::uint8_t {
    // Counting starts at 0 here, which puts BannerWhite at 10, BannerBlack at 25 and RedX at 26.
    // The sixteen banners form one unbroken run, so the value minus 10 gives the colour's place in
    // it: BannerLime is 15, and 15 - 10 = 5.
    Player,
    Frame,
    RedMarker,
    BlueMarker,
    TargetX,
    TargetPoint,
    PlayerOffMap,
    PlayerOffLimits,
    Mansion,
    Monument,
    BannerWhite,
    BannerOrange,
    BannerMagenta,
    BannerLightBlue,
    BannerYellow,
    BannerLime,
    BannerPink,
    BannerGray,
    BannerLightGray,
    BannerCyan,
    BannerPurple,
    BannerBlue,
    BannerBrown,
    BannerGreen,
    BannerRed,
    BannerBlack,
    RedX
};
// Names are listed by position, so this list holds the enum's 27 entries in the same order. The
// same 27 is the bound in MapDecoration::fields.
CALYRA_DESCRIBE_NAMES(MapDecorationKind, "Player", "Frame", "RedMarker", "BlueMarker", "TargetX",
                      "TargetPoint", "PlayerOffMap", "PlayerOffLimits", "Mansion", "Monument",
                      "BannerWhite", "BannerOrange", "BannerMagenta", "BannerLightBlue",
                      "BannerYellow", "BannerLime", "BannerPink", "BannerGray", "BannerLightGray",
                      "BannerCyan", "BannerPurple", "BannerBlue", "BannerBrown", "BannerGreen",
                      "BannerRed", "BannerBlack", "RedX")

struct MapDecoration {
    static constexpr std::string_view record_name = "MapDecoration";
    MapDecorationKind decoration_type{};
    // Signed bytes, so each runs from -128 to 127: the byte 200 reads as 200 - 256 = -56.
    std::int8_t x = 0, y = 0, rot = 0;
    std::optional<FormattedText> name;
    static void fields(auto& self, auto& v) {
        v(EnumOr<MapDecorationKind, 27>{}, "decoration_type", self.decoration_type);
        v(I8{}, "x", self.x);
        v(I8{}, "y", self.y);
        v(I8{}, "rot", self.rot);
        v(Optional<Text>{}, "name", self.name);
    }
    bool operator==(const MapDecoration&) const = default;
};

// A rectangle of map colours with its size and its start. On the wire it travels through
// OptionalMapPatch, which also covers the case of no patch.
struct MapPatch {
    static constexpr std::string_view record_name = "MapPatch";
    // A decoded patch has a width of at least 1, because width 0 is the sign for no patch; the
    // other three may be 0. With one byte per side the largest patch is 255 x 255 = 65025 colours.
    std::uint8_t width = 0, height = 0, start_x = 0, start_y = 0;
    std::vector<std::uint8_t> map_colors;
    static void fields(auto& self, auto& v) {
        v(U8{}, "width", self.width);
        v(U8{}, "height", self.height);
        v(U8{}, "start_x", self.start_x);
        v(U8{}, "start_y", self.start_y);
        // The colours get no form of their own here, since OptionalMapPatch reads and writes the
        // patch as a whole.
        v(Packed{}, "map_colors", self.map_colors);
    }
    bool operator==(const MapPatch&) const = default;
};
// A width byte (0: no patch), then height, start, and the colours, which
// must cover width x height so that no consumer reads past them.
struct OptionalMapPatch {
    using value_type = std::optional<MapPatch>;
    // Width 0 ends the form after its first byte.
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
};

struct ClientboundMapItemData {
    static constexpr std::string_view record_name = "ClientboundMapItemData";
    std::uint32_t map_id = 0;
    std::uint8_t scale = 0;
    bool locked = false;
    // No list and an empty list are different values, and they compare unequal. Code that reads
    // this has to test for presence before looking at the size.
    std::optional<std::vector<MapDecoration>> decorations;
    std::optional<MapPatch> color_patch;
    static void fields(auto& self, auto& v) {
        v(VarIntU32{}, "map_id", self.map_id);
        v(U8{}, "scale", self.scale);
        v(Bool{}, "locked", self.locked);
        v(Optional<List<Record<MapDecoration>>>{}, "decorations", self.decorations);
        // Not wrapped in Optional, because the patch's own width byte already tells whether it is
        // there. A separate presence flag in front would shift the bytes after it.
        v(OptionalMapPatch{}, "color_patch", self.color_patch);
    }
    bool operator==(const ClientboundMapItemData&) const = default;
};

// Debug subscriptions.

struct MinecraftPathNode {
    static constexpr std::string_view record_name = "MinecraftPathNode";
    // Three separate I32 values, unlike block_pos in MinecraftPath, which uses the Pos form.
    std::int32_t x = 0, y = 0, z = 0;
    float walked_distance = 0, cost_malus = 0;
    bool closed = false;
    std::int32_t kind = 0;  // PathNodeKind, 0 to 25
    float f = 0;
    static void fields(auto& self, auto& v) {
        v(I32{}, "x", self.x);
        v(I32{}, "y", self.y);
        v(I32{}, "z", self.z);
        v(F32{}, "walked_distance", self.walked_distance);
        v(F32{}, "cost_malus", self.cost_malus);
        v(Bool{}, "closed", self.closed);
        // The bound is one past the last kind, so 26 stands for the values 0 to 25.
        v(EnumOr<std::int32_t, 26>{}, "kind", self.kind);
        v(F32{}, "f", self.f);
    }
    bool operator==(const MinecraftPathNode&) const = default;
    // The cost fields print grouped as the node's contents.
    calyra_core::SinkResult describe(calyra_core::Formatter& f) const;
};

struct MinecraftPath {
    static constexpr std::string_view record_name = "MinecraftPath";
    bool reached = false;
    // Nothing in this record ties the index to the size of nodes, so code that looks up a node
    // with it has to check the range first, negative values included.
    std::int32_t next_node_index = 0;
    BlockPos block_pos;
    // The four lists share one node type. Swapping two of them in fields would still compile and
    // decode, but the nodes would land in the wrong list.
    std::vector<MinecraftPathNode> nodes, target_nodes, open_set, closed_set;
    static void fields(auto& self, auto& v) {
        v(Bool{}, "reached", self.reached);
        v(I32{}, "next_node_index", self.next_node_index);
        v(Pos{}, "block_pos", self.block_pos);
        v(List<Record<MinecraftPathNode>>{}, "nodes", self.nodes);
        v(List<Record<MinecraftPathNode>>{}, "target_nodes", self.target_nodes);
        v(List<Record<MinecraftPathNode>>{}, "open_set", self.open_set);
        v(List<Record<MinecraftPathNode>>{}, "closed_set", self.closed_set);
    }
    bool operator==(const MinecraftPath&) const = default;
    // The three debug lists print grouped as its debug data.
    calyra_core::SinkResult describe(calyra_core::Formatter& f) const;
};

struct DebugBeeInfo {
    static constexpr std::string_view record_name = "DebugBeeInfo";
    // Each position is optional on its own, so a flower may be known without a hive and the other
    // way round.
    std::optional<BlockPos> hive_pos, flower_pos;
    std::int32_t travel_ticks = 0;
    std::vector<BlockPos> blacklisted_hives;
    static void fields(auto& self, auto& v) {
        v(Optional<Pos>{}, "hive_pos", self.hive_pos);
        v(Optional<Pos>{}, "flower_pos", self.flower_pos);
        v(VarInt{}, "travel_ticks", self.travel_ticks);
        v(List<Pos>{}, "blacklisted_hives", self.blacklisted_hives);
    }
    bool operator==(const DebugBeeInfo&) const = default;
};

// A set of values and ready-made text lines about one entity. The numbers use the fixed-width I32
// and F32 forms here, while DebugBeeInfo and DebugGoalInfo send theirs as VarInt, so a form cannot
// be copied from one debug record to another by type alone.
struct DebugBrainDump {
    static constexpr std::string_view record_name = "DebugBrainDump";
    std::string name, profession;
    std::int32_t xp = 0;
    float health = 0, max_health = 0;
    std::string inventory;
    bool wants_golem = false;
    std::int32_t anger_level = 0;
    // These four lists have the same type, as do the two position lists below, so the order in
    // fields is what tells them apart.
    std::vector<std::string> activities, behaviors, memories, gossips;
    std::vector<BlockPos> pois, potential_pois;
    static void fields(auto& self, auto& v) {
        v(String{}, "name", self.name);
        v(String{}, "profession", self.profession);
        v(I32{}, "xp", self.xp);
        v(F32{}, "health", self.health);
        v(F32{}, "max_health", self.max_health);
        v(String{}, "inventory", self.inventory);
        v(Bool{}, "wants_golem", self.wants_golem);
        v(I32{}, "anger_level", self.anger_level);
        v(List<String>{}, "activities", self.activities);
        v(List<String>{}, "behaviors", self.behaviors);
        v(List<String>{}, "memories", self.memories);
        v(List<String>{}, "gossips", self.gossips);
        v(List<Pos>{}, "pois", self.pois);
        v(List<Pos>{}, "potential_pois", self.potential_pois);
    }
    bool operator==(const DebugBrainDump&) const = default;
};

struct DebugBreezeInfo {
    static constexpr std::string_view record_name = "DebugBreezeInfo";
    // Being optional, it needs no reserved number for having no target; 0 is an ordinary value
    // here.
    std::optional<std::int32_t> attack_target;
    std::optional<BlockPos> jump_target;
    static void fields(auto& self, auto& v) {
        v(Optional<VarInt>{}, "attack_target", self.attack_target);
        v(Optional<Pos>{}, "jump_target", self.jump_target);
    }
    bool operator==(const DebugBreezeInfo&) const = default;
};

struct DebugGoalInfo {
    static constexpr std::string_view record_name = "DebugGoalInfo";
    std::int32_t priority = 0;
    bool is_running = false;
    std::string name;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "priority", self.priority);
        v(Bool{}, "is_running", self.is_running);
        // Limited to 255, unlike the plain String used for the name in DebugBrainDump.
        v(StringMax<255>{}, "name", self.name);
    }
    bool operator==(const DebugGoalInfo&) const = default;
};

// Nests the whole MinecraftPath record in front of its own number, so a change to the fields of
// the path or its nodes also changes this debug value.
struct DebugPathInfo {
    static constexpr std::string_view record_name = "DebugPathInfo";
    MinecraftPath path;
    float max_node_distance = 0;
    static void fields(auto& self, auto& v) {
        v(Record<MinecraftPath>{}, "path", self.path);
        v(F32{}, "max_node_distance", self.max_node_distance);
    }
    bool operator==(const DebugPathInfo&) const = default;
};

struct DebugHiveInfo {
    static constexpr std::string_view record_name = "DebugHiveInfo";
    registries::BlockKind kind{};
    std::int32_t occupant_count = 0, honey_level = 0;
    bool sedated = false;
    static void fields(auto& self, auto& v) {
        v(Reg<registries::BlockKind>{}, "kind", self.kind);
        v(VarInt{}, "occupant_count", self.occupant_count);
        v(VarInt{}, "honey_level", self.honey_level);
        v(Bool{}, "sedated", self.sedated);
    }
    bool operator==(const DebugHiveInfo&) const = default;
};

// Carries its own position, separate from the block_pos that ClientboundDebugBlockValue puts in
// front of an update.
struct DebugPoiInfo {
    static constexpr std::string_view record_name = "DebugPoiInfo";
    BlockPos pos;
    registries::PoiKind poi_kind{};
    std::int32_t free_ticket_count = 0;
    static void fields(auto& self, auto& v) {
        v(Pos{}, "pos", self.pos);
        v(Reg<registries::PoiKind>{}, "poi_kind", self.poi_kind);
        v(VarInt{}, "free_ticket_count", self.free_ticket_count);
    }
    bool operator==(const DebugPoiInfo&) const = default;
};

// Shared by DebugStructureInfo for the whole structure and by StructurePiece for one part. Both
// corners use the Pos form, min first.
struct StructureBoundingBox {
    static constexpr std::string_view record_name = "StructureBoundingBox";
    BlockPos min, max;
    static void fields(auto& self, auto& v) {
        v(Pos{}, "min", self.min);
        v(Pos{}, "max", self.max);
    }
    bool operator==(const StructureBoundingBox&) const = default;
};

struct StructurePiece {
    static constexpr std::string_view record_name = "StructurePiece";
    StructureBoundingBox bounding_box;
    bool is_start = false;
    static void fields(auto& self, auto& v) {
        v(Record<StructureBoundingBox>{}, "bounding_box", self.bounding_box);
        v(Bool{}, "is_start", self.is_start);
    }
    bool operator==(const StructurePiece&) const = default;
};

struct DebugStructureInfo {
    static constexpr std::string_view record_name = "DebugStructureInfo";
    // Sent as a value of its own and not worked out from the pieces, so it is there even when
    // pieces is empty.
    StructureBoundingBox bounding_box;
    std::vector<StructurePiece> pieces;
    static void fields(auto& self, auto& v) {
        v(Record<StructureBoundingBox>{}, "bounding_box", self.bounding_box);
        v(List<Record<StructurePiece>>{}, "pieces", self.pieces);
    }
    bool operator==(const DebugStructureInfo&) const = default;
};

struct DebugGameEventInfo {
    static constexpr std::string_view record_name = "DebugGameEventInfo";
    registries::GameEvent event{};
    Vec3 pos;
    static void fields(auto& self, auto& v) {
        v(Reg<registries::GameEvent>{}, "event", self.event);
        v(Vec3d{}, "pos", self.pos);
    }
    bool operator==(const DebugGameEventInfo&) const = default;
};

// Alternative 6 of DebugSubscriptionValue, and the one enum among its alternatives.
enum class EntityBlockIntersection : std::uint8_t { InBlock, InFluid, InAir };
CALYRA_DESCRIBE_NAMES(EntityBlockIntersection, "InBlock", "InFluid", "InAir")

// A subscription value; the variant's index is the kind id (0 to 15).
struct DebugSubscriptionValue {
    // Fills the variant slots of kinds that have no contents, which are 0 and 10.
    struct None {
        bool operator==(const None&) const = default;
    };
    // The order is fixed by the kind ids: DebugBeeInfo is 1, DebugPathInfo 5, the list of block
    // positions 11, DebugGameEventInfo 15. None stands at 0 and 10 and std::int32_t at 9 and 13,
    // so those two cannot be reached by type; std::get and emplace need the index, as in
    // std::get<13>(value). Inserting an alternative moves the id of those after it. Equality
    // compares the index first, so the number 4 as kind 9 differs from 4 as kind 13.
    std::variant<None, DebugBeeInfo, DebugBrainDump, DebugBreezeInfo, DebugGoalInfo, DebugPathInfo,
                 EntityBlockIntersection, DebugHiveInfo, DebugPoiInfo, std::int32_t, None,
                 std::vector<BlockPos>, std::vector<DebugStructureInfo>, std::int32_t, BlockPos,
                 DebugGameEventInfo>
        value;
    bool operator==(const DebugSubscriptionValue&) const = default;
};
calyra_core::SinkResult describe(calyra_core::Formatter& f, const DebugSubscriptionValue& v);

struct DebugSubscriptionUpdate {
    // Kept beside the value because an absent value has no variant index from which to tell the
    // kind.
    std::uint8_t kind = 0;
    // Absent when the flag is clear; the kind's (possibly empty) value otherwise.
    std::optional<DebugSubscriptionValue> value;
    bool operator==(const DebugSubscriptionUpdate&) const = default;
};
calyra_core::SinkResult describe(calyra_core::Formatter& f, const DebugSubscriptionUpdate& v);
struct DebugUpdateForm {
    using value_type = DebugSubscriptionUpdate;
    // One byte for the kind and one for the presence flag, when no value follows.
    static constexpr std::size_t min_size = 2;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
};
// The form for a bare value. An event has no absent state, so there is no presence flag, and the
// smallest encoding is one byte shorter than that of DebugUpdateForm.
struct DebugEventForm {
    using value_type = DebugSubscriptionValue;
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
};

// The block, chunk and entity packets differ in the key they put in front: a block position, a
// packed chunk position or an entity id. The three then end in the same DebugSubscriptionUpdate,
// so a change to DebugUpdateForm reaches them together.
struct ClientboundDebugBlockValue {
    static constexpr std::string_view record_name = "ClientboundDebugBlockValue";
    BlockPos block_pos;
    DebugSubscriptionUpdate update;
    static void fields(auto& self, auto& v) {
        v(Pos{}, "block_pos", self.block_pos);
        v(DebugUpdateForm{}, "update", self.update);
    }
    bool operator==(const ClientboundDebugBlockValue&) const = default;
};

struct ClientboundDebugChunkValue {
    static constexpr std::string_view record_name = "ClientboundDebugChunkValue";
    ChunkPos chunk_pos;
    DebugSubscriptionUpdate update;
    static void fields(auto& self, auto& v) {
        v(PackedChunkPos{}, "chunk_pos", self.chunk_pos);
        v(DebugUpdateForm{}, "update", self.update);
    }
    bool operator==(const ClientboundDebugChunkValue&) const = default;
};

struct ClientboundDebugEntityValue {
    static constexpr std::string_view record_name = "ClientboundDebugEntityValue";
    // A fixed-width I32 here, whereas the id in ClientboundSoundEntity is a VarInt.
    std::int32_t entity_id = 0;
    DebugSubscriptionUpdate update;
    static void fields(auto& self, auto& v) {
        v(I32{}, "entity_id", self.entity_id);
        v(DebugUpdateForm{}, "update", self.update);
    }
    bool operator==(const ClientboundDebugEntityValue&) const = default;
};

// Unlike the three packets above, it has no key in front; the value is the whole packet.
struct ClientboundDebugEvent {
    static constexpr std::string_view record_name = "ClientboundDebugEvent";
    DebugSubscriptionValue event;
    static void fields(auto& self, auto& v) { v(DebugEventForm{}, "event", self.event); }
    bool operator==(const ClientboundDebugEvent&) const = default;
};

// With one enumerator the bound in ClientboundDebugSample is 1, which leaves 0 as the one listed
// value.
enum class DebugSampleType : std::uint8_t { TickTime };
CALYRA_DESCRIBE_NAMES(DebugSampleType, "TickTime")

struct ClientboundDebugSample {
    static constexpr std::string_view record_name = "ClientboundDebugSample";
    std::vector<std::int64_t> sample;
    DebugSampleType debug_sample_type{};
    static void fields(auto& self, auto& v) {
        v(List<I64>{}, "sample", self.sample);
        v(EnumOr<DebugSampleType, 1>{}, "debug_sample_type", self.debug_sample_type);
    }
    bool operator==(const ClientboundDebugSample&) const = default;
};

struct ClientboundGameTestHighlightPos {
    static constexpr std::string_view record_name = "ClientboundGameTestHighlightPos";
    BlockPos absolute_pos, relative_pos;
    static void fields(auto& self, auto& v) {
        v(Pos{}, "absolute_pos", self.absolute_pos);
        v(Pos{}, "relative_pos", self.relative_pos);
    }
    bool operator==(const ClientboundGameTestHighlightPos&) const = default;
};

// Three VarInts, as 26.x servers send the optional size.
struct VarIntTriple {
    using value_type = BlockPos;
    // Each VarInt takes at least one byte and at most five, so a triple is 3 to 15 bytes long.
    static constexpr std::size_t min_size = 3;
    static BufResult<value_type> read(Cursor& c) { return calyra_core::read_varint_triple(c); }
    // Also used by WaypointDataForm::write for a block position, whose read side calls
    // read_varint_triple directly. The order x, y, z therefore has to suit both uses.
    static WriteResult write(const value_type& v, WriteBuf& b) {
        calyra_buf::write_varint(v.x, b);
        calyra_buf::write_varint(v.y, b);
        calyra_buf::write_varint(v.z, b);
        return {};
    }
};

struct ClientboundTestInstanceBlockStatus {
    static constexpr std::string_view record_name = "ClientboundTestInstanceBlockStatus";
    FormattedText status;
    // A size along three axes that borrows BlockPos as a plain triple, which is why its form is
    // VarIntTriple and not the Pos used for positions.
    std::optional<BlockPos> size;
    static void fields(auto& self, auto& v) {
        v(Text{}, "status", self.status);
        v(Optional<VarIntTriple>{}, "size", self.size);
    }
    bool operator==(const ClientboundTestInstanceBlockStatus&) const = default;
};

enum class WaypointOperation : std::uint8_t { Track, Untrack, Update };
CALYRA_DESCRIBE_NAMES(WaypointOperation, "Track", "Untrack", "Update")

// VarInt 1 and a UUID, or any other VarInt and a string.
struct WaypointIdentifierForm {
    using value_type = std::variant<calyra_buf::Uuid, std::string>;
    // One byte for the leading VarInt and one for the length of an empty string.
    static constexpr std::size_t min_size = 2;
    static BufResult<value_type> read(Cursor& c);
    // The wire numbers run opposite to the variant's indices: the UUID is index 0 but sent as 1,
    // the string is index 1 but sent as 0. Writing index() directly would swap the two.
    static WriteResult write(const value_type& v, WriteBuf& b);
    static calyra_core::SinkResult describe(calyra_core::Formatter& f, const value_type& v);
};

// Three bytes red, green, blue as 0xRRGGBB.
struct Rgb {
    using value_type = std::uint32_t;
    static constexpr std::size_t min_size = 3;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(value_type v, WriteBuf& b);
};

struct WaypointIcon {
    static constexpr std::string_view record_name = "WaypointIcon";
    Identifier style;
    // Optional so that black, 0x000000, stays distinct from having no colour.
    std::optional<std::uint32_t> color;
    static void fields(auto& self, auto& v) {
        v(Ident{}, "style", self.style);
        v(Optional<Rgb>{}, "color", self.color);
    }
    bool operator==(const WaypointIcon&) const = default;
};

// Empty, Vec3i (x, y, z), Chunk (x, z) or Azimuth (angle).
struct WaypointData {
    // Stands first in the variant, so a default-constructed WaypointData is Empty.
    struct Empty {
        bool operator==(const Empty&) const = default;
    };
    struct Chunk {
        std::int32_t x = 0, z = 0;
        bool operator==(const Chunk&) const = default;
    };
    // The index is sent as the kind, so the order of the alternatives has to match the cases in
    // WaypointDataForm::read: a Chunk goes out as 2 followed by x and z.
    std::variant<Empty, BlockPos, Chunk, float> value;
    bool operator==(const WaypointData&) const = default;
};
calyra_core::SinkResult describe(calyra_core::Formatter& f, const WaypointData& v);
struct WaypointDataForm {
    using value_type = WaypointData;
    // Reached by Empty, which sends its kind and nothing else.
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
};

struct TrackedWaypoint {
    static constexpr std::string_view record_name = "TrackedWaypoint";
    // The same type as WaypointIdentifierForm::value_type, spelled out again; the two have to stay
    // equal for the form to fit this member.
    std::variant<calyra_buf::Uuid, std::string> identifier;
    WaypointIcon icon;
    WaypointData data;
    static void fields(auto& self, auto& v) {
        v(WaypointIdentifierForm{}, "identifier", self.identifier);
        v(Record<WaypointIcon>{}, "icon", self.icon);
        v(WaypointDataForm{}, "data", self.data);
    }
    bool operator==(const TrackedWaypoint&) const = default;
};

struct ClientboundWaypoint {
    static constexpr std::string_view record_name = "ClientboundWaypoint";
    WaypointOperation operation{};
    TrackedWaypoint waypoint;
    static void fields(auto& self, auto& v) {
        v(EnumOr<WaypointOperation, 3>{}, "operation", self.operation);
        // Listed without regard to the operation, so an Untrack also carries a full waypoint with
        // identifier, icon and data.
        v(Record<TrackedWaypoint>{}, "waypoint", self.waypoint);
    }
    bool operator==(const ClientboundWaypoint&) const = default;
};

}  // namespace calyra_protocol::packets::game
