#pragma once
// One headless client's session: the login with its key exchange and
// compression, the configuration stage, and the play stage, where the
// server's packets place the player, fill its world with chunk columns and
// keep the connection alive, and the client walks and reports its position
// every game tick.

#include "calyra-client/connection.hpp"
#include "calyra-client/entities.hpp"
#include "calyra-core/position.hpp"
#include "calyra-core/registry_holder.hpp"
#include "calyra-protocol/packets/game/player.hpp"
#include "calyra-world/world.hpp"
#include "platform/rt/runtime.hpp"

#include <tl/expected.hpp>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace calyra_client {

// The client entity's view of its world: the square of columns it keeps
// around itself and the shared world they belong to.
struct WorldHolder {
    calyra_world::ViewChunkGrid partial;
    calyra_world::SharedWorldRef shared;
    std::optional<calyra_world::WorldName> name;
};

// The view radius a client keeps for a reported view distance.
std::uint32_t view_radius_for(std::uint32_t view_distance);

struct DisconnectEvent {
    std::string reason;
};

struct SessionOptions {
    std::string name = "bot";
    ConnectOpts connect;
    std::uint8_t view_distance = 8;
    // Walk forward (towards +z at yaw 0) once placed.
    bool walk = false;
    // A server that sends nothing for this long is given up on.
    std::chrono::milliseconds read_timeout{30'000};
};

struct SessionStats {
    std::uint64_t chunks_received = 0;
    std::uint64_t keep_alives_answered = 0;
    std::uint64_t teleports_accepted = 0;
    std::uint64_t game_ticks = 0;
};

class Session {
public:
    // Connects and sends the handshake and the login hello.
    static tl::expected<Session, ConnectionError> join(platform::rt::Runtime& rt,
                                                       SessionOptions opts);

    // A session over a detached connection in the given state, which
    // handles packets given to handle_packet and sends nothing.
    static Session replay(SessionOptions opts, ConnectionState state);
    // Handles one packet body (it begins with the packet id).
    void handle_packet(std::span<const std::uint8_t> body) {
        if (!ended()) handle(body);
    }

    Session(Session&&) noexcept;
    Session& operator=(Session&&) noexcept;
    ~Session();

    // Reads every packet that has arrived and handles each at once.
    void read_packets();
    // One game tick: movement and its position packet, then the tick end.
    void game_tick();
    // Drives the session: reads on every pass, a game tick every 50 ms,
    // until the time is up or the session has ended.
    void run_for(std::chrono::milliseconds d);
    // As run_for, stopping early once `done` holds.
    template <class F>
    void run_until(std::chrono::milliseconds limit, F&& done) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end && !ended() && !done()) pass();
    }

    ConnectionState state() const { return conn_.state(); }
    bool ended() const { return disconnect_.has_value(); }
    const std::optional<DisconnectEvent>& disconnect() const { return disconnect_; }
    std::size_t disconnect_events() const { return disconnect_count_; }
    bool placed() const { return placed_; }
    bool encrypted() const { return conn_.encrypted(); }
    const calyra_core::Vec3& position() const { return position_; }
    const WorldHolder& world() const { return world_; }
    const calyra_core::RegistryHolder& registries() const { return registries_; }
    const SessionStats& stats() const { return stats_; }
    const std::vector<std::string>& chat() const { return chat_; }
    std::uint8_t game_mode() const { return game_mode_; }
    const entities::EntityTable& entities() const { return entities_; }
    // The cookies the server stored; present only in the game state.
    const std::optional<std::map<std::string, std::vector<std::uint8_t>>>& cookies() const {
        return cookies_;
    }
    const RawConnection& connection() const { return conn_; }

private:
    Session(SessionOptions opts, RawConnection conn);
    void pass();
    void end(std::string reason);
    void send(const std::vector<std::uint8_t>& packet);
    void handle(std::span<const std::uint8_t> body);
    void handle_login(std::uint32_t id, calyra_buf::Cursor& c);
    void handle_config(std::uint32_t id, calyra_buf::Cursor& c);
    void handle_game(std::uint32_t id, calyra_buf::Cursor& c);
    // Joins (or makes) the world a login or respawn names, with a fresh view
    // of it.
    void enter_world(const calyra_protocol::packets::game::CommonPlayerSpawnInfo& info);
    void store_cookie(const registries::Identifier& key, const std::vector<std::uint8_t>& payload);
    void request_cookie(const registries::Identifier& key);

    struct Impl;

    SessionOptions opts_;
    RawConnection conn_;
    calyra_core::RegistryHolder registries_;
    calyra_world::Worlds worlds_;
    WorldHolder world_;
    calyra_core::Vec3 position_;
    float y_rot_ = 0;
    float x_rot_ = 0;
    bool placed_ = false;
    bool on_ground_ = true;
    std::uint8_t game_mode_ = 0;
    entities::EntityTable entities_;
    std::optional<std::map<std::string, std::vector<std::uint8_t>>> cookies_;
    std::vector<std::pair<calyra_core::BlockPos, blocks::BlockState>> block_updates_;
    std::optional<DisconnectEvent> disconnect_;
    std::size_t disconnect_count_ = 0;
    SessionStats stats_;
    std::vector<std::string> chat_;
    std::vector<std::uint8_t> body_;
    std::chrono::steady_clock::time_point next_tick_{};
    std::chrono::steady_clock::time_point batch_start_{};
    std::uint64_t mean_chunk_ns_ = 2'000'000;
    std::uint64_t sample_weight_ = 1;
    std::uint64_t last_bytes_read_ = 0;
    std::chrono::steady_clock::time_point last_read_{};
};

}  // namespace calyra_client
