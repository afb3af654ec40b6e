#pragma once
// The relay: the network thread's side of the talk with the game thread.
// All of its state is one resource of the session's store, `Relay`: the
// channel ends, copies of what was already reported (later runs compare
// against them), server values several systems need, requests waiting for a
// tick, and the `closed` flag that ends all sending and the network loop.
//
// `RelayPlugin` carries a new relay from the thread's start-up into the
// store; its build step inserts the resource and registers the relay
// systems with their order against the session core's systems.

#include "client-net/console/console.hpp"
#include "client-net/messages.hpp"
#include "client-net/proxy/proxy_message.hpp"
#include "client-net/relay/hand_state.hpp"
#include "client-net/relay/inventory_mirror.hpp"
#include "client-net/relay/look.hpp"
#include "client-net/relay/reported.hpp"
#include "client-net/skin/skin_fetcher.hpp"
#include "client-net/token/session_token.hpp"
#include "platform/ecs/ecs.hpp"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace client_net::relay {

// The world the relay last entered.
struct WorldInfo {
    std::string name;
    std::int32_t min_y = 0;
    std::uint32_t height = 0;
    bool operator==(const WorldInfo&) const = default;
};

struct ScreenMetricsValue {
    std::uint16_t gui_width = 0;
    std::uint16_t gui_height = 0;
    std::uint8_t gui_scale = 0;
    std::uint8_t spare = 0;
    bool operator==(const ScreenMetricsValue&) const = default;
};

struct CameraState {
    std::int32_t entity = 0;
    float eye_height = 0;
    bool operator==(const CameraState&) const = default;
};

using ColumnPos = std::pair<std::int32_t, std::int32_t>;  // x, z

using PendingEvents = std::vector<NetEvent>;

inline constexpr std::uint8_t kNoGameMode = 255;
inline constexpr std::size_t kMaxLookChanges = 256;

struct Relay {
    // Channels and services.
    Sender<NetEvent> to_game;
    Receiver<GameCommand> command_receiver;
    SharedInput shared_input;
    ConsoleChannels console;
    std::optional<Receiver<proxy::ProxyMessage>> proxy_queue;
    // Whether the proxy reads the server's stream and so gives the HUD its
    // own copy of every chat line; not without a proxy, nor once the
    // connection is encrypted.
    bool proxy_follows_stream = false;
    std::optional<SkinFetcher> skin_fetcher;
    std::optional<SessionPayloadSender> session_token_sender;

    // World and server state.
    std::optional<WorldInfo> world_info;
    std::optional<SkinRecord> own_skin;
    std::optional<std::string> server_brand;
    std::int64_t game_time = 0;
    std::int32_t tick_steps = 0;
    bool tick_frozen = false;
    float health = 20.0f;
    std::optional<std::int32_t> camera_target;
    std::map<std::string, std::uint64_t, std::less<>> named_values;
    std::uint64_t named_values_clock = 0;
    bool death_screen = true;
    std::uint8_t sent_game_mode = kNoGameMode;
    bool dialog_notice_shown = false;
    bool action_channel_open = false;
    bool placed = false;
    bool teleported = false;

    // What was reported.
    InventoryMirror inventory_mirror = new_inventory_mirror();
    std::set<ColumnPos> sent_columns;
    ActorTable actor_table;
    EntityTable entity_table;
    std::unordered_map<std::int32_t, float> head_yaws;
    std::unordered_map<std::int32_t, std::int32_t> spawn_data;
    std::deque<LookChange> look_changes;  // oldest first, at most kMaxLookChanges
    std::uint32_t look_seq = 0;
    std::optional<CameraState> last_camera;
    std::int32_t stats_countdown = 0;

    // Requests of the game thread waiting for a tick.
    std::vector<std::string> outgoing_chat;
    std::optional<ScreenMetricsValue> screen_metrics;
    bool screen_metrics_dirty = false;
    std::uint8_t view_distance = 8;
    std::uint32_t attack_presses = 0;
    std::uint32_t use_presses = 0;
    std::uint32_t attack_hold_ticks = 0;
    std::uint32_t pending_swings = 0;
    std::uint32_t delayed_swings = 0;
    bool attack_was_held = false;
    bool use_was_held = false;
    HandState hand_state;
    bool sprint_snapshot = false;

    // Once set, nothing more is sent and the network loop stops.
    bool closed = false;

    Relay(NetEnds ends, std::uint8_t view_distance, ConsoleChannels console,
          std::optional<Receiver<proxy::ProxyMessage>> proxy_queue);
    // Defined once in the library: the relay holds dozens of members, and
    // moving or destroying one inline would expand in every file that does.
    Relay(Relay&&) noexcept;
    Relay& operator=(Relay&&) noexcept;
    ~Relay();
};

// Carries one relay from the thread's start-up into the store.
class RelayPlugin final : public platform::ecs::Plugin {
public:
    explicit RelayPlugin(Relay relay);
    void build(platform::ecs::App& app) override;
    std::string name() const override { return "quenk_client_net::relay::RelayPlugin"; }

    // Whether the slot still holds its relay (until build takes it).
    bool holds_relay() const;

private:
    friend RelayPlugin hand_over_put(RelayPlugin plugin, SkinFetcher skins);
    friend RelayPlugin hand_over_relay(RelayPlugin plugin, SessionPayloadSender tokens);
    struct Slot {
        std::mutex mutex;
        std::optional<Relay> relay;
    };
    std::shared_ptr<Slot> slot_;
};

RelayPlugin make_relay(NetEnds ends, std::uint8_t view_distance, ConsoleChannels console,
                       std::optional<Receiver<proxy::ProxyMessage>> proxy_queue);
// Sets the relay's skin fetcher (dropped when the slot is already empty).
RelayPlugin hand_over_put(RelayPlugin plugin, SkinFetcher skins);
// Sets the relay's session-token sender (the same rule).
RelayPlugin hand_over_relay(RelayPlugin plugin, SessionPayloadSender tokens);

// True when the store holds no relay, or its relay is closed.
bool relay_exit_requested(const platform::ecs::World& world);

// The one way relay code sends: dropped once closed; a failed send closes.
void send_or_close(Relay& relay, NetEvent event);
// A line of the relay's own (no server chat line carries it, so no proxy
// gives it to the HUD): on the console and in the game GUI's chat.
void send_chat_notice(Relay& relay, std::string text);
// A copy of a server chat line: on the console and in the chat log, and in
// the game GUI's chat only while the proxy does not give it one of its own.
void send_server_chat_line(Relay& relay, std::string text);
// Sends the list in order and leaves it empty (its storage kept).
void flush_pending_events(Relay& relay, PendingEvents& pending);
// The monotonic clock now; every report stamps its messages of one run with it.
EventTime event_time_now();

// ticks 0 removes the name; otherwise its end tick becomes clock + ticks.
void set_or_remove_named_value(Relay& relay, std::string name, std::uint32_t ticks);

}  // namespace client_net::relay
