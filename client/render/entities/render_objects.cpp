/*
 * Holds the state of entities, players, block entities and container lids that drawing reads:
 * incoming messages write into it, tick_render_world advances the animation in 50 ms ticks, and
 * the position and angle functions answer for a given instant. Entities ease from a previous to a
 * target position over a number of steps counted from their last update. Players instead keep
 * their latest values, which the next player tick takes into the pose, and are blended between the
 * last two tick poses. Riders are links from rider id to vehicle id; update_rider_anchors turns
 * them into anchors that override a rider's own position, so it has to run before rider positions
 * are read.
 */
#include "client/render/entities/render_objects.hpp"

#include "client/render/game_random.hpp"

#include "client-net/messages.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace client::render {

RenderObjects::RenderObjects() = default;
RenderObjects::RenderObjects(RenderObjects&&) noexcept = default;
RenderObjects& RenderObjects::operator=(RenderObjects&&) noexcept = default;
RenderObjects::~RenderObjects() = default;

namespace {

constexpr auto tick_length = std::chrono::milliseconds(50);

double seconds_between(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// Steps of 50 ms a display spreads a movement over, at most 59. Zero is a valid result and makes
// move_factor report a finished movement at once.
std::uint32_t display_steps(const client_net::EntityLook& look) {
    const auto* d = display_record(look);
    return d == nullptr
               ? 1u
               : static_cast<std::uint32_t>(std::clamp(d->pos_rot_interpolation_duration, 0, 59));
}

// Steps of 50 ms between two received positions: 3 spreads a movement over 150 ms, 1 over a single
// tick.
std::uint32_t configured_steps_of(const client_net::EntityLook& look) {
    switch (look_kind(look)) {
        case LookKind::Chicken:
        case LookKind::ArmorStand:
        case LookKind::Mannequin:
            return 3;
        case LookKind::BlockDisplay:
        case LookKind::ItemDisplay:
        case LookKind::TextDisplay:
            return display_steps(look);
        default:
            return 1;
    }
}

DisplayTransform to_display_transform(const client_net::entity_look::DisplayTransform& d) {
    return {d.left_rotation, d.translation, d.scale, d.right_rotation};
}

// Fraction of the current tick that has passed, from 0 to 1: 20 ms after the instant gives 0.4. An
// unset instant or one in the future gives 0, and a late tick holds the value at 1 rather than
// extrapolating.
float tick_partial(const std::optional<Clock::time_point>& instant, Clock::time_point now) {
    if (!instant) return 0;
    if (*instant > now) return 0;
    return static_cast<float>(std::min(1.0, seconds_between(*instant, now) / 0.05));
}

// Runs `tick` once per whole 50 ms since `instant`, catching up at most a second.
template <class Tick>
void run_ticks(std::optional<Clock::time_point>& instant, Clock::time_point now, Tick&& tick) {
    // The first call only starts the clock; no tick runs until 50 ms later.
    if (!instant) {
        instant = now;
        return;
    }
    // After a long pause the older time is dropped, so one call runs at most 20 ticks.
    if (now - *instant > std::chrono::seconds(1)) *instant = now - std::chrono::seconds(1);
    // The instant moves by whole ticks and not to `now`, so the remainder carries over: with 120
    // ms elapsed two ticks run and the instant stays 20 ms behind, which tick_partial then reads
    // as 0.4.
    while (now - *instant >= tick_length) {
        *instant += tick_length;
        // Each tick gets its own instant, so ticks caught up in one call sample a moving entity at
        // different points of its path.
        tick(*instant);
    }
}

}  // namespace

// The variant index is cast directly, so the order of the alternatives in EntityLook and the
// values of LookKind must stay in step. Index 9 and everything above it fold into the value 9.
LookKind look_kind(const client_net::EntityLook& look) {
    return static_cast<LookKind>(std::min<std::size_t>(look.index(), 9));
}

bool is_display(LookKind kind) {
    return kind == LookKind::BlockDisplay || kind == LookKind::ItemDisplay ||
           kind == LookKind::TextDisplay;
}

// The result points into `look` and must not be used once that look is moved from, replaced or
// destroyed. Null for a look that is not a display.
const client_net::entity_look::DisplayTransform* display_record(
    const client_net::EntityLook& look) {
    if (const auto* b = std::get_if<client_net::entity_look::BlockDisplay>(&look))
        return &b->display;
    if (const auto* i = std::get_if<client_net::entity_look::ItemDisplay>(&look))
        return &i->display;
    if (const auto* t = std::get_if<client_net::entity_look::TextDisplay>(&look))
        return &t->display;
    return nullptr;
}

// Fields the look does not carry keep their defaults: the transform is set for displays,
// background and opacity for text displays alone.
DisplayTargets display_targets(const client_net::EntityLook& look) {
    DisplayTargets t;
    if (const auto* d = display_record(look)) t.transform = to_display_transform(*d);
    if (const auto* text = std::get_if<client_net::entity_look::TextDisplay>(&look)) {
        t.background = static_cast<std::uint32_t>(text->background);
        t.opacity = static_cast<std::int8_t>(text->opacity);
    }
    return t;
}

// Progress of the current movement from 0 to 1: with 3 steps, 75 ms after the update gives 0.5.
// The zero check comes first because it also keeps the division below from dividing by zero.
float RenderEntity::move_factor(Clock::time_point now) const {
    if (current_steps == 0) return 1;
    if (update_instant > now) return 0;
    return static_cast<float>(
        std::min(1.0, seconds_between(update_instant, now) / (current_steps * 0.05)));
}

// An anchor wins over the entity's own movement, so a rider follows its vehicle whatever positions
// it was sent.
Vec3 RenderEntity::drawn_position(Clock::time_point now) const {
    if (anchor) return *anchor;
    const double t = move_factor(now);
    Vec3 r;
    for (std::size_t i = 0; i < 3; ++i)
        r[i] = previous_position[i] + (target_position[i] - previous_position[i]) * t;
    return r;
}

// Only the difference is wrapped, so the returned yaw is not itself brought into a fixed range.
float RenderEntity::drawn_yaw(Clock::time_point now) const {
    return previous_yaw + wrap_degrees(target_yaw - previous_yaw) * move_factor(now);
}

float RenderEntity::drawn_pitch(Clock::time_point now) const {
    return previous_pitch + (target_pitch - previous_pitch) * move_factor(now);
}

float RenderObjects::partial_tick(Clock::time_point now) const {
    return tick_partial(last_tick, now);
}

// The generator is built afresh from the id, so the phase depends on the id alone and not on when
// the entity was added.
float entity_random_phase(std::int32_t id) {
    return 2 * std::numbers::pi_v<float> * GameRandom(id).next_float();
}

// Without baked models the world is still usable but has no sprites and no shulker items.
RenderObjects init_render_objects(std::shared_ptr<const BakedBlockModels> baked) {
    RenderObjects world;
    world.baked = std::move(baked);
    if (world.baked) {
        for (const auto& [name, rect] : world.baked->block_entity_atlas.rects)
            world.sprites.emplace(name, rect);
        const auto& refs = world.baked->block_entity_refs;
        for (std::size_t state = 0; state < refs.size(); ++state) {
            const auto& ref = refs[state];
            if (!ref || ref->tag != BlockEntityModelRef::Tag::ShulkerBox || ref->facing != 1)
                continue;
            // Slot 16 stands for a box without a colour: colour 3 fills slot 3, no colour fills
            // slot 16. A filled slot is left alone, so later states of the same colour do not
            // replace it.
            const std::uint64_t c = ref->has_colour ? ref->colour : 16;
            if (c <= 16 && !world.shulker_items[c])
                world.shulker_items[c] = static_cast<std::uint32_t>(state);
        }
    }
    return world;
}

// Previous and target values start equal, so the entity rests at its spawn point until the first
// move. An entity already stored under this id is replaced along with its animation state, while
// links in `riders` stay.
void add_entity(RenderObjects& world, const client_net::net_event::EntityAdded& m,
                Clock::time_point at) {
    RenderEntity e;
    e.id = m.id;
    e.look = m.look;
    e.configured_steps = e.current_steps = configured_steps_of(m.look);
    e.previous_position = e.target_position = m.position;
    e.previous_yaw = e.target_yaw = m.yaw;
    e.previous_pitch = e.target_pitch = m.pitch;
    // The body starts out aligned with the head yaw, not with the entity yaw stored above.
    e.pose.previous_body_yaw = e.pose.body_yaw = m.head_yaw;
    e.pose.previous_head_yaw = e.pose.head_yaw = m.head_yaw;
    e.pose.previous_pitch = e.pose.pitch = m.pitch;
    e.pose.previous_position = e.pose.position = m.position;
    e.random_phase = entity_random_phase(m.id);
    e.update_instant = at;
    e.on_ground = m.on_ground;
    world.entities.insert_or_assign(m.id, std::move(e));
}

void move_entity(RenderObjects& world, const client_net::net_event::EntityMoved& m,
                 Clock::time_point at) {
    const auto it = world.entities.find(m.id);
    if (it == world.entities.end()) return;
    RenderEntity& e = it->second;
    // Where the entity is drawn right now becomes the start of the new movement, so an update in
    // mid-movement causes no jump. This must be read before the target and update instant change,
    // as drawn_position depends on both.
    const Vec3 frozen = e.drawn_position(at);
    // Displays take the new rotation at once, since previous and target become equal; other
    // entities turn from the angle currently drawn.
    if (is_display(e.kind())) {
        e.previous_yaw = m.yaw;
        e.previous_pitch = m.pitch;
    } else {
        e.previous_yaw = e.drawn_yaw(at);
        e.previous_pitch = e.drawn_pitch(at);
    }
    e.previous_position = frozen;
    e.target_position = m.position;
    e.target_yaw = m.yaw;
    e.target_pitch = m.pitch;
    e.update_instant = at;
    // Restores the step count that a dismount may have set to zero.
    e.current_steps = e.configured_steps;
    e.on_ground = m.on_ground;
    double d2 = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        const double d = e.target_position[i] - frozen[i];
        d2 += d * d;
    }
    // Beyond 64 blocks the entity appears at the target without easing; at exactly 64 it still
    // eases. Both sides are squared, which saves the root.
    if (d2 > 64.0 * 64.0) {
        e.previous_position = e.target_position;
        e.previous_yaw = e.target_yaw;
        e.previous_pitch = e.target_pitch;
    }
}

