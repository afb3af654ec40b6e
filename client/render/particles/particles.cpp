/*
 * Spawns and simulates particles and prepares them for drawing. spawn_particle turns a named
 * effect into a particle and queues it; tick_particles steps the live ones in fixed ticks and then
 * admits the queue under a population limit; build_particle_instances blends the last two
 * positions for a frame, and particle_gpu_instances adds the atlas rectangles. Sprites travel
 * apart from that: they are registered by name, requested from the loader, collected by
 * take_particle_sprites and placed in the atlas in index order. One random generator serves all
 * spawning and ticking, so reordering its draws changes what a seed produces.
 */
#include "client/render/particles/particles.hpp"

#include "client/render/particles/particle_texts.hpp"
#include "client/resources/image_fit.hpp"

#include "platform/base/numeric.hpp"
#include "platform/json/reader.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace client::render {

namespace {

namespace options = client_net::particle_options;
constexpr float pi = std::numbers::pi_v<float>;
constexpr auto tick_length = std::chrono::milliseconds(50);

// Cuts towards zero, so a lifetime of 7.9 becomes 7 ticks and one below 1 becomes 0, which is why
// several callers raise the result to at least 1.
std::int32_t to_int(double x) {
    return platform::saturating_cast<std::int32_t>(std::trunc(x));
}

bool fits_particle_side(resources::ImageSize size) {
    return size.width <= particle_texture_side && size.height <= particle_texture_side;
}

// Cuts at the first colon: "flame" gives "minecraft" and "flame". The views point into `name`,
// which must outlive them.
std::array<std::string_view, 2> split_name(std::string_view name) {
    const auto colon = name.find(':');
    if (colon == std::string_view::npos) return {"minecraft", name};
    return {name.substr(0, colon), name.substr(colon + 1)};
}

void set_grey(Particle& p, float g) {
    p.colour[0] = p.colour[1] = p.colour[2] = g;
}

// Dims one 8-bit channel by its own random 0.8 to 1 and by a factor the caller shares between
// channels. A channel of 255 with a draw of 0.5 and factor 1 gives 0.9.
float random_scaled_channel(ParticleSystem& s, std::uint32_t colour, unsigned shift, float factor) {
    return static_cast<float>((colour >> shift) & 0xFF) * (s.next_float() * 0.2f + 0.8f) / 255.0f *
           factor;
}

// Varies a channel by up to an eighth either way, caps it at 255 and rounds down to a whole step
// of 255. A channel of 240 with a draw near 1 would reach about 270 and is held at 255.
float random_colour_channel(ParticleSystem& s, std::uint32_t colour, unsigned shift) {
    return std::floor(std::min(
               static_cast<float>((colour >> shift) & 0xFF) * (s.next_float() * 0.25f + 0.875f),
               255.0f)) /
           255.0f;
}

void texture_by_age(Particle& p) {
    if (!p.sprite_set || p.sprite_set->empty()) return;
    const auto n = static_cast<std::int32_t>(p.sprite_set->size());
    // Spreads the set over the lifetime: with 8 sprites, a lifetime of 20 and age 10 the index is
    // 10 * 7 / 20 = 3. The product is taken in 64 bits so that a long life cannot overflow it, and
    // the last sprite comes up when age equals lifetime.
    const std::int32_t i = std::clamp(static_cast<std::int32_t>(static_cast<std::int64_t>(p.age) *
                                                                (n - 1) / std::max(p.lifetime, 1)),
                                      0, n - 1);
    // Resetting the whole sprite also drops a quarter or offset left from before.
    p.sprite = {};
    p.sprite.index = (*p.sprite_set)[static_cast<std::size_t>(i)];
}

// Returns true when the step removed the particle.
bool age_step(Particle& p) {
    // Saved before anything moves, because drawing blends from this position to the new one.
    p.previous_position = p.position;
    const std::int32_t before = p.age;
    p.age += 1;
    // Tests the age from before the increment: a particle of lifetime 4 takes four full steps and
    // is removed by the fifth.
    if (before >= p.lifetime) {
        p.removed = true;
        return true;
    }
    return false;
}

// The standard step's end: a blocked particle speeds up, then friction.
void finish_step(Particle& p, double y_before) {
    // An exact comparison: only a step that left the height wholly unchanged counts as blocked.
    // The sideways speed then grows by a tenth, so smoke under a ceiling spreads out.
    if (p.speed_up_when_blocked && p.position[1] == y_before) {
        p.velocity[0] *= 1.1;
        p.velocity[2] *= 1.1;
    }
    p.velocity = p.velocity * p.friction;
    // Ground contact adds its own sideways drag on top of the friction above.
    if (p.on_ground) {
        p.velocity[0] *= 0.7;
        p.velocity[2] *= 0.7;
    }
}

void standard_step(Particle& p, const ParticleWorld* world) {
    if (age_step(p)) return;
    // Gravity 1 adds 0.04 blocks per tick of downward speed each tick; a negative value, as smoke
    // has, makes the particle rise.
    p.velocity[1] += p.gravity * -0.04;
    const double y_before = p.position[1];
    // Flames move without a collision test and so pass through blocks.
    if (p.behaviour == particle_flame) {
        for (std::size_t i = 0; i < 3; ++i) p.position[i] += p.velocity[i];
    } else {
        move_particle(p, p.velocity, world);
    }
    finish_step(p, y_before);
}

// Red is left alone while green falls slowly and blue faster, so the tint drifts towards red as
// the particle ages.
void crit_fade(Particle& p) {
    p.colour[1] *= 0.96f;
    p.colour[2] *= 0.9f;
}

// One puff of an explosion emitter. The ratio is how far the emitter's life has run, so puffs
// shrink from size 2 at the start towards 1 at the end. They live 6 to 9 ticks.
Particle explosion_particle(ParticleSystem& s, Vec3 at, std::uint32_t sprite, float ratio,
                            std::shared_ptr<const std::vector<std::uint32_t>> set) {
    ParticleSprite sp;
    sp.index = sprite;
    Particle p = init_particle_moving(s, at, {0, 0, 0}, sp);
    p.lifetime = 6 + static_cast<std::int32_t>(s.next_two_bits());
    p.size = (1 - ratio * 0.5f) * 2;
    set_grey(p, s.next_float() * 0.6f + 0.4f);
    p.behaviour = particle_stationary;
    p.sprite_set = std::move(set);
    return p;
}

}  // namespace

