#pragma once
// The client's own particle effects: the particle record and system, the
// random generator, the seventeen spawnable types, the fixed 20-tick
// simulation with collision and the population limit, the textures named by
// particle definitions, and the per-frame draw items with their GPU form.
// Main thread only.

#include "calyra-core/position.hpp"
#include "client-net/relay/particle_spawn.hpp"
#include "client/render/blocks/block_bake.hpp"
#include "client/resources/image_loader.hpp"
#include "client/resources/layers.hpp"
#include "client/resources/png.hpp"
#include "platform/base/shelf_packer.hpp"
#include "platform/base/text_hash.hpp"

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace client::render {

inline constexpr std::size_t max_live_particles = 16384;
inline constexpr std::size_t particle_thinning_start = 12288;

// What the particles read of the resources: definition files
// ("assets/minecraft/particles/flame.json"), and besides them texture images
// and the texture an item stack shows.
class ParticleResources : public resources::ResourceReader {
public:
    // Hands the texture "minecraft:particle/flame" over to be loaded as
    // `request` says (its path is the texture's file); the answer comes on
    // `answer`, later or at once, and never waits for.
    virtual void load_texture(std::string_view name, resources::ImageRequest request,
                              platform::rt::Sender<resources::LoadedImage> answer) const = 0;
    // The texture name of an item stack for the variant picked by two bits.
    virtual std::optional<std::string> item_texture(const client_net::ItemView& stack,
                                                    std::uint32_t bits) const = 0;
};

// The block-state ids that count as solid cells for collision.
class ParticleWorld {
public:
    virtual ~ParticleWorld() = default;
    // 0xFFFFFFFF where no section is loaded.
    virtual std::uint32_t state_at(std::int32_t x, std::int32_t y, std::int32_t z) const = 0;
    // Every side fully covered.
    virtual bool is_full_cube(std::uint32_t state) const = 0;
};

enum ParticleBehaviour : std::uint32_t {
    particle_animated = 0,
    particle_player_cloud = 1,
    particle_crit = 2,
    particle_flame = 3,
    particle_stationary = 4,
    particle_emitter = 5,
    particle_trail = 6,
    particle_falling_dust = 7,
    particle_flash = 8,
    particle_plain = 9,
};

struct ParticleSprite {
    std::uint32_t kind = 0;            // 0 atlas entry, 1 block rectangle
    std::uint32_t index = 0xFFFFFFFF;  // kind 0
    std::uint32_t quarter = 0;         // kind 0: a quarter-size square
    float u_offset = 0, v_offset = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // kind 1
};

using calyra_core::Vec3;

struct Particle {
    std::uint32_t behaviour = particle_plain;
    float spin = 0;
    Vec3 target{};
    std::shared_ptr<const std::vector<std::uint32_t>> sprite_set;
    std::array<float, 4> colour{1, 1, 1, 1};
    Vec3 position{}, previous_position{}, velocity{};
    double box_width = 0.2, box_height = 0.2;
    std::int32_t age = 0, lifetime = 0;
    float gravity = 0, friction = 0.98f, size = 0;
    float roll = 0, previous_roll = 0;
    ParticleSprite sprite;
    std::uint8_t size_curve = 0;  // 0 constant, 1 grow in, 2 shrink, 3 flash
    bool on_ground = false, has_physics = true, stopped_by_collision = false;
    bool speed_up_when_blocked = false, removed = false, translucent = false;
};

struct ParticleSpriteEntry {
    std::string name;
    std::shared_ptr<const resources::RgbaImage> image;  // none while loading or when it failed
    bool loading = false;
    // The size its file decoded to (its first frame), before the load drew
    // it smaller; none is the image's own.
    std::optional<resources::ImageSize> decoded;
    // How many times the jar's copy that decoded image is, where its texels
    // are the jar's scaled (LoadedImage).
    std::optional<std::uint32_t> texel_multiple;
};

using ParticleClock = std::chrono::steady_clock;

struct ParticleSystem {
    std::vector<Particle> live, pending;
    std::vector<ParticleSpriteEntry> sprites;
    std::optional<ParticleClock::time_point> last_tick;
    platform::TextMap<std::shared_ptr<const std::vector<std::uint32_t>>> sprite_sets;
    platform::TextMap<std::uint32_t> sprite_index;
    // The sprites' loads answer here, tagged by sprite index.
    resources::ImageAnswers sprite_loads;
    // The standard engine: no particle's draws need to come out as the game's.
    std::mt19937_64 random;

    // Scratch of the tick, kept between frames.
    std::vector<std::array<double, 4>> explosions;

    float next_float();
    double next_double();
    std::uint32_t next_index(std::uint32_t n);
    std::uint32_t next_two_bits();
    std::uint32_t next_bit();
    double next_gaussian();
};

ParticleSystem new_particle_system();
// A fixed seed, for reproducible runs.
ParticleSystem new_particle_system(std::uint64_t seed);

struct CloudEmitter {
    const client_net::ParticleView* particle = nullptr;
    Vec3 position{};
    float radius = 0;
    bool waiting = false;
};

// One entry per block-state id: whether it has a particle texture and where.
struct BlockParticleSprite {
    bool present = false;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};
std::vector<BlockParticleSprite> block_particle_sprites(const BakedBlockModels& baked);

struct ParticleContext {
    const ParticleResources* resources = nullptr;  // none until the item models exist
    std::span<const CloudEmitter> clouds;
    Vec3 camera{};
    std::span<const BlockParticleSprite> block_sprites;
};

Particle init_particle_still(ParticleSystem& system, Vec3 position, ParticleSprite sprite);
Particle init_particle_moving(ParticleSystem& system, Vec3 position, Vec3 velocity,
                              ParticleSprite sprite);
void move_particle(Particle& particle, Vec3 movement, const ParticleWorld* world);
void step_particle_alone(Particle& particle);
void push_pending(ParticleSystem& system, Particle particle);
void clear_particles(ParticleSystem& system);

void tick_particles(ParticleSystem& system, ParticleClock::time_point now,
                    const ParticleWorld* world, std::span<const Vec3> players,
                    const ParticleContext& context);

void spawn_level_particles(ParticleSystem& system, const client_net::ParticleSpawn& message,
                           const ParticleContext& context);
void spawn_particle(ParticleSystem& system, const client_net::ParticleView& particle,
                    bool always_show, Vec3 position, Vec3 velocity, const ParticleContext& context);

std::shared_ptr<const std::vector<std::uint32_t>> particle_sprite_set(
    ParticleSystem& system, const ParticleResources& resources, std::string_view type_name);
// What the particle road asks of the image loader for the sprite `index`:
// its first animation frame, decoded within the bound every late image
// has, and kept on the worker within the side it is drawn at
// (particle_texture_side, by kept_size()), so that the frame only places it.
resources::ImageRequest particle_sprite_request(std::uint32_t index);
// The sprite's index; its image is loaded beside the frame and arrives
// through take_particle_sprites().
std::uint32_t register_particle_sprite(ParticleSystem& system, const ParticleResources& resources,
                                       std::string_view texture);
// Takes the sprite images loaded since the last call; whether any arrived.
// A sprite whose load failed keeps no image and is not drawn.
bool take_particle_sprites(ParticleSystem& system);

struct ParticleInstance {
    ParticleSprite sprite;
    std::array<float, 3> position;  // relative to the camera origin
    float size = 0, roll = 0;
    std::array<float, 4> colour;
    std::uint8_t translucent = 0;
};

void build_particle_instances(const ParticleSystem& system, ParticleClock::time_point now,
                              Vec3 camera_origin, std::vector<ParticleInstance>& out);

// The particle atlas: textures placed in rows as they are first seen. Its
// 4 MiB are its memory bound. A particle covers a few dozen pixels on screen:
// a texture keeps at most particle_texture_side texels a side (kept within
// it on the loader's workers), so that a large pack's fill the atlas by the
// thousand (the jar has 254) rather than by the dozen, and one without room
// at that size is drawn smaller, where it has room. Both follow kept_size(),
// so that a pack scaled from the jar's textures keeps whole texels of them.
// Where the screen loses texels (keeps_texels()) the console says so once
// for each cause, the side or the atlas; a particle covers the same place
// on screen.
inline constexpr std::uint32_t particle_atlas_size = 1024;
inline constexpr std::uint32_t particle_texture_side = 32;
struct ParticleAtlasEntry {
    bool placed = false;
    std::array<float, 4> rect{};  // u_min, v_min, u_max, v_max
};
struct ParticleAtlas {
    platform::ShelfPacker packer{particle_atlas_size, particle_atlas_size};
    std::vector<ParticleAtlasEntry> entries;  // by sprite index
    std::FILE* warnings = stderr;
    bool said_side = false, said_room = false;
};
struct AtlasWrite {
    std::uint32_t x = 0, y = 0, width = 0, height = 0;
    // The pixels written there: the sprite's image, or its smaller copy.
    std::shared_ptr<const resources::RgbaImage> image;
};
// Places the sprites not placed yet; `writes` receives the pixels to upload,
// one write for each sprite placed, in the sprites' order.
void place_particle_textures(ParticleAtlas& atlas, std::span<const ParticleSpriteEntry> sprites,
                             std::vector<AtlasWrite>& writes);

// The particle pipeline's instance, 56 bytes.
struct ParticleGpuInstance {
    std::array<float, 3> position;
    float size;
    std::array<float, 4> rect;
    std::array<float, 4> colour;
    float rotation;
    float texture_select;  // 0 particle atlas, 1 block atlas
};
static_assert(sizeof(ParticleGpuInstance) == 56);

// The alpha-tested instances first, then the blended ones; returns
// (alpha-tested count, blended count).
std::pair<std::uint32_t, std::uint32_t> particle_gpu_instances(
    const ParticleAtlas& atlas, std::span<const ParticleInstance> instances,
    std::vector<ParticleGpuInstance>& out);

}  // namespace client::render