// Replaces the look. When a display stays a display, the interpolation towards the new look starts
// from what is shown at this moment, even if an earlier one is still running.
void set_entity_data(RenderObjects& world, std::int32_t id, client_net::EntityLook look) {
    const auto it = world.entities.find(id);
    if (it == world.entities.end()) return;
    RenderEntity& e = it->second;
    const auto* next = display_record(look);
    if (is_display(e.kind()) && next != nullptr) {
        // current_steps is left alone, so a movement in progress keeps its pace and the new count
        // applies from the next move.
        e.configured_steps = display_steps(look);
        if (next->transformation_interpolation_duration < 1) {
            e.display.active = false;
        } else {
            const auto tick = static_cast<std::int64_t>(world.tick_counter);
            const float p = world.partial_tick(Clock::now());
            // The targets come from the old look, which is why e.look is replaced only at the end.
            const DisplayTargets current = display_targets(e.look);
            e.display.start = interpolate_display_transform(e.display, current.transform, tick, p);
            const auto [opacity, background] =
                interpolate_text_display_colours(e.display, current, tick, p);
            e.display.start_opacity = opacity;
            e.display.start_background = background;
            // The start tick, duration and active flag change only after both interpolations above
            // have read the old ones from e.display. At tick 100 a delta of 0 starts the new
            // interpolation at tick 101.
            e.display.start_tick = tick + next->transformation_interpolation_start_delta_ticks + 1;
            e.display.duration = next->transformation_interpolation_duration;
            e.display.active = true;
        }
    }
    // Last, because `next` points into `look` and must not be read after the move.
    e.look = std::move(look);
}

