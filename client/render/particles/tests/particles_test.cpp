/*
 * Drives the particle code from spawn to GPU instance without a window, a wall clock or asset
 * files: in-memory doubles answer its reads and texture loads, and time is a number passed to the
 * tick. A spawn lands in a pending queue, a later tick moves it into the live list and ages it,
 * and instances are then built from the live list. Sprites take a second path: a spawn asks for
 * textures, arrivals are taken into the sprite table, and the atlas places them before instances
 * can be drawn. The later tests follow that second path alone, checking the size a texture keeps
 * and when a warning is printed. Expected values rest on fixed random seeds and on sprite indices
 * that link requests, table entries and atlas entries.
 */
#include "client/render/particles/particles.hpp"
#include "client/render/particles/tests/sprite_files.hpp"
#include "client/resources/tests/fixtures.hpp"
#include "client/resources/tests/scaled_pack.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace client::render {
namespace {

namespace options = client_net::particle_options;
using namespace std::chrono_literals;
// Tick times in the tests are offsets from this instant, so nothing waits on the real clock and 50
// ms steps land exactly on tick boundaries.
const ParticleClock::time_point t0 = ParticleClock::time_point{} + 1000s;

// Stands in for a resource pack: definitions come from the map or are made up on the spot, and
// textures are answered inside the call. A spawn through it therefore has its images waiting as
// soon as it returns.
class FakeResources : public ParticleResources {
public:
    // Counts how often a path was asked for, which lets a test prove that an absent definition is
    // remembered. It is mutable because read() is const.
    mutable std::map<std::string, int> reads;
    // The flame mixes a number and a null with one name, to show that unusable entries are
    // skipped. The smoke shares generic_0 with the made-up definitions below, to show that two
    // types can point at one sprite.
    std::map<std::string, std::string> files{
        {"assets/minecraft/particles/flame.json", R"({"textures": [1, "flame", null]})"},
        {"assets/minecraft/particles/smoke.json", R"({"textures": ["generic_0", "generic_1"]})"},
    };
    tl::expected<std::optional<resources::Bytes>, resources::ResourceError> read(
        std::string_view path) const override {
        ++reads[std::string(path)];
        if (const auto it = files.find(std::string(path)); it != files.end())
            return resources::Bytes(it->second.begin(), it->second.end());
        // An empty optional means the file does not exist, which is a successful answer and not a
        // ResourceError.
        if (path.find("missing") != std::string_view::npos) return std::nullopt;
        // Every other type shows one texture named after it.
        const auto slash = path.rfind('/');
        // The 6 is the slash plus the five characters of ".json". For "a/poof.json" the slash is
        // at 1 and the size 11, so 11 - 1 - 6 = 4 characters: "poof". A path without that ending
        // would be cut wrongly.
        const std::string name(path.substr(slash + 1, path.size() - slash - 6));
        // generic_0 comes first here as it does for the smoke, so the first entries of two
        // different types can be compared.
        const std::string doc = R"({"textures": ["generic_0", ")" + name + "\"]}";
        return resources::Bytes(doc.begin(), doc.end());
    }
    // Every texture is loaded at once, an 8 x 8 white square.
    void load_texture(std::string_view, resources::ImageRequest request,
                      platform::rt::Sender<resources::LoadedImage> answer) const override {
        // The answer is sent before this returns. The tag has to go back unchanged, since it is
        // what ties the image to its entry in the sprite table.
        auto image = std::make_shared<resources::RgbaImage>();
        image->width = image->height = 8;
        image->pixels.assign(8 * 8 * 4, 255);
        resources::LoadedImage loaded;
        loaded.tag = request.tag;
        loaded.outcome = resources::ImageOutcome::Loaded;
        loaded.image = std::move(image);
        (void)answer.send(std::move(loaded));
    }
    std::optional<std::string> item_texture(const client_net::ItemView& stack,
                                            std::uint32_t) const override {
        // Air has no texture, and any other item gets the same stick, so item particles do not
        // depend on the item chosen.
        if (stack.item == "minecraft:air") return std::nullopt;
        return "minecraft:item/stick";
    }
};

// A world filled with one block state below y = 0 and empty from there up. Setting full_state to
// something other than 1 keeps the blocks present but makes them stop being full cubes.
class Floor : public ParticleWorld {
public:
    std::uint32_t full_state = 1;
    std::uint32_t state_at(std::int32_t, std::int32_t y, std::int32_t) const override {
        return y < 0 ? full_state : 0;
    }
    bool is_full_cube(std::uint32_t state) const override { return state == 1; }
};

// One particle system with its resources and block table. The fixed seed makes two fixtures given
// the same calls draw the same random values, which several tests use to compare particles
// exactly.
struct Fixture {
    ParticleSystem system = new_particle_system(12345);
    FakeResources resources;
    // State 0 is a default entry without a texture, and state 1 is usable. A state of 2 or more
    // lies beyond the table.
    std::vector<BlockParticleSprite> blocks{{}, {true, 0, 0, 0.5f, 0.5f}};
    // The context points into this fixture, so it must not outlive it. It is made anew for a call
    // rather than stored.
    ParticleContext context() {
        ParticleContext c;
        c.resources = &resources;
        c.block_sprites = blocks;
        return c;
    }
    // Queues one particle in system.pending; nothing reaches the live list until a tick. With
    // always set, the spawn is not dropped for its distance.
    void spawn(std::string name, client_net::ParticleOptions o = options::Bare{},
               Vec3 at = {0, 0, 0}, bool always = false) {
        spawn_particle(system, client_net::ParticleView{std::move(name), std::move(o)}, always, at,
                       {0, 0, 0}, context());
    }
};

