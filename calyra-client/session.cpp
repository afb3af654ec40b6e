#include "calyra-client/session.hpp"

#include "calyra-buf/varint.hpp"
#include "calyra-chat/display.hpp"
#include "calyra-client/crypto.hpp"
#include "calyra-client/dispatch.hpp"
#include "calyra-client/handlers.hpp"
#include "calyra-client/wire_fallback.hpp"
#include "calyra-protocol/packets/config/packets.hpp"
#include "calyra-protocol/packets/game/chat.hpp"
#include "calyra-protocol/packets/game/entity.hpp"
#include "calyra-protocol/packets/game/packet.hpp"
#include "calyra-protocol/packets/game/player.hpp"
#include "calyra-protocol/packets/game/world.hpp"
#include "calyra-protocol/packets/login/packets.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <thread>

namespace calyra_client {

namespace rt = platform::rt;
namespace wf = wire_fallback;
namespace login = calyra_protocol::packets::login;
namespace config = calyra_protocol::packets::config;
namespace game = calyra_protocol::packets::game;
namespace common = calyra_protocol::packets::common;

namespace {

constexpr auto kTick = std::chrono::milliseconds(50);
constexpr auto kPass = std::chrono::milliseconds(16);
// Blocks per tick of a player walking on level ground.
constexpr double kWalkSpeed = 0.21585;
constexpr std::int32_t kConfigurationAcknowledgedId = 16;
constexpr int kChangeGameMode = 3;

bool finite(double v) {
    return std::isfinite(v);
}

// Writes the row's line, if it has one and its level is on; true when the
// row hands the packet to its handler.
template <class... Args>
bool route(const dispatch::Row& row, std::string_view target, const Args&... args) {
    if (!row.line.empty() && platform::log::enabled(row.level, target))
        platform::log::emit(row.level, target, fmt::format(fmt::runtime(row.line), args...));
    return row.route == dispatch::Route::Handled;
}

}  // namespace

std::uint32_t view_radius_for(std::uint32_t view_distance) {
    return std::max<std::uint32_t>(view_distance, 2) + 3;
}

tl::expected<Session, ConnectionError> Session::join(rt::Runtime& runtime, SessionOptions opts) {
    auto opened = runtime.block_on(RawConnection::open(opts.connect));
    if (!opened) return tl::unexpected(ConnectionError{"bağlantı görevi başarısız oldu"});
    if (!*opened) return tl::unexpected(opened->error());
    Session s(std::move(opts), std::move(**opened));
    auto hello = wf::login_hello(s.opts_.name, crypto::offline_uuid(s.opts_.name));
    if (!hello) return tl::unexpected(ConnectionError{"oyuncu adı çok uzun"});
    s.send(*hello);
    if (s.ended()) return tl::unexpected(ConnectionError{s.disconnect_->reason});
    return s;
}

Session Session::replay(SessionOptions opts, ConnectionState state) {
    return Session(std::move(opts), RawConnection::detached(state));
}

Session::Session(SessionOptions opts, RawConnection conn)
    : opts_(std::move(opts)), conn_(std::move(conn)) {
    world_.partial = calyra_world::new_view_chunk_grid(view_radius_for(opts_.view_distance));
}
Session::Session(Session&&) noexcept = default;
Session& Session::operator=(Session&&) noexcept = default;
Session::~Session() = default;

void Session::end(std::string reason) {
    if (disconnect_) return;
    conn_.mark_dead();
    disconnect_ = DisconnectEvent{std::move(reason)};
    ++disconnect_count_;
}

void Session::send(const std::vector<std::uint8_t>& packet) {
    if (ended()) return;
    if (auto r = conn_.send(packet); !r) end(r.error().message);
}

void Session::pass() {
    read_packets();
    const auto now = std::chrono::steady_clock::now();
    if (now >= next_tick_) {
        next_tick_ = next_tick_ == std::chrono::steady_clock::time_point{} ? now + kTick
                                                                           : next_tick_ + kTick;
        if (next_tick_ < now) next_tick_ = now + kTick;
        game_tick();
    }
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
        kPass, std::max<std::chrono::steady_clock::duration>(
                   next_tick_ - std::chrono::steady_clock::now(), std::chrono::milliseconds(1))));
}

void Session::run_for(std::chrono::milliseconds d) {
    run_until(d, [] { return false; });
}

