#include "client/shell/game_state.hpp"

#include "client/gui/gui_state.hpp"
#include "client/gui/world_text_renderer.hpp"
#include "client/items/entity_item_source.hpp"
#include "client/render/block_renderer.hpp"
#include "client/render/entity_pass.hpp"
#include "client/render/viewmodel/renderer.hpp"
#include "client/shell/shell_hud.hpp"
#include "client/shell/world_text_frame.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace client::shell {
namespace ev = client_net::net_event;
namespace cmd = client_net::game_command;

namespace {

void save_now(GameStateData& g, std::FILE* err) {
    g.unsaved_change.reset();
    if (!g.settings_path) return;
    if (auto saved = save_settings(g.settings, *g.settings_path); !saved)
        fmt::print(err, "Uyarı: ayarlar kaydedilemedi ({}).\n", saved.error().display());
}

// The render side's copies of the settings.
void copy_view_settings(GameStateData& g) {
    g.base_fov = g.settings.fov;
    g.fov_effects = g.settings.fov_effects;
    g.view_bobbing = g.settings.view_bobbing;
    g.render_distance = g.settings.render_distance;
    if (g.renderer) g.renderer->view_distance = g.render_distance;
}

}  // namespace

GameStateData::GameStateData() = default;
GameStateData::GameStateData(GameStateData&&) noexcept = default;
GameStateData::~GameStateData() = default;

GameState::GameState(GameOptions options, Clock::time_point now) {
    settings = sanitize_settings(std::move(options.settings));
    settings_path = std::move(options.settings_path);
    frames = FrameCounter(now);
    look_factor = shell::look_factor(settings.mouse_sensitivity);
    if (options.scenario) scenario.emplace(std::move(*options.scenario));
    copy_view_settings(*this);
}

GameState::GameState(GameState&& other) noexcept : GameStateData(std::move(other)) {
    // The moved-from record has nothing left to save.
    other.unsaved_change.reset();
}

GameState::~GameState() {
    if (unsaved_change) save_now(*this, stderr);
}

