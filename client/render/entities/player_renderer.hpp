#pragma once
// Players on the GPU: the wide and slim meshes in one buffer, one instance
// of six bone matrices and a skin layer per drawn player, the 82 skin
// layers, and the first-person arm in its own pass; and, per frame, the
// players of the render-side world and the local player in third person
// turned into those instances with the draw records of the items they hold.

#include "client/render/entities/entity_drawing.hpp"
#include "client/render/entities/player_model.hpp"
#include "client/render/render_error.hpp"
#include "client/resources/image_loader.hpp"
#include "client/resources/skins.hpp"
#include "platform/gpu/gpu.hpp"

#include <tl/expected.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace client::render {

struct PlayerInstance {
    PlayerBones bones;
    std::array<std::uint32_t, 4> skin{};  // x: the skin layer
};
static_assert(sizeof(PlayerInstance) == 400);

// The first-person arm as the frame hands it over.
struct PlayerArm {
    enum Kind : std::uint8_t { wide = 0, slim = 1, none = 2 };
    Mat4 model, projection, view_rotation;
    std::uint32_t skin_layer = 0;
    std::uint8_t kind = none;
};

class PlayerRenderer {
public:
    // `skins` are the built-in layers one after another, cut or padded to 82.
    [[nodiscard]] static tl::expected<PlayerRenderer, RenderError> create(
        platform::gpu::Device device, platform::gpu::TextureFormat surface_format,
        std::span<const std::uint8_t> skins);
    PlayerRenderer(PlayerRenderer&&) noexcept;
    PlayerRenderer& operator=(PlayerRenderer&&) noexcept;
    ~PlayerRenderer();

    // Ignored unless the layer exists and the bytes are one 64 x 64 RGBA8 image.
    void upload_skin_layer(std::uint32_t layer, std::span<const std::uint8_t> rgba);
    void prepare(const Mat4& view_projection, const PlayerArm& arm);
    std::uint32_t draw_players(platform::gpu::RenderPass& pass) const;
    std::uint32_t draw_arm(platform::gpu::RenderPass& pass) const;

    std::vector<PlayerInstance> wide, slim;  // filled per frame
    const platform::gpu::TextureView& skins_view() const { return skins_view_; }
    std::uint64_t pose_capacity() const { return pose_capacity_; }
    std::uint8_t arm_kind() const { return arm_kind_; }
    std::uint32_t dropped_instances() const { return dropped_; }

private:
    PlayerRenderer() = default;
    [[nodiscard]] platform::gpu::Result<void> build(platform::gpu::TextureFormat format,
                                                    std::span<const std::uint8_t> skins);
    bool make_groups();
    void bind(platform::gpu::RenderPass& pass, const platform::gpu::BindGroup& group) const;

    platform::gpu::Device device_;
    bool srgb_ = false;
    platform::gpu::ShaderModule vertex_, fragment_;
    platform::gpu::Texture skins_;
    platform::gpu::TextureView skins_view_;
    platform::gpu::Sampler sampler_;
    platform::gpu::BindGroupLayout layout_;
    platform::gpu::PipelineLayout pipeline_layout_;
    platform::gpu::RenderPipeline pipeline_;
    platform::gpu::Buffer mesh_vertices_, mesh_indices_;
    std::array<std::array<std::uint32_t, 2>, 2> ranges_{};  // first and end index per model
    std::array<std::int32_t, 2> base_vertex_{};
    platform::gpu::Buffer poses_, world_uniforms_, arm_uniforms_;
    platform::gpu::BindGroup world_group_, arm_group_;
    std::uint64_t pose_capacity_ = 64;  // instances
    std::uint64_t pose_limit_ = 0;      // instances the device can bind
    std::vector<PlayerInstance> staging_;
    std::uint32_t wide_count_ = 0, slim_count_ = 0, arm_index_ = 0, dropped_ = 0;
    std::uint8_t arm_kind_ = PlayerArm::none;
};

// The local player as the frame sees it: its pose kept tick by tick, its
// feet between the last two ticks, its profile and what its hands hold.
struct LocalPlayerDraw {
    EntityPose pose;
    float partial_tick = 1;
    Vec3 feet{};
    bool hidden = false, crouching = false;
    const client_net::SkinRecord* profile = nullptr;  // none: the default skin 6
    const client_net::ItemView* main_hand = nullptr;
    const client_net::ItemView* off_hand = nullptr;
};

struct PlayerFrameInputs {
    Clock::time_point now{};
    Vec3 origin{};  // the draw origin
    bool first_person = true;
    std::optional<std::int32_t> followed;  // the entity the camera follows
    const resources::SkinLayerMap* skins = nullptr;
    const ItemModelSource* items = nullptr;
    std::optional<LocalPlayerDraw> local;  // none until the local player exists
};

// The pose of one player of the table at the frame's instant.
PlayerPoseInput player_pose_input(const RenderObjects& world, const RenderPlayer& player,
                                  Clock::time_point now);

// Fills the renderer's two instance lists with the other players and, in
// third person, the local player, and appends the records of their held
// items to `list`.
void collect_players(const RenderObjects& world, const PlayerFrameInputs& in,
                     PlayerRenderer& renderer, DrawScratch& scratch, EntityDrawList& list);
// The local player's part of that: nothing in first person or while the
// camera follows an entity; its held items also while its model is hidden.
void collect_local_player(const PlayerFrameInputs& in, std::vector<PlayerInstance>& wide,
                          std::vector<PlayerInstance>& slim, DrawScratch& scratch,
                          EntityDrawList& list);

// Zombies stand in as players: the wide model in the zombie texture's
// skin layer, both arms held out in front and swaying a little with age.
inline constexpr std::string_view zombie_kind = "minecraft:zombie";
PlayerParts zombie_parts(const PlayerPoseInput& input);
void collect_zombies(const RenderObjects& world, const PlayerFrameInputs& in,
                     std::uint32_t skin_layer, std::vector<PlayerInstance>& out);
bool has_zombies(const RenderObjects& world);
// What the zombie texture is asked for: any size a skin texture is taken at
// (resources::skin_size_taken()), decoded within the bound of the images
// read after start-up and fitted on the loader's worker to the 64 x 64 skin
// layer as the players' default skins are (resources::fit_skin_image()).
resources::ImageRequest zombie_texture_request();
// The skin layer the answer to that request gives: its image, or the
// missing texture over the whole layer when the texture cannot be used.
std::vector<std::uint8_t> zombie_skin_pixels(const resources::LoadedImage& answer);

// The name tags to draw: a player within 64 blocks (32 crouching) inside the
// view; the anchor relative to the draw origin.
struct NameTagRequest {
    const RenderPlayer* player = nullptr;
    Float3 anchor;
    float distance_squared = 0;
    bool crouching = false, see_through = true;
};
struct ViewCone {
    Vec3 eye{};
    float yaw = 0, pitch = 0, fov = 70, aspect = 1;
};
void place_name_tags(const RenderObjects& world, const PlayerFrameInputs& in, const ViewCone& view,
                     std::vector<NameTagRequest>& out);

}  // namespace client::render
