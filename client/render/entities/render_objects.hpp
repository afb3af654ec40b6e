#pragma once
// The objects of the render-side world that are drawn with models instead
// of block quads: block entities by chunk column, the lids of containers,
// entities with their drawing state, which entity rides which, and the
// other players. Advanced in fixed 50 ms ticks of their own clock and asked
// for interpolated positions at draw time. Main thread only.

#include "calyra-core/position.hpp"
#include "calyra-world/chunk.hpp"
#include "client-net/net_types.hpp"
#include "client-net/relay/entity_look.hpp"
#include "client-net/relay/world_records.hpp"
#include "client/render/blocks/block_bake.hpp"
#include "client/render/entities/display_interpolation.hpp"
#include "client/render/entities/entity_draw.hpp"
#include "client/render/entities/player_model.hpp"
#include "platform/base/text_hash.hpp"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The network messages this store applies; only their appliers read them.
namespace client_net::net_event {
struct ActorAdded;
struct ActorUpdated;
struct EntityAdded;
struct EntityMoved;
struct Equipment;
}  // namespace client_net::net_event

namespace client::render {

using Clock = std::chrono::steady_clock;
using calyra_core::Vec3;

// The block-state id at a block position, 0xFFFFFFFF where nothing is loaded.
class BlockStates {
public:
    virtual ~BlockStates() = default;
    virtual std::uint32_t state_at(std::int32_t x, std::int32_t y, std::int32_t z) const = 0;
};

// Kinds of the entity looks, in the order of `client_net::EntityLook`.
enum class LookKind : std::uint8_t {
    Chicken = 0,
    ArmorStand = 1,
    ItemFrame = 2,
    Cloud = 3,  // feeds the particle system
    DroppedItem = 4,
    BlockDisplay = 5,
    ItemDisplay = 6,
    TextDisplay = 7,
    Mannequin = 8,
    Other = 9,
};
LookKind look_kind(const client_net::EntityLook& look);
bool is_display(LookKind kind);
// The transformation record of a display look; none for other kinds.
const client_net::entity_look::DisplayTransform* display_record(const client_net::EntityLook& look);
DisplayTargets display_targets(const client_net::EntityLook& look);

struct RenderEntity {
    std::int32_t id = 0;
    std::optional<Vec3> anchor;  // drawn here while riding
    client_net::EntityLook look;
    Clock::time_point update_instant{};
    Vec3 previous_position{}, target_position{};
    float previous_yaw = 0, previous_pitch = 0, target_yaw = 0, target_pitch = 0;
    EntityPose pose;
    float flap = 0, previous_flap = 0, flap_speed = 0, previous_flap_speed = 0, flapping = 1;
    std::int32_t age = 0;
    float random_phase = 0;  // [0, 2 pi), also the dropped item's bob offset
    std::uint32_t configured_steps = 1, current_steps = 1;
    std::uint8_t on_ground = 0;
    DisplayInterpolation display;

    LookKind kind() const { return look_kind(look); }
    // Move interpolation factor at `now`.
    float move_factor(Clock::time_point now) const;
    Vec3 drawn_position(Clock::time_point now) const;
    float drawn_yaw(Clock::time_point now) const;
    float drawn_pitch(Clock::time_point now) const;
};

// One other player, posed per tick.
struct RenderPlayer {
    std::int32_t id = 0;
    client_net::SkinRecord skin;
    EntityPose pose;
    Vec3 latest_position{};
    float latest_yaw = 0, latest_pitch = 0;
    bool crouching = false, left_handed = false;
    bool reset = true;  // the next tick starts from the latest pose
};

// What an entity wears and holds, by the network's slot numbers: 0 main
// hand, 1 off hand, then feet, legs, chest, head, body and saddle.
using EquipmentSlots = std::array<std::optional<client_net::ItemView>, 8>;

struct RenderObjects {
    RenderObjects();
    RenderObjects(RenderObjects&&) noexcept;
    RenderObjects& operator=(RenderObjects&&) noexcept;
    ~RenderObjects();

    // Block-entity references, models, the entity sprite rectangles and
    // the prepared shulker boxes come from the bake.
    std::shared_ptr<const BakedBlockModels> baked;
    // Entity texture name -> its rectangle in the entity atlas.
    platform::TextMap<AtlasRect> sprites;
    std::array<std::optional<std::uint32_t>, 17> shulker_items{};
    std::unordered_map<calyra_world::ChunkPos, std::vector<client_net::BlockEntityRecord>,
                       calyra_world::ChunkPosHash>
        block_entities;
    std::unordered_map<calyra_core::BlockPos, LidState, calyra_core::BlockPosHash> lids;
    std::unordered_map<std::int32_t, RenderEntity> entities;
    std::unordered_map<std::int32_t, std::int32_t> riders;  // rider -> vehicle
    std::optional<Clock::time_point> last_tick;
    std::uint64_t tick_counter = 0;

