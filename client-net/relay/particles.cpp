/*
 * Decodes particles into the view the game thread draws, from three sources: an entity's particle
 * value, a decoded level-particles packet, or the raw body of one. All of them end in
 * read_particle_options, which picks the option layout by kind. A particle whose options do not
 * read keeps its name with bare options, while a failure earlier in the data yields no result.
 */
#include "client-net/relay/particles.hpp"

#include "calyra-buf/primitives.hpp"
#include "calyra-buf/varint.hpp"
#include "calyra-entity/particle/particle.hpp"
#include "calyra-inventory/item_stack.hpp"
#include "calyra-protocol/packets/game/misc.hpp"
#include "client-net/relay/item_view.hpp"
#include "registries/registry.hpp"

#include <algorithm>
#include <limits>
#include <string>

namespace client_net::relay {

namespace {

using calyra_buf::Cursor;
using registries::ParticleKind;
namespace po = particle_options;

// The position, spread, speed and count in front of the kind id.
constexpr std::size_t kFixedFieldBytes = 3 * 8 + 4 * 4 + 4;

// Drops the error detail, so callers can collect several reads and test them together.
template <class T>
std::optional<T> value_of(calyra_buf::BufResult<T> r) {
    if (!r) return std::nullopt;
    return *r;
}

std::optional<ParticleOptions> read_item_options(Cursor& c) {
    // The stack in its own wire form (count first), which is also what an
    // entity's particle value is written as.
    auto stack = calyra_inventory::read_item_stack(c);
    if (!stack) return std::nullopt;
    // A count of 0 or less already reads as the empty stack, which shows nothing.
    calyra_inventory::item_stack_normalize(*stack);
    // The view is built from the normalized stack, so normalizing must come first.
    auto view = item_view_from_stack(*stack);
    if (!view) return std::nullopt;
    return po::FromItem{std::move(*view)};
}

// Reads in wire order: three doubles for the target, a fixed four-byte colour, then a varint
// duration. The checks wait until the end, and one failed read discards the whole trail.
std::optional<ParticleOptions> read_trail_options(Cursor& c) {
    po::Trail t;
    auto x = value_of(calyra_buf::read_f64_be(c));
    auto y = value_of(calyra_buf::read_f64_be(c));
    auto z = value_of(calyra_buf::read_f64_be(c));
    auto color = value_of(calyra_buf::read_i32_be(c));
    auto duration = value_of(calyra_buf::read_varint(c));
    if (!x || !y || !z || !color || !duration) return std::nullopt;
    t.target = {*x, *y, *z};
    t.color = *color;
    t.duration = *duration;
    return t;
}

std::string kind_name(ParticleKind kind) {
    return std::string(registries::registry_text(kind));
}

}  // namespace

// The reads follow wire order, so swapping two of them would assign the wrong bytes. On failure
// the cursor is not put back, so a caller cannot retry from the same place.
std::optional<ParticleOptions> read_particle_options(ParticleKind kind, Cursor& c) {
    using K = ParticleKind;
    switch (kind) {
        case K::Block:
        case K::BlockMarker:
        case K::FallingDust:
        case K::DustPillar:
        case K::BlockCrumble: {
            auto state = value_of(calyra_buf::read_varint(c));
            if (!state) return std::nullopt;
            return po::FromBlock{*state};
        }
        case K::Dust: {
            auto color = value_of(calyra_buf::read_i32_be(c));
            auto scale = value_of(calyra_buf::read_f32_be(c));
            if (!color || !scale) return std::nullopt;
            return po::Dust{*color, *scale};
        }
        case K::DustColorTransition: {
            auto from = value_of(calyra_buf::read_i32_be(c));
            auto to = value_of(calyra_buf::read_i32_be(c));
            auto scale = value_of(calyra_buf::read_f32_be(c));
            if (!from || !to || !scale) return std::nullopt;
            return po::DustTransition{*from, *to, *scale};
        }
        case K::EntityEffect:
        case K::TintedLeaves:
        case K::Flash: {
            auto color = value_of(calyra_buf::read_i32_be(c));
            if (!color) return std::nullopt;
            return po::Tint{*color};
        }
        case K::Item:
            return read_item_options(c);
        case K::Trail:
            return read_trail_options(c);
        // Kinds not listed above consume no bytes and succeed with bare options, so a kind that
        // gains options needs its own case.
        default:
            return po::Bare{};
    }
}

// Writes the particle to its wire form and reads it back, so entity particles and raw packets
// share one option decoder. The written bytes start with the kind id as a varint, followed by the
// options.
std::optional<ParticleView> parse_particle_event(
    const calyra_entity::particle::Particle& particle) {
    calyra_buf::WriteBuf bytes;
    if (!calyra_entity::particle::write_particle(particle, bytes)) return std::nullopt;
    Cursor c(bytes);
    auto id = calyra_buf::read_varint_u32(c);
    if (!id) return std::nullopt;
    const auto kind = registries::registry_from_id<ParticleKind>(*id);
    ParticleView view{kind_name(kind), po::Bare{}};
    // A failed read leaves the bare options set above, so the particle is still reported under its
    // name.
    if (auto options = read_particle_options(kind, c)) view.options = std::move(*options);
    return view;
}

// Yields nothing when the particle itself has no readable wire form. A count of 5 stays 5, while
// 4294967295, which is -1 in signed form, becomes 0.
std::optional<ParticleSpawn> particle_spawn_from_packet(
    const calyra_protocol::packets::game::ClientboundLevelParticles& packet) {
    auto view = parse_particle_event(packet.particle);
    if (!view) return std::nullopt;
    ParticleSpawn spawn;
    spawn.particle = std::move(*view);
    spawn.position = packet.pos;
    spawn.x_dist = packet.x_dist;
    spawn.y_dist = packet.y_dist;
    spawn.z_dist = packet.z_dist;
    spawn.max_speed = packet.max_speed;
    // The count travels signed; above the signed range it was negative.
    spawn.count =
        packet.count > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())
            ? 0
            : static_cast<std::int32_t>(packet.count);
    spawn.override_limiter = packet.override_limiter;
    spawn.always_show = packet.always_show;
    return spawn;
}