// Spawns a type under its bare name and under its minecraft: name and checks the traits the
// particle starts with. Lifetimes are drawn at random for many types, so they are held to an
// inclusive range. Where both ends are equal, as with the trail's 7, taken from its options, the
// lifetime is fixed.
TEST(Particles, TheSeventeenTypes) {
    client_net::ItemView stick;
    stick.item = "minecraft:stick";
    struct Case {
        const char* name;
        client_net::ParticleOptions options;
        std::uint32_t behaviour;
        // The last of these tells whether the particle keeps a whole sprite set, as the smoke
        // does, or has none, as the flame does.
        bool translucent, physics, set;
        std::uint8_t size_curve;
        std::int32_t min_life, max_life;
    };
    const Case cases[] = {
        {"dust", options::Dust{0xFF0000, 1}, particle_animated, false, true, true, 1, 1, 40},
        {"crit", options::Bare{}, particle_crit, false, false, false, 1, 1, 10},
        {"poof", options::Bare{}, particle_animated, false, true, true, 0, 18, 82},
        {"item", options::FromItem{stick}, particle_plain, false, true, false, 0, 4, 40},
        {"explosion", options::Bare{}, particle_stationary, false, true, true, 0, 6, 9},
        {"sweep_attack", options::Bare{}, particle_stationary, false, true, true, 0, 4, 4},
        {"large_smoke", options::Bare{}, particle_animated, false, true, true, 1, 20, 100},
        {"smoke", options::Bare{}, particle_animated, false, true, true, 1, 8, 40},
        {"small_flame", options::Bare{}, particle_flame, false, true, false, 2, 12, 44},
        {"flame", options::Bare{}, particle_flame, false, true, false, 2, 12, 44},
        {"falling_dust", options::FromBlock{1}, particle_falling_dust, false, true, true, 1, 1,
         144},
        {"electric_spark", options::Bare{}, particle_animated, false, false, true, 0, 2, 3},
        {"explosion_emitter", options::Bare{}, particle_emitter, false, true, false, 0, 8, 8},
        {"block", options::FromBlock{1}, particle_plain, false, true, false, 0, 4, 40},
        {"cloud", options::Bare{}, particle_player_cloud, true, false, true, 1, 17, 65},
        {"flash", options::Bare{}, particle_flash, true, true, false, 3, 4, 4},
        {"trail", options::Trail{{1, 2, 3}, 0x00FF00, 7}, particle_trail, false, true, false, 0, 7,
         7},
    };
    for (const Case& c : cases) {
        for (const char* prefix : {"", "minecraft:"}) {
            // A new fixture for each name restarts the random sequence and leaves pending[0] as
            // the one particle just spawned.
            Fixture f;
            f.spawn(std::string(prefix) + c.name, c.options);
            // Fatal on failure, because the next line indexes the queue.
            ASSERT_EQ(f.system.pending.size(), 1u) << c.name;
            const Particle& p = f.system.pending[0];
            EXPECT_EQ(p.behaviour, c.behaviour) << c.name;
            EXPECT_EQ(p.translucent, c.translucent) << c.name;
            EXPECT_EQ(p.has_physics, c.physics) << c.name;
            EXPECT_EQ(p.sprite_set != nullptr, c.set) << c.name;
            EXPECT_EQ(p.size_curve, c.size_curve) << c.name;
            EXPECT_GE(p.lifetime, c.min_life) << c.name;
            EXPECT_LE(p.lifetime, c.max_life) << c.name;
        }
    }
    // The same seed gives the same particle.
    Fixture a, b;
    a.spawn("flame");
    b.spawn("flame");
    EXPECT_EQ(a.system.pending[0].velocity, b.system.pending[0].velocity);
    EXPECT_EQ(a.system.pending[0].lifetime, b.system.pending[0].lifetime);
}

// Spawns that must leave nothing behind come first, so one check of the empty queue covers them
// together. The fake would supply a definition for "flames", so its absence from the queue shows
// that the type's name is refused and not a missing file.
TEST(Particles, NamesOptionsAndDistance) {
    Fixture f;
    f.spawn("other:flame");
    f.spawn("minecraft:flames");
    f.spawn("dust");                          // without dust options
    f.spawn("block", options::FromBlock{7});  // beyond the table
    f.spawn("block", options::FromBlock{0});  // no particle texture
    f.spawn("missing_type");
    f.spawn("flame", options::Bare{}, {33, 0, 0});
    EXPECT_TRUE(f.system.pending.empty());
    // The same spawn as the one just dropped, 33 blocks off, now passes because of the always flag
    // alone.
    f.spawn("flame", options::Bare{}, {33, 0, 0}, true);
    EXPECT_EQ(f.system.pending.size(), 1u);

    // Dust scale is held to 0.01 .. 4: scale 10 acts as 4.
    Fixture big, four;
    // Both fixtures share a seed, so the random part of the size is equal and a difference could
    // come only from the scale.
    big.spawn("dust", options::Dust{0xFFFFFF, 10});
    four.spawn("dust", options::Dust{0xFFFFFF, 4});
    EXPECT_FLOAT_EQ(big.system.pending[0].size, four.system.pending[0].size);
    // A flash without colour options is white and opaque.
    Fixture flash;
    // Options of the wrong kind do not stop a flash, unlike a dust without its own: it falls back
    // to its default colour.
    flash.spawn("flash", options::Dust{});
    EXPECT_EQ(flash.system.pending[0].colour, (std::array<float, 4>{1, 1, 1, 1}));
}

TEST(Particles, LevelMessagesCountAndSpread) {
    Fixture f;
    // Fields not set here keep their defaults. The count stays 0 for the first message, which is a
    // case of its own and does not mean no particles.
    client_net::ParticleSpawn m;
    m.particle.name = "minecraft:poof";
    m.x_dist = 1;
    m.max_speed = 0.5f;
    spawn_level_particles(f.system, m, f.context());
    ASSERT_EQ(f.system.pending.size(), 1u);
    // Count 0: one particle, its velocity the spread times the speed (and
    // the poof's own jitter of 0.05).
    EXPECT_NEAR(f.system.pending[0].velocity[0], 0.5, 0.05);
    // Emptied so that the next size counts the second message alone.
    f.system.pending.clear();
    m.particle.name = "minecraft:explosion";
    // More than the queue may hold, so the spawn has to stop at max_live_particles instead of
    // adding all 20000.
    m.count = 20000;
    spawn_level_particles(f.system, m, f.context());
    EXPECT_EQ(f.system.pending.size(), max_live_particles);
    // More messages between ticks do not grow the queue.
    spawn_level_particles(f.system, m, f.context());
    EXPECT_EQ(f.system.pending.size(), max_live_particles);
}