// The shift leaves 24 bits, as many as a float holds exactly, so the result runs from 0 to just
// below 1 and never rounds up to 1. Code that compares a draw with a chance of 1 relies on that.
float ParticleSystem::next_float() {
    return static_cast<float>(random() >> 40) * (1.0f / 16777216.0f);
}
// The same with the 53 bits a double holds exactly.
double ParticleSystem::next_double() {
    return static_cast<double>(random() >> 11) * (1.0 / 9007199254740992.0);
}
// Scales the top 32 bits by n and keeps the whole part, giving 0 to n - 1 without a division. With
// n = 3, a draw halfway through the range gives 1.
std::uint32_t ParticleSystem::next_index(std::uint32_t n) {
    return static_cast<std::uint32_t>(((random() >> 32) * n) >> 32);
}
std::uint32_t ParticleSystem::next_two_bits() {
    return static_cast<std::uint32_t>(random() >> 62);
}
std::uint32_t ParticleSystem::next_bit() {
    return static_cast<std::uint32_t>(random() >> 63);
}
// The polar method: draws points in a square until one falls inside the unit circle. Zero is
// refused because its logarithm and the division would fail. The number of draws varies, so code
// after it cannot count on a fixed place in the sequence.
double ParticleSystem::next_gaussian() {
    for (;;) {
        const double a = 2 * next_double() - 1, b = 2 * next_double() - 1;
        const double s = a * a + b * b;
        if (s > 0 && s < 1) return a * std::sqrt(-2 * std::log(s) / s);
    }
}

// The same seed and the same calls give the same particles.
ParticleSystem new_particle_system(std::uint64_t seed) {
    ParticleSystem s;
    s.random.seed(seed);
    return s;
}

