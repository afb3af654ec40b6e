#pragma once
// The held item in first person, drawn over the finished world image in a
// pass of its own with its own depth buffer, so the weapon never cuts into
// the world. The geometry and textures come from the weapon data, loaded
// once; all animation happens in the vertex stage from the view-model
// blocks of the weapon textures. Per frame the processor writes up to 128
// uniform records through one staging array and one queue write.

#include "client/items/item_error.hpp"
#include "client/items/model_tables.hpp"
#include "client/items/viewmodel_animation.hpp"
#include "client/items/weapon_data.hpp"
#include "client/render/math.hpp"
#include "platform/gpu/gpu.hpp"
#include "platform/gpu/upload_allowance.hpp"

#include <tl/expected.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace client::render {

struct ViewModelFrameInputs {
    std::uint32_t width = 0, height = 0;
    std::int64_t game_time = 0;  // ticks
    float partial_tick = 0;
    float sway_pitch = 0, sway_yaw = 0;  // degrees
    float bob_phase = 0, bob_amount = 0;
    float swing = 0;
    float unused = 0;
    float yaw = 0, pitch = 0;  // degrees
    float light_r = 1, light_g = 1, light_b = 1;
    float fov = 70;  // degrees
    float hurt_progress = 0, hurt_direction = 0, tilt_strength = 0;
    float attack_strength = 1;  // 0..1
    std::uint8_t hand = 0;      // 0 right, 1 left
};

// One part's uniform record: 92 floats, the layout of the shader's Frame.
struct ViewModelRecord {
    Mat4 proj, model_view, pose;
    std::array<std::array<float, 4>, 3> normal{};
    std::array<std::array<float, 4>, 4> tints{};
    std::array<float, 4> light0{}, light1{}, light_map{}, params{};
};
static_assert(sizeof(ViewModelRecord) == 368);

inline constexpr std::uint32_t max_viewmodel_parts = 64;

// The matrices and lights of a frame, shared by its parts: the camera's
// rotation C and its inverse as model_view, P = C · tilt · bob · sway · H.
struct ViewModelFrame {
    Mat4 proj, model_view, placement;
    std::array<float, 4> params{}, light_map{};
};
ViewModelFrame viewmodel_frame(const ViewModelFrameInputs& in, const Mat4& hand, bool srgb);
// The part's record from the frame and its display matrix; the normal
// matrix is the identity for a pose that cannot be inverted.
ViewModelRecord viewmodel_record(const ViewModelFrame& frame, const Mat4& display);
// Exactly "minecraft:crossbow": the crossbow's own hold.
bool is_crossbow(std::string_view item_id);
// ((ticks mod 24000, non-negative) + partial) / 24000.
float viewmodel_day_fraction(std::int64_t ticks, float partial_tick);

struct ViewModelCounters {
    std::uint64_t texture_bytes = 0, vertex_bytes = 0, index_bytes = 0, uniform_bytes = 0,
                  depth_bytes = 0;
    double gpu_setup_ms = 0, creation_ms = 0;
};

// What the view model's GPU state holds apart from the weapon data: its
// layouts, sampler and the pipeline for one target format. Compiling the
// pipeline cannot be split and takes a long frame on a software driver,
// so the client makes it while it starts, before the weapon data arrives.
struct ViewModelPipeline {
    platform::gpu::RenderPipeline pipeline;
    platform::gpu::BindGroupLayout uniform_layout, texture_layout;
    platform::gpu::Sampler sampler;
    platform::gpu::TextureFormat format = platform::gpu::TextureFormat::Bgra8Unorm;
    bool srgb = false;

    static tl::expected<ViewModelPipeline, items::ItemError> create(
        platform::gpu::Device& device, platform::gpu::TextureFormat target_format);
};

class ViewModelRenderer {
public:
    ViewModelRenderer();
    ViewModelRenderer(ViewModelRenderer&&) noexcept;
    ViewModelRenderer& operator=(ViewModelRenderer&&) noexcept;
    ~ViewModelRenderer();