// Covers the tick clock in three steps (the first call, one elapsed tick, a long pause) and then
// how many pending particles may join a crowded live list.
TEST(Particles, TicksPopulationAndCatchUp) {
    Fixture f;
    f.spawn("explosion");
    // Read before ticking, because the particle leaves the pending queue once it joins.
    const std::int32_t lifetime = f.system.pending[0].lifetime;
    tick_particles(f.system, t0, nullptr, {}, f.context());
    EXPECT_EQ(f.system.pending.size(), 1u);  // the first frame only sets the clock
    tick_particles(f.system, t0 + 50ms, nullptr, {}, f.context());
    ASSERT_EQ(f.system.live.size(), 1u);
    // A particle is not aged in the tick in which it joins; its first step comes with the next
    // one.
    EXPECT_EQ(f.system.live[0].age, 0);
    // A pause of seconds runs ten ticks.
    tick_particles(f.system, t0 + 5s, nullptr, {}, f.context());
    // At 50 ms a tick, five seconds would be a hundred ticks, but catching up stops at ten. An
    // explosion lives 6 to 9 ticks, so it is gone by then.
    EXPECT_EQ(f.system.live.size(), lifetime >= 10 ? 1u : 0u);

    // The limit: nothing joins at 16384; everything at 12288; a quarter at 14336.
    const auto joined = [&](std::size_t live, std::size_t pending) {
        // Builds a system with the given numbers live and waiting, runs a single tick and returns
        // how many joined. The first call at t0 sets the clock, and the second runs the tick.
        Fixture g;
        g.system.live.resize(live);
        // Long enough that no particle dies in the one tick; otherwise the growth of the list
        // would not equal the number that joined.
        for (auto& p : g.system.live) p.lifetime = 100;
        g.system.pending.resize(pending);
        for (auto& p : g.system.pending) p.lifetime = 100;
        tick_particles(g.system, t0, nullptr, {}, g.context());
        tick_particles(g.system, t0 + 50ms, nullptr, {}, g.context());
        return g.system.live.size() - live;
    };
    EXPECT_EQ(joined(16384, 10), 0u);
    EXPECT_EQ(joined(12288, 1), 1u);
    // 14336 lies halfway between the two marks. A quarter of 4000 is 1000, and the bounds are wide
    // because joining is decided by random draws.
    const std::size_t quarter = joined(14336, 4000);
    EXPECT_GT(quarter, 500u);
    EXPECT_LT(quarter, 2000u);
    // However many wait, the list may not pass the limit: 16384 - 16000 leaves room for 384.
    EXPECT_LE(joined(16000, 16384), 384u);
}

// Pins the edges of a lifetime: a particle of lifetime 1 still gets one step before it is removed,
// and an emitter gives off its full number before it ends.
TEST(Particles, LifetimeOneStepsOnceAndEmittersRelease48) {
    Fixture f;
    // Put into the queue directly, without a spawn, so no definition or sprite is needed and the
    // lifetime can be set by hand.
    Particle p = init_particle_still(f.system, {0, 10, 0}, {});
    p.lifetime = 1;
    p.has_physics = false;
    f.system.pending.push_back(p);
    tick_particles(f.system, t0, nullptr, {}, f.context());
    tick_particles(f.system, t0 + 50ms, nullptr, {}, f.context());   // joins
    tick_particles(f.system, t0 + 100ms, nullptr, {}, f.context());  // age 0 -> 1
    ASSERT_EQ(f.system.live.size(), 1u);
    EXPECT_EQ(f.system.live[0].age, 1);
    tick_particles(f.system, t0 + 150ms, nullptr, {}, f.context());
    EXPECT_TRUE(f.system.live.empty());

    // The emitter's own spawn loads the explosion definition.
    Fixture e;
    // The emitter lives 8 ticks, and its 48 explosions come to six a tick. The ten ticks below
    // cover the one in which it joins, its life and one to spare.
    e.spawn("explosion_emitter");
    tick_particles(e.system, t0, nullptr, {}, e.context());
    std::size_t explosions = 0;
    for (int i = 1; i <= 10; ++i) {
        tick_particles(e.system, t0 + i * 50ms, nullptr, {}, e.context());
        // New explosions are looked for both in the queue and in the live list. Age 0 picks out
        // those that joined in the tick just run, since the next tick makes them 1 and they are
        // not counted in the list again.
        explosions += e.system.pending.size();
        for (const auto& q : e.system.live)
            explosions += q.behaviour == particle_stationary && q.age == 0;
    }
    EXPECT_EQ(explosions, 48u);
}

// Moves particles against the floor directly, without ticks. The first fall is cut short, the
// second is cancelled whole, and that difference decides whether the particle stops for good.
TEST(Particles, CollisionWithFullBlocksOnly) {
    Fixture f;
    Floor floor;
    Particle p = init_particle_still(f.system, {0.5, 0.05, 0.5}, {});
    p.velocity = {0, -0.2, 0};
    // From 0.05 a fall of 0.2 would end at -0.15; the floor's top at 0 allows only 0.05 of it.
    // Part of the move succeeded, so the particle is on the ground but not yet stopped.
    move_particle(p, p.velocity, &floor);
    EXPECT_NEAR(p.position[1], 0, 1e-9);
    EXPECT_TRUE(p.on_ground);
    EXPECT_FALSE(p.stopped_by_collision);
    move_particle(p, {0, -0.2, 0}, &floor);  // resting: the fall is cancelled whole
    EXPECT_TRUE(p.stopped_by_collision);
    // Once stopped by a collision a particle no longer moves, even upwards where nothing is in the
    // way.
    move_particle(p, {1, 1, 1}, &floor);
    EXPECT_NEAR(p.position[1], 0, 1e-9);

    // The state is still found below y = 0, but is_full_cube() denies it, so the fall goes through
    // to 0.05 - 0.2 = -0.15.
    floor.full_state = 2;  // a slab: not every side covered
    Particle q = init_particle_still(f.system, {0.5, 0.05, 0.5}, {});
    move_particle(q, {0, -0.2, 0}, &floor);
    EXPECT_NEAR(q.position[1], -0.15, 1e-9);
    EXPECT_FALSE(q.on_ground);
}