void Session::read_packets() {
    const auto now = std::chrono::steady_clock::now();
    if (last_read_ == std::chrono::steady_clock::time_point{}) last_read_ = now;
    while (!ended()) {
        auto got = conn_.next_packet(body_);
        if (!got) {
            end(fmt::format("Bağlantı kesildi: {}", got.error().display()));
            return;
        }
        if (!*got) break;
        handle(body_);
    }
    if (conn_.bytes_read() != last_bytes_read_) {
        last_bytes_read_ = conn_.bytes_read();
        last_read_ = now;
    } else if (!ended() && now - last_read_ >= opts_.read_timeout) {
        end("Bağlantı zaman aşımına uğradı");
    }
}

void Session::handle(std::span<const std::uint8_t> body) {
    calyra_buf::Cursor c(body);
    auto id = calyra_buf::read_varint_u32(c);
    if (!id) {
        end("Bağlantı kesildi: paket kimliği okunamadı");
        return;
    }
    switch (conn_.state()) {
        case ConnectionState::Login:
            handle_login(*id, c);
            break;
        case ConnectionState::Configuration:
            handle_config(*id, c);
            break;
        case ConnectionState::Game:
            handle_game(*id, c);
            break;
        default:
            end("Bağlantı kesildi: beklenmeyen protokol durumu");
            break;
    }
}

void Session::handle_login(std::uint32_t id, calyra_buf::Cursor& c) {
    auto packet = login::read_login_clientbound_packet(id, c);
    if (!packet) {
        end(fmt::format("Bağlantı kesildi: {}", packet.error().display()));
        return;
    }
    if (!route(dispatch::login_rows()[packet->id()], dispatch::kLoginTarget,
               login::kCaseNames[packet->id()]))
        return;
    auto& v = packet->value;
    if (auto* p = std::get_if<login::ClientboundLoginDisconnect>(&v)) {
        end(calyra_chat::formatted_text_to_string(p->reason));
    } else if (auto* p = std::get_if<login::ClientboundHello>(&v)) {
        auto k = crypto::make_key_exchange(p->public_key, p->challenge);
        if (!k) {
            end(fmt::format("Şifreleme kurulamadı: {}", k.error()));
            return;
        }
        send(wf::login_key(k->encrypted_secret, k->encrypted_challenge));
        // Only a key packet that went out switches encryption on.
        if (!ended()) conn_.enable_encryption(k->secret);
    } else if (auto* p = std::get_if<login::ClientboundLoginCompression>(&v)) {
        conn_.set_compression_threshold(p->compression_threshold);
    } else if (std::get_if<login::ClientboundLoginFinished>(&v)) {
        send(wf::login_acknowledged());
        conn_.set_state(ConnectionState::Configuration);
        registries_ = calyra_core::RegistryHolder{};
        calyra_buf::WriteBuf brand;
        (void)calyra_buf::write_string("quenk", brand);
        if (auto b = wf::config_custom_payload("minecraft:brand", brand)) send(*b);
        wf::ClientInformation info;
        info.view_distance = static_cast<std::int8_t>(opts_.view_distance);
        if (auto i = wf::config_client_information(info)) send(*i);
    } else if (auto* p = std::get_if<login::ClientboundCustomQuery>(&v)) {
        send(wf::login_custom_query_answer(p->transaction_id));
    } else if (auto* p = std::get_if<login::ClientboundCookieRequest>(&v)) {
        request_cookie(p->key);
    }
}