tl::expected<void, ClientError> init_game_state(
    GameState& g, GameGpu gpu, std::shared_ptr<const render::BakedBlockModels> models,
    const resources::LayerInputs& inputs, bool with_audio, std::FILE* err) {
    auto layers = TRY(resources::build_resource_layers(inputs));
    // The weapon data is read before the GUI takes the layers over.
    g.viewmodel = std::make_unique<render::ViewModelRenderer>(
        TRY(render::ViewModelRenderer::create(gpu.device, gpu.format, layers)));
    // Until the menus own it, a jar without the GUI's images runs without a GUI.
    if (auto gui = build_shell_gui(gpu.device, gpu.format, std::move(layers), err)) {
        g.hud = std::move(gui->hud);
        // The menus draw and measure with the menu font the atlas was built with.
        g.gui.menu.font = &g.hud->font();
        g.gui_state = std::move(gui->state);
        g.game_gui = std::move(gui->game);
        g.gui.game = g.game_gui ? g.game_gui->game.get() : nullptr;
        // The slots' icons read the GUI's layers from now on.
        const resources::ResourceLayers* reader = g.game_gui ? g.game_gui->layers.get() : nullptr;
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
    const std::shared_ptr<const render::BakedBlockModels> baked = models;
    g.renderer = TRY(render::BlockRenderer::create(gpu.device, gpu.format, gpu.width, gpu.height,
                                                   std::move(models)));
    if (auto entities = render::EntityPass::create(
            gpu.device,
            {gpu.format, baked, &g.renderer->atlas_view(), &g.renderer->atlas_sampler()})) {
        g.entities = std::move(*entities);
    } else {
        fmt::print(err, "Uyarı: varlıklar çizilemeyecek ({}).\n", entities.error().display());
    }
    // The weapon load compiled every item definition; its set is the only one.
    if (auto item_layers = resources::build_resource_layers(inputs))
        if (std::shared_ptr<const items::ItemModelSet> set = g.viewmodel->weapon_data().set)
            g.entity_items = std::make_unique<items::EntityItemSource>(
                std::make_unique<resources::ResourceLayers>(std::move(*item_layers)),
                std::move(set));
    if (auto particle_layers = resources::build_resource_layers(inputs))
        g.particle_resources =
            std::make_unique<render::LayerParticleResources>(std::move(*particle_layers));
    g.device = std::move(gpu.device);
    g.surface_width = std::max(gpu.width, 1u);
    g.surface_height = std::max(gpu.height, 1u);
    g.gpu_description = std::move(gpu.description);
    init_world_text(g, gpu.format, err);
    copy_view_settings(g);
    return {};
}

void apply_net_message(GameState& g, client_net::NetEvent event, Clock::time_point now,
                       std::FILE* err) {
    auto& inv = g.inventory;
    const bool handled = std::visit(
        [&](auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, ev::OwnSkin>) {
                g.gui.local_name = e.skin.name;
                if (g.gui_state) g.gui_state->hud_status.local_player = e.skin.name;
                return false;  // the world side keeps the profile
            } else if constexpr (std::is_same_v<E, ev::InventoryContent>) {
                for (std::size_t i = 0; i < inventory_slots; ++i)
                    inv.slots[i] = i < e.slots.size() ? std::move(e.slots[i]) : std::nullopt;
                ++inv.changes;
                ++g.gui.changes;
                return true;
            } else if constexpr (std::is_same_v<E, ev::InventorySlot>) {
                if (e.index < inventory_slots) {
                    if (inv.slots[e.index] != e.item) ++g.gui.changes;
                    inv.slots[e.index] = std::move(e.item);
                    ++inv.changes;
                }
                return true;
            } else if constexpr (std::is_same_v<E, ev::SelectedSlot>) {
                if (e.slot <= 8 && e.slot != inv.selected) {
                    g.previous_slot = inv.selected;
                    inv.selected = e.slot;
                    ++inv.changes;
                    ++g.gui.changes;
                }
                return true;
            } else if constexpr (std::is_same_v<E, ev::CarriedItem>) {
                if (inv.carried != e.item) ++g.gui.changes;
                inv.carried = std::move(e.item);
                return true;
            } else if constexpr (std::is_same_v<E, ev::Health>) {
                const float shown = std::isfinite(e.health) ? e.health : 0.0f;
                const float before = std::isfinite(inv.health) ? inv.health : 0.0f;
                if (std::ceil(shown) != std::ceil(before) || e.food != inv.food) ++g.gui.changes;
                inv.health = e.health;
                inv.food = e.food;
                note_health(g.weapon_frame.hurt, e.health,
                            g.local.current ? g.local.current->tick : 0);
                if (g.gui_state) {
                    g.gui_state->hud_status.health = shown;
                    g.gui_state->hud_status.food = e.food;
                }
                return true;
            } else if constexpr (std::is_same_v<E, ev::Sound>) {
                if (g.audio)
                    audio::play_sound_event(*g.audio, e.sound, e.source, e.volume, e.pitch,
                                            static_cast<std::uint64_t>(e.seed),
                                            calyra_core::Vec3{e.x, e.y, e.z});
                return true;
            } else if constexpr (std::is_same_v<E, ev::StopSound>) {
                if (g.audio)
                    audio::stop_sounds(
                        *g.audio,
                        e.sound ? std::optional<std::string_view>(*e.sound) : std::nullopt,
                        e.source);
                return true;
            } else if constexpr (std::is_same_v<E, ev::ChatLine>) {
                // The relay's plain copy. The game GUI's chat takes the styled
                // line from the HUD events; without it the menus show this one.
                if (!g.game_gui) push_chat_line(g.gui, e.text, now);
                return true;
            } else if constexpr (std::is_same_v<E, ev::Died> || std::is_same_v<E, ev::Respawned> ||
                                 std::is_same_v<E, ev::ScreenActionEvent>) {
                // A new life's first health report is no hurt.
                if constexpr (std::is_same_v<E, ev::Respawned>) g.weapon_frame.hurt = {};
                apply_hud_message(g, e, now);
                return true;
            } else {
                return false;
            }
        },
        event);
    if (!handled) apply_world_message(g, std::move(event), now, err);
}

std::optional<Vec3d> interpolated_tick_position(const GameState& g, Clock::time_point now) {
    const auto p = render::interpolated_tick_position(g.local, now);
    if (!p) return std::nullopt;
    return Vec3d{p->x, p->y, p->z};
}

void apply_settings(GameState& g, Settings edited, Clock::time_point now) {
    edited = sanitize_settings(std::move(edited));
    if (edited == g.settings) return;
    if (edited.render_distance != g.settings.render_distance) g.render_distance_changed = now;
    const bool volumes_changed = edited.volumes != g.settings.volumes;
    const bool bindings_changed = edited.bindings != g.settings.bindings;
    g.settings = std::move(edited);
    g.unsaved_change = now;
    copy_view_settings(g);
    if (volumes_changed && g.audio) {
        g.audio_parameters.volumes = g.settings.volumes.gains;
        audio::set_audio_parameters(*g.audio, g.audio_parameters);
    }
    ++g.gui.changes;
    g.look_factor = look_factor(g.settings.mouse_sensitivity);
    if (bindings_changed) {
        g.held = {};
        g.attack_pulse = {};
        g.use_pulse = {};
        g.interact_latch = false;
    }
}

void quit_client(GameState& g, client_net::GameEnds& ends, std::FILE* err) {
    client_net::send_game_command(ends.to_net, cmd::Quit{});
    flush_pending_settings(g, err);
}

void flush_pending_settings(GameState& g, std::FILE* err) {
    if (g.unsaved_change) save_now(g, err);
}

}  // namespace client::shell