// A set is a list of indices into system.sprites. Sets are cached by the name as it was asked for,
// while the sprites behind them are shared by texture name.
TEST(Particles, SpriteSetsAreCachedAndShared) {
    Fixture f;
    const auto a = particle_sprite_set(f.system, f.resources, "minecraft:flame");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->size(), 1u);  // [1, "flame", null]: one usable entry
    const auto b = particle_sprite_set(f.system, f.resources, "flame");
    // The two spellings are cached as two sets, so the pointers differ, yet both list the same
    // sprite indices.
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(*a, *b);
    const auto smoke = particle_sprite_set(f.system, f.resources, "smoke");
    const auto poof = particle_sprite_set(f.system, f.resources, "poof");
    EXPECT_EQ((*smoke)[0], (*poof)[0]);  // generic_0 is one entry
    EXPECT_FALSE(particle_sprite_set(f.system, f.resources, "missing"));
    // Asked a second time on purpose: the failed lookup is remembered, and the read count below
    // stays at 1.
    EXPECT_FALSE(particle_sprite_set(f.system, f.resources, "missing"));
    EXPECT_EQ(f.resources.reads["assets/minecraft/particles/missing.json"], 1);
    // The bare "flame" in the definition gains its namespace and the particle/ folder in the
    // sprite table.
    EXPECT_EQ(f.system.sprites[(*a)[0]].name, "minecraft:particle/flame");
    // Clearing removes particles but keeps the sprite table, so a sprite already loaded need not
    // be asked for again.
    clear_particles(f.system);
    EXPECT_FALSE(f.system.sprites.empty());
}

// Loads that wait until the test answers them.
class HeldResources : public FakeResources {
public:
    // Kept in the order of the requests, which is also the index that answer() takes. Holding the
    // sender keeps the load open until the test decides its outcome.
    mutable std::vector<
        std::pair<resources::ImageRequest, platform::rt::Sender<resources::LoadedImage>>>
        held;
    void load_texture(std::string_view name, resources::ImageRequest request,
                      platform::rt::Sender<resources::LoadedImage> answer) const override {
        // The name is copied into the request, so that it can be checked against the sprite entry
        // later and sent back with the answer.
        request.path = std::string(name);
        held.emplace_back(std::move(request), std::move(answer));
    }
    // Completes the held load i. An outcome other than Loaded carries no image, which is how a
    // failed texture looks to the system.
    void answer(std::size_t i, resources::ImageOutcome outcome) {
        resources::LoadedImage loaded;
        loaded.path = held[i].first.path;
        loaded.tag = held[i].first.tag;
        loaded.outcome = outcome;
        if (outcome == resources::ImageOutcome::Loaded) {
            auto image = std::make_shared<resources::RgbaImage>();
            image->width = image->height = 8;
            image->pixels.assign(8 * 8 * 4, 200);
            loaded.image = std::move(image);
        }
        (void)held[i].second.send(std::move(loaded));
    }
};

// Follows sprites through waiting, success and failure while frames go on. An unfinished or failed
// load must neither hold up other sprites nor be asked for again.
TEST(Particles, ASpriteIsDrawnOnceItsLoadArrivesAndAFailedOneNever) {
    ParticleSystem system = new_particle_system(12345);
    HeldResources res;
    ParticleContext context;
    context.resources = &res;
    const auto spawn = [&](std::string name) {
        spawn_particle(system, client_net::ParticleView{std::move(name), options::Bare{}}, true,
                       {0, 0, 0}, {0, 0, 0}, context);
    };
    spawn("minecraft:flame");  // particle/flame
    spawn("minecraft:smoke");  // particle/generic_0 and generic_1
    // One texture for the flame and two for the smoke, asked for at spawn, before a tick has run.
    ASSERT_EQ(res.held.size(), 3u);
    for (const auto& [request, to] : res.held) {
        EXPECT_TRUE(request.first_frame) << request.path;
        EXPECT_TRUE(request.shape) << request.path;
        // The tag is the sprite's index in the table, so answers may arrive in any order and still
        // find their entry.
        EXPECT_EQ(system.sprites.at(request.tag).name, request.path);
    }
    tick_particles(system, t0, nullptr, {}, context);
    tick_particles(system, t0 + 50ms, nullptr, {}, context);
    ASSERT_EQ(system.live.size(), 2u);

    ParticleAtlas atlas;
    std::vector<AtlasWrite> writes;
    // One frame's work in the order it needs: take arrivals into the table, place them in the
    // atlas, then build instances and keep those whose sprite is placed. The writes are cleared
    // first, so they show what this frame alone placed.
    const auto drawn = [&] {
        take_particle_sprites(system);
        writes.clear();
        place_particle_textures(atlas, system.sprites, writes);
        std::vector<ParticleInstance> items;
        build_particle_instances(system, t0, {0, 0, 0}, items);
        std::vector<ParticleGpuInstance> gpu;
        const auto [opaque, translucent] = particle_gpu_instances(atlas, items, gpu);
        return opaque + translucent;
    };
    // Frames go on while the sprites load: nothing is drawn, nothing placed.
    EXPECT_EQ(drawn(), 0u);
    EXPECT_TRUE(writes.empty());
    // Returns whether something arrived, so it is false while the loads are held.
    EXPECT_FALSE(take_particle_sprites(system));

    res.answer(0, resources::ImageOutcome::Loaded);
    EXPECT_EQ(drawn(), 1u);
    ASSERT_EQ(writes.size(), 1u);
    // The very same image is passed on: 8 x 8 is within the size limit, so no smaller copy is
    // made.
    EXPECT_EQ(writes[0].image, system.sprites[0].image);

    // The smoke's first sprite fails: it stays undrawn, and the one after it
    // is placed all the same.
    res.answer(1, resources::ImageOutcome::Missing);
    res.answer(2, resources::ImageOutcome::Loaded);
    // Called for the placing it does. The count is not checked here; the entries below tell the
    // two smoke sprites apart.
    drawn();
    // The atlas keeps an entry for the failed sprite too, so that sprite indices and atlas indices
    // stay equal.
    ASSERT_EQ(atlas.entries.size(), 3u);
    EXPECT_FALSE(atlas.entries[1].placed);
    EXPECT_TRUE(atlas.entries[2].placed);
    // A failed sprite is no longer loading yet has no image. That state differs from waiting and
    // is what keeps it from being requested again.
    EXPECT_FALSE(system.sprites[1].loading);
    EXPECT_EQ(system.sprites[1].image, nullptr);
    // Nothing is asked for again.
    spawn("minecraft:smoke");
    EXPECT_EQ(res.held.size(), 3u);
}

