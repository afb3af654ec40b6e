#pragma once
// Everything of the world that is not a block, as one piece the game state
// owns: the render-side objects and players fed by the network's messages,
// the particles, and the entity, player and tracer renderers. Each frame it
// ticks, walks and uploads before the world's pass, records its draws where
// the pass asks, and hands the particle instances to the particle pipeline.

#include "client-net/messages.hpp"
#include "client/render/blocks/section_store.hpp"
#include "client/render/entities/entity_renderer.hpp"
#include "client/render/entities/player_renderer.hpp"
#include "client/render/entities/tracer_renderer.hpp"
#include "client/render/particles/particles.hpp"
#include "client/render/render_error.hpp"
#include "client/render/world/block_renderer.hpp"

#include <deque>
#include <memory>
#include <span>
#include <vector>

namespace client::render {

// The render-side chunk store as the entity drawing and the particles read it.
class SectionStoreBlocks final : public BlockStates, public ParticleWorld {
public:
    explicit SectionStoreBlocks(const SectionStore* store) : store_(store) {}
    std::uint32_t state_at(std::int32_t x, std::int32_t y, std::int32_t z) const override;
    bool is_full_cube(std::uint32_t state) const override;

private:
    const SectionStore* store_;
};

// Particle definitions from the resource layers and textures through the
// image loader; items show no particles until the item models are at hand.
class LayerParticleResources final : public ParticleResources {
public:
    // The loader must outlive these resources.
    LayerParticleResources(resources::ResourceLayers layers, resources::ImageLoader& loader)
        : layers_(std::move(layers)), loader_(&loader) {}
    tl::expected<std::optional<resources::Bytes>, resources::ResourceError> read(
        std::string_view path) const override {
        return layers_.read_resource(path);
    }
    void load_texture(std::string_view name, resources::ImageRequest request,
                      platform::rt::Sender<resources::LoadedImage> answer) const override;
    std::optional<std::string> item_texture(const client_net::ItemView&,
                                            std::uint32_t) const override {
        return std::nullopt;
    }

private:
    resources::ResourceLayers layers_;
    resources::ImageLoader* loader_;
};

struct EntityPassCreate {
    platform::gpu::TextureFormat surface_format = platform::gpu::TextureFormat::Bgra8Unorm;
    std::shared_ptr<const BakedBlockModels> baked;
    // Its size and pixels, read only here.
    const BlockEntityAtlas* block_entity_atlas = nullptr;
    const platform::gpu::TextureView* block_atlas = nullptr;
    const platform::gpu::Sampler* block_sampler = nullptr;
};

struct EntityFrameInputs {
    Clock::time_point now{};
    Vec3 eye{};
    Vec3 origin{};  // the draw origin: the eye's block corner
    float yaw = 0, pitch = 0, fov = 70, aspect = 1;
    Mat4 view_projection;
    bool first_person = true;
    std::optional<std::int32_t> followed;
    std::optional<std::pair<std::int32_t, Vec3>> local;  // id and eye, for riders
    std::optional<LocalPlayerDraw> local_player;         // drawn in third person
    std::int64_t tick = 0;
    const ItemModelSource* items = nullptr;
    const ParticleResources* particle_resources = nullptr;
    const SectionStore* world = nullptr;
    // The frame's allowance for the item textures' writes; none writes them at once.
    platform::gpu::UploadAllowance* uploads = nullptr;
    // The first-person arm's matrices; its kind anything but none asks for
    // the arm, whose skin is then the local player's.
    PlayerArm arm;
};

class EntityPass final : public WorldPassOverlay {
public:
    [[nodiscard]] static tl::expected<std::unique_ptr<EntityPass>, RenderError> create(
        platform::gpu::Device device, const EntityPassCreate& in);
    ~EntityPass() override;

    // Takes the messages of entities, players, block entities, particles and
    // block events; false when others need the message too (it is left as
    // it was).
    bool apply(client_net::NetEvent& event, Clock::time_point at, const Vec3& camera,
               const ParticleResources* particle_resources);
    void reset_world();

    void prepare(const EntityFrameInputs& in);
    // Players, entities in both passes and tracers, after the opaque and
    // cutout blocks; returns the draw calls.
    std::uint32_t record_objects(platform::gpu::RenderPass& pass) override;
    // Name tags are the HUD's world text.
    std::uint32_t record_in_world(platform::gpu::RenderPass&) override { return 0; }
    bool has_arm() const override { return players_.arm_kind() != PlayerArm::none; }
    std::uint32_t record_arm(platform::gpu::RenderPass& pass) override;

    // The particles of this frame, alpha-tested first.
    std::span<const ParticleGpuInstance> particle_instances() const { return particle_gpu_; }
    std::uint32_t opaque_particles() const { return opaque_particles_; }
    std::uint32_t translucent_particles() const { return translucent_particles_; }
    // The sprites waiting to be written into the particle atlas; what
    // upload_particles writes of them it takes away.
    std::deque<ParticleUpload>& particle_uploads() { return particle_uploads_; }
    std::uint32_t objects() const { return objects_; }
    const std::vector<NameTagRequest>& name_tags() const { return name_tags_; }
    // The text displays of this frame; their texts stay valid until the
    // next message is applied.
    std::span<const TextDisplayItem> text_displays() const { return text_displays_; }

    RenderObjects& objects_store() { return world_; }
    ParticleSystem& particles() { return particles_; }
    // The skin layer zombies are drawn with once their texture's load has
    // answered (the missing texture when it cannot be used); none while they
    // wear the default skin.
    std::optional<std::uint32_t> zombie_skin_layer() const { return zombie_skin_; }

private:
    EntityPass(RenderObjects world, EntityRenderer entities, PlayerRenderer players,
               TracerRenderer tracers);

    RenderObjects world_;
    ParticleSystem particles_ = new_particle_system();
    ParticleAtlas atlas_;
    std::vector<BlockParticleSprite> block_sprites_;
    EntityRenderer entities_;
    PlayerRenderer players_;
    TracerRenderer tracers_;
    resources::SkinLayerMap skins_;
    std::optional<std::uint32_t> zombie_skin_;
    bool zombie_skin_asked_ = false;
    resources::ImageAnswers zombie_skin_load_;

    DrawScratch scratch_;
    EntityDrawList list_;
    std::vector<Vec3> player_positions_;
    std::vector<CloudEmitter> clouds_;
    std::vector<ParticleInstance> particle_items_;
    std::vector<ParticleGpuInstance> particle_gpu_;
    std::vector<AtlasWrite> atlas_writes_;
    std::deque<ParticleUpload> particle_uploads_;
    std::vector<NameTagRequest> name_tags_;
    std::vector<TextDisplayItem> text_displays_;
    std::uint32_t opaque_particles_ = 0, translucent_particles_ = 0, objects_ = 0;
};

}  // namespace client::render