ParticleSystem new_particle_system() {
    return new_particle_system(
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
}

// Leaves the velocity at its default, for effects that set their own or stay put. The lifetime
// comes to 4 to 40 ticks, with short ones more common, and the size to 0.1 to 0.2.
Particle init_particle_still(ParticleSystem& s, Vec3 position, ParticleSprite sprite) {
    Particle p;
    p.position = p.previous_position = position;
    p.sprite = sprite;
    p.lifetime = to_int(4.0f / (s.next_float() * 0.9f + 0.1f));
    p.size = (s.next_float() * 0.5f + 0.5f) * 0.1f * 2;
    return p;
}

// Gives a particle a random velocity that leans towards `v`. Most effects then scale the result
// down and add their real velocity themselves.
Particle init_particle_moving(ParticleSystem& s, Vec3 position, Vec3 v, ParticleSprite sprite) {
    Particle p;
    p.position = p.previous_position = position;
    p.sprite = sprite;
    // Drawn first though used last; moving the draw would shift each value after it.
    const float l = s.next_float();
    double vx = v[0] + (2 * s.next_float() - 1) * 0.4;
    double vy = v[1] + (2 * s.next_float() - 1) * 0.4;
    double vz = v[2] + (2 * s.next_float() - 1) * 0.4;
    const float a = s.next_float(), b = s.next_float();
    const double length = std::sqrt(vx * vx + vy * vy + vz * vz);
    // Only the direction of the jittered velocity survives: its length is replaced by 0.06 to 0.18
    // blocks per tick. The test keeps a zero or NaN vector out of the division.
    if (vx * vx + vy * vy + vz * vz > 0 && length > 0) {
        const double speed = (a + b + 1) * 0.15f;
        vx = vx / length * speed * 0.4;
        vy = vy / length * speed * 0.4;
        vz = vz / length * speed * 0.4;
    }
    // The upward push comes after the rescaling, so it is the same at each speed.
    vy += 0.1;
    p.velocity = {vx, vy, vz};
    p.lifetime = to_int(4.0f / (l * 0.9f + 0.1f));
    p.size = (s.next_float() * 0.5f + 0.5f) * 0.1f * 2;
    return p;
}

// Moves a particle by `d`, shortened where its box would enter a full cube. Without a world or
// physics it moves by the whole of `d`. The velocity is only changed where a sideways move was cut
// short.
void move_particle(Particle& p, Vec3 d, const ParticleWorld* world) {
    // Once set, the flag holds the particle in place for the rest of its life, and the block
    // lookups are skipped.
    if (p.stopped_by_collision) return;
    Vec3 c = d;
    if (p.has_physics && world != nullptr && (d[0] != 0 || d[1] != 0 || d[2] != 0)) {
        const double w = p.box_width / 2;
        // The position is the middle of the box's bottom face, not its centre.
        Vec3 lo{p.position[0] - w, p.position[1], p.position[2] - w};
        Vec3 hi{p.position[0] + w, p.position[1] + p.box_height, p.position[2] + w};
        std::array<std::int64_t, 3> from{}, to{};
        for (std::size_t a = 0; a < 3; ++a) {
            // The range covers the box at both its start and its end, so a fast particle cannot
            // skip a block between them.
            from[a] = platform::saturating_floor<std::int64_t>(std::min(lo[a], lo[a] + d[a]));
            to[a] = platform::saturating_floor<std::int64_t>(std::max(hi[a], hi[a] + d[a]));
        }
        // A sweep that spans more cells than any particle moves in a tick is
        // outside input gone wrong; such a particle moves freely.
        const std::int64_t cells =
            (to[0] - from[0] + 1) * (to[1] - from[1] + 1) * (to[2] - from[2] + 1);
        // Kept on the stack to avoid an allocation for each particle and tick; solid cells past
        // the 64th take no part in the collision.
        std::array<std::array<std::int64_t, 3>, 64> solid;  // the first solid_count are set
        std::size_t solid_count = 0;
        // When the range is refused the list stays empty and clip shortens nothing.
        if (cells > 0 && cells <= 4096) {
            for (std::int64_t x = from[0]; x <= to[0]; ++x)
                for (std::int64_t y = from[1]; y <= to[1]; ++y)
                    for (std::int64_t z = from[2]; z <= to[2]; ++z) {
                        const std::uint32_t state = world->state_at(static_cast<std::int32_t>(x),
                                                                    static_cast<std::int32_t>(y),
                                                                    static_cast<std::int32_t>(z));
                        if (state == 0xFFFFFFFF || !world->is_full_cube(state)) continue;
                        if (solid_count < solid.size()) solid[solid_count++] = {x, y, z};
                    }
        }
        // Slack for rounding: a box resting exactly on a block must not count as inside it, or it
        // could neither slide along nor be stopped by it.
        constexpr double eps = 1e-7;
        // Shortens the movement along one axis against each cell the box overlaps in the other
        // two, then shifts the box. For a box with its bottom at 64.3 falling 0.5 onto a cell at
        // 63, the limit is 63 + 1 - 64.3 = -0.3, and the larger of -0.5 and -0.3 is kept.
        const auto clip = [&](std::size_t axis, double movement) {
            const std::size_t b = (axis + 1) % 3, cc = (axis + 2) % 3;
            for (std::size_t i = 0; i < solid_count; ++i) {
                const auto& cell = solid[i];
                const auto cb = static_cast<double>(cell[b]), ccc = static_cast<double>(cell[cc]);
                if (!(hi[b] > cb + eps && lo[b] < cb + 1 - eps && hi[cc] > ccc + eps &&
                      lo[cc] < ccc + 1 - eps))
                    continue;
                const auto ca = static_cast<double>(cell[axis]);
                if (movement > 0 && ca >= hi[axis] - eps) {
                    const double limit = ca - hi[axis];
                    if (!std::isnan(limit)) movement = std::min(movement, limit);
                } else if (movement < 0 && ca + 1 <= lo[axis] + eps) {
                    const double limit = ca + 1 - lo[axis];
                    if (!std::isnan(limit)) movement = std::max(movement, limit);
                }
            }
            // The next axis must test from where this one left the box, or a particle could cut
            // through an edge.
            lo[axis] += movement;
            hi[axis] += movement;
            return movement;
        };
        if (d[1] != 0) c[1] = clip(1, d[1]);
        // Height is settled first, then the larger sideways movement, so the main direction of
        // travel is not blocked by a corner the smaller one would reach.
        if (std::fabs(d[2]) > std::fabs(d[0])) {
            c[2] = clip(2, d[2]);
            c[0] = clip(0, d[0]);
        } else {
            c[0] = clip(0, d[0]);
            c[2] = clip(2, d[2]);
        }
    }
    for (std::size_t i = 0; i < 3; ++i) p.position[i] += c[i];
    // A particle that lands mid-step still moves part of the way; it is the following step, which
    // wants to go down and cannot, that stops it for good.
    if (std::fabs(d[1]) >= 1e-5 && std::fabs(c[1]) < 1e-5) p.stopped_by_collision = true;
    // Only a shortened fall counts as ground; a blocked rise does not.
    p.on_ground = d[1] < 0 && c[1] != d[1];
    if (c[0] != d[0]) p.velocity[0] = 0;
    if (c[2] != d[2]) p.velocity[2] = 0;
}

// One step without a world, for a particle that must be advanced at the moment it is spawned,
// where no world is at hand.
void step_particle_alone(Particle& p) {
    if (age_step(p)) return;
    p.velocity[1] += p.gravity * -0.04;
    const double y_before = p.position[1];
    if (p.behaviour == particle_flame) {
        for (std::size_t i = 0; i < 3; ++i) p.position[i] += p.velocity[i];
    } else if (!p.stopped_by_collision) {
        for (std::size_t i = 0; i < 3; ++i) {
            const double v = (i != 1 && std::isnan(p.velocity[i])) ? 0 : p.velocity[i];
            p.position[i] += v;
        }
        p.on_ground = false;
    }
    finish_step(p, y_before);
}

void push_pending(ParticleSystem& s, Particle p) {
    // No more than a full population can join at the next tick, so a server
    // that sends particles without end holds the queue at that size.
    if (s.pending.size() >= max_live_particles) return;
    s.pending.push_back(std::move(p));
}

// Empties the particles only: registered sprites, their sets and the tick clock stay, so nothing
// has to be loaded again.
void clear_particles(ParticleSystem& s) {
    s.live.clear();
    s.pending.clear();
}

namespace {

// Spawns one tick's particles for one cloud. A waiting cloud gives two motionless ones close to
// its centre on about half of the ticks; an active one fills its whole disc.
void emit_cloud(ParticleSystem& s, const CloudEmitter& cloud, const ParticleContext& context) {
    std::uint32_t count = 0;
    float radius = cloud.radius;
    if (cloud.waiting) {
        if (s.next_bit() == 0) return;
        count = 2;
        radius = 0.2f;
    } else {
        // About one particle per square block of the disc: radius 3 gives 28.3, rounded up to 29.
        // The cap keeps a huge radius from running the loop far past what can ever be alive.
        count = std::min<std::uint32_t>(
            platform::saturating_cast<std::uint32_t>(std::ceil(pi * radius * radius)),
            static_cast<std::uint32_t>(max_live_particles));
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const float angle = s.next_float() * 2 * pi;
        // The square root spreads the points evenly over the area; a plain random distance would
        // crowd them at the centre.
        const float distance = std::sqrt(s.next_float()) * radius;
        const Vec3 position{cloud.position[0] + std::cos(angle) * distance, cloud.position[1],
                            cloud.position[2] + std::sin(angle) * distance};
        Vec3 velocity{0, 0, 0};
        if (!cloud.waiting) {
            velocity[0] = (0.5 - s.next_double()) * 0.15;
            velocity[1] = 0.01f;
            velocity[2] = (0.5 - s.next_double()) * 0.15;
        }
        double d2 = 0;
        for (std::size_t a = 0; a < 3; ++a)
            d2 += (position[a] - context.camera[a]) * (position[a] - context.camera[a]);
        // Beyond 32 blocks from the camera nothing is spawned. The test is made here because the
        // call below passes always_show, which skips the same test in spawn_particle.
        if (d2 > 1024) continue;
        spawn_particle(s, *cloud.particle, true, position, velocity, context);
    }
}

}  // namespace

// Runs as many fixed ticks as have passed since the last call, so the simulation does not depend
// on the frame rate. Within a tick the clouds emit first, then the live particles step, then the
// removed ones go, and last the queue is admitted.
void tick_particles(ParticleSystem& s, ParticleClock::time_point now, const ParticleWorld* world,
                    std::span<const Vec3> players, const ParticleContext& context) {
    if (!s.last_tick) {
        // The first call only starts the clock, so no time from before it is simulated.
        s.last_tick = now;
        return;
    }
    // After a stall at most ten ticks are caught up and the rest of the time is dropped; otherwise
    // a long pause would cost a burst of ticks in one frame.
    if (now > *s.last_tick && now - *s.last_tick > std::chrono::milliseconds(500))
        s.last_tick = now - std::chrono::milliseconds(500);
    // The clock advances by whole ticks and keeps the remainder: after 120 ms two ticks run and 20
    // ms stay for build_particle_instances to blend with. A time before the last tick runs none.
    while (now >= *s.last_tick && now - *s.last_tick >= tick_length) {
        *s.last_tick += tick_length;
        if (context.resources != nullptr)
            for (const CloudEmitter& cloud : context.clouds)
                if (cloud.particle != nullptr) emit_cloud(s, cloud, context);
        // Gathered while the live list is walked and turned into particles once the walk is over.
        s.explosions.clear();
        for (Particle& p : s.live) {
            switch (p.behaviour) {
                // Neither moves nor collides; it just plays its sprites over its life.
                case particle_stationary:
                    if (!age_step(p)) texture_by_age(p);
                    break;
                case particle_emitter:
                    for (int i = 0; i < 6; ++i) {
                        // The difference of two draws reaches up to 4 blocks either way but falls
                        // near the centre more often.
                        const double x = p.position[0] + (s.next_double() - s.next_double()) * 4;
                        const double y = p.position[1] + (s.next_double() - s.next_double()) * 4;
                        const double z = p.position[2] + (s.next_double() - s.next_double()) * 4;
                        const float ratio =
                            static_cast<float>(p.age) / static_cast<float>(std::max(p.lifetime, 1));
                        s.explosions.push_back({x, y, z, ratio});
                    }
                    p.age += 1;
                    // Removed on the tick its age reaches the lifetime, without the extra step
                    // age_step allows. The emitter's 8 ticks of 6 points make 48 explosions.
                    if (p.age == p.lifetime) p.removed = true;
                    break;
                case particle_trail:
                    if (!age_step(p)) {
                        const std::int32_t r = p.lifetime - p.age;
                        // Covers one share of the ticks left, so the particle arrives on time
                        // however far it has to go. With a lifetime of 4 the shares are 1/3, 1/2,
                        // 1 and 1. The velocity plays no part.
                        const double t = r >= 1 ? 1.0 / r : 1.0;
                        for (std::size_t a = 0; a < 3; ++a)
                            p.position[a] = p.target[a] * t + p.position[a] * (1 - t);
                    }
                    break;
                case particle_falling_dust:
                    if (age_step(p)) break;
                    texture_by_age(p);
                    p.previous_roll = p.roll;
                    // The spin is in turns per tick and the roll in radians.
                    p.roll += p.spin * pi * 2;
                    // Uses the ground contact found by the previous tick's move, as this tick's
                    // comes after it. Both rolls are cleared so that drawing does not blend back
                    // from the old angle.
                    if (p.on_ground) p.roll = p.previous_roll = 0;
                    move_particle(p, p.velocity, world);
                    // This kind has its own fall in place of gravity and friction: 0.003 faster
                    // each tick, up to 0.14 blocks per tick.
                    p.velocity[1] = std::max(p.velocity[1] - 0.003, -0.14);
                    break;
                default:
                    standard_step(p, world);
                    if (p.behaviour == particle_crit) crit_fade(p);
                    // standard_step returns nothing, so the flag is what tells that the particle
                    // ended in this step.
                    if (p.removed) break;
                    if (p.behaviour == particle_animated || p.behaviour == particle_player_cloud)
                        texture_by_age(p);
                    if (p.behaviour == particle_player_cloud && !players.empty()) {
                        const Vec3* nearest = nullptr;
                        // A squared distance: only players within 2 blocks count. At a tie the
                        // first one listed is kept.
                        double best = 4;
                        for (const Vec3& player : players) {
                            double d2 = 0;
                            for (std::size_t a = 0; a < 3; ++a)
                                d2 += (player[a] - p.position[a]) * (player[a] - p.position[a]);
                            if (d2 <= best && (nearest == nullptr || d2 < best)) {
                                best = d2;
                                nearest = &player;
                            }
                        }
                        // A cloud particle above the nearest player sinks a fifth of the way to
                        // that player's height each tick: from 65 over a player at 64 it goes to
                        // 64.8. Its vertical speed loses a fifth as well.
                        if (nearest != nullptr && p.position[1] > (*nearest)[1]) {
                            p.position[1] += ((*nearest)[1] - p.position[1]) * 0.2;
                            p.velocity[1] += (0 - p.velocity[1]) * 0.2;
                        }
                    }
                    break;
            }
        }
        // Done after the walk, which holds references into the list, and before the queue is
        // admitted, so that freed places can be filled in the same tick.
        std::erase_if(s.live, [](const Particle& p) { return p.removed; });
        if (!s.explosions.empty()) {
            // A lookup is enough: spawning an emitter already loaded this set under the same name.
            const auto it = s.sprite_sets.find(std::string_view("minecraft:explosion"));
            if (it != s.sprite_sets.end() && it->second && !it->second->empty())
                for (const auto& e : s.explosions)
                    push_pending(s, explosion_particle(s, {e[0], e[1], e[2]}, (*it->second)[0],
                                                       static_cast<float>(e[3]), it->second));
        }
        // The population limit: full at 16384, thinned from 12288.
        for (Particle& p : s.pending) {
            // Read anew for each particle, since the list grows as the queue is admitted.
            const std::size_t n = s.live.size();
            if (n >= max_live_particles) continue;
            if (n >= particle_thinning_start) {
                // The chance falls with the square of the room left: at 14336 live particles a
                // half of the band remains and one in four gets in. At 12288 the chance is 1 and
                // all pass.
                const float keep = static_cast<float>(max_live_particles - n) / 4096.0f;
                if (s.next_float() >= keep * keep) continue;
            }
            s.live.push_back(std::move(p));
        }
        // Particles turned away are dropped, not held for the next tick.
        s.pending.clear();
    }
}

// Spawns what one particle message asks for. The distances act as the spread of a bell curve
// around the position, and the speed as the spread of the velocity.
void spawn_level_particles(ParticleSystem& s, const client_net::ParticleSpawn& m,
                           const ParticleContext& context) {
    // A count of zero asks for one particle at the exact position, with the distances read as its
    // direction and max_speed as its scale.
    if (m.count == 0) {
        spawn_particle(s, m.particle, m.always_show, m.position,
                       {m.x_dist * m.max_speed, m.y_dist * m.max_speed, m.z_dist * m.max_speed},
                       context);
        return;
    }
    const std::uint32_t n = std::min<std::uint32_t>(static_cast<std::uint32_t>(m.count),
                                                    static_cast<std::uint32_t>(max_live_particles));
    // Ends as soon as the queue is full, since push_pending would drop the rest anyway.
    for (std::uint32_t i = 0; i < n && s.pending.size() < max_live_particles; ++i) {
        const double g1 = s.next_gaussian(), g2 = s.next_gaussian(), g3 = s.next_gaussian();
        const double g4 = s.next_gaussian(), g5 = s.next_gaussian(), g6 = s.next_gaussian();
        spawn_particle(s, m.particle, m.always_show,
                       {m.position.x + g1 * m.x_dist, m.position.y + g2 * m.y_dist,
                        m.position.z + g3 * m.z_dist},
                       {g4 * m.max_speed, g5 * m.max_speed, g6 * m.max_speed}, context);
    }
}

// Builds one particle of a known type and queues it for the next tick. It gives up silently when
// the resources, the type, its sprites or the options it needs are missing. Each branch draws its
// random values in a set order, which decides the look under a given seed.
void spawn_particle(ParticleSystem& s, const client_net::ParticleView& view, bool always_show,
                    Vec3 position, Vec3 v, const ParticleContext& context) {
    if (context.resources == nullptr) return;
    const ParticleResources& res = *context.resources;
    if (!always_show) {
        double d2 = 0;
        for (std::size_t a = 0; a < 3; ++a)
            d2 += (position[a] - context.camera[a]) * (position[a] - context.camera[a]);
        // 1024 is 32 blocks squared.
        if (d2 > 1024) return;
    }
    std::string_view path = view.name;
    // Only this namespace is removed; a name from another one keeps its prefix and matches no type
    // below.
    if (path.size() > 9 && path.starts_with("minecraft:")) path.remove_prefix(10);
    static constexpr std::array<std::string_view, 17> types{"dust",
                                                            "crit",
                                                            "poof",
                                                            "item",
                                                            "explosion",
                                                            "sweep_attack",
                                                            "large_smoke",
                                                            "smoke",
                                                            "small_flame",
                                                            "flame",
                                                            "falling_dust",
                                                            "electric_spark",
                                                            "explosion_emitter",
                                                            "block",
                                                            "cloud",
                                                            "flash",
                                                            "trail"};
    // Checked before the sprites are looked up, so an unknown name causes no file to be read.
    if (std::find(types.begin(), types.end(), path) == types.end()) return;

    std::shared_ptr<const std::vector<std::uint32_t>> set;
    // Blocks and items take their picture from the options. For them `set` stays null, so their
    // branches must not call attach or random_sprite.
    if (path != "block" && path != "item") {
        set = particle_sprite_set(s, res,
                                  path == "explosion_emitter"
                                      ? std::string_view("minecraft:explosion")
                                      : std::string_view(view.name));
        // The set holds indices; the images themselves may still be loading, and the particle is
        // left out of drawing until its sprite is placed.
        if (!set || set->empty()) return;
    }
    // For types that play through the set: starts at the first sprite and keeps the set for
    // texture_by_age.
    const auto attach = [&](Particle& p) {
        p.sprite_set = set;
        p.sprite = {};
        p.sprite.index = (*set)[0];
    };
    // For types that keep one sprite for life; the particle gets no set, so its sprite does not
    // change.
    const auto random_sprite = [&]() {
        ParticleSprite sp;
        sp.index = (*set)[s.next_index(static_cast<std::uint32_t>(set->size()))];
        return sp;
    };
    const auto scale_velocity = [](Particle& p, double k, Vec3 add) {
        for (std::size_t a = 0; a < 3; ++a) p.velocity[a] = p.velocity[a] * k + add[a];
    };
    const Vec3 zero{0, 0, 0};
    Particle p;
    if (path == "dust") {
        const auto* dust = std::get_if<options::Dust>(&view.options);
        if (dust == nullptr) return;
        p = init_particle_moving(s, position, v, {});
        p.velocity = p.velocity * 0.1;
        p.friction = 0.96f;
        p.speed_up_when_blocked = true;
        // The scale drives both size and lifetime, so the clamp bounds both.
        const float sc = std::clamp(dust->scale, 0.01f, 4.0f);
        p.size = 0.75f * sc * p.size;
        const std::int32_t base = to_int(8 / (s.next_double() * 0.8 + 0.2));
        // The base is 8 to 40 ticks. At the smallest scale 40 * 0.01 cuts to 0, hence the lower
        // bound of 1.
        p.lifetime = std::max(1, to_int(static_cast<double>(static_cast<float>(base) * sc)));
        // One brightness for the whole particle, drawn once so the channels dim together; each
        // then varies a little on its own.
        const float factor = s.next_float() * 0.4f + 0.6f;
        const auto colour = static_cast<std::uint32_t>(dust->color);
        p.colour[0] = random_scaled_channel(s, colour, 16, factor);
        p.colour[1] = random_scaled_channel(s, colour, 8, factor);
        p.colour[2] = random_scaled_channel(s, colour, 0, factor);
        p.colour[3] = 1;
        p.size_curve = 1;
        p.behaviour = particle_animated;
        attach(p);
    } else if (path == "crit") {
        const ParticleSprite sp = random_sprite();
        p = init_particle_moving(s, position, zero, sp);
        // A tenth of the random velocity for scatter, plus 0.4 of the requested one for direction.
        scale_velocity(p, 0.1, {v[0] * 0.4, v[1] * 0.4, v[2] * 0.4});
        p.gravity = 0.5f;
        p.friction = 0.7f;
        set_grey(p, s.next_float() * 0.3f + 0.6f);
        p.size *= 0.75f;
        p.has_physics = false;
        p.size_curve = 1;
        p.lifetime = std::max(1, to_int(6.0 / (s.next_float() * 0.8f + 0.6f)));
        p.behaviour = particle_crit;
        // The particle takes its first step at once, with the fade a tick would give it. The
        // lifetime of at least 1 set above keeps this step from removing it.
        step_particle_alone(p);
        crit_fade(p);
    } else if (path == "poof") {
        p = init_particle_still(s, position, {});
        for (std::size_t a = 0; a < 3; ++a) p.velocity[a] = v[a] + (2 * s.next_float() - 1) * 0.05;
        set_grey(p, s.next_float() * 0.3f + 0.7f);
        const float a = s.next_float(), b = s.next_float();
        // Sizes run from 0.1 to 0.7; as a product of two draws, large ones are rare.
        p.size = 0.1f * (a * b * 6 + 1);
        p.gravity = -0.1f;
        p.friction = 0.9f;
        const double l = 16.0 / (s.next_float() * 0.8f + 0.2f);
        p.lifetime = std::isnan(l) ? 2 : to_int(l) + 2;
        p.behaviour = particle_animated;
        attach(p);
    } else if (path == "item") {
        const auto* item = std::get_if<options::FromItem>(&view.options);
        if (item == nullptr) return;
        const std::uint32_t bits = s.next_two_bits();
        const auto texture = res.item_texture(*item->item, bits);
        if (!texture) return;
        ParticleSprite sp;
        sp.index = register_particle_sprite(s, res, *texture);
        // Shows a quarter-wide window of the texture, so the bits of one item differ. Offsets
        // below 3 keep the window, one quarter wide, inside the picture.
        sp.quarter = 1;
        sp.u_offset = 3 * s.next_float();
        sp.v_offset = 3 * s.next_float();
        p = init_particle_moving(s, position, zero, sp);
        scale_velocity(p, 0.1, v);
        p.gravity = 1.0f;
        p.size *= 0.5f;
    } else if (path == "explosion" || path == "sweep_attack") {
        p = init_particle_moving(s, position, zero, {});
        if (path == "explosion") {
            // The x velocity is read as a size control here and moves nothing: 0 gives size 2 and
            // 1 gives size 1.
            p.size = (1 - static_cast<float>(v[0]) * 0.5f) * 2;
            p.lifetime = 6 + static_cast<std::int32_t>(s.next_two_bits());
        } else {
            p.size = 1 - static_cast<float>(v[0]) * 0.5f;
            p.lifetime = 4;
        }
        set_grey(p, s.next_float() * 0.6f + 0.4f);
        p.behaviour = particle_stationary;
        attach(p);
    } else if (path == "large_smoke" || path == "smoke") {
        const float k = path == "large_smoke" ? 2.5f : 1.0f;
        p = init_particle_moving(s, position, zero, {});
        scale_velocity(p, 0.1, v);
        p.gravity = -0.1f;
        p.friction = 0.96f;
        p.speed_up_when_blocked = true;
        set_grey(p, s.next_float() * 0.3f);
        p.size *= 0.75f * k;
        p.size_curve = 1;
        // Smoke lives 8 to 40 ticks, large smoke 20 to 100.
        p.lifetime = std::max(1, to_int(k * 8 / (s.next_float() * 0.8f + 0.2f)));
        p.behaviour = particle_animated;
        attach(p);
    } else if (path == "small_flame" || path == "flame") {
        const ParticleSprite sp = random_sprite();
        p = init_particle_moving(s, position, v, sp);
        // The random velocity is cut to a hundredth, so the flame follows the requested one almost
        // exactly.
        scale_velocity(p, 0.01, v);
        p.friction = 0.96f;
        std::array<float, 6> f{};
        for (float& x : f) x = s.next_float();
        // Shifts the start by less than 0.05 blocks on each axis, so flames from one spot do not
        // overlap exactly.
        p.position[0] += (f[0] - f[1]) * 0.05f;
        p.position[1] += (f[2] - f[3]) * 0.05f;
        p.position[2] += (f[4] - f[5]) * 0.05f;
        // The start was just moved; without this the first frames would show the flame sliding in
        // from the unshifted point.
        p.previous_position = p.position;
        p.size_curve = 2;
        if (path == "small_flame") {
            p.box_width = p.box_height = 0.1;
            p.size *= 0.5f;
        }
        const double l = 8.0 / (s.next_float() * 0.8f + 0.2f);
        p.lifetime = std::isnan(l) ? 4 : to_int(l) + 4;
        p.behaviour = particle_flame;
    } else if (path == "falling_dust") {
        if (!std::holds_alternative<options::FromBlock>(view.options)) return;
        p = init_particle_still(s, position, {});
        p.colour = {0.6f, 0.6f, 0.6f, 1};
        p.size *= 0.675f;
        // Comes to 28 to 144 ticks.
        p.lifetime = std::max(
            1, to_int(static_cast<double>(
                   static_cast<float>(to_int(32 / (s.next_float() * 0.8f + 0.2f))) * 0.9f)));
        // Up to a twentieth of a turn per tick in either direction.
        p.spin = (s.next_float() - 0.5f) * 0.1f;
        p.roll = p.previous_roll = s.next_float() * pi * 2;
        p.size_curve = 1;
        p.behaviour = particle_falling_dust;
        attach(p);
    } else if (path == "electric_spark") {
        p = init_particle_moving(s, position, zero, {});
        // Replaces the random velocity altogether, so sparks fly just where they are sent.
        p.velocity = {v[0] * 0.25, v[1] * 0.25, v[2] * 0.25};
        p.friction = 0.96f;
        p.speed_up_when_blocked = true;
        p.size *= 0.75f;
        p.has_physics = false;
        p.colour = {1.0f, 0.9f, 1.0f, 1.0f};
        p.lifetime = 2 + static_cast<std::int32_t>(s.next_bit());
        p.behaviour = particle_animated;
        attach(p);
    } else if (path == "explosion_emitter") {
        // Needs no sprite of its own: it is never drawn and only marks where tick_particles sets
        // off explosions.
        p = init_particle_moving(s, position, zero, {});
        p.lifetime = 8;
        p.behaviour = particle_emitter;
    } else if (path == "block") {
        const auto* block = std::get_if<options::FromBlock>(&view.options);
        // A negative state must be refused before the cast below, which would turn it into a huge
        // index.
        if (block == nullptr || block->block_state < 0) return;
        const auto state = static_cast<std::size_t>(block->block_state);
        if (state >= context.block_sprites.size() || !context.block_sprites[state].present) return;
        const BlockParticleSprite& b = context.block_sprites[state];
        ParticleSprite sp;
        // Kind 1 carries its own texture rectangle, copied from the block's sprite, and does not
        // use the particle atlas. The offsets pick a quarter-wide window as for items.
        sp.kind = 1;
        sp.u_offset = 3 * s.next_float();
        sp.v_offset = 3 * s.next_float();
        sp.u0 = b.u0;
        sp.v0 = b.v0;
        sp.u1 = b.u1;
        sp.v1 = b.v1;
        p = init_particle_moving(s, position, v, sp);
        p.gravity = 1.0f;
        p.colour = {0.6f, 0.6f, 0.6f, 1};
        p.size *= 0.5f;
    } else if (path == "cloud") {
        p = init_particle_moving(s, position, zero, {});
        scale_velocity(p, 0.1, v);
        p.friction = 0.96f;
        set_grey(p, 1 - s.next_float() * 0.3f);
        p.size *= 1.875f;
        p.has_physics = false;
        p.translucent = true;
        p.size_curve = 1;
        // Comes to 17 to 65 ticks.
        p.lifetime = std::max(
            1, to_int(static_cast<double>(
                   static_cast<float>(to_int(8 / (s.next_float() * 0.8f + 0.3f))) * 2.5f)));
        p.behaviour = particle_player_cloud;
        attach(p);
    } else if (path == "flash") {
        const ParticleSprite sp = random_sprite();
        p = init_particle_still(s, position, sp);
        if (const auto* tint = std::get_if<options::Tint>(&view.options)) {
            // The colour is packed with alpha in the top byte, then red, green and blue. The alpha
            // is replaced when the flash is drawn.
            const auto c = static_cast<std::uint32_t>(tint->color);
            p.colour = {static_cast<float>((c >> 16) & 0xFF) / 255.0f,
                        static_cast<float>((c >> 8) & 0xFF) / 255.0f,
                        static_cast<float>(c & 0xFF) / 255.0f,
                        static_cast<float>((c >> 24) & 0xFF) / 255.0f};
        }
        p.translucent = true;
        p.size_curve = 3;
        // The size curve and the fade in build_particle_instances are written for these 4 ticks.
        p.lifetime = 4;
        p.behaviour = particle_flash;
    } else {  // trail
        const auto* trail = std::get_if<options::Trail>(&view.options);
        if (trail == nullptr) return;
        const ParticleSprite sp = random_sprite();
        p = init_particle_moving(s, position, v, sp);
        const auto colour = static_cast<std::uint32_t>(trail->color);
        p.colour[0] = random_colour_channel(s, colour, 16);
        p.colour[1] = random_colour_channel(s, colour, 8);
        p.colour[2] = random_colour_channel(s, colour, 0);
        p.colour[3] = 1;
        p.size = 0.26f;
        p.target = trail->target;
        // The duration sets the pace of the pull towards the target, so a trail arrives as its
        // life ends.
        p.lifetime = trail->duration;
        p.behaviour = particle_trail;
    }
    push_pending(s, std::move(p));
}

// Finds the sprites a particle type lists in its JSON file and registers each of them. Null means
// that the file is missing, cannot be parsed or names no texture.
std::shared_ptr<const std::vector<std::uint32_t>> particle_sprite_set(ParticleSystem& s,
                                                                      const ParticleResources& res,
                                                                      std::string_view type_name) {
    // Failures are remembered as null too, so a missing file is not read again for each particle.
    if (const auto it = s.sprite_sets.find(type_name); it != s.sprite_sets.end()) return it->second;
    const auto [ns, path] = split_name(type_name);
    std::shared_ptr<const std::vector<std::uint32_t>> result;
    std::string file = "assets/";
    file.append(ns).append("/particles/").append(path).append(".json");
    if (const auto bytes = res.read(file); bytes && *bytes) {
        const std::string_view text(reinterpret_cast<const char*>((*bytes)->data()),
                                    (*bytes)->size());
        if (const auto doc = platform::json::parse(text); doc && doc->is_object())
            if (const auto* textures = doc->find("textures"); textures && textures->is_array()) {
                std::vector<std::uint32_t> indices;
                for (const auto& element : *textures->if_array())
                    if (const std::string* name = element.if_string()) {
                        const auto [tns, tpath] = split_name(*name);
                        std::string full(tns);
                        // Listed names are relative to the particle folder: "flame" becomes
                        // "minecraft:particle/flame".
                        full.append(":particle/").append(tpath);
                        indices.push_back(register_particle_sprite(s, res, full));
                    }
                if (!indices.empty())
                    result = std::make_shared<const std::vector<std::uint32_t>>(std::move(indices));
            }
    }
    s.sprite_sets.emplace(std::string(type_name), result);
    return result;
}

// Describes how to load a sprite: the first frame only, shrunk where it exceeds the side allowed
// for a particle texture.
resources::ImageRequest particle_sprite_request(std::uint32_t index) {
    resources::ImageRequest request;
    request.first_frame = true;
    request.memory_limit = resources::image_memory_limit;
    // Captures nothing, so it stays valid wherever and whenever the loader runs it.
    request.shape = [](resources::RgbaImage& image, const resources::ImageOrigin& origin) {
        const resources::ImageSize full{image.width, image.height};
        const resources::ImageSize kept =
            resources::kept_within_side(full, origin.texel_multiple, particle_texture_side);
        if (kept == full) return;
        image = resources::shrink_image(image, kept);
    };
    // The tag ties an answer to its sprite, whatever order the answers come in.
    request.tag = index;
    return request;
}

// Gives a texture a permanent index at once and asks for its image. Sprites are only ever
// appended, so particles and sets can hold the index while the image is on its way.
std::uint32_t register_particle_sprite(ParticleSystem& s, const ParticleResources& res,
                                       std::string_view texture) {
    if (const auto it = s.sprite_index.find(texture); it != s.sprite_index.end()) return it->second;
    const auto index = static_cast<std::uint32_t>(s.sprites.size());
    // Entry and name are stored before the request, so an answer finds its place and a second call
    // for the name gets the same index.
    s.sprites.push_back({std::string(texture), nullptr, true});
    s.sprite_index.emplace(std::string(texture), index);
    res.load_texture(texture, particle_sprite_request(index), s.sprite_loads.to);
    return index;
}

// Takes in the images that have arrived, without waiting for more, and tells whether there were
// any, so that the caller knows to place them.
bool take_particle_sprites(ParticleSystem& s) {
    bool any = false;
    while (std::optional<resources::LoadedImage> answer = s.sprite_loads.answers.try_take()) {
        if (answer->tag >= s.sprites.size()) continue;
        ParticleSpriteEntry& sprite = s.sprites[answer->tag];
        // Cleared for a failed load as well; place_particle_textures stops at the first sprite
        // still loading and would otherwise hold back all after it.
        sprite.loading = false;
        if (answer->outcome == resources::ImageOutcome::Loaded) {
            sprite.image = answer->image;
            sprite.decoded = answer->decoded_size;
            sprite.texel_multiple = answer->texel_multiple;
        }
        any = true;
    }
    return any;
}

// Appends one instance per visible particle, placed between its last two ticks and relative to
// `origin`.
void build_particle_instances(const ParticleSystem& s, ParticleClock::time_point now, Vec3 origin,
                              std::vector<ParticleInstance>& out) {
    // How far the next tick has come, from 0 to 1. The cap stops particles from running ahead when
    // ticks are late.
    float p = 0;
    if (s.last_tick && now > *s.last_tick)
        p = std::min(1.0f, std::chrono::duration<float>(now - *s.last_tick).count() / 0.05f);
    for (const Particle& q : s.live) {
        if (q.behaviour == particle_emitter) continue;
        const float t = static_cast<float>(q.age) + p;
        ParticleInstance i;
        i.sprite = q.sprite;
        const float life = static_cast<float>(std::max(q.lifetime, 1));
        switch (q.size_curve) {
            case 1:
                // Grows from nothing to full size in the first 1/32 of the life: with 16 ticks it
                // is full after half a tick.
                i.size = q.size * std::clamp(t / life * 32, 0.0f, 1.0f);
                break;
            case 2: {
                const float u = t / life;
                // Shrinks ever faster, down to half the size at the end.
                i.size = q.size * (1 - u * u * 0.5f);
                break;
            }
            case 3:
                // The flash ignores the particle's own size: it swells to 7.1 at t = 3 and is back
                // near zero at t = 5.
                i.size = std::sin((t - 1) * 0.25f * pi) * 7.1f;
                break;
            default:
                i.size = q.size;
                break;
        }
        // The origin is subtracted in double and only the small difference becomes a float; far
        // from the world's centre a float position would visibly jump.
        for (std::size_t a = 0; a < 3; ++a)
            i.position[a] = static_cast<float>(q.position[a] * p +
                                               q.previous_position[a] * (1 - p) - origin[a]);
        i.roll = q.previous_roll + (q.roll - q.previous_roll) * p;
        i.colour = q.colour;
        // Falls evenly from 0.6 at t = 1 to 0.1 at t = 5.
        if (q.behaviour == particle_flash) i.colour[3] = 0.6f - (t - 1) * 0.25f * 0.5f;
        i.translucent = q.translucent ? 1 : 0;
        out.push_back(i);
    }
}

// Gives each new sprite that has finished loading an atlas entry and lists the pixels to upload. A
// sprite is tried at the size it arrived in and, failing that, at smaller ones.
void place_particle_textures(ParticleAtlas& atlas, std::span<const ParticleSpriteEntry> sprites,
                             std::vector<AtlasWrite>& writes) {
    constexpr std::uint32_t size = particle_atlas_size;
    // Entries run parallel to the sprites, so the number of entries is also the index of the next
    // sprite to place.
    while (atlas.entries.size() < sprites.size()) {
        const ParticleSpriteEntry& sprite = sprites[atlas.entries.size()];
        // In the order they were named: the next is placed once it is loaded.
        if (sprite.loading) break;
        ParticleAtlasEntry entry;
        const resources::RgbaImage* image = sprite.image.get();
        const bool usable = image != nullptr && image->width > 0 && image->height > 0 &&
                            image->pixels.size() >= std::size_t{image->width} * image->height * 4;
        const resources::ImageSize arrived =
            usable ? resources::ImageSize{image->width, image->height} : resources::ImageSize{};
        // The size before the loader shrank it, where known; warnings compare against that, not
        // against what arrived.
        const resources::ImageSize full = sprite.decoded.value_or(arrived);
        // The loader's workers keep a sprite within the side already; here
        // it is kept smaller only where the atlas has no room for it.
        std::optional<resources::ImageSize> drawn;
        std::optional<platform::ShelfPlace> at;
        if (usable && fits_particle_side(arrived))
            at = atlas.packer.place(arrived.width, arrived.height);
        if (at) {
            drawn = arrived;
        } else if (usable) {
            // What arrived is shrunk again by a factor of how many times the
            // jar's image it still is. The rule tries sizes it does not keep:
            // each on a copy of the rows.
            drawn = resources::kept_size(
                arrived, resources::kept_multiple(full, sprite.texel_multiple, arrived),
                [&](resources::ImageSize s) {
                    platform::ShelfPacker trial = atlas.packer;
                    return fits_particle_side(s) && trial.place(s.width, s.height).has_value();
                });
            // The trial packed on a copy of the same state, so the real packer finds the same
            // room.
            if (drawn) at = atlas.packer.place(drawn->width, drawn->height);
        }
        if (at) {
            std::shared_ptr<const resources::RgbaImage> written = sprite.image;
            // The shrunk picture is a new image; the one the sprite holds is shared and stays as
            // it is.
            if (*drawn != arrived)
                written = std::make_shared<const resources::RgbaImage>(
                    resources::shrink_image(*image, *drawn));
            // A smaller size alone is no reason to warn: the player is told only when texels are
            // lost, and once for each cause.
            if (*drawn != full && atlas.warnings != nullptr &&
                !resources::keeps_texels(full, sprite.texel_multiple, *drawn)) {
                // The side is the cause where the atlas drew it as the side
                // alone keeps it; else the atlas had no room for that.
                const bool side = *drawn == resources::kept_within_side(full, sprite.texel_multiple,
                                                                        particle_texture_side);
                bool& said = side ? atlas.said_side : atlas.said_room;
                if (!said)
                    std::fprintf(atlas.warnings, "%s\n",
                                 fmt::format(fmt::runtime(side ? particle_side_smaller_text
                                                               : particle_atlas_smaller_text),
                                             sprite.name, full.width, full.height, drawn->width,
                                             drawn->height, side ? particle_texture_side : size)
                                     .c_str());
                said = true;
            }
            const std::uint32_t x = at->x, y = at->y, w = drawn->width, h = drawn->height;
            // The write shares ownership of the image, so the pixels last until the upload is
            // done.
            writes.push_back({x, y, w, h, std::move(written)});
            entry.placed = true;
            entry.rect = {static_cast<float>(x) / size, static_cast<float>(y) / size,
                          static_cast<float>(x + w) / size, static_cast<float>(y + h) / size};
        }
        // Appended even when the sprite was unusable or found no room; skipping it would shift the
        // index of each later sprite. Such an entry stays unplaced and is not drawn.
        atlas.entries.push_back(std::move(entry));
    }
}

// Appends the drawable instances, opaque ones first and translucent ones after, and returns the
// size of each group so that they can be drawn as two ranges.
std::pair<std::uint32_t, std::uint32_t> particle_gpu_instances(
    const ParticleAtlas& atlas, std::span<const ParticleInstance> instances,
    std::vector<ParticleGpuInstance>& out) {
    // Cuts a window a quarter wide and high out of a rectangle, with u running from right to left.
    // For the rectangle 0 to 1 and offsets 1 and 2 the result is 0.5, 0.5, 0.25, 0.75.
    const auto quarter = [](const std::array<float, 4>& r, float qu, float qv) {
        const float du = r[2] - r[0], dv = r[3] - r[1];
        return std::array<float, 4>{r[0] + du * (qu + 1) / 4, r[1] + dv * qv / 4,
                                    r[0] + du * qu / 4, r[1] + dv * (qv + 1) / 4};
    };
    std::array<std::uint32_t, 2> counts{};
    for (std::uint8_t group = 0; group < 2; ++group)
        for (const ParticleInstance& i : instances) {
            if (i.translucent != group) continue;
            ParticleGpuInstance g{};
            if (i.sprite.kind == 1) {
                g.rect = quarter({i.sprite.u0, i.sprite.v0, i.sprite.u1, i.sprite.v1},
                                 i.sprite.u_offset, i.sprite.v_offset);
                g.texture_select = 1;
            } else {
                // Left out until its sprite has a place in the atlas; the counts include only what
                // was written.
                if (i.sprite.index >= atlas.entries.size() || !atlas.entries[i.sprite.index].placed)
                    continue;
                g.rect = atlas.entries[i.sprite.index].rect;
                if (i.sprite.quarter == 1)
                    g.rect = quarter(g.rect, i.sprite.u_offset, i.sprite.v_offset);
                g.texture_select = 0;
            }
            g.position = i.position;
            g.size = i.size;
            g.colour = i.colour;
            g.rotation = i.roll;
            out.push_back(g);
            ++counts[group];
        }
    return {counts[0], counts[1]};
}

// Resolves each entry of the baked particle list to the rectangle of its sprite. The result keeps
// the length and order of that list, since spawn_particle looks entries up by block state; those
// without a usable sprite stay at their defaults.
std::vector<BlockParticleSprite> block_particle_sprites(const BakedBlockModels& baked) {
    std::vector<BlockParticleSprite> out(baked.particles.size());
    for (std::size_t i = 0; i < baked.particles.size(); ++i) {
        const BlockParticleInfo& info = baked.particles[i];
        if (info.has_sprite == 0 || info.sprite >= baked.sprites.size()) continue;
        const SpriteRect& r = baked.sprites[info.sprite];
        if (!r.present) continue;
        out[i] = {true, r.u0, r.v0, r.u1, r.v1};
    }
    return out;
}

}  // namespace client::render