// Checks how instances are placed between two ticks and how size curves apply, on hand-made
// particles whose numbers can be followed.
TEST(Particles, InstancesInterpolateAndCurve) {
    ParticleSystem s = new_particle_system(12345);
    s.last_tick = t0;
    Particle p;
    p.previous_position = {0, 10, 0};
    p.position = {0, 11, 0};
    p.lifetime = 32;
    p.size = 2;
    p.size_curve = 1;
    s.live.push_back(p);
    Particle flash = p;
    flash.behaviour = particle_flash;
    flash.size_curve = 3;
    flash.age = 0;
    s.live.push_back(flash);
    std::vector<ParticleInstance> out;
    // 25 ms is half a tick. Halfway between 10 and 11 is 10.5, and less the camera's 8 that gives
    // 2.5. The growing curve is at half its full size, so a size of 2 is drawn as 1.
    build_particle_instances(s, t0 + 25ms, {0, 8, 0}, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_FLOAT_EQ(out[0].position[1], 2.5f);
    EXPECT_FLOAT_EQ(out[0].size, 2 * (0.5f / 32 * 32));
    out.clear();
    build_particle_instances(s, t0, {0, 0, 0}, out);
    EXPECT_NEAR(out[1].colour[3], 0.725f, 1e-6);
    // The flash's curve is below zero at the start of its life, and the sign is kept, not clamped.
    // The other particle, on curve 1, starts at exactly 0.
    EXPECT_NEAR(out[1].size, -5.0204581f, 1e-4);
    EXPECT_FLOAT_EQ(out[0].size, 0);
}

// A texture keeps at most 32 texels a side, and one with no room at its
// size is drawn at the largest size that has room; each cause is said once.
TEST(ParticleAtlas, ATextureWithoutRoomIsDrawnSmaller) {
    // Fills the image with one byte value, which survives scaling and so shows which texture a
    // written image came from.
    const auto image = [](std::uint32_t w, std::uint32_t h, std::uint8_t value) {
        return std::make_shared<resources::RgbaImage>(
            resources::RgbaImage{w, h, std::vector<std::uint8_t>(std::size_t{w} * h * 4, value)});
    };
    // 512² first, then 1022 of 32², then a 16 x 32 that leaves 16 columns
    // at the end of the last row, then one more of 32².
    std::vector<ParticleSpriteEntry> sprites{{"minecraft:particle/large", image(512, 512, 4)}};
    // The atlas holds 32 rows of 32 such squares, 1024 places. The large one, reduced to 32², and
    // these 1022 take 1023 of them, leaving the last place at (992, 992).
    for (int i = 0; i < 1022; ++i) sprites.push_back({"minecraft:particle/p", image(32, 32, 1)});
    // Takes columns 992 to 1007 of that last place, so the 32² after it finds only 16 columns and
    // is halved to fit at x = 1008.
    sprites.push_back({"minecraft:particle/narrow", image(16, 32, 2)});
    sprites.push_back({"minecraft:particle/last", image(32, 32, 3)});
    ParticleAtlas atlas;
    const resources::testing::CapturedFile warnings;
    atlas.warnings = warnings.file;
    std::vector<AtlasWrite> writes;
    place_particle_textures(atlas, sprites, writes);
    ASSERT_EQ(writes.size(), sprites.size());
    struct Expected {
        std::size_t index;
        std::uint32_t x, y, side;
        std::uint8_t value;
    };
    // The first sprite was reduced by the side limit and the last, index 1 + 1022 + 1 = 1024, by
    // the lack of room.
    for (const Expected& e : {Expected{0, 0, 0, 32, 4}, Expected{1024, 1008, 992, 16, 3}}) {
        const AtlasWrite& w = writes[e.index];
        EXPECT_EQ((std::array{w.x, w.y, w.width, w.height}), (std::array{e.x, e.y, e.side, e.side}))
            << e.index;
        ASSERT_NE(w.image, nullptr);
        EXPECT_EQ(w.image->width, e.side);
        EXPECT_EQ(w.image->pixels.size(), std::size_t{e.side} * e.side * 4);
        EXPECT_EQ(w.image->pixels.back(), e.value);
        EXPECT_TRUE(atlas.entries[e.index].placed);
    }
    // The rectangle is in shares of the atlas: its right edge is (1008 + 16) / 1024 = 1.
    EXPECT_FLOAT_EQ(atlas.entries[1024].rect[2], 1.0f);
    EXPECT_EQ(warnings.text(),
              "Uyarı: parçacık dokusu minecraft:particle/large (512 × 512) bir parçacık "
              "dokusunun en çok 32 × 32 boyutunu aşıyor; 32 × 32 boyutunda çiziliyor, aşan "
              "sonrakiler de küçültülerek.\n"
              "Uyarı: parçacık dokusu minecraft:particle/last (32 × 32) 1024 × 1024 parçacık "
              "atlasına kendi boyutunda sığmıyor; 16 × 16 boyutunda çiziliyor, sığmayan "
              "sonrakiler de küçültülerek.\n");
}

// The particle road's loads keep a sprite within the side a particle
// texture keeps on the worker, within the bound of every late image, and
// the frame places what arrives as it is, saying once that the side draws
// it smaller.
TEST(ParticleAtlas, SpritesArriveWithinTheTextureSide) {
    testing::SpriteFiles reader;
    reader.files["small.png"] = resources::testing::solid_png(16, 16, 1, 2, 3);
    reader.files["large.png"] = resources::testing::solid_png(64, 64, 4, 5, 6);
    // The longer side decides: 80 becomes 32, a factor of 0.4, and 40 becomes 16 with it, so the
    // shape is kept.
    reader.files["tall.png"] = resources::testing::solid_png(40, 80, 7, 8, 9);
    // A header without pixels is enough, as the image has to be refused by its stated size before
    // any decoding.
    reader.files["huge.png"] = resources::testing::png_header_only(4096, 4097);
    ParticleSystem system = new_particle_system(1);
    const std::pair<const char*, std::array<std::uint32_t, 2>> cases[] = {
        {"small.png", {16, 16}}, {"large.png", {32, 32}}, {"tall.png", {16, 32}}};
    for (const auto& [path, size] : cases) {
        // The tag is the table's size before the push below, which makes it the index the new
        // entry is about to get.
        resources::ImageRequest request =
            particle_sprite_request(static_cast<std::uint32_t>(system.sprites.size()));
        request.path = path;
        system.sprites.push_back({path, nullptr, true});
        (void)system.sprite_loads.to.send(resources::load_image(reader, request));
    }
    // Moves the queued answers into the table by their tags. In this test the loading has already
    // run on the test's own thread.
    take_particle_sprites(system);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        ASSERT_NE(system.sprites[i].image, nullptr) << cases[i].first;
        EXPECT_EQ((std::array{system.sprites[i].image->width, system.sprites[i].image->height}),
                  cases[i].second)
            << cases[i].first;
    }
    resources::ImageRequest huge = particle_sprite_request(0);
    huge.path = "huge.png";
    const resources::LoadedImage refused = resources::load_image(reader, huge);
    ASSERT_TRUE(refused.decode_error);
    EXPECT_EQ(refused.decode_error->kind, resources::PngError::Kind::TooLarge);

    ParticleAtlas atlas;
    const resources::testing::CapturedFile warnings;
    atlas.warnings = warnings.file;
    std::vector<AtlasWrite> writes;
    place_particle_textures(atlas, system.sprites, writes);
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[1].image, system.sprites[1].image);  // no copy on the frame's thread
    EXPECT_EQ((std::array{writes[1].width, writes[1].height}), (std::array{32u, 32u}));
    // The text gives the 64 x 64 of the file, although the image arrived at 32 x 32. The tall
    // sprite was reduced for the same cause and adds no second message.
    EXPECT_EQ(warnings.text(),
              "Uyarı: parçacık dokusu large.png (64 × 64) bir parçacık dokusunun en çok 32 × 32 "
              "boyutunu aşıyor; 32 × 32 boyutunda çiziliyor, aşan sonrakiler de "
              "küçültülerek.\n");
}