// Clears both roles the entity can have in `riders`: its own link as a rider, and the links of
// those riding it, who stay where their anchor last put them.
void remove_entity(RenderObjects& world, std::int32_t id) {
    world.entities.erase(id);
    world.riders.erase(id);
    dismount_riders(world, id);
}

namespace {
// Turns the last anchor into the rider's own position. Without this the rider would jump back to
// wherever its own movement stood; zero steps make it rest there until the next move_entity.
// Riders that never received an anchor are left untouched.
void dismount(RenderObjects& world, std::int32_t rider) {
    const auto it = world.entities.find(rider);
    if (it == world.entities.end() || !it->second.anchor) return;
    RenderEntity& e = it->second;
    e.previous_position = e.target_position = *e.anchor;
    e.current_steps = 0;
    e.anchor.reset();
}
}  // namespace

void dismount_riders(RenderObjects& world, std::int32_t vehicle) {
    for (auto it = world.riders.begin(); it != world.riders.end();) {
        if (it->second != vehicle) {
            ++it;
            continue;
        }
        // The id is copied first, since erasing the link invalidates the iterator it is read from.
        const std::int32_t rider = it->first;
        it = world.riders.erase(it);
        dismount(world, rider);
    }
}

// `riders` is the complete new list for the vehicle. If 7 carried 1 and 2 and now gets 2 and 3,
// then 1 is dismounted, 2 keeps its link and 3 is linked.
void set_passengers(RenderObjects& world, std::int32_t vehicle,
                    const std::vector<std::int32_t>& riders) {
    for (auto it = world.riders.begin(); it != world.riders.end();) {
        if (it->second == vehicle &&
            std::find(riders.begin(), riders.end(), it->first) == riders.end()) {
            const std::int32_t rider = it->first;
            it = world.riders.erase(it);
            dismount(world, rider);
        } else {
            ++it;
        }
    }
    // A rider has one vehicle at a time, so assigning moves it over from any other. An entity
    // listed as its own passenger is skipped; longer loops are ended by the depth limit in
    // vehicle_anchor_position.
    for (const std::int32_t rider : riders)
        if (rider != vehicle) world.riders.insert_or_assign(rider, vehicle);
}

