#pragma once
// One headless client in a store of its own: an application with the
// session core's plugins and one client entity. The calls drive the store
// as the network loop does: a pass reads every connection and runs the
// update schedules, a game tick runs the game-tick schedule.

#include "calyra-client/client.hpp"
#include "calyra-client/connection.hpp"
#include "calyra-client/entities/view.hpp"
#include "calyra-core/position.hpp"
#include "calyra-core/registry_holder_maps.hpp"
#include "platform/ecs/ecs.hpp"
#include "platform/rt/runtime.hpp"

#include <tl/expected.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace calyra_client {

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
    // A connect that has not finished by then is given up on.
    std::chrono::milliseconds connect_timeout{30'000};
    // Further plugins, added after the default ones (which announce the
    // brand "quenk") and, by join, before the connect.
    std::function<void(platform::ecs::App&)> add_plugins;
};

// Builds the store's application: the session core's default plugins, with
// the brand "quenk".
void add_headless_client_plugins(platform::ecs::App& app);

// Spawns a client entity for `opts` over `conn`, with the stage markers of
// the connection's state.
platform::ecs::Entity spawn_client(platform::ecs::World& world, const SessionOptions& opts,
                                   RawConnection conn);

// Inserts what a headless client keeps besides the session core's own
// components: its client information, settings, counters, chat log and read
// watch.
void insert_headless_components(platform::ecs::World& world, platform::ecs::Entity client,
                                const SessionOptions& opts);

class Session {
public:
    // Joins through the join plugin: connects (on the I/O pool), sends the
    // handshake and the login hello; a failed connect is the error.
    static tl::expected<Session, ConnectionError> join(platform::rt::Runtime& rt,
                                                       SessionOptions opts);

    // A session over a detached connection in the given state, which
    // handles packets given to handle_packet and keeps what it sends.
    static Session replay(SessionOptions opts, ConnectionState state);
    // Handles one packet body (it begins with the packet id).
    void handle_packet(std::span<const std::uint8_t> body);

    Session(Session&&) noexcept;
    Session& operator=(Session&&) noexcept;
    ~Session();

    // One pass: every packet that has arrived is read and handled at once,
    // then the update schedules run.
    void read_packets();
    // One game tick.
    void game_tick();
    // Drives the session: a pass every 16 ms, a game tick every 50 ms,
    // until the time is up or the session has ended.
    void run_for(std::chrono::milliseconds d);
    template <class F>
    void run_until(std::chrono::milliseconds limit, F&& done) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end && !ended() && !done()) pass();
    }

    ConnectionState state() const;
    bool ended() const { return disconnect_.has_value(); }
    const std::optional<DisconnectEvent>& disconnect() const { return disconnect_; }
    std::size_t disconnect_events() const { return disconnect_count_; }
    bool placed() const;
    bool encrypted() const { return connection().encrypted(); }
    const calyra_core::Vec3& position() const;
    const WorldHolder& world() const;
    calyra_core::RegistryHolder registries() const;
    const SessionStats& stats() const;
    const std::vector<std::string>& chat() const;
    std::uint8_t game_mode() const;
    // The entities the client has loaded, by the server's id.
    entities::EntityView entities() const;
    // The cookies the server stored; present only in the game state.
    std::optional<std::map<std::string, std::vector<std::uint8_t>>> cookies() const;
    const RawConnection& connection() const;

    platform::ecs::App& app() { return *app_; }
    platform::ecs::Entity client() const { return client_; }

private:
    explicit Session(const std::function<void(platform::ecs::App&)>& add_plugins);
    Session(const SessionOptions& opts, RawConnection conn);
    void pass();
    // Takes the disconnect events written since the last look.
    void collect_disconnects();

    struct Reader;

    std::unique_ptr<platform::ecs::App> app_;
    std::unique_ptr<Reader> reader_;
    platform::ecs::Entity client_ = platform::ecs::placeholder_entity;
    std::optional<DisconnectEvent> disconnect_;
    std::size_t disconnect_count_ = 0;
    std::chrono::steady_clock::time_point next_tick_{};
};

}  // namespace calyra_client