// A pack's particle textures scaled k times from the jar's by nearest
// neighbour: the jar's 8-texel flame and a 16-texel particle.
struct ScaledSprites {
    static constexpr std::string_view flame = "minecraft:particle/flame";
    static constexpr std::string_view spark = "minecraft:particle/spark";
    testing::SpriteFiles files;
    resources::RgbaImage jar_flame = resources::testing::distinct_texels(8, 8);
    resources::RgbaImage jar_spark = resources::testing::distinct_texels(16, 16);

    // Stores the jar's image and the pack's copy, k times larger, under the same path. A loader
    // can then compare the two and find that one is the other scaled.
    explicit ScaledSprites(std::uint32_t k) {
        for (const auto& [name, image] :
             {std::pair{flame, &jar_flame}, std::pair{spark, &jar_spark}}) {
            const std::string path = path_of(name);
            files.jar[path] = resources::testing::png_of(*image);
            files.files[path] = resources::testing::nearest_scaled_png(*image, k);
        }
    }
    // Turns "minecraft:particle/flame" into "assets/minecraft/textures/particle/flame.png". A name
    // without a colon is kept whole, because npos + 1 wraps to 0.
    static std::string path_of(std::string_view name) {
        return fmt::format("assets/minecraft/textures/{}.png", name.substr(name.find(':') + 1));
    }
    const resources::RgbaImage& jar_of(std::string_view name) const {
        return name == flame ? jar_flame : jar_spark;
    }
};