void put_block_entity(RenderObjects& world, client_net::BlockEntityRecord record) {
    // The shift rounds down for negative coordinates too: x = -1 belongs to chunk -1, where a
    // division by 16 would give 0.
    auto& list = world.block_entities[{record.x >> 4, record.z >> 4}];
    // Keeps one record per position by overwriting a match in place.
    for (auto& existing : list)
        if (existing.x == record.x && existing.y == record.y && existing.z == record.z) {
            existing = std::move(record);
            return;
        }
    list.push_back(std::move(record));
}

// Drops whatever the chunk held, including records added one by one before; the new list is stored
// as it comes.
void replace_chunk_block_entities(RenderObjects& world, std::int32_t x, std::int32_t z,
                                  std::vector<client_net::BlockEntityRecord> records) {
    world.block_entities[{x, z}] = std::move(records);
}

void remove_chunk_block_entities(RenderObjects& world, std::int32_t x, std::int32_t z) {
    world.block_entities.erase({x, z});
}

void set_container_open(RenderObjects& world, calyra_core::BlockPos position,
                        std::uint8_t event_type, std::uint8_t parameter) {
    // Only the open flag changes here, and the lid entry is created on first use;
    // tick_render_world does the moving.
    if (event_type != 1) return;
    world.lids[position].open = parameter != 0;
}