void Session::handle_config(std::uint32_t id, calyra_buf::Cursor& c) {
    auto packet = config::read_config_clientbound_packet(id, c);
    if (!packet) {
        end(fmt::format("Bağlantı kesildi: {}", packet.error().display()));
        return;
    }
    if (!route(dispatch::config_rows()[packet->id()], dispatch::kConfigTarget,
               config::kCaseNames[packet->id()], opts_.name))
        return;
    auto& v = packet->value;
    if (auto* p = std::get_if<common::ClientboundDisconnect>(&v)) {
        end(calyra_chat::formatted_text_to_string(p->reason));
    } else if (std::get_if<config::ClientboundFinishConfiguration>(&v)) {
        send(wf::config_finish());
        conn_.set_state(ConnectionState::Game);
        cookies_.emplace();
        batch_start_ = std::chrono::steady_clock::now();
        mean_chunk_ns_ = 2'000'000;
        sample_weight_ = 1;
    } else if (auto* p = std::get_if<common::ClientboundKeepAlive>(&v)) {
        send(wf::config_keep_alive(p->id));
        ++stats_.keep_alives_answered;
    } else if (auto* p = std::get_if<common::ClientboundPing>(&v)) {
        send(wf::config_pong(p->id));
    } else if (auto* p = std::get_if<config::ClientboundRegistryData>(&v)) {
        std::vector<calyra_core::RegistryDataEntry> entries;
        entries.reserve(p->entries.size());
        for (auto& e : p->entries) entries.emplace_back(std::move(e.id), std::move(e.data));
        calyra_core::registry_holder_append(registries_, std::move(p->registry_id),
                                            std::move(entries));
    } else if (std::get_if<config::ClientboundSelectKnownPacks>(&v)) {
        if (auto k = wf::config_known_packs({})) send(*k);
    } else if (auto* p = std::get_if<common::ClientboundCookieRequest>(&v)) {
        request_cookie(p->key);
    } else if (auto* p = std::get_if<common::ClientboundStoreCookie>(&v)) {
        store_cookie(p->key, p->payload);
    }
}