    // Loads the weapon data from the layers, within the device's texture
    // side (or the options' where it is smaller), and builds the GPU state
    // for the target format; a failed load fails creation. Stacks refused
    // for their cost are reported through the options' refusals (which must
    // outlive the renderer), or their `print`.
    static tl::expected<ViewModelRenderer, items::ItemError> create(
        platform::gpu::Device& device, platform::gpu::TextureFormat target_format,
        const resources::ResourceReader& source, const items::WeaponLoadOptions& options);
    // The same from weapon data loaded already (within the device's texture
    // side) with no GPU work yet: set_up() makes the GPU state over as many
    // frames as their uploads ask, and nothing is drawn until it is done.
    // Refused stacks are reported through `refusals` when given, else on
    // stderr.
    static ViewModelRenderer start(platform::gpu::TextureFormat target_format,
                                   items::WeaponData data,
                                   items::ModelRefusals* refusals = nullptr);
    // The same with the pipeline made already: set_up() only uploads.
    static ViewModelRenderer start(ViewModelPipeline pipeline, items::WeaponData data,
                                   items::ModelRefusals* refusals = nullptr);
    // Goes on with the GPU state while the frame's allowance lets it (all of
    // it without one): a pipeline not made yet is one piece, the textures
    // and buffers go by their bytes, and each texture's and mesh's pixels and
    // vertices are freed once their upload is recorded. True once it is done.
    [[nodiscard]] tl::expected<bool, items::ItemError> set_up(
        platform::gpu::Device& device, platform::gpu::UploadAllowance* uploads);
    bool setting_up() const { return setup_ != nullptr; }

    // Records the pass into the encoder; nothing for an empty hand, an item
    // without a model in the weapon data, a target of zero size or no
    // visible part. `held` is nullptr for an empty hand. The parts one stack
    // draws together are held to the stack budget: past it the stack draws
    // as the missing model, and its definition is reported once for the run.
    tl::expected<void, items::ItemError> draw(platform::gpu::Device& device,
                                              platform::gpu::CommandEncoder& encoder,
                                              const platform::gpu::TextureView& target,
                                              const client_net::ItemView* held,
                                              const ViewModelFrameInputs& inputs);

    bool has_gpu_state() const { return gpu_.has_value(); }
    const items::WeaponData& weapon_data() const { return data_; }
    const items::ViewModelAnimation& animation() const { return animation_; }
    const ViewModelCounters& counters() const { return counters_; }
    // Parts placed and draws issued by the last draw, in both passes or in
    // one (0 cutout, 1 translucent).
    std::uint32_t last_parts() const { return last_parts_; }
    std::uint32_t last_draws() const { return last_draws_[0] + last_draws_[1]; }
    std::uint32_t last_draws(int pass) const { return last_draws_[pass & 1]; }

private:
    struct DrawRecord {
        std::uint32_t cutout_first = 0, cutout_end = 0, translucent_first = 0, translucent_end = 0,
                      texture = 0;
    };
    struct MeshSpan {
        std::uint32_t first_record = 0, end_record = 0, first_vertex = 0;
        items::StackCost cost;
    };
    struct Gpu {
        ViewModelPipeline base;
        std::vector<platform::gpu::BindGroup> textures;
        platform::gpu::Buffer vertices, indices, uniforms;
        platform::gpu::BindGroup uniform_group;
        std::uint32_t slot_size = 0;
        std::vector<std::byte> staging;
        std::vector<std::uint32_t> slots;
        std::vector<MeshSpan> meshes;
        std::vector<DrawRecord> records;
        std::optional<platform::gpu::Texture> depth;
        std::optional<platform::gpu::TextureView> depth_view;
        std::uint32_t depth_width = 0, depth_height = 0;
        // The pass's description, made once; each frame sets its views.
        platform::gpu::RenderPassDescriptor pass{
            "viewmodel",
            {{nullptr, platform::gpu::LoadOp::Load, {}, platform::gpu::StoreOp::Store}},
            platform::gpu::RenderPassDepthAttachment{nullptr, platform::gpu::LoadOp::Clear, 0.0f,
                                                     platform::gpu::StoreOp::Discard}};
    };

    struct Setup;
    // One piece of the set-up; false when it is over.
    [[nodiscard]] platform::gpu::Result<bool> set_up_piece(platform::gpu::Device& device,
                                                           platform::gpu::UploadAllowance* uploads);
    // Whether the stack's parts in the draw list pass the stack budget.
    bool over_stack_budget(const Gpu& g) const;
    // Places one part: its uniform records for both passes and its mesh.
    void place_part(Gpu& g, const ViewModelFrame& frame, const Mat4& display, std::uint32_t mesh,
                    const client_net::ItemView& shown, std::uint32_t tints);

    items::WeaponData data_;
    // The mesh drawn for a stack past the budget and for the entries of
    // refused model files (the last one).
    std::optional<std::uint32_t> missing_mesh_;
    items::ModelRefusals* shared_refusals_ = nullptr;
    items::ModelRefusals own_refusals_;
    items::StackRefusals stack_refusals_;
    items::ViewModelAnimation animation_;
    std::vector<items::ModelPair> draw_list_;
    std::optional<Gpu> gpu_;
    std::unique_ptr<Setup> setup_;  // while the GPU state is being made
    ViewModelCounters counters_;
    std::array<std::array<float, 4>, 4> tints_{};
    std::uint32_t last_parts_ = 0;
    std::array<std::uint32_t, 2> last_draws_{};
};

}  // namespace client::render