// Slots missing from the message keep their item, and slot numbers past the end are ignored. The
// entry is created even if no player with that id is known yet.
void set_equipment(RenderObjects& world, const client_net::net_event::Equipment& message) {
    auto& slots = world.equipment[message.entity];
    for (const auto& slot : message.slots)
        if (slot.slot < slots.size()) slots[slot.slot] = slot.item;
}

void add_player(RenderObjects& world, const client_net::net_event::ActorAdded& m) {
    RenderPlayer p;
    p.id = m.id;
    p.skin = m.skin;
    p.latest_position = m.position;
    p.latest_yaw = m.yaw;
    p.latest_pitch = m.pitch;
    p.crouching = m.crouching != 0;
    p.left_handed = m.left_handed != 0;
    // The pose is seeded right away with the last argument set, the one for which the tick passes
    // p.reset. Clearing p.reset afterwards lets the next tick continue from this pose.
    interpolate_entity_pose(p.pose, m.position, m.yaw, m.pitch, m.crouching, true);
    p.reset = false;
    world.players.insert_or_assign(m.id, std::move(p));
}

// The pose is not touched, so what is drawn changes with the next player tick and not on arrival.
// Unknown ids are ignored.
void update_player(RenderObjects& world, const client_net::net_event::ActorUpdated& m) {
    const auto it = world.players.find(m.id);
    if (it == world.players.end()) return;
    RenderPlayer& p = it->second;
    p.latest_position = m.position;
    p.latest_yaw = m.yaw;
    p.latest_pitch = m.pitch;
    p.crouching = m.crouching != 0;
    p.left_handed = m.left_handed != 0;
}

// Starts the swing from time 0, also when one is already running.
void swing_player(RenderObjects& world, std::int32_t id) {
    const auto it = world.players.find(id);
    if (it == world.players.end()) return;
    it->second.pose.swinging = 1;
    it->second.pose.swing_time = 0;
}

void remove_player(RenderObjects& world, std::int32_t id) {
    world.players.erase(id);
    world.equipment.erase(id);
}

// Before the first player tick this gives 1, so the newer pose is used, where tick_partial would
// answer 0.
float players_partial_tick(const RenderObjects& world, Clock::time_point now) {
    if (!world.players_tick) return 1;
    return tick_partial(world.players_tick, now);
}

std::optional<Vec3> player_position_at(const RenderObjects& world, std::int32_t id,
                                       Clock::time_point now) {
    const auto it = world.players.find(id);
    if (it == world.players.end()) return std::nullopt;
    const double p = players_partial_tick(world, now);
    const EntityPose& pose = it->second.pose;
    const auto& a = pose.previous_position;
    const auto& b = pose.position;
    return Vec3{a.x + (b.x - a.x) * p, a.y + (b.y - a.y) * p, a.z + (b.z - a.z) * p};
}

// A point above the feet: for feet at y = 64 it is 65.8, or 65.5 when crouching. The lookup by
// at() cannot fail, because a position was just found for the same id.
std::optional<Vec3> player_anchor_position(const RenderObjects& world, std::int32_t id,
                                           Clock::time_point now) {
    auto r = player_position_at(world, id, now);
    if (!r) return r;
    (*r)[1] += world.players.at(id).crouching ? 1.5 : 1.8;
    return r;
}