void Session::handle_game(std::uint32_t id, calyra_buf::Cursor& c) {
    auto packet = game::read_game_clientbound_packet(id, c);
    if (!packet) {
        end(fmt::format("Bağlantı kesildi: {}", packet.error().display()));
        return;
    }
    const auto* event = packet->get_if<game::ClientboundGameEvent>();
    if (const auto* chunk = packet->get_if<game::ClientboundLevelChunkWithLight>()) {
        if (!route(dispatch::game_rows()[packet->id()], dispatch::kGameTarget, chunk->x, chunk->z))
            return;
    } else if (!route(dispatch::game_rows()[packet->id()], dispatch::kGameTarget,
                      packet->case_name(), opts_.name)) {
        return;
    }
    if (event != nullptr) {
        // Only a change of game mode reaches a handler.
        if (static_cast<int>(event->event) != kChangeGameMode) return;
        if (auto mode = handlers::game_mode_from_param(event->param)) game_mode_ = *mode;
    } else if (auto* p = packet->get_if<game::ClientboundLogin>()) {
        enter_world(p->common);
    } else if (auto* p = packet->get_if<game::ClientboundRespawn>()) {
        enter_world(p->common);
    } else if (auto* p = packet->get_if<game::ClientboundLevelChunkWithLight>()) {
        if (!world_.shared) {
            end("Bağlantı kesildi: dünyaya girilmeden parça geldi");
            return;
        }
        std::vector<calyra_world::HeightmapData> maps;
        maps.reserve(p->chunk_data.heightmaps.size());
        for (auto& h : p->chunk_data.heightmaps)
            maps.push_back({static_cast<calyra_world::HeightmapKind>(h.kind), std::move(h.data)});
        static const std::vector<std::uint8_t> kEmpty;
        const auto& bytes = p->chunk_data.data ? *p->chunk_data.data : kEmpty;
        calyra_buf::Cursor data(bytes);
        auto w = world_.shared->write();
        auto loaded = calyra_world::view_grid_load_chunk(world_.partial, {p->x, p->z}, data, maps,
                                                         *w->chunk_store);
        if (!loaded) {
            end(fmt::format("Bağlantı kesildi: parça ({}, {}) okunamadı: {}", p->x, p->z,
                            loaded.error()));
            return;
        }
        ++stats_.chunks_received;
    } else if (packet->is<game::ClientboundChunkBatchStart>()) {
        batch_start_ = std::chrono::steady_clock::now();
    } else if (auto* p = packet->get_if<game::ClientboundChunkBatchFinished>()) {
        if (p->batch_size > 0) {
            const auto now = std::chrono::steady_clock::now();
            const std::uint64_t elapsed =
                now < batch_start_
                    ? 0
                    : static_cast<std::uint64_t>(
                          std::chrono::duration_cast<std::chrono::nanoseconds>(now - batch_start_)
                              .count());
            const std::uint64_t per =
                std::clamp(elapsed / static_cast<std::uint64_t>(p->batch_size), mean_chunk_ns_ / 3,
                           mean_chunk_ns_ * 3);
            mean_chunk_ns_ = (mean_chunk_ns_ * sample_weight_ + per) / (sample_weight_ + 1);
            sample_weight_ = std::min<std::uint64_t>(sample_weight_ + 1, 49);
        }
        send(wf::game_chunk_batch_received(
            static_cast<float>(7'000'000.0 / static_cast<double>(mean_chunk_ns_))));
    } else if (auto* p = packet->get_if<game::ClientboundPlayerPosition>()) {
        const auto& ch = p->change;
        const auto& rel = p->relative;
        const double x = rel.x ? position_.x + ch.pos.x : ch.pos.x;
        const double y = rel.y ? position_.y + ch.pos.y : ch.pos.y;
        const double z = rel.z ? position_.z + ch.pos.z : ch.pos.z;
        const float y_rot = rel.y_rot ? y_rot_ + ch.look_direction.y_rot : ch.look_direction.y_rot;
        float x_rot = rel.x_rot ? x_rot_ + ch.look_direction.x_rot : ch.look_direction.x_rot;
        // A position the client cannot hold is refused rather than applied
        // and echoed back.
        if (!finite(x) || !finite(y) || !finite(z) || !std::isfinite(y_rot) ||
            !std::isfinite(x_rot)) {
            end("Bağlantı kesildi: sunucu geçersiz bir konum gönderdi");
            return;
        }
        x_rot = std::clamp(x_rot, -90.0f, 90.0f);
        position_ = {x, y, z};
        y_rot_ = y_rot;
        x_rot_ = x_rot;
        send(wf::game_accept_teleportation(p->id));
        send(wf::game_move_player_pos_rot(x, y, z, y_rot, x_rot, {false, false}));
        ++stats_.teleports_accepted;
        if (!placed_) {
            placed_ = true;
            send(wf::game_player_loaded());
        }
    } else if (auto* p = packet->get_if<common::ClientboundKeepAlive>()) {
        send(wf::game_keep_alive(p->id));
        ++stats_.keep_alives_answered;
    } else if (auto* p = packet->get_if<common::ClientboundPing>()) {
        send(wf::game_pong(p->id));
    } else if (auto* p = packet->get_if<common::ClientboundDisconnect>()) {
        end(calyra_chat::formatted_text_to_string(p->reason));
    } else if (auto* p = packet->get_if<game::ClientboundSystemChat>()) {
        chat_.push_back(calyra_chat::formatted_text_to_string(p->content));
    } else if (auto* p = packet->get_if<game::ClientboundAddEntity>()) {
        entities_.add(p->id, registries::registry_id(p->entity_type), p->position,
                      handlers::rotation_from_byte(p->y_rot), handlers::pitch_from_byte(p->x_rot));
    } else if (auto* p = packet->get_if<game::ClientboundRemoveEntities>()) {
        entities_.remove(p->entity_ids);
    } else if (auto* p = packet->get_if<game::ClientboundMoveEntityPos>()) {
        entities_.apply_relative_move({p->entity_id,
                                       std::array{p->delta.xa, p->delta.ya, p->delta.za},
                                       std::nullopt, p->on_ground});
    } else if (auto* p = packet->get_if<game::ClientboundMoveEntityPosRot>()) {
        entities_.apply_relative_move(
            {p->entity_id, std::array{p->delta.xa, p->delta.ya, p->delta.za},
             std::array{p->look_direction.y_rot, p->look_direction.x_rot}, p->on_ground});
    } else if (auto* p = packet->get_if<game::ClientboundMoveEntityRot>()) {
        entities_.apply_relative_move({p->entity_id, std::nullopt,
                                       std::array{p->look_direction.y_rot, p->look_direction.x_rot},
                                       p->on_ground});
    } else if (auto* p = packet->get_if<game::ClientboundTeleportEntity>()) {
        if (const auto* e = entities_.find(p->id)) {
            const auto& ch = p->change;
            const auto& rel = p->relative;
            entities_.place(
                p->id,
                {rel.x ? e->base.x + ch.pos.x : ch.pos.x, rel.y ? e->base.y + ch.pos.y : ch.pos.y,
                 rel.z ? e->base.z + ch.pos.z : ch.pos.z},
                rel.y_rot ? e->y_rot + ch.look_direction.y_rot : ch.look_direction.y_rot,
                rel.x_rot ? e->x_rot + ch.look_direction.x_rot : ch.look_direction.x_rot,
                p->on_ground);
        }
    } else if (auto* p = packet->get_if<common::ClientboundCookieRequest>()) {
        request_cookie(p->key);
    } else if (auto* p = packet->get_if<common::ClientboundStoreCookie>()) {
        store_cookie(p->key, p->payload);
    } else if (auto* p = packet->get_if<game::ClientboundBlockUpdate>()) {
        block_updates_.emplace_back(p->pos, p->block_state);
    } else if (auto* p = packet->get_if<game::ClientboundSectionBlocksUpdate>()) {
        handlers::queue_section_changes(p->section_pos, p->states, block_updates_);
    } else if (auto* p = packet->get_if<game::ClientboundSetChunkCacheCenter>()) {
        world_.partial.center = {p->x, p->z};
    } else if (auto* p = packet->get_if<game::ClientboundForgetLevelChunk>()) {
        calyra_world::view_grid_set(world_.partial, {p->pos.x, p->pos.z}, nullptr);
    } else if (packet->is<game::ClientboundStartConfiguration>()) {
        calyra_buf::WriteBuf ack;
        calyra_buf::write_varint(kConfigurationAcknowledgedId, ack);
        send(ack);
        conn_.set_state(ConnectionState::Configuration);
        // A second configuration must never resolve against the first one's
        // registries.
        registries_ = calyra_core::RegistryHolder{};
        cookies_.reset();
    }
}

