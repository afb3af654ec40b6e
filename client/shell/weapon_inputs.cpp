/*
 * Turns game state into the plain numbers a held weapon is drawn with: how far a hurt has faded,
 * how much of an attack's cooldown has run, and the colour of the light at a position. Health
 * reports are stored in a tracker that is later read against the current tick, while the item's
 * attack speed feeds the strength calculation. Light takes two stages: a search through the loaded
 * sections gives a block and a sky level, and those levels with the time of day give a colour. The
 * one state kept here between calls is a table of glow levels, built on first use.
 */
#include "client/shell/weapon_inputs.hpp"

#include "blocks/block_state.hpp"
#include "calyra-inventory/defaults.hpp"
#include "client/render/blocks/block_bake.hpp"
#include "client/render/blocks/section_store.hpp"
#include "client/render/blocks/world_queries.hpp"
#include "registries/generated/block_kinds.hpp"
#include "registries/registry.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <numbers>
#include <string_view>
#include <utility>
#include <vector>

namespace client::shell {

namespace {

constexpr double player_attack_speed = 4.0;
constexpr std::int32_t light_reach = 15;
// Compared with what block_state_at returns; it must be tested before a state is used as an index
// into the model tables.
constexpr std::uint32_t not_loaded = 0xFFFFFFFF;

// The blocks that give light of their own whatever their state, by level.
constexpr std::pair<std::string_view, std::uint8_t> glowing_blocks[] = {
    {"torch", 14},
    {"wall_torch", 14},
    {"soul_torch", 10},
    {"soul_wall_torch", 10},
    {"lantern", 15},
    {"soul_lantern", 10},
    {"glowstone", 15},
    {"sea_lantern", 15},
    {"shroomlight", 15},
    {"jack_o_lantern", 15},
    {"beacon", 15},
    {"end_rod", 14},
    {"lava", 15},
    {"fire", 15},
    {"soul_fire", 10},
    {"ochre_froglight", 15},
    {"verdant_froglight", 15},
    {"pearlescent_froglight", 15},
    {"conduit", 15},
    {"end_gateway", 15},
    {"nether_portal", 11},
    {"crying_obsidian", 10},
    {"magma_block", 3},
    {"glow_lichen", 7},
};

// The light each block state gives, by state id.
const std::vector<std::uint8_t>& glow_by_state() {
    // Built once, on the first call, so later lookups cost only an index. Levels are first
    // gathered by block kind and then spread over every state of that kind; a name the registry
    // does not know is skipped, and kinds not listed stay at 0.
    static const std::vector<std::uint8_t> table = [] {
        std::vector<std::uint8_t> levels(blocks::BLOCK_STATE_KIND_TABLE.size(), 0);
        std::vector<std::uint8_t> by_kind(blocks::BLOCK_KIND_DEFAULT_STATE_TABLE.size(), 0);
        for (const auto& [name, level] : glowing_blocks)
            if (const auto kind = registries::registry_from_key<registries::BlockKind>(name))
                if (blocks::kind_number(*kind) < by_kind.size())
                    by_kind[blocks::kind_number(*kind)] = level;
        for (std::size_t id = 0; id < levels.size(); ++id) {
            const std::uint32_t kind = blocks::kind_number(blocks::BLOCK_STATE_KIND_TABLE[id]);
            if (kind < by_kind.size()) levels[id] = by_kind[kind];
        }
        return levels;
    }();
    return table;
}

std::uint8_t glow_of(std::uint32_t state) {
    const auto& table = glow_by_state();
    return state < table.size() ? table[state] : 0;
}

// A whole cube drawn only with opaque faces stops the light.
bool stops_light(const render::BakedBlockModels& tables, std::uint32_t state) {
    // This comes first because the marker is no real state and has no entry in the tables.
    if (state == not_loaded) return false;
    const render::BlockRenderInfo& info = tables.info(state);
    // All six face bits must be set, so a slab or a stair lets light through, as does a fluid or a
    // block with translucent parts.
    if (info.full_faces != 0x3F || info.has_translucent != 0 ||
        info.fluid != static_cast<std::uint8_t>(render::FluidKind::None))
        return false;
    // The sum is taken in 64 bits so that it cannot wrap, and a range past the end of the quads
    // counts as letting light through instead of being read.
    if (std::uint64_t{info.first_quad} + info.quad_count > tables.quads.size()) return false;
    for (std::uint32_t q = 0; q < info.quad_count; ++q)
        if (tables.quads[info.first_quad + q].layer != 0) return false;
    return true;
}

// The height of the topmost block that stops the light in a column, over
// its loaded sections; none when nothing in it does.
std::optional<std::int64_t> column_top(const render::SectionStore& world, std::int32_t x,
                                       std::int32_t y, std::int32_t z) {
    const render::BakedBlockModels& tables = *world.tables;
    // The mask gives 0..15 for negative coordinates too: x = -1 becomes 15, in column -1 as x >> 4
    // has it.
    const unsigned lx = static_cast<unsigned>(x) & 15, lz = static_cast<unsigned>(z) & 15;
    std::int64_t top = y >> 4;
    // Climbs from the section of y to the last one loaded without a gap. The bound keeps top + 1,
    // and the block heights made from it, within 32 bits.
    while (top < std::numeric_limits<std::int32_t>::max() >> 4 &&
           render::chunk_column_at(world, {x >> 4, static_cast<std::int32_t>(top + 1), z >> 4}))
        ++top;
    for (std::int64_t sy = top;; --sy) {
        const render::SectionBlocks* blocks =
            render::chunk_column_at(world, {x >> 4, static_cast<std::int32_t>(sy), z >> 4});
        // The first section not loaded on the way down ends the search: nothing between it and the
        // top stops the light.
        if (blocks == nullptr) return std::nullopt;
        // A section of one state needs no scan: if that state stops light, its highest cell, 15,
        // is the answer.
        if (blocks->is_uniform()) {
            if (stops_light(tables, blocks->uniform_state())) return sy * 16 + 15;
            continue;
        }
        for (int ly = 15; ly >= 0; --ly)
            if (stops_light(tables, blocks->at(lx, static_cast<unsigned>(ly), lz)))
                return sy * 16 + ly;
    }
}

}  // namespace

void note_health(HurtTracker& hurt, float health, std::uint64_t tick) {
    // A stored NaN would make the next comparison false, and a real drop in health would be
    // missed.
    if (!std::isfinite(health)) return;
    // The first report has nothing to compare with, so joining at low health is no hurt. Equal or
    // higher health leaves an earlier hurt running.
    if (hurt.health && health < *hurt.health) hurt.hurt_tick = tick;
    hurt.health = health;
}

float hurt_progress(const HurtTracker& hurt, std::uint64_t tick, float partial_tick) {
    // The tick may lie before the hurt if the clock was set back; without this test the unsigned
    // subtraction below would wrap.
    if (!hurt.hurt_tick || tick < *hurt.hurt_tick) return 0;
    const std::uint64_t since = tick - *hurt.hurt_tick;
    // Also keeps hurt_ticks - since from wrapping below zero.
    if (since >= hurt_ticks) return 0;
    const float partial = std::isfinite(partial_tick) ? std::clamp(partial_tick, 0.0f, 1.0f) : 0;
    const float left = static_cast<float>(hurt_ticks - since) - partial;
    return std::max(left, 0.0f) / static_cast<float>(hurt_ticks);
}

double held_attack_speed(const std::optional<client_net::ItemView>& item) {
    if (!item) return player_attack_speed;
    // Text that names no item in the registry gets the bare player speed, as an empty hand does.
    const auto kind = registries::registry_from_identifier_text<registries::Item>(item->item);
    if (!kind) return player_attack_speed;
    double added = 0, base_factor = 0, total_factor = 1;
    for (const auto& entry : calyra_inventory::item_default_attribute_modifiers(*kind)) {
        using calyra_inventory::ModifierOperation;
        using calyra_inventory::SlotGroup;
        if (entry.kind != registries::Attribute::AttackSpeed) continue;
        // Modifiers for other slots, such as armour, do not count for an item in the main hand.
        if (entry.slot != SlotGroup::Any && entry.slot != SlotGroup::Mainhand &&
            entry.slot != SlotGroup::Hand)
            continue;
        const double amount = entry.modifier.amount;
        switch (entry.modifier.operation) {
            case ModifierOperation::AddValue:
                added += amount;
                break;
            case ModifierOperation::AddMultipliedBase:
                base_factor += amount;
                break;
            case ModifierOperation::AddMultipliedTotal:
                total_factor *= 1 + amount;
                break;
        }
    }
    const double base = player_attack_speed + added;
    // The sums are gathered first and applied here in a fixed order, so the order of the entries
    // does not matter. An added -2.4 with no factors gives 4 - 2.4 = 1.6.
    return (base + base * base_factor) * total_factor;
}

float attack_strength(std::int32_t ticks_since_attack, double attack_speed) {
    // A negative count means no attack to recover from, so the strength is full.
    if (ticks_since_attack < 0) return 1;
    // Written as a negation so that NaN is caught along with zero and negative speeds.
    if (!(attack_speed > 0)) return 0;
    const auto cooldown = static_cast<float>(1.0 / attack_speed * 20.0);
    // The count becomes a float before one is added, so the largest integer does not overflow. At
    // speed 4 the cooldown is 5 ticks and tick 0 gives 1 / 5 = 0.2.
    const float scale = (static_cast<float>(ticks_since_attack) + 1.0f) / cooldown;
    return std::isfinite(scale) ? std::clamp(scale, 0.0f, 1.0f) : 1.0f;
}

LightLevels light_levels_at(const render::SectionStore& world, std::int32_t x, std::int32_t y,
                            std::int32_t z) {
    // Without tables or a loaded block there is nothing to search, and the default levels are
    // returned.
    if (!world.tables || render::block_state_at(world, x, y, z) == not_loaded) return {};
    const render::BakedBlockModels& tables = *world.tables;
    // A walk outwards from the block, one step a level: the sky's light is
    // the nearest open cell's, a glow the brightest that reaches this far.
    constexpr std::int32_t side = 2 * light_reach + 1;
    std::vector<std::uint8_t> seen(static_cast<std::size_t>(side) * side * side, 0);
    // Shifts offsets of -15..15 to 0..30, giving each cell of the 31-wide cube its own index.
    const auto slot = [&](std::int32_t dx, std::int32_t dy, std::int32_t dz) {
        return (static_cast<std::size_t>(dx + light_reach) * side +
                static_cast<std::size_t>(dy + light_reach)) *
                   side +
               static_cast<std::size_t>(dz + light_reach);
    };
    struct Cell {
        std::int32_t dx, dy, dz, steps;
    };
    // Per column of the walk, the topmost block that stops the sky's light.
    std::vector<std::optional<std::optional<std::int64_t>>> tops(static_cast<std::size_t>(side) *
                                                                 side);
    std::deque<Cell> queue{{0, 0, 0, 0}};
    seen[slot(0, 0, 0)] = 1;
    // Sky starts at -1, not 0, to tell "no open cell found yet" from a level of 0; the clamp at
    // the end turns it into 0.
    std::int32_t sky = -1, glow = 0;
    while (!queue.empty()) {
        const Cell c = queue.front();
        queue.pop_front();
        const std::int32_t left = light_reach - c.steps;
        // The queue is in order of steps, so this cell and those after it can give at most left.
        // While no open cell is found, sky is -1 and the walk goes on until the queue is empty.
        if (left <= sky && left <= glow) break;  // nothing farther can beat what was found
        // Widened to 64 bits because a position near the edge of the 32-bit range would overflow;
        // cells outside that range are dropped.
        const std::int64_t cx = std::int64_t{x} + c.dx, cy = std::int64_t{y} + c.dy,
                           cz = std::int64_t{z} + c.dz;
        if (cx < std::numeric_limits<std::int32_t>::min() ||
            cx > std::numeric_limits<std::int32_t>::max() ||
            cy < std::numeric_limits<std::int32_t>::min() ||
            cy > std::numeric_limits<std::int32_t>::max() ||
            cz < std::numeric_limits<std::int32_t>::min() ||
            cz > std::numeric_limits<std::int32_t>::max())
            continue;
        const auto bx = static_cast<std::int32_t>(cx), by = static_cast<std::int32_t>(cy),
                   bz = static_cast<std::int32_t>(cz);
        const std::uint32_t state = render::block_state_at(world, bx, by, bz);
        // Read before the test for stopping light, so that a solid glowing block still gives its
        // light although the walk does not pass through it.
        glow = std::max<std::int32_t>(glow, glow_of(state) - c.steps);
        // The starting cell is exempt, so a position inside a solid block still takes light from
        // its neighbours.
        if (c.steps > 0 && stops_light(tables, state)) continue;
        // Cells above the world, or in columns not loaded, count as open.
        if (sky < 0 && state == not_loaded) {
            sky = left;
        } else if (sky < 0) {
            auto& top = tops[static_cast<std::size_t>(c.dx + light_reach) * side +
                             static_cast<std::size_t>(c.dz + light_reach)];
            // The outer optional says whether the column was searched, the inner one whether
            // anything in it stops light. Each column is thus scanned at most once per call.
            if (!top) top = column_top(world, bx, by, bz);
            // The cell is open if the topmost stopper lies below it. Under a hole in a roof at y =
            // 6, the floor at y = 2 is the top, so a cell at y = 4 four steps away gives 15 - 4 =
            // 11.
            if (!*top || **top < by) sky = left;
        }
        if (c.steps == light_reach) continue;
        static constexpr std::int32_t steps[6][3] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                                     {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
        for (const auto& d : steps) {
            const std::int32_t nx = c.dx + d[0], ny = c.dy + d[1], nz = c.dz + d[2];
            if (std::abs(nx) > light_reach || std::abs(ny) > light_reach ||
                std::abs(nz) > light_reach)
                continue;
            std::uint8_t& s = seen[slot(nx, ny, nz)];
            if (s != 0) continue;
            // Marked when queued, not when taken out, or several neighbours would queue the same
            // cell.
            s = 1;
            queue.push_back({nx, ny, nz, c.steps + 1});
        }
    }
    return {static_cast<std::uint8_t>(std::clamp(glow, 0, 15)),
            static_cast<std::uint8_t>(std::clamp(sky, 0, 15))};
}

std::array<float, 3> light_map_colour(LightLevels levels, float day_fraction) {
    // A curve that keeps 0 and 15 at 0 and 1 but darkens what lies between: level 10 gives 0.667 /
    // 2 = 0.333.
    const auto brightness = [](std::uint8_t level) {
        const float f = static_cast<float>(std::min<std::uint8_t>(level, 15)) / 15.0f;
        return f / (4.0f - 3.0f * f);
    };
    const float day = std::isfinite(day_fraction) ? day_fraction : noon_day_fraction;
    // The sun's height over the day: dark from dusk to dawn.
    const float d = day - 0.25f - std::floor(day - 0.25f);
    const float e = 0.5f - std::cos(d * std::numbers::pi_v<float>) / 2.0f;
    const float angle = (d * 2.0f + e) / 3.0f;
    const float darkness = std::clamp(
        1.0f - (std::cos(angle * 2.0f * std::numbers::pi_v<float>) * 2.0f + 0.2f), 0.0f, 1.0f);
    const float daylight = (1.0f - darkness) * 0.8f + 0.2f;

    const float sky = brightness(levels.sky) * (daylight * 0.95f + 0.05f);
    const float glow = brightness(levels.block) * 1.5f;
    // For a glow below 1, green and blue shrink faster than red, which makes dim light warmer: 0.5
    // gives 0.5, 0.41 and 0.275.
    const std::array<float, 3> glow_colour{glow, glow * ((glow * 0.6f + 0.4f) * 0.6f + 0.4f),
                                           glow * (glow * glow * 0.6f + 0.4f)};
    std::array<float, 3> out{};
    for (std::size_t i = 0; i < 3; ++i) {
        // Blue keeps its full share of the sky's light while red and green fall with daylight, to
        // 0.48 at midnight.
        const float sky_tint = i < 2 ? daylight + (1.0f - daylight) * 0.35f : 1.0f;
        float c = glow_colour[i] + sky_tint * sky;
        // Moves the value 4% of the way to 0.75, so no light still gives 0.03. The clamp keeps 1 -
        // c within 0..1 for the power below.
        c = std::clamp(c + (0.75f - c) * 0.04f, 0.0f, 1.0f);
        const float lifted = 1.0f - std::pow(1.0f - c, 4.0f);
        c = c + (lifted - c) * 0.5f;  // the default brightness setting
        out[i] = std::clamp(c + (0.75f - c) * 0.04f, 0.0f, 1.0f);
    }
    return out;
}

}  // namespace client::shell
