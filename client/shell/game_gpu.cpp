#include "client/shell/game_state.hpp"

#include "client/gui/gui_state.hpp"
#include "client/gui/world_text_renderer.hpp"
#include "client/items/entity_item_source.hpp"
#include "client/render/viewmodel/renderer.hpp"
#include "client/render/world/block_renderer.hpp"
#include "client/render/world/entity_pass.hpp"
#include "client/resources/image_loader.hpp"
#include "client/shell/pack_gui_shaders.hpp"
#include "client/shell/shell_hud.hpp"
#include "client/shell/world_text_frame.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <memory>

namespace client::shell {

// Defined beside the GPU side's set-up: releasing the renderers, the GUI
// and the item source needs their whole types.
GameStateData::GameStateData() = default;
GameStateData::GameStateData(GameStateData&&) noexcept = default;
GameStateData::~GameStateData() = default;

void copy_view_settings(GameStateData& g) {
    g.base_fov = g.settings.fov;
    g.fov_effects = g.settings.fov_effects;
    g.view_bobbing = g.settings.view_bobbing;
    g.render_distance = g.settings.render_distance;
    if (g.renderer) g.renderer->view_distance = g.render_distance;
}

tl::expected<void, ClientError> init_game_state(GameState& g, GameGpu gpu,
                                                std::shared_ptr<render::BakedBlockModels> models,
                                                const resources::LayerInputs& given,
                                                bool with_audio, std::FILE* err) {
    // Each consumer keeps its own stack; they share one index, through the
    // caller's cache when there is one.
    auto own = std::make_shared<resources::LayerIndexCache>();
    resources::LayerInputs inputs = given;
    if (inputs.shared == nullptr) inputs.shared = own.get();
    auto layers = TRY(resources::build_resource_layers(inputs));
    g.item_work = std::make_unique<items::ItemWork>();
    // Stacks of their own over the same index for the image loaders'
    // workers. A loader may open them after this returns: the opener keeps
    // the inputs, and the index cache when it is this call's own.
    const resources::ReaderOpener open_layers =
        [inputs, own]() -> std::unique_ptr<const resources::ResourceReader> {
        auto stack = resources::build_resource_layers(inputs);
        if (!stack) return nullptr;
        return std::make_unique<resources::ResourceLayers>(std::move(*stack));
    };
    // The frame never reads, decodes or waits for an image a pack names
    // after start-up: this loader's workers do, for every road, beside the
    // weapon data's, which do not hold them back.
    g.item_work->images = resources::ImageLoader::start(open_layers);
    g.image_loader = &g.item_work->images;
    if (models) items::take_bake_refusals(*g.item_work, models->warnings);
    items::WeaponLoadOptions weapon_options(gpu.device.limits().max_texture_dimension_2d);
    weapon_options.refusals = &g.item_work->refusals;
    // The weapon data's items and models are read before the GUI takes the
    // layers over; its textures are decoded beside the first frames, which
    // draw no view model until they are done.
    g.weapon_load = std::make_unique<items::WeaponDataLoad>(
        TRY(items::WeaponDataLoad::start(layers, open_layers, std::move(weapon_options))));
    g.surface_format = gpu.format;
    g.gui_kept_scale = menus::largest_gui_scale(gpu.width, gpu.height, gpu.displays);
    // Until the menus own it, a jar without the GUI's images runs without a GUI.
    if (auto gui = build_shell_gui(gpu.device, gpu.format, std::move(layers), err, g.image_loader,
                                   g.gui_kept_scale)) {
        g.hud = std::move(gui->hud);
        // The menus draw and measure with the menu font the atlas was built with.
        g.gui.menu.font = &g.hud->font();
        g.gui_state = std::move(gui->state);
        g.game_gui = std::move(gui->game);
        g.gui.game = g.game_gui ? g.game_gui->game.get() : nullptr;
        // The slots' icons read the GUI's layers from now on.
        const resources::ResourceLayers* reader = g.game_gui ? g.game_gui->layers.get() : nullptr;
        g.gui.icons.work = g.item_work.get();
        fonts::replace_icon_reader(g.gui.icons, reader, g.gui_state->icon_area);
        menus::MenuState& m = g.gui.menu;
        m.inventory_icons_dirty = true;
        menus::mark_dirty(m, menus::MenuLayer::Status);
        if (m.mode == menus::MenuMode::Inventory) menus::mark_dirty(m, menus::MenuLayer::Menu);
    } else {
        fmt::print(err, "Uyarı: arayüz kurulamadı, oyun arayüzsüz sürüyor ({}).\n",
                   gui.error().display());
    }
    if (with_audio) {
        auto sound_layers = resources::build_resource_layers(inputs);
        if (sound_layers) {
            g.audio_parameters.volumes = g.settings.volumes.gains;
            g.audio = audio::start_audio(std::move(*sound_layers), g.settings.volumes.gains);
        } else {
            fmt::print(err, "Uyarı: ses dosyaları okunamadı, oyun sessiz sürüyor ({}).\n",
                       sound_layers.error().display());
        }
    }
    // The atlases' pixels are read by their uploads only, and let go once
    // these are done; the tables stay for the whole run.
    const render::BakedAtlasPixels pixels =
        models ? render::take_atlas_pixels(*models) : render::BakedAtlasPixels{};
    const std::shared_ptr<const render::BakedBlockModels> baked = std::move(models);
    g.renderer = TRY(render::BlockRenderer::create(gpu.device, gpu.format, gpu.width, gpu.height,
                                                   baked, pixels.block));
    if (auto entities = render::EntityPass::create(
            gpu.device, {gpu.format, baked, &pixels.block_entity, &g.renderer->atlas_view(),
                         &g.renderer->atlas_sampler()})) {
        g.entities = std::move(*entities);
    } else {
        fmt::print(err, "Uyarı: varlıklar çizilemeyecek ({}).\n", entities.error().display());
    }
    // Made here, before the first frame, since compiling it cannot be split
    // over frames. When it fails the weapon's set-up tries again and reports
    // the failure then: a client whose packs hold no weapon never needs it.
    if (auto pipeline = render::ViewModelPipeline::create(gpu.device, gpu.format))
        g.viewmodel_pipeline = std::make_unique<render::ViewModelPipeline>(std::move(*pipeline));
    // The weapon load compiled every item definition; its set is the only one.
    if (auto item_layers = resources::build_resource_layers(inputs))
        if (std::shared_ptr<const items::ItemModelSet> set = g.weapon_load->set())
            g.entity_items = std::make_unique<items::EntityItemSource>(
                std::make_unique<resources::ResourceLayers>(std::move(*item_layers)),
                std::move(set), g.item_work.get());
    if (auto particle_layers = resources::build_resource_layers(inputs))
        g.particle_resources = std::make_unique<render::LayerParticleResources>(
            std::move(*particle_layers), *g.image_loader);
    g.device = std::move(gpu.device);
    g.surface_width = std::max(gpu.width, 1u);
    g.surface_height = std::max(gpu.height, 1u);
    g.gpu_description = std::move(gpu.description);
    init_world_text(g, gpu.format, err);
    copy_view_settings(g);
    return {};
}

void take_weapon_data(GameState& g) {
    if (!g.weapon_load || !g.device || !g.item_work->time.left()) return;
    auto taken = g.weapon_load->take();
    if (!taken) return;
    g.weapon_load.reset();
    if (!*taken) {
        if (!g.fatal) g.fatal = ClientError(std::move(*taken).error());
        return;
    }
    // Its uploads are made over the next frames, within their allowance.
    auto pipeline = std::move(g.viewmodel_pipeline);
    g.viewmodel = std::make_unique<render::ViewModelRenderer>(
        pipeline ? render::ViewModelRenderer::start(std::move(*pipeline), std::move(**taken),
                                                    &g.item_work->refusals)
                 : render::ViewModelRenderer::start(g.surface_format, std::move(**taken),
                                                    &g.item_work->refusals));
}

void set_up_viewmodel(GameState& g) {
    if (!g.viewmodel || !g.viewmodel->setting_up() || !g.device) return;
    const auto done = g.viewmodel->set_up(*g.device, &g.uploads);
    if (!done) {
        if (!g.fatal) g.fatal = ClientError(done.error());
        return;
    }
    // The held stack's model is known from now on.
    if (*done) g.hands_made_for.reset();
}

namespace {

// No files: every pipeline takes the client's own shaders.
struct NoFiles final : shaders::ResourceReader {
    tl::expected<std::optional<resources::Bytes>, resources::ResourceError> read(
        std::string_view) const override {
        return std::optional<resources::Bytes>{};
    }
};

// What now draws with the client's own shaders, or why it could not.
void report_own_shaders(std::FILE* err, std::string_view what, const gui::GuiError* failure) {
    if (failure == nullptr)
        fmt::print(err,
                   "Uyarı: kareler bir saniyeden uzun sürüyor; {}, paketin gölgelendiricileri "
                   "yerine istemcinin kendi gölgelendiricileriyle çiziliyor.\n",
                   what);
    else
        fmt::print(err,
                   "Uyarı: kareler bir saniyeden uzun sürüyor, ama {} istemcinin kendi "
                   "gölgelendiricileriyle kurulamadı; paketin gölgelendiricileriyle çizilmeye "
                   "devam ediyor ({}).\n",
                   what, failure->display());
}

// True when the GUI's pipelines were replaced.
bool own_gui_shaders(GameState& g, platform::gpu::TextureFormat format, std::FILE* err) {
    gui::GuiRenderer* renderer = g.gui_state ? g.gui_state->game_gui.get() : nullptr;
    if (renderer == nullptr || g.own_gui_shaders_failed ||
        !renderer->gpu_side().uses_resource_shaders())
        return false;
    const NoFiles no_files{};
    PackGuiShaders own(no_files, nullptr);
    auto replaced = renderer->gpu_side().replace_pipelines(*g.device, format, own);
    report_own_shaders(err, "arayüz", replaced ? nullptr : &replaced.error());
    g.own_gui_shaders_failed = !replaced;
    return replaced.has_value();
}

void own_world_text_shaders(GameState& g, platform::gpu::TextureFormat format, std::FILE* err) {
    if (g.own_world_text_shaders_failed || !g.world_text || !g.world_text->renderer ||
        !g.world_text->renderer->uses_resource_shaders())
        return;
    const NoFiles no_files{};
    auto own = gui::WorldTextRenderer::create(*g.device, g.device->queue(), format,
                                              platform::gpu::TextureFormat::Depth32Float, no_files,
                                              nullptr);
    report_own_shaders(err, "dünyadaki yazılar", own ? nullptr : &own.error());
    g.own_world_text_shaders_failed = !own;
    if (own) g.world_text->renderer = std::move(*own);
}

void use_builtin_shaders(GameState& g, platform::gpu::TextureFormat format, std::FILE* err) {
    if (!g.device) return;
    // One step at a time: the GUI's replacement may be enough.
    if (own_gui_shaders(g, format, err)) return;
    own_world_text_shaders(g, format, err);
}

}  // namespace

void note_frame_time(GameState& g, Clock::duration took, platform::gpu::TextureFormat format,
                     std::FILE* err) {
    if (note_frame_time(g.slow_frames, took)) use_builtin_shaders(g, format, err);
}

}  // namespace client::shell