void Session::enter_world(const game::CommonPlayerSpawnInfo& info) {
    const auto* dim = registries_.dimension_type.at_position(info.dimension_type.id);
    if (dim == nullptr) {
        end(fmt::format("Bağlantı kesildi: sunucu bilinmeyen boyut türü {} bildirdi",
                        info.dimension_type.id));
        return;
    }
    calyra_world::WorldName name(info.dimension);
    world_.shared = calyra_world::worlds_get_or_insert(worlds_, name, dim->second.height,
                                                       dim->second.min_y, registries_);
    world_.name = std::move(name);
    entities_.clear();
    world_.partial = calyra_world::new_view_chunk_grid(view_radius_for(opts_.view_distance));
    game_mode_ = static_cast<std::uint8_t>(info.game_type);
}

void Session::store_cookie(const registries::Identifier& key,
                           const std::vector<std::uint8_t>& payload) {
    if (!cookies_) {
        QLOG_WARN("calyra_client::plugins::cookies",
                  "got StoreCookieEvent for a client without ServerCookies");
        return;
    }
    (*cookies_)[key.to_string()] = payload;
}

void Session::request_cookie(const registries::Identifier& key) {
    const std::vector<std::uint8_t>* payload = nullptr;
    if (cookies_)
        if (auto found = cookies_->find(key.to_string()); found != cookies_->end())
            payload = &found->second;
    std::int32_t id = 0;
    switch (conn_.state()) {
        case ConnectionState::Game:
            id = wf::kGameCookieResponseId;
            break;
        case ConnectionState::Configuration:
            id = wf::kConfigCookieResponseId;
            break;
        case ConnectionState::Login:
            id = wf::kLoginCookieResponseId;
            break;
        default:
            QLOG_WARN("calyra_client::plugins::cookies",
                      "got RequestCookieEvent while in an unknown state");
            return;
    }
    if (auto r = wf::cookie_response(id, key.to_string(), payload)) send(*r);
}

void Session::game_tick() {
    if (ended() || conn_.state() != ConnectionState::Game) return;
    if (!block_updates_.empty() && world_.shared) {
        auto w = world_.shared->write();
        for (const auto& [pos, state] : block_updates_) w->chunk_store->set_block_state(pos, state);
    }
    block_updates_.clear();
    if (!placed_) return;
    ++stats_.game_ticks;
    if (opts_.walk) {
        const double yaw = static_cast<double>(y_rot_) * (M_PI / 180.0);
        position_.x += -std::sin(yaw) * kWalkSpeed;
        position_.z += std::cos(yaw) * kWalkSpeed;
        send(wf::game_move_player_pos(position_.x, position_.y, position_.z, {on_ground_, false}));
    } else {
        send(wf::game_move_player_status_only({on_ground_, false}));
    }
    send(wf::game_client_tick_end());
}

}  // namespace calyra_client
