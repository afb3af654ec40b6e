/*
 * Builds a complete game state that draws into an offscreen texture instead of a window, so that
 * tests can drive real frames and read back their pixels. A small fixed world is set up once:
 * terrain goes straight into the renderer's section store, while the player, inventory and
 * entities arrive as net events applied directly to the game. After that the caller advances a
 * simulated clock frame by frame, with update_frame producing the view that render_frame draws.
 * Image loads can be diverted through a channel owned by the scene, which lets a test hold one
 * path back and release it later.
 */
#include "client/shell/tests/frame_scene.hpp"

#include "client-net/text/rich_text.hpp"
#include "client/gui/world_text_renderer.hpp"
#include "client/pack_shaders/tests/fixture_pack.hpp"
#include "client/render/blocks/block_bake.hpp"
#include "client/render/blocks/tests/standin_world.hpp"
#include "client/render/viewmodel/renderer.hpp"
#include "client/render/world/block_renderer.hpp"
#include "client/resources/tests/fixtures.hpp"
#include "client/shell/tests/demo_rifle_pack.hpp"

#include <array>
#include <chrono>
#include <cstdio>
#include <span>
#include <utility>

namespace client::shell::testing {
namespace {

namespace gpu = platform::gpu;
namespace ev = client_net::net_event;

// The text shaders of the name tags, and a view-model weapon for the
// diamond sword (the stand-in jar has neither).
std::string scene_pack(const FrameSceneOptions& options) {
    resources::testing::ZipWriter zip;
    zip.add("pack.mcmeta", R"({"pack":{"pack_format":80,"description":"kare"}})");
    if (options.pack_shaders)
        for (const auto& [path, text] : shaders::testing::core_shader_pack().files)
            zip.add(path, text);
    add_demo_rifle(zip);
    add_demo_rifles(zip, options.weapons);
    for (const auto& [path, bytes] : options.pack_files) zip.add(path, bytes, true);
    return zip.finish();
}

// Columns of a landscape: stone below the mixed surface section, air above.
void insert_landscape(render::SectionStore& world, const render::testing::GameBlocks& b,
                      std::int32_t radius) {
    // Both bounds are inclusive, so a radius of 2 gives 5 by 5 columns. Sections are 16 blocks
    // high and start at y -64, so section 8 covers y 64 to 79 and y 80 is the first layer of air,
    // which is where the players are placed.
    for (std::int32_t x = -radius; x <= radius; ++x)
        for (std::int32_t z = -radius; z <= radius; ++z) {
            render::ColumnSections column;
            column.x = x;
            column.z = z;
            column.min_y = -64;
            // The seed for section 8 depends only on x and z, so the terrain is the same on every
            // run. Column (0, 0) uses 1000 and column (1, 0) uses 1031; a negative sum wraps to a
            // large unsigned value, which is well defined.
            for (int sy = 0; sy < 24; ++sy)
                column.sections.push_back(
                    sy < 8    ? render::SectionBlocks(b.stone)
                    : sy == 8 ? render::SectionBlocks::from_states(render::testing::mixed_section(
                                    b, static_cast<unsigned>(x * 31 + z * 17 + 1000)))
                              : render::SectionBlocks(0));
            render::insert_column(world, std::move(column));
        }
}

gpu::Result<gpu::Texture> frame_target(const gpu::Device& device, std::uint32_t width,
                                       std::uint32_t height) {
    // CopySrc is what lets pixels() copy the texture out after drawing. The format has to agree
    // with the one make() passes to init_game_state, since the game draws straight into this
    // texture.
    return device.create_texture(
        {"kare",
         {width, height, 1},
         1,
         gpu::TextureFormat::Bgra8Unorm,
         gpu::TextureUsage::RenderAttachment | gpu::TextureUsage::CopySrc});
}

// The id goes into both halves of the UUID, so different ids give different players.
client_net::SkinRecord player(std::uint64_t id, std::string name) {
    client_net::SkinRecord skin;
    skin.uuid = calyra_buf::Uuid::from_halves(0x1234'5678'0000'0000ull + id, id);
    skin.name = std::move(name);
    return skin;
}

}  // namespace

// Waits for outstanding GPU work before the members are destroyed. Both checks are needed because
// make() can return early, before the game or its device exists. A failure is dropped here;
// finish() is the way to see it.
FrameScene::~FrameScene() {
    if (game_ && game_->device) (void)game_->device->poll(true);
}

tl::expected<std::unique_ptr<FrameScene>, std::string> FrameScene::make(
    const std::filesystem::path& dir, FrameSceneOptions options) {
    const std::filesystem::path jar = QUENK_STANDIN_JAR;
    if (!std::filesystem::exists(jar))
        return tl::unexpected(std::string("no stand-in jar (run scripts/setup)"));
    std::filesystem::create_directories(dir);
    const std::filesystem::path pack = dir / "kare.zip";
    resources::testing::write_file(pack, scene_pack(options));

    auto scene = std::unique_ptr<FrameScene>(new FrameScene);
    scene->err_ = options.err;
    auto instance = gpu::Instance::create({});
    if (!instance) return tl::unexpected(instance.error().display());
    auto adapter = instance->request_adapter({});
    if (!adapter) return tl::unexpected(adapter.error().display());
    auto device = adapter->request_device({"kare", gpu::Limits{}});
    if (!device) return tl::unexpected(device.error().display());
    // Installed before the first texture is created, so later device errors have somewhere to go.
    // Nothing in make() reads the slot; frame() takes from it after drawing.
    scene->errors_ = device->install_error_slot();
    auto target = frame_target(*device, options.width, options.height);
    if (!target) return tl::unexpected(target.error().display());
    scene->target_ = std::move(*target);

    // The same state table feeds the model bake and the block lookup for the landscape, so the ids
    // in the sections match the baked models.
    const auto states = render::describe_block_states();
    auto baked = render::bake_block_models({{jar, {}, std::nullopt}, 4}, states);
    if (!baked) return tl::unexpected(baked.error().display());
    auto models = std::make_shared<render::BakedBlockModels>(std::move(*baked));

    auto [net, ends] = client_net::make_net_game_channels();
    scene->net_ = std::make_unique<client_net::NetEnds>(std::move(net));
    scene->ends_ = std::make_unique<client_net::GameEnds>(std::move(ends));
    scene->now_ = Clock::now();
    GameOptions game_options;
    // The setting is 8 bits wide, so the radius must not exceed 255; 256 would become 0.
    game_options.settings.render_distance = static_cast<std::uint8_t>(options.radius);
    scene->game_ = std::make_unique<GameState>(std::move(game_options), scene->now_);
    GameState& g = *scene->game_;
    if (auto made = init_game_state(g,
                                    GameGpu{*device, "kare", gpu::TextureFormat::Bgra8Unorm,
                                            options.width, options.height, options.displays},
                                    models, {jar, {pack}, std::nullopt}, false, options.err);
        !made)
        return tl::unexpected(made.error().display());
    // A successful init does not by itself show that each of these parts was made, so a missing
    // one ends the set-up here instead of leaving a frame with something absent.
    if (!g.renderer || !g.entities || !g.gui_state || !g.game_gui || !g.world_text ||
        !g.world_text->renderer || !g.weapon_load)
        return tl::unexpected(std::string("a part of the frame could not be made"));
    scene->instance_ = std::move(*instance);
    scene->adapter_ = std::move(*adapter);

    const render::testing::GameBlocks blocks(states);
    insert_landscape(g.renderer->world(), blocks, options.radius);
    // The frames' clock starts once everything is made, as a window's first
    // frame comes after its set-up: the GUI counts its ticks from its own
    // making.
    scene->now_ = Clock::now();
    const auto now = scene->now_;
    // Every event of the set-up carries the same time, the one the first frame then steps on from.
    const auto apply = [&](client_net::NetEvent event) {
        apply_net_message(g, std::move(event), now);
    };
    apply(ev::OwnEntityId{1});
    apply(ev::OwnSkin{player(1, "Kare")});
    ev::PlayerState self;
    self.position = {8.5, 80, 8.5};
    self.eye_height = 1.62f;
    self.on_ground = 1;
    self.snap = 1;
    apply(self);
    ev::InventoryContent inventory;
    // The slots must exist before they are written by index. Slot 36 is the first hotbar slot, so
    // selecting hotbar slot 0 below puts the diamond sword in hand, the item the pack has a
    // view-model weapon for.
    inventory.slots.resize(inventory_slots);
    inventory.slots[36] = client_net::ItemView("minecraft:diamond_sword");
    inventory.slots[37] = client_net::ItemView("minecraft:stone", 32);
    apply(std::move(inventory));
    apply(ev::SelectedSlot{0});
    apply(ev::Health{18, 17});
    // Players in a row before the camera (which looks along +z), a zombie
    // and a text display beside them.
    const std::array<const char*, 3> names{"Ayşe", "Mehmet", "Zeynep"};
    // The loop gives ids 10, 11 and 12 at x 6.5, 8.5 and 10.5, six blocks in front of the camera
    // at z 8.5. A yaw of 180 turns them to face it.
    for (std::size_t i = 0; i < names.size(); ++i) {
        ev::ActorAdded actor;
        actor.skin = player(10 + i, names[i]);
        actor.id = static_cast<std::int32_t>(10 + i);
        actor.position = {6.5 + 2.0 * static_cast<double>(i), 80, 14.5};
        actor.yaw = 180;
        apply(std::move(actor));
    }
    ev::EntityAdded zombie;
    zombie.look = client_net::entity_look::Generic{"minecraft:zombie"};
    zombie.id = 20;
    zombie.uuid = calyra_buf::Uuid::from_halves(20, 20);
    zombie.kind_name = "minecraft:zombie";
    zombie.position = {11.5, 80, 16.5};
    apply(std::move(zombie));
    ev::EntityAdded text;
    client_net::entity_look::TextDisplay display;
    display.text =
        client_net::LookText(client_net::RichText(client_net::content::Literal{"Hoş geldiniz"}));
    display.display.billboard = 3;
    text.look = std::move(display);
    text.id = 21;
    text.uuid = calyra_buf::Uuid::from_halves(21, 21);
    text.kind_name = "minecraft:text_display";
    text.position = {8.5, 83, 15.5};
    apply(std::move(text));
    return scene;
}

// Loads are passed on both before the update and after the drawing: first those asked for between
// frames, then those this frame asked for, which would otherwise wait for the next call.
tl::expected<void, std::string> FrameScene::frame(float turn) {
    pass_loads();
    GameState& g = *game_;
    // The step is fixed whatever the real time taken, so 60 frames move the scene on by 1,000,020
    // microseconds, about one second.
    now_ += std::chrono::microseconds(16'667);
    g.yaw += turn;
    const render::FrameView view = update_frame(g, now_, *ends_, err_);
    if (g.fatal) return tl::unexpected(g.fatal->display());
    gpu::SurfaceTexture surface = gpu::SurfaceTexture::offscreen(target_);
    // The view is made once and reused until resize() clears it.
    if (!target_view_) {
        auto made = surface.texture().create_view();
        if (!made) return tl::unexpected(made.error().display());
        target_view_ = std::move(*made);
    }
    auto drawn = render_frame(g, *target_view_, view);
    surface.present();
    pass_loads();
    // The draw result is looked at only now, so a failed draw still presents and still forwards
    // its loads. Errors the device reported on the side come last.
    if (!drawn) return tl::unexpected(drawn.error().display());
    if (auto text = errors_->take()) return tl::unexpected(std::move(*text));
    return {};
}

tl::expected<void, std::string> FrameScene::frame_taking(Clock::duration took) {
    if (auto done = frame(); !done) return done;
    // The given duration reaches only the frame-time accounting; the scene's clock has still moved
    // by its usual fixed step.
    note_frame_time(*game_, took, gpu::TextureFormat::Bgra8Unorm, err_);
    return {};
}

// Draws with no turn, so the camera keeps its direction while work drains. The cap of 10,000
// frames turns a load that never ends into an error instead of a hang.
tl::expected<void, std::string> FrameScene::frames_until_uploaded() {
    for (int i = 0; i < 10'000; ++i) {
        if (auto done = frame(0); !done) return done;
        const render::SectionStore& world = game_->renderer->world();
        // Sections may be waiting or already being worked on, so both counts must be zero. A view
        // model that does not exist yet counts as not ready.
        if (world.queued == 0 && world.in_flight == 0 && game_->viewmodel &&
            !game_->viewmodel->setting_up())
            return {};
    }
    return tl::unexpected(std::string("the sections or the weapon were never all on the GPU"));
}

tl::expected<void, std::string> FrameScene::frames_until_steady() {
    // Steadiness is not measured: 240 steps are simply about four seconds of scene time, and the
    // first failing frame ends the run.
    for (int i = 0; i < 240; ++i)
        if (auto done = frame(); !done) return done;
    return {};
}

tl::expected<void, std::string> FrameScene::resize(std::uint32_t width, std::uint32_t height) {
    GameState& g = *game_;
    // The new texture is made before anything is changed, so a failure leaves the old target and
    // its view usable.
    auto target = frame_target(*g.device, width, height);
    if (!target) return tl::unexpected(target.error().display());
    // The view belongs to the old texture and would keep frames drawing there; the next frame()
    // makes one for the new target.
    target_view_.reset();
    target_ = std::move(*target);
    g.surface_width = width;
    g.surface_height = height;
    if (g.renderer) g.renderer->resize_render_targets(width, height);
    return {};
}

void FrameScene::apply(client_net::NetEvent event) {
    apply_net_message(*game_, std::move(event), now_);
}

void FrameScene::hold_loads(std::string path) {
    // Set before the early return, so a second call only switches the path to hold. Jobs already
    // held for the former path stay held until release_loads().
    held_path_ = std::move(path);
    if (workers_) return;
    auto [to_jobs, jobs] = platform::rt::channel<resources::ImageJob>();
    // The real loader has to be moved out before its place is overwritten. From then on the game's
    // requests land in a channel that pass_loads() sorts.
    workers_ = std::move(*game_->image_loader);
    *game_->image_loader = resources::ImageLoader(std::move(to_jobs));
    jobs_ = std::move(jobs);
}

void FrameScene::release_loads() {
    if (!workers_) return;
    // Empties the channel first, since jobs still in it would be lost when it is dropped below.
    // The held jobs then go to the real loader in the order they came, and the game gets that
    // loader back.
    pass_loads();
    for (resources::ImageJob& job : held_)
        workers_->load(std::move(job.request), std::move(job.answer));
    held_.clear();
    *game_->image_loader = std::move(*workers_);
    workers_.reset();
    jobs_.reset();
}

void FrameScene::pass_loads() {
    if (!jobs_) return;
    // Takes only what is already waiting and never blocks. A held job keeps its answer end, so
    // whoever asked goes on waiting until it is released.
    while (auto job = jobs_->try_take()) {
        if (job->request.path == held_path_)
            held_.push_back(std::move(*job));
        else
            workers_->load(std::move(job->request), std::move(job->answer));
    }
}

tl::expected<std::vector<std::uint8_t>, std::string> FrameScene::pixels() {
    const auto gpu_error = [](const gpu::Error& e) { return e.display(); };
    gpu::Device& device = *game_->device;
    const auto [w, h, layers] = target_.descriptor().size;
    // Four bytes a pixel in blue, green, red, alpha order, with no padding between rows: a width
    // of 320 gives 1,280 bytes a row. The buffer size is multiplied in 64 bits so that a large
    // target cannot overflow it.
    const std::uint32_t row = w * 4;
    auto buffer = device.create_buffer({"read-back", std::uint64_t{row} * h,
                                        gpu::BufferUsage::MapRead | gpu::BufferUsage::CopyDst});
    if (!buffer) return tl::unexpected(gpu_error(buffer.error()));
    auto encoder = device.create_command_encoder("read-back");
    if (!encoder) return tl::unexpected(gpu_error(encoder.error()));
    encoder->copy_texture_to_buffer(target_, 0, {}, {w, h, 1}, *buffer, {0, row, h});
    auto commands = encoder->finish();
    if (!commands) return tl::unexpected(gpu_error(commands.error()));
    if (auto sent = device.queue().submit(std::span(&*commands, 1)); !sent)
        return tl::unexpected(gpu_error(sent.error()));
    auto bytes = buffer->read(0, buffer->size());
    if (!bytes) return tl::unexpected(gpu_error(bytes.error()));
    const auto* first = reinterpret_cast<const std::uint8_t*>(bytes->data());
    // The bytes are copied out because the buffer ends with this function.
    return std::vector<std::uint8_t>(first, first + bytes->size());
}

tl::expected<void, std::string> FrameScene::finish() {
    // Does the same wait as the destructor, but hands the error to the caller.
    if (auto done = game_->device->poll(true); !done) return tl::unexpected(done.error().display());
    return {};
}

}  // namespace client::shell::testing
