/*
 * Draws posed six-bone figures as instances of a wide and a slim mesh, and gathers those instances
 * from the world's players, the local player and zombies. In a frame the collect functions fill
 * instance lists and queue the held items, prepare() packs the renderer's two lists and the
 * first-person arm into one storage buffer, and draw_players() and draw_arm() use the counts and
 * offsets it stored, so they have to run in that order. Skins are layers of one array texture,
 * chosen by an instance's first skin value. Name tags take a separate path: they are culled
 * against the view here and handed on as requests.
 */
#include "client/render/entities/player_renderer.hpp"

#include "client/pack_shaders/gpu_result.hpp"
#include "client/render/entities/display_interpolation.hpp"
#include "client/render/entities/entity_texts.hpp"
#include "client/render/entities/shaders.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

namespace client::render {

namespace gpu = platform::gpu;

namespace {

// 82 layers of 64 x 64 RGBA texels. The layer count is repeated in the texture's size in build()
// and in the bounds check of upload_skin_layer(), and the three have to change together.
constexpr std::size_t skin_bytes = 82u * 64 * 64 * 4;
constexpr std::array<float, 4> light0{0.16169041f, 0.80845207f, -0.56591642f, 0};
constexpr std::array<float, 4> light1{-0.16169041f, 0.80845207f, 0.56591642f, 0};

// Laid out as the shaders' uniform block: a 64-byte matrix and three 16-byte vectors make the 112
// bytes that build() gives both uniform buffers. The first option tells the shader whether the
// target is sRGB; the other three are zero.
struct Globals {
    Mat4 view_projection;
    std::array<float, 4> light0, light1, options;
};
static_assert(sizeof(Globals) == 112);

// Turns a light direction without translating it; the fourth component stays 0.
std::array<float, 4> rotated(const Mat4& r, const std::array<float, 4>& v) {
    const Float3 out = r.transform_vector({v[0], v[1], v[2]});
    return {out.x, out.y, out.z, 0};
}

}  // namespace

PlayerRenderer::PlayerRenderer(PlayerRenderer&&) noexcept = default;
PlayerRenderer& PlayerRenderer::operator=(PlayerRenderer&&) noexcept = default;
PlayerRenderer::~PlayerRenderer() = default;

// Builds into a local renderer and hands it out just when the whole build succeeded, so a caller
// never holds one that is half made.
tl::expected<PlayerRenderer, RenderError> PlayerRenderer::create(
    gpu::Device device, gpu::TextureFormat format, std::span<const std::uint8_t> skins) {
    PlayerRenderer r;
    r.device_ = std::move(device);
    if (auto built = r.build(format, skins); !built)
        return tl::unexpected(
            render_error(RenderError::Invalid::Kind::EntityDrawing, built.error().display()));
    return r;
}

// Every failure here is the GPU layer's; it becomes the renderer's error
// once, in create().
gpu::Result<void> PlayerRenderer::build(gpu::TextureFormat format,
                                        std::span<const std::uint8_t> skins) {
    PlayerRenderer& r = *this;
    gpu::Device& device = device_;
    r.srgb_ = gpu::is_srgb(format);
    const gpu::Limits& limits = device.limits();
    // How many instances one storage binding can cover, the smaller of the two device limits
    // deciding. prepare() cuts its list to this number.
    r.pose_limit_ = std::min(limits.max_storage_buffer_binding_size, limits.max_buffer_size) /
                    sizeof(PlayerInstance);
    // The upload needs data for the full array: skins that are too short leave the remaining
    // layers zero, and extra bytes are ignored.
    std::vector<std::uint8_t> pixels(skin_bytes, 0);
    std::copy_n(skins.begin(), std::min(skins.size(), skin_bytes), pixels.begin());
    r.vertex_ = TRY(device.create_shader_module("oyuncular", client_entity_shaders::players_vert));
    r.fragment_ =
        TRY(device.create_shader_module("oyuncular", client_entity_shaders::players_frag));
    // CopyDst is what lets upload_skin_layer() replace a single layer later on.
    r.skins_ = TRY(device.create_texture_with_data(
        {"deriler",
         {64, 64, 82},
         1,
         gpu::TextureFormat::Rgba8Unorm,
         gpu::TextureUsage::TextureBinding | gpu::TextureUsage::CopyDst},
        std::as_bytes(std::span(pixels))));
    r.skins_view_ =
        TRY(r.skins_.create_view({"deriler", std::nullopt, gpu::TextureViewDimension::D2Array}));
    r.sampler_ = TRY(device.create_sampler({"deriler"}));
    using gpu::ShaderStage;
    // Both bind groups share this layout and differ in the uniform buffer at binding 0. The poses
    // at binding 3 are visible to the vertex stage alone, which looks up its bone matrix there.
    r.layout_ = TRY(device.create_bind_group_layout(
        {"oyuncular",
         {{0, ShaderStage::Vertex | ShaderStage::Fragment, gpu::BufferBindingLayout{}},
          {1, ShaderStage::Fragment,
           gpu::TextureBindingLayout{gpu::TextureSampleType::Float,
                                     gpu::TextureViewDimension::D2Array, false}},
          {2, ShaderStage::Fragment, gpu::SamplerBindingLayout{}},
          {3, ShaderStage::Vertex,
           gpu::BufferBindingLayout{gpu::BufferBindingType::ReadOnlyStorage}}}}));
    r.pipeline_layout_ = TRY(device.create_pipeline_layout({"oyuncular", {&r.layout_}}));
    using F = gpu::VertexFormat;
    gpu::RenderPipelineDescriptor d;
    d.label = "oyuncular";
    d.layout = &r.pipeline_layout_;
    // Mirrors PlayerVertex: position at byte 0, normal at 12, texture coordinates at 24 and the
    // bone index at 32, 36 bytes in total. A change to that struct has to be repeated here.
    d.vertex = {&r.vertex_,
                "main",
                {{36,
                  gpu::VertexStepMode::Vertex,
                  {{F::Float32x3, 0, 0},
                   {F::Float32x3, 12, 1},
                   {F::Float32x2, 24, 2},
                   {F::Uint32, 32, 3}}}}};
    // A fragment passes when its depth is greater or equal, so the projections given to prepare()
    // must map nearer points to larger depths.
    d.depth_stencil = gpu::DepthStencilState{
        gpu::TextureFormat::Depth32Float, true, gpu::CompareFunction::GreaterEqual, {}};
    d.fragment = gpu::FragmentState{
        &r.fragment_, "main", {{format, gpu::BlendState::alpha_blending(), gpu::ColorWrites::All}}};
    r.pipeline_ = TRY(device.create_render_pipeline(d));

    std::vector<PlayerVertex> vertices;
    std::vector<std::uint16_t> indices;
    // Both meshes share one vertex and one index buffer. The indices keep counting from their own
    // mesh's first vertex, and the base vertex stored here is added at the draw. Entry 0 is wide
    // and entry 1 slim, the order in which draw_players() and draw_arm() look them up.
    for (std::size_t model = 0; model < 2; ++model) {
        const PlayerMesh mesh = build_player_mesh(model == 1);
        r.base_vertex_[model] = static_cast<std::int32_t>(vertices.size());
        r.ranges_[model][0] = static_cast<std::uint32_t>(indices.size());
        vertices.insert(vertices.end(), mesh.vertices.begin(), mesh.vertices.end());
        indices.insert(indices.end(), mesh.indices.begin(), mesh.indices.end());
        r.ranges_[model][1] = static_cast<std::uint32_t>(indices.size());
    }
    r.mesh_vertices_ = TRY(device.create_buffer_init("oyuncu modeli", gpu::BufferUsage::Vertex,
                                                     std::as_bytes(std::span(vertices))));
    r.mesh_indices_ = TRY(device.create_buffer_init(
        "oyuncu modeli dizinleri", gpu::BufferUsage::Index, std::as_bytes(std::span(indices))));
    r.poses_ =
        TRY(device.create_buffer({"oyuncu duruşları", r.pose_capacity_ * sizeof(PlayerInstance),
                                  gpu::BufferUsage::Storage | gpu::BufferUsage::CopyDst}));
    const gpu::BufferUsage uniform = gpu::BufferUsage::Uniform | gpu::BufferUsage::CopyDst;
    r.world_uniforms_ = TRY(device.create_buffer({"oyuncular (dünya)", 112, uniform}));
    r.arm_uniforms_ = TRY(device.create_buffer({"oyuncular (kol)", 112, uniform}));
    if (!r.make_groups()) return tl::unexpected(gpu::Error{gpu::ErrorKind::Internal, "bind group"});
    return {};
}

// Makes the two groups that bind the current pose buffer, so it has to run again whenever poses_
// is replaced. Both are created before either is stored; on a failure the error is reported and
// the previous groups stay in place.
bool PlayerRenderer::make_groups() {
    auto world = device_.create_bind_group({"oyuncular (dünya)",
                                            &layout_,
                                            {{0, gpu::BufferBinding{&world_uniforms_}},
                                             {1, &skins_view_},
                                             {2, &sampler_},
                                             {3, gpu::BufferBinding{&poses_}}}});
    auto arm = device_.create_bind_group({"oyuncular (kol)",
                                          &layout_,
                                          {{0, gpu::BufferBinding{&arm_uniforms_}},
                                           {1, &skins_view_},
                                           {2, &sampler_},
                                           {3, gpu::BufferBinding{&poses_}}}});
    if (!world || !arm) {
        device_.report(!world ? world.error() : arm.error());
        return false;
    }
    world_group_ = std::move(*world);
    arm_group_ = std::move(*arm);
    return true;
}

void PlayerRenderer::upload_skin_layer(std::uint32_t layer, std::span<const std::uint8_t> rgba) {
    // A layer out of range or an image that isn't exactly 16384 bytes is ignored without a report.
    if (layer >= 82 || rgba.size() != 64u * 64 * 4) return;
    // A row is 64 texels of 4 bytes, hence 256 bytes a row.
    const auto r = device_.queue().write_texture(skins_, 0, {0, 0, layer}, std::as_bytes(rgba),
                                                 {0, 256, 64}, {64, 64, 1});
    if (!r) device_.report(r.error());
}

// Fixes the instance order for the frame: wide players, then slim ones, then the arm. The draws
// find their instances by these offsets alone, so the lists have to be complete before this call.
void PlayerRenderer::prepare(const Mat4& view_projection, const PlayerArm& arm) {
    staging_.clear();
    staging_.insert(staging_.end(), wide.begin(), wide.end());
    staging_.insert(staging_.end(), slim.begin(), slim.end());
    wide_count_ = static_cast<std::uint32_t>(wide.size());
    slim_count_ = static_cast<std::uint32_t>(slim.size());
    gpu::Queue& queue = device_.queue();
    const float srgb = srgb_ ? 1.0f : 0.0f;
    // An unknown kind counts as no arm, which also keeps draw_arm() from indexing past the two
    // mesh ranges.
    arm_kind_ = arm.kind > PlayerArm::slim ? std::uint8_t{PlayerArm::none} : arm.kind;
    if (arm_kind_ != PlayerArm::none) {
        PlayerInstance a;
        // Only the right arm shows: the other parts collapse to one point
        // instead of standing round the arm camera at its origin.
        for (Mat4& bone : a.bones) bone.m.fill(0);
        // Bone 2 is the right arm in the mesh's bone order.
        a.bones[2] = arm.model;
        a.skin[0] = arm.skin_layer;
        arm_index_ = static_cast<std::uint32_t>(staging_.size());
        staging_.push_back(a);
        // The arm has a camera of its own, so the lights are turned by its view rotation to keep
        // shining from the same side as on the players. It also needs its own uniform buffer: both
        // cameras are written before the draws, and a shared buffer would keep just the later one.
        const Globals g{arm.projection,
                        rotated(arm.view_rotation, light0),
                        rotated(arm.view_rotation, light1),
                        {srgb, 0, 0, 0}};
        if (const auto w = queue.write_buffer(arm_uniforms_, 0, std::as_bytes(std::span(&g, 1)));
            !w)
            device_.report(w.error());
    }
    if (staging_.empty()) return;
    // The instances beyond what one storage binding may hold are left out.
    dropped_ = 0;
    // The cut takes from the end: first the arm, then slim players, then wide ones. With a limit
    // of 100, 70 wide, 50 slim and an arm make 121 instances; 21 are dropped, 30 slim ones stay,
    // and the arm at index 120 is switched off.
    if (staging_.size() > pose_limit_) {
        dropped_ = static_cast<std::uint32_t>(staging_.size() - pose_limit_);
        staging_.resize(pose_limit_);
        slim_count_ = std::min<std::uint32_t>(
            slim_count_,
            static_cast<std::uint32_t>(pose_limit_) -
                std::min<std::uint32_t>(wide_count_, static_cast<std::uint32_t>(pose_limit_)));
        wide_count_ = std::min<std::uint32_t>(wide_count_, static_cast<std::uint32_t>(pose_limit_));
        if (arm_index_ >= pose_limit_) arm_kind_ = PlayerArm::none;
    }
    // Doubling keeps reallocations rare as the crowd grows: a capacity of 64 goes to 256 for 200
    // instances. Capping it at the limit still leaves room, because the list was cut to that limit
    // above.
    if (staging_.size() > pose_capacity_) {
        std::uint64_t capacity = pose_capacity_;
        while (capacity < staging_.size()) capacity *= 2;
        capacity = std::min(capacity, pose_limit_);
        auto made = device_.create_buffer({"oyuncu duruşları", capacity * sizeof(PlayerInstance),
                                           gpu::BufferUsage::Storage | gpu::BufferUsage::CopyDst});
        // Without a large enough buffer the counts are cleared, so this frame draws no figures
        // instead of reading poses past the old buffer's end.
        if (!made) {
            device_.report(made.error());
            wide_count_ = slim_count_ = 0;
            arm_kind_ = PlayerArm::none;
            return;
        }
        poses_ = std::move(*made);
        pose_capacity_ = capacity;
        if (!make_groups()) {
            wide_count_ = slim_count_ = 0;
            arm_kind_ = PlayerArm::none;
            return;
        }
    }
    // Player bones are relative to the draw origin but not turned by the camera, so the lights are
    // used unrotated here.
    const Globals g{view_projection, light0, light1, {srgb, 0, 0, 0}};
    for (const auto& w : {queue.write_buffer(world_uniforms_, 0, std::as_bytes(std::span(&g, 1))),
                          queue.write_buffer(poses_, 0, std::as_bytes(std::span(staging_)))})
        if (!w) device_.report(w.error());
}

void PlayerRenderer::bind(gpu::RenderPass& pass, const gpu::BindGroup& group) const {
    pass.set_pipeline(pipeline_);
    pass.set_bind_group(0, group);
    pass.set_vertex_buffer(0, mesh_vertices_);
    pass.set_index_buffer(mesh_indices_, gpu::IndexFormat::Uint16);
}

// Returns the number of draw calls made, at most one for each mesh.
std::uint32_t PlayerRenderer::draw_players(gpu::RenderPass& pass) const {
    if (wide_count_ + slim_count_ == 0) return 0;
    bind(pass, world_group_);
    std::uint32_t draws = 0;
    if (wide_count_ > 0) {
        pass.draw_indexed(ranges_[0][1] - ranges_[0][0], wide_count_, ranges_[0][0],
                          base_vertex_[0], 0);
        ++draws;
    }
    if (slim_count_ > 0) {
        // The slim instances follow the wide ones in the pose buffer, so the first instance is the
        // wide count.
        pass.draw_indexed(ranges_[1][1] - ranges_[1][0], slim_count_, ranges_[1][0],
                          base_vertex_[1], wide_count_);
        ++draws;
    }
    return draws;
}

std::uint32_t PlayerRenderer::draw_arm(gpu::RenderPass& pass) const {
    if (arm_kind_ == PlayerArm::none) return 0;
    bind(pass, arm_group_);
    const auto& range = ranges_[arm_kind_];
    // One instance, read at the slot prepare() gave the arm behind the players.
    pass.draw_indexed(range[1] - range[0], 1, range[0], base_vertex_[arm_kind_], arm_index_);
    return 1;
}

namespace {
// The tick pose at partial tick p, without the crouch and the handedness.
PlayerPoseInput pose_input_of(const EntityPose& pose, float p) {
    PlayerPoseInput in;
    // Angles are blended along the shorter way round: from 170 to -170 the wrapped difference is
    // 20, so half way gives 180 and not 0.
    in.body_yaw = pose.previous_body_yaw + wrap_degrees(pose.body_yaw - pose.previous_body_yaw) * p;
    const float head =
        pose.previous_head_yaw + wrap_degrees(pose.head_yaw - pose.previous_head_yaw) * p;
    in.head_yaw = wrap_degrees(head - in.body_yaw);
    in.head_pitch = pose.previous_pitch + (pose.pitch - pose.previous_pitch) * p;
    // The tick has already added its walk speed to the position, so the part of the tick still to
    // come is taken off again: at p = 0 this is the previous position, at p = 1 the current one.
    in.walk_position = pose.walk_position - pose.walk_speed * (1 - p);
    in.walk_speed =
        std::min(pose.previous_walk_speed + (pose.walk_speed - pose.previous_walk_speed) * p, 1.0f);
    // Attack falls from 5/6 to 0 when a swing ends. Adding 1 turns that step into +1/6, so the arm
    // finishes its swing at 1 instead of running backwards.
    float d = pose.attack - pose.previous_attack;
    if (d < 0) d += 1;
    in.attack = pose.previous_attack + p * d;
    in.age = static_cast<float>(pose.age) + p;
    return in;
}
}  // namespace

// Adds to the blended tick pose the two things it lacks, which come straight from the player and
// aren't blended.
PlayerPoseInput player_pose_input(const RenderObjects& world, const RenderPlayer& player,
                                  Clock::time_point now) {
    PlayerPoseInput in = pose_input_of(player.pose, players_partial_tick(world, now));
    in.crouching = player.crouching;
    in.left_handed = player.left_handed;
    return in;
}

namespace {
// One posed player: its instance in the list of its model kind unless it
// is hidden, and the items it holds on its arm bones.
void append_player(PlayerPoseInput pose, const client_net::ItemView* main_hand,
                   const client_net::ItemView* off_hand, bool swinging, const Float3& relative,
                   resources::SkinChoice skin, bool shown, const ItemModelSource* items,
                   std::vector<PlayerInstance>& wide, std::vector<PlayerInstance>& slim,
                   DrawScratch& scratch, EntityDrawList& list) {
    constexpr float pi = std::numbers::pi_v<float>;
    // A missing hand counts as an empty item id, which gives the empty arm pose.
    const auto poses = hand_arm_poses(main_hand ? std::string_view(main_hand->item) : "",
                                      off_hand ? std::string_view(off_hand->item) : "", swinging);
    const client_net::ItemView* right = main_hand;
    const client_net::ItemView* left = off_hand;
    pose.right_arm_pose = poses[0];
    pose.left_arm_pose = poses[1];
    // hand_arm_poses() answers by main and off hand, while bones and display contexts go by right
    // and left. For a left-handed player the items and the poses have to be swapped together, or
    // an arm would be posed for the other hand's item.
    if (pose.left_handed) {
        std::swap(right, left);
        std::swap(pose.right_arm_pose, pose.left_arm_pose);
    }
    PlayerInstance instance;
    instance.bones = pose_player_model(pose, relative);
    instance.skin[0] = skin.layer;
    // A hidden player is left out of the instance list, but its bones are still needed: the items
    // below are drawn on them all the same.
    if (shown) (skin.slim ? slim : wide).push_back(instance);
    if (items == nullptr) return;
    // Turns item space into arm space. The offset used for the right hand, (1/16, 2/16, -10/16),
    // comes out as pixels (-1, 10, -2) from the shoulder: the middle of the wide arm across, its
    // lower end, and its front face.
    const Mat4 turn = Mat4::rotation_x(-pi / 2) * Mat4::rotation_y(pi);
    if (right)
        draw_held_item(*items, *right, 2,
                       instance.bones[2] * turn * Mat4::translation(1.0f / 16, 0.125f, -0.625f),
                       scratch, list);
    if (left)
        draw_held_item(*items, *left, 1,
                       instance.bones[3] * turn * Mat4::translation(-1.0f / 16, 0.125f, -0.625f),
                       scratch, list);
}

Float3 relative_to(const Vec3& at, const Vec3& origin) {
    // The subtraction is done in doubles and narrowed afterwards, so figures far from the world's
    // origin keep their fine position.
    return {static_cast<float>(at[0] - origin[0]), static_cast<float>(at[1] - origin[1]),
            static_cast<float>(at[2] - origin[2])};
}
}  // namespace

// Adds the local player seen from outside. In first person, or while another player is followed,
// there is nothing to add. The lists are appended to, not cleared.
void collect_local_player(const PlayerFrameInputs& in, std::vector<PlayerInstance>& wide,
                          std::vector<PlayerInstance>& slim, DrawScratch& scratch,
                          EntityDrawList& list) {
    if (!in.local || in.first_person || in.followed) return;
    const LocalPlayerDraw& local = *in.local;
    PlayerPoseInput pose = pose_input_of(local.pose, local.partial_tick);
    pose.crouching = local.crouching;
    pose.left_handed = false;
    constexpr std::uint32_t no_profile_skin = 6;
    const resources::SkinChoice skin =
        local.profile ? skin_choice(in.skins, *local.profile, true)
                      : resources::SkinChoice{no_profile_skin,
                                              resources::default_skins[no_profile_skin].slim};
    append_player(pose, local.main_hand, local.off_hand, local.pose.swinging != 0,
                  relative_to(local.feet, in.origin), skin, !local.hidden, in.items, wide, slim,
                  scratch, list);
}

void collect_players(const RenderObjects& world, const PlayerFrameInputs& in,
                     PlayerRenderer& renderer, DrawScratch& scratch, EntityDrawList& list) {
    // The lists start empty here, so other code that adds figures to them has to run after this
    // call and before prepare().
    renderer.wide.clear();
    renderer.slim.clear();
    for (const auto& [id, player] : world.players) {
        // The camera sits in the followed player's head, so that model would block the view.
        if (in.first_person && in.followed && *in.followed == id) continue;
        const client_net::ItemView* main_hand = nullptr;
        const client_net::ItemView* off_hand = nullptr;
        if (const auto eq = world.equipment.find(id); eq != world.equipment.end()) {
            // Slot 0 is the main hand and slot 1 the off hand. The pointers refer into the
            // equipment map and are used within this turn of the loop.
            if (eq->second[0]) main_hand = &*eq->second[0];
            if (eq->second[1]) off_hand = &*eq->second[1];
        }
        const Vec3 at = *player_position_at(world, id, in.now);
        append_player(player_pose_input(world, player, in.now), main_hand, off_hand,
                      player.pose.swinging != 0, relative_to(at, in.origin),
                      skin_choice(in.skins, player.skin, true), true, in.items, renderer.wide,
                      renderer.slim, scratch, list);
    }
    collect_local_player(in, renderer.wide, renderer.slim, scratch, list);
}

namespace {
bool is_zombie(const RenderEntity& e) {
    // Other kinds of look give a null pointer here, so they are never taken for zombies.
    const auto* generic = std::get_if<client_net::entity_look::Generic>(&e.look);
    return generic != nullptr && generic->kind_name == zombie_kind;
}
}  // namespace

bool has_zombies(const RenderObjects& world) {
    return std::any_of(world.entities.begin(), world.entities.end(),
                       [](const auto& entry) { return is_zombie(entry.second); });
}

// Starts from the player pose for head, legs and crouch, with empty hands and no attack so that
// the body isn't twisted, then replaces the arm angles.
PlayerParts zombie_parts(const PlayerPoseInput& in) {
    PlayerPoseInput still = in;
    still.right_arm_pose = still.left_arm_pose = arm_empty;
    still.attack = 0;
    PlayerParts parts = posed_player_parts(still);
    // About -1.4 radians, or 80 degrees: the arms are held out nearly level.
    constexpr float reach = -std::numbers::pi_v<float> / 2.25f;
    const float sway_z = std::cos(in.age * 0.09f) * 0.05f + 0.05f;
    const float sway_x = std::sin(in.age * 0.067f) * 0.05f;
    PlayerPart& right = parts[2];
    PlayerPart& left = parts[3];
    // These are assignments because the player pose has already added the same sway; adding it
    // here would count it twice.
    right.x_rotation = reach + sway_x;
    left.x_rotation = reach - sway_x;
    right.y_rotation = -0.1f;
    left.y_rotation = 0.1f;
    right.z_rotation = sway_z;
    left.z_rotation = -sway_z;
    return parts;
}

void collect_zombies(const RenderObjects& world, const PlayerFrameInputs& in,
                     std::uint32_t skin_layer, std::vector<PlayerInstance>& out) {
    const float p = world.partial_tick(in.now);
    for (const auto& [id, e] : world.entities) {
        if (!is_zombie(e)) continue;
        PlayerPoseInput input = pose_input_of(e.pose, p);
        // The sway runs on the entity's own age instead of the one kept in its pose.
        input.age = static_cast<float>(e.age) + p;
        // An anchor, when set, takes the place of the interpolated position.
        const Vec3 at = e.anchor ? *e.anchor : e.drawn_position(in.now);
        PlayerInstance instance;
        instance.bones = pose_player_bones(zombie_parts(input), input, relative_to(at, in.origin));
        instance.skin[0] = skin_layer;
        out.push_back(instance);
    }
}

// The shape step fits the loaded image to the skin layout before it is handed back. An image that
// can't be fitted becomes empty, which zombie_skin_pixels() recognises by its size.
resources::ImageRequest zombie_texture_request() {
    resources::ImageRequest request;
    request.accept = resources::skin_size_taken;
    request.memory_limit = resources::image_memory_limit;
    request.shape = [](resources::RgbaImage& image, const resources::ImageOrigin&) {
        std::optional<resources::RgbaImage> fitted = resources::fit_skin_image(image);
        // An empty image is no skin layer: the missing texture is drawn.
        image = fitted ? std::move(*fitted) : resources::RgbaImage{};
    };
    return request;
}

std::vector<std::uint8_t> zombie_skin_pixels(const resources::LoadedImage& answer) {
    // The size is checked as well as the outcome, because a load can succeed with the empty image
    // from the shape step. Either way the result is one full skin layer in bytes.
    if (answer.outcome == resources::ImageOutcome::Loaded && answer.image &&
        answer.image->width == resources::skin_size &&
        answer.image->height == resources::skin_size &&
        answer.image->pixels.size() == resources::skin_layer_bytes)
        return answer.image->pixels;
    // The missing texture stretched over the whole layer, as the model's
    // faces map any texture.
    const resources::RgbaImage missing = resources::missing_texture_image();
    std::vector<std::uint8_t> out(resources::skin_layer_bytes);
    constexpr std::uint32_t side = resources::skin_size;
    for (std::uint32_t y = 0; y < side; ++y)
        for (std::uint32_t x = 0; x < side; ++x) {
            // Nearest-texel scaling in integers, multiplying before dividing so the fraction isn't
            // lost: with an image 16 texels wide, x = 5 of 64 reads column 5 * 16 / 64 = 1.
            const std::size_t from =
                std::size_t{y * missing.height / side} * missing.width + x * missing.width / side;
            std::memcpy(&out[(std::size_t{y} * side + x) * 4], &missing.pixels[from * 4], 4);
        }
    return out;
}

// Lists the name tags to draw for the players that are near enough and inside the view. The
// requests point at entries of world.players, so they must be used before that map changes.
void place_name_tags(const RenderObjects& world, const PlayerFrameInputs& in, const ViewCone& view,
                     std::vector<NameTagRequest>& out) {
    const float yaw = view.yaw * 0.017453292f, pitch = view.pitch * 0.017453292f;
    // Forward, right and up of the camera: at yaw 0 and pitch 0 they are +z, -x and +y.
    const Float3 f{-std::sin(yaw) * std::cos(pitch), -std::sin(pitch),
                   std::cos(yaw) * std::cos(pitch)};
    const Float3 r{-std::cos(yaw), 0, -std::sin(yaw)};
    const Float3 u{-std::sin(yaw) * std::sin(pitch), std::cos(pitch),
                   std::cos(yaw) * std::sin(pitch)};
    // Half the vertical field of view, widened by 0.03 radians so tags at the edge don't vanish
    // early: 70 degrees gives a tangent of about 0.75. The cap at 1.55 stays below a right angle,
    // where the tangent would blow up.
    const float tv =
        std::tan(std::min(std::clamp(view.fov, 1.0f, 179.0f) * 0.017453292f * 0.5f + 0.03f, 1.55f));
    const float th = std::max(view.aspect, 0.001f) * tv;
    const auto combine = [](Float3 a, float k, Float3 b, float s) {
        return Float3{a.x * k + b.x * s, a.y * k + b.y * s, a.z * k + b.z * s};
    };
    // Inward normals of the four side planes, which pass through the eye. A point one unit ahead
    // and t to the right gives th + t and th - t, both non-negative exactly while t is within the
    // half width.
    const std::array<Float3, 4> planes{combine(f, th, r, 1), combine(f, th, r, -1),
                                       combine(f, tv, u, 1), combine(f, tv, u, -1)};
    for (const auto& [id, player] : world.players) {
        if (in.first_person && in.followed && *in.followed == id) continue;
        const Vec3 feet = *player_position_at(world, id, in.now);
        const double dx = feet[0] - view.eye[0], dy = feet[1] - view.eye[1],
                     dz = feet[2] - view.eye[2];
        const double d2 = dx * dx + dy * dy + dz * dz;
        // Tags show below 64 blocks, or below 32 for a crouching player; the limits are compared
        // as squares.
        if (d2 >= (player.crouching ? 1024.0 : 4096.0)) continue;
        const float top = player.crouching ? 2.0f : 2.3f;
        const Float3 lo{static_cast<float>(dx) - 0.8f, static_cast<float>(dy) - 0.5f,
                        static_cast<float>(dz) - 0.8f};
        const Float3 hi{static_cast<float>(dx) + 0.8f, static_cast<float>(dy) + top,
                        static_cast<float>(dz) + 0.8f};
        bool visible = true;
        for (const Float3& n : planes) {
            // Takes the box corner farthest along the plane's normal. If even that corner is
            // behind the plane, the whole box is outside and the remaining planes needn't be
            // tested.
            const Float3 c{n.x >= 0 ? hi.x : lo.x, n.y >= 0 ? hi.y : lo.y, n.z >= 0 ? hi.z : lo.z};
            if (n.x * c.x + n.y * c.y + n.z * c.z < 0) {
                visible = false;
                break;
            }
        }
        if (!visible) continue;
        const double lift = player.crouching ? 1.875 : 2.3;
        const Vec3 anchor{feet[0], feet[1] + lift, feet[2]};
        NameTagRequest request;
        request.player = &player;
        // The drawn position is relative to the draw origin, while the culling above and the
        // distance below are relative to the eye; the two points need not be the same.
        request.anchor = {static_cast<float>(anchor[0] - in.origin[0]),
                          static_cast<float>(anchor[1] - in.origin[1]),
                          static_cast<float>(anchor[2] - in.origin[2])};
        // Measured to the tag rather than to the feet, so it differs from the distance used for
        // the cut-off.
        const double ax = anchor[0] - view.eye[0], ay = anchor[1] - view.eye[1],
                     az = anchor[2] - view.eye[2];
        request.distance_squared = static_cast<float>(ax * ax + ay * ay + az * az);
        request.crouching = player.crouching;
        // The followed player and those on the exception list get tags that don't show through
        // walls.
        request.see_through =
            !(in.followed && *in.followed == id) && !world.name_tag_exceptions.contains(id);
        out.push_back(request);
    }
}

}  // namespace client::render