// At every whole scale a sprite is kept on the worker within the side at
// whole texels of the jar's image, and kept again where the atlas has room
// only for a smaller one (20 rows): never at a share of a texel, which
// blurs, and never said, as the screen loses none of the jar's texels.
TEST(ParticleAtlas, APackScaledFromTheJarKeepsItsTexelsWhole) {
    // A sprite arrives at the largest divisor of k that keeps it within 32 texels: up to 4 times
    // for the 8-texel flame, up to 2 times for the 16-texel spark. For k = 6 the divisors 1, 2, 3
    // and 6 give 3 and 2. In the 20 rows left, the arrived multiple is divided again: 4 becomes 2,
    // because 8 x 2 = 16 fits and 32 does not.
    struct Case {
        std::uint32_t k;
        std::uint32_t flame, spark;  // kept on the worker, times the jar's
        std::uint32_t flame_placed;  // in the room left, times the jar's
    };
    // The frame divides what arrived: the 6 times flame arrives at 3 times
    // (24 of 32), which keeps whole texels below 20 rows only at 1.
    const Case cases[] = {{2, 2, 2, 2},  {3, 3, 1, 1},  {4, 4, 2, 2},  {5, 1, 1, 1},
                          {6, 3, 2, 1},  {7, 1, 1, 1},  {8, 4, 2, 2},  {9, 3, 1, 1},
                          {10, 2, 2, 2}, {11, 1, 1, 1}, {12, 4, 2, 2}, {13, 1, 1, 1},
                          {14, 2, 2, 2}, {15, 3, 1, 1}, {16, 4, 2, 2}, {32, 4, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        ScaledSprites pack(c.k);
        ParticleSystem system = new_particle_system(1);
        const std::uint32_t flame =
            register_particle_sprite(system, pack.files, ScaledSprites::flame);
        const std::uint32_t spark =
            register_particle_sprite(system, pack.files, ScaledSprites::spark);
        // The reader answers within the registering call, so both images are waiting here.
        ASSERT_TRUE(take_particle_sprites(system));
        for (const auto& [index, times] : {std::pair{flame, c.flame}, std::pair{spark, c.spark}}) {
            const ParticleSpriteEntry& sprite = system.sprites[index];
            ASSERT_NE(sprite.image, nullptr) << sprite.name;
            // Zero texels off means the image equals the jar's enlarged by exactly that factor,
            // which a blurred or uneven reduction would not.
            EXPECT_EQ(
                resources::testing::texels_off(*sprite.image, pack.jar_of(sprite.name), times), 0u)
                << sprite.name;
        }

        ParticleAtlas atlas;
        const resources::testing::CapturedFile warnings;
        atlas.warnings = warnings.file;
        // Occupies the atlas over its full width and leaves 20 rows free before a sprite is
        // placed.
        ASSERT_TRUE(atlas.packer.place(particle_atlas_size, particle_atlas_size - 20));
        std::vector<AtlasWrite> writes;
        place_particle_textures(atlas, system.sprites, writes);
        ASSERT_EQ(writes.size(), 2u);
        for (const auto& [index, times] :
             {std::pair{flame, c.flame_placed}, std::pair{spark, 1u}}) {
            const AtlasWrite& write = writes[index];
            ASSERT_NE(write.image, nullptr);
            EXPECT_EQ(resources::testing::texels_off(
                          *write.image, pack.jar_of(system.sprites[index].name), times),
                      0u)
                << system.sprites[index].name;
            EXPECT_EQ(write.width, write.image->width);
        }
        EXPECT_EQ(warnings.text(), "");
    }
}

// A pack's animated particle is the jar's scaled frame for frame: of
// another frame count than the jar's, or animating a texture the jar keeps
// still, it arrives within the side at whole texels of the jar's first
// frame.
TEST(ParticleAtlas, AnAnimationArrivesAtWholeTexelsOfTheJarsFrame) {
    // A frame is 16 texels wide in the jar. At 5 times it is 80, and the only divisor of 5 that
    // stays within 32 is 1; at 6 times it is 96, and 2 gives exactly 32.
    struct Case {
        std::uint32_t jar_frames, pack_frames, k, times;
    };
    for (const Case c : {Case{4, 2, 5, 1}, Case{1, 4, 5, 1}, Case{2, 3, 6, 2}}) {
        SCOPED_TRACE(
            fmt::format("jar {} frames, pack {} at {} times", c.jar_frames, c.pack_frames, c.k));
        constexpr std::string_view glow = "minecraft:particle/glow";
        const std::string path = ScaledSprites::path_of(glow);
        testing::SpriteFiles files;
        files.jar[path] =
            resources::testing::png_of(resources::testing::distinct_frames(16, c.jar_frames));
        // The metadata goes with strips of more than one frame, so the jar and the pack can
        // disagree on whether the texture is animated at all.
        if (c.jar_frames > 1) files.jar[path + ".mcmeta"] = R"({"animation":{}})";
        files.files[path] = resources::testing::nearest_scaled_png(
            resources::testing::distinct_frames(16, c.pack_frames), c.k);
        if (c.pack_frames > 1) files.files[path + ".mcmeta"] = R"({"animation":{"frametime":2}})";
        ParticleSystem system = new_particle_system(1);
        const std::uint32_t index = register_particle_sprite(system, files, glow);
        ASSERT_TRUE(take_particle_sprites(system));
        const ParticleSpriteEntry& sprite = system.sprites[index];
        ASSERT_NE(sprite.image, nullptr);
        // Records the scale of the pack against the jar, not the multiple the image was kept at,
        // which is checked next.
        EXPECT_EQ(sprite.texel_multiple, c.k);
        EXPECT_EQ(resources::testing::texels_off(
                      *sprite.image, resources::testing::distinct_frames(16, 1), c.times),
                  0u);
    }
}

// The console speaks only where the screen loses texels, naming what drew
// the sprite smaller (the side or the atlas), once for each: a sprite the
// jar's scaled kept at whole texels of the jar's loses none.
TEST(ParticleAtlas, TheWarningNamesTheCauseWhereTexelsAreLost) {
    // Templates for the two causes: {0} is the side of the file and {1} the side it is drawn at.
    // They are strings put together at run time, so formatting them needs fmt::runtime.
    const std::string side_text =
        "Uyarı: parçacık dokusu minecraft:particle/p ({0} × {0}) bir parçacık dokusunun en çok "
        "32 × 32 boyutunu aşıyor; {1} × {1} boyutunda çiziliyor, aşan sonrakiler de "
        "küçültülerek.\n";
    const std::string room_text =
        "Uyarı: parçacık dokusu minecraft:particle/p ({0} × {0}) 1024 × 1024 parçacık atlasına "
        "kendi boyutunda sığmıyor; {1} × {1} boyutunda çiziliyor, sığmayan sonrakiler de "
        "küçültülerek.\n";
    struct Case {
        const char* label;
        std::uint32_t jar, pack;  // sides; no pack's copy where 0
        std::uint32_t room;       // rows the atlas has left
        std::string said;
        bool drawn = false;  // the pack's an artist's own, not the jar's scaled
    };
    // The 40-texel copy of an 8-texel sprite falls back to 8 silently, while an artist's own 40
    // falls to 32 with a warning. The 36 is no multiple of 8, so it counts as its own picture.
    // With 20 rows it arrives at 32 and is drawn at 20, and only the atlas is blamed. A doubled 16
    // may drop to 16 unsaid, but at 12 rows it loses texels of the jar's.
    const Case cases[] = {
        {"5 times, kept at the jar's", 8, 40, 1024, ""},
        {"an artist's own at 5 times", 8, 40, 1024, fmt::format(fmt::runtime(side_text), 40, 32),
         true},
        {"the jar's own past the side", 64, 0, 1024, fmt::format(fmt::runtime(side_text), 64, 32)},
        {"not the jar's scaled", 8, 36, 1024, fmt::format(fmt::runtime(side_text), 36, 32)},
        {"within the side, not the room", 8, 36, 20, fmt::format(fmt::runtime(room_text), 36, 20)},
        {"the room keeps the jar's", 16, 32, 20, ""},
        {"not even the jar's has room", 16, 32, 12, fmt::format(fmt::runtime(room_text), 32, 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        testing::SpriteFiles files;
        const std::string path = ScaledSprites::path_of("minecraft:particle/p");
        const resources::RgbaImage jar = resources::testing::distinct_texels(c.jar, c.jar);
        // Without a pack the jar's image is the file in use, and the jar map stays empty. With
        // one, the lines below move it to the jar's side and put the pack's copy in its place.
        files.files[path] = resources::testing::png_of(jar);
        if (c.pack != 0) {
            files.jar[path] = files.files[path];
            // The flag is needed because 40 is a whole multiple of 8 in both cases; the sizes
            // alone cannot tell a scaled copy from a new drawing.
            files.files[path] = c.pack % c.jar == 0 && !c.drawn
                                    ? resources::testing::nearest_scaled_png(jar, c.pack / c.jar)
                                    : resources::testing::png_of(
                                          resources::testing::distinct_texels(c.pack, c.pack, 9));
        }
        ParticleSystem system = new_particle_system(1);
        register_particle_sprite(system, files, "minecraft:particle/p");
        take_particle_sprites(system);
        // Twice: the second is drawn alike and not said again.
        system.sprites.push_back(system.sprites[0]);
        ParticleAtlas atlas;
        const resources::testing::CapturedFile warnings;
        atlas.warnings = warnings.file;
        // A room of 1024 is the whole empty atlas, so nothing has to be blocked off.
        if (c.room < particle_atlas_size) {
            ASSERT_TRUE(atlas.packer.place(particle_atlas_size, particle_atlas_size - c.room));
        }
        std::vector<AtlasWrite> writes;
        place_particle_textures(atlas, system.sprites, writes);
        ASSERT_EQ(writes.size(), 2u);
        // The second entry shares the first one's image and must come out at the same size,
        // although its warning was left out.
        EXPECT_EQ(writes[0].width, writes[1].width);
        EXPECT_EQ(warnings.text(), c.said);
    }
}

TEST(ParticleAtlas, RowsAndQuarters) {
    const auto image = [](std::uint32_t w, std::uint32_t h) {
        auto i = std::make_shared<resources::RgbaImage>();
        i->width = w;
        i->height = h;
        i->pixels.resize(std::size_t{w} * h * 4);
        return i;
    };
    // The entry without an image sits in the middle, to show that it keeps its place among the
    // atlas entries but gets no write. The write at index 3 is therefore the one for "e".
    std::vector<ParticleSpriteEntry> sprites{{"a", image(512, 512)},
                                             {"b", image(512, 512)},
                                             {"c", image(512, 512)},
                                             {"d", nullptr},
                                             {"e", image(16, 16)}};
    ParticleAtlas atlas;
    std::vector<AtlasWrite> writes;
    place_particle_textures(atlas, sprites, writes);
    ASSERT_EQ(atlas.entries.size(), 5u);
    // Each 512² is drawn at the 32 texels a side a texture keeps.
    EXPECT_EQ(writes[1].x, 32u);
    EXPECT_EQ(writes[2].x, 64u);
    EXPECT_EQ(writes[2].width, 32u);
    EXPECT_FALSE(atlas.entries[3].placed);
    EXPECT_EQ(writes[3].x, 96u);  // e beside c

    ParticleAtlas rows;
    // Very flat textures keep at least one row: 1000 x 4 scaled to a width of 32 would be 0.128
    // high and becomes 1, and 1000 x 64 gives 2.048, which becomes 2.
    std::vector<ParticleSpriteEntry> small{
        {"a", image(16, 16)}, {"b", image(16, 8)}, {"c", image(1000, 4)}, {"d", image(1000, 64)}};
    writes.clear();
    place_particle_textures(rows, small, writes);
    EXPECT_EQ((std::array{writes[2].x, writes[2].y, writes[2].width, writes[2].height}),
              (std::array{32u, 0u, 32u, 1u}));
    EXPECT_EQ((std::array{writes[3].x, writes[3].y, writes[3].width, writes[3].height}),
              (std::array{64u, 0u, 32u, 2u}));

    ParticleAtlas unit;
    // One placed entry that covers the whole atlas, so the rectangles below show the quarter's
    // arithmetic directly.
    unit.entries.push_back({true, {0, 0, 1, 1}});
    std::vector<ParticleInstance> instances(3);
    instances[0].sprite.index = 0;
    instances[0].sprite.quarter = 1;
    instances[1].sprite.index = 5;  // beyond the table
    instances[2].sprite.index = 0;
    instances[2].translucent = 1;
    std::vector<ParticleGpuInstance> gpu;
    // The instance whose sprite index is beyond the table is dropped, so three go in and two come
    // out, with the opaque one ahead of the translucent one.
    const auto [opaque, translucent] = particle_gpu_instances(unit, instances, gpu);
    EXPECT_EQ(opaque, 1u);
    EXPECT_EQ(translucent, 1u);
    // Quarter 1 is the first square, a quarter of the sprite wide and high, with its left and
    // right edges swapped. An instance that leaves the quarter at its default gets the whole
    // rectangle.
    EXPECT_EQ(gpu[0].rect, (std::array<float, 4>{0.25f, 0, 0, 0.25f}));
    EXPECT_EQ(gpu[1].rect, (std::array<float, 4>{0, 0, 1, 1}));
}

}  // namespace
}  // namespace client::render