    std::unordered_map<std::int32_t, RenderPlayer> players;
    std::optional<Clock::time_point> players_tick;
    // Entity id -> items by slot (0 right hand, 1 left hand).
    std::unordered_map<std::int32_t, EquipmentSlots> equipment;
    std::unordered_set<std::int32_t> name_tag_exceptions;

    // Scratch kept between frames so the per-frame rider pass allocates nothing.
    std::vector<std::pair<std::int32_t, std::optional<Vec3>>> anchor_scratch;

    // p = min(1, time since the last tick / 50 ms); 0 before the first.
    float partial_tick(Clock::time_point now) const;
};

RenderObjects init_render_objects(std::shared_ptr<const BakedBlockModels> baked);

void add_entity(RenderObjects& world, const client_net::net_event::EntityAdded& message,
                Clock::time_point at);
void move_entity(RenderObjects& world, const client_net::net_event::EntityMoved& message,
                 Clock::time_point at);
void set_entity_data(RenderObjects& world, std::int32_t id, client_net::EntityLook look);
void remove_entity(RenderObjects& world, std::int32_t id);
void set_passengers(RenderObjects& world, std::int32_t vehicle,
                    const std::vector<std::int32_t>& riders);
void dismount_riders(RenderObjects& world, std::int32_t vehicle);
void put_block_entity(RenderObjects& world, client_net::BlockEntityRecord record);
void replace_chunk_block_entities(RenderObjects& world, std::int32_t x, std::int32_t z,
                                  std::vector<client_net::BlockEntityRecord> records);
void remove_chunk_block_entities(RenderObjects& world, std::int32_t x, std::int32_t z);
// A block event: type 1 opens (parameter above 0) or closes a container's lid.
void set_container_open(RenderObjects& world, calyra_core::BlockPos position,
                        std::uint8_t event_type, std::uint8_t parameter);
void set_equipment(RenderObjects& world, const client_net::net_event::Equipment& message);

void add_player(RenderObjects& world, const client_net::net_event::ActorAdded& message);
void update_player(RenderObjects& world, const client_net::net_event::ActorUpdated& message);
void swing_player(RenderObjects& world, std::int32_t id);
void remove_player(RenderObjects& world, std::int32_t id);
// The player's interpolated feet at `now` (between its last two ticks).
std::optional<Vec3> player_position_at(const RenderObjects& world, std::int32_t id,
                                       Clock::time_point now);
float players_partial_tick(const RenderObjects& world, Clock::time_point now);
// Feet plus the eye height: 1.5 crouching, else 1.8.
std::optional<Vec3> player_anchor_position(const RenderObjects& world, std::int32_t id,
                                           Clock::time_point now);

// Catches up the 50 ms ticks of the objects and the players (at most one
// second's worth).
void tick_render_world(RenderObjects& world, Clock::time_point now);

struct EntityViewPose {
    Vec3 position;
    float yaw = 0, pitch = 0;
};
std::optional<EntityViewPose> entity_view_pose(const RenderObjects& world, std::int32_t id,
                                               Clock::time_point now);

// Where a rider's vehicle places it, asked of the local player and the
// players first (`anchor_of`), then of display entities the vehicle rides.
using AnchorCallback = std::function<std::optional<Vec3>(std::int32_t)>;
std::optional<Vec3> vehicle_anchor_position(const RenderObjects& world, std::int32_t rider,
                                            Clock::time_point now, const AnchorCallback& anchor_of,
                                            int depth = 0);
// Each frame before drawing: every riding entity takes its anchor.
void update_rider_anchors(RenderObjects& world, Clock::time_point now,
                          const AnchorCallback& anchor_of);

// The local player's entry (when known) before the players' table.
struct EntityAnchor {
    const RenderObjects* world = nullptr;
    std::optional<std::pair<std::int32_t, Vec3>> local;  // id and eye position
    Clock::time_point now{};
    std::optional<Vec3> operator()(std::int32_t id) const;
};

// 2 pi times the first float of the 48-bit generator seeded with the id.
float entity_random_phase(std::int32_t id);

}  // namespace client::render