// Follows the packet's field order: two flags, the fixed-size block, the kind id, then its
// options. Bytes left over after the options are not checked.
std::optional<ParticleSpawn> read_particle_packet(std::span<const std::uint8_t> body) {
    Cursor c(body);
    ParticleSpawn spawn;
    auto override_limiter = value_of(calyra_buf::read_bool(c));
    if (!override_limiter) return std::nullopt;
    auto always_show = value_of(calyra_buf::read_bool(c));
    if (!always_show) return std::nullopt;
    // The block is 44 bytes: 24 for the position, 16 for spread and speed, 4 for the count. The
    // test must follow both flag reads, since remaining() counts from the cursor.
    if (c.remaining() < kFixedFieldBytes) return std::nullopt;
    spawn.override_limiter = *override_limiter;
    spawn.always_show = *always_show;
    // The length was checked above, so these reads cannot fail.
    spawn.position.x = *calyra_buf::read_f64_be(c);
    spawn.position.y = *calyra_buf::read_f64_be(c);
    spawn.position.z = *calyra_buf::read_f64_be(c);
    spawn.x_dist = *calyra_buf::read_f32_be(c);
    spawn.y_dist = *calyra_buf::read_f32_be(c);
    spawn.z_dist = *calyra_buf::read_f32_be(c);
    spawn.max_speed = *calyra_buf::read_f32_be(c);
    // Clamping turns a count of -1 into 0, the same result the decoded packet path gives.
    spawn.count = std::max(*calyra_buf::read_i32_be(c), 0);
    auto id = calyra_buf::read_varint_u32(c);
    if (!id) return std::nullopt;
    const auto kind = registries::registry_from_id<ParticleKind>(*id);
    spawn.particle = {kind_name(kind), po::Bare{}};
    if (auto options = read_particle_options(kind, c)) spawn.particle.options = std::move(*options);
    return spawn;
}

}  // namespace client_net::relay