// Entities and players run on separate clocks, each with its own remainder; tick_counter counts
// the ticks of the first.
void tick_render_world(RenderObjects& world, Clock::time_point now) {
    run_ticks(world.last_tick, now, [&](Clock::time_point instant) {
        ++world.tick_counter;
        for (auto& [position, lid] : world.lids) tick_lid(lid);
        for (auto& [id, e] : world.entities) {
            e.age += 1;
            const Vec3 at = e.drawn_position(instant);
            interpolate_entity_pose(e.pose, {at[0], at[1], at[2]}, e.drawn_yaw(instant),
                                    e.drawn_pitch(instant), 0, false);
            // Copied before the update so that both ends of the tick are available for blending.
            e.previous_flap = e.flap;
            e.previous_flap_speed = e.flap_speed;
            // In the air the speed reaches its maximum of 1 within one tick; on the ground it
            // falls by 0.3 a tick down to 0.
            e.flap_speed = std::clamp(e.flap_speed + (e.on_ground ? -0.3f : 1.2f), 0.0f, 1.0f);
            // In the air a value below 1 is held at 0.9, which advances flap by 1.8 a tick. On the
            // ground it decays through 0.81 and 0.729, so the wings slow down gradually.
            e.flapping = (!e.on_ground && e.flapping < 1) ? 0.9f : e.flapping * 0.9f;
            e.flap += e.flapping * 2;
        }
    });
    run_ticks(world.players_tick, now, [&](Clock::time_point) {
        for (auto& [id, p] : world.players) {
            const Vec3& at = p.latest_position;
            interpolate_entity_pose(p.pose, {at[0], at[1], at[2]}, p.latest_yaw, p.latest_pitch,
                                    p.crouching ? 1 : 0, p.reset);
            // A reset counts for one tick only; later ticks interpolate again.
            p.reset = false;
        }
    });
}

std::optional<EntityViewPose> entity_view_pose(const RenderObjects& world, std::int32_t id,
                                               Clock::time_point now) {
    const auto it = world.entities.find(id);
    if (it == world.entities.end()) return std::nullopt;
    return EntityViewPose{it->second.drawn_position(now), it->second.drawn_yaw(now),
                          it->second.drawn_pitch(now)};
}

// Finds where a rider sits: first by asking anchor_of about the vehicle, then, if the vehicle is a
// display, by following the vehicle's own vehicle upwards, and at last from the display's own
// movement. Vehicles of other kinds that anchor_of does not know give no anchor.
std::optional<Vec3> vehicle_anchor_position(const RenderObjects& world, std::int32_t rider,
                                            Clock::time_point now, const AnchorCallback& anchor_of,
                                            int depth) {
    const auto link = world.riders.find(rider);
    if (link == world.riders.end()) return std::nullopt;
    const std::int32_t vehicle = link->second;
    if (anchor_of)
        if (auto answer = anchor_of(vehicle)) return answer;
    const auto it = world.entities.find(vehicle);
    if (it == world.entities.end() || !is_display(it->second.kind())) return std::nullopt;
    // The limit ends the recursion when links form a loop, such as 1 riding 2 and 2 riding 1; at
    // depth 8 the display's own position is used.
    if (depth <= 7)
        if (auto up = vehicle_anchor_position(world, vehicle, now, anchor_of, depth + 1)) return up;
    const RenderEntity& v = it->second;
    // Computed from the movement fields and not through drawn_position, which would return the
    // anchor stored by an earlier call if this display is itself a rider.
    const double t = v.move_factor(now);
    Vec3 r;
    for (std::size_t i = 0; i < 3; ++i)
        r[i] = v.previous_position[i] + (v.target_position[i] - v.previous_position[i]) * t;
    return r;
}

void update_rider_anchors(RenderObjects& world, Clock::time_point now,
                          const AnchorCallback& anchor_of) {
    // Anchors are all computed before the first is written, so the result does not depend on the
    // order of the riders. An empty answer is stored as well and returns the rider to its own
    // movement.
    world.anchor_scratch.clear();
    for (const auto& [rider, vehicle] : world.riders)
        if (world.entities.contains(rider))
            world.anchor_scratch.emplace_back(
                rider, vehicle_anchor_position(world, rider, now, anchor_of));
    for (const auto& [rider, anchor] : world.anchor_scratch)
        world.entities.at(rider).anchor = anchor;
}

// The local player is answered from its own pair before the player table is consulted. Ids that
// are neither give no position, which as an anchor_of answer lets vehicle_anchor_position go on to
// displays.
std::optional<Vec3> EntityAnchor::operator()(std::int32_t id) const {
    if (local && local->first == id) return local->second;
    if (world == nullptr) return std::nullopt;
    return player_anchor_position(*world, id, now);
}

}  // namespace client::render
