#pragma once
// What crosses between the network thread and the game thread: NetEvent
// messages towards the game thread, GameCommand messages back, and the
// SharedInput record of continuous input (look and held keys).

#include "calyra-core/position.hpp"
#include "client-net/net_types.hpp"
#include "client-net/relay/entity_look.hpp"
#include "client-net/relay/particle_spawn.hpp"
#include "client-net/relay/world_records.hpp"
#include "client-net/screen_action.hpp"
#include "platform/rt/channel.hpp"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace client_net {

using platform::rt::Receiver;
using platform::rt::Sender;

namespace net_event {
struct Status {
    std::string text;
};
struct WorldReset {
    std::int32_t min_y = 0;
    std::uint32_t height = 0;
};
struct ChunkColumnAdded {
    std::vector<SectionRecord> sections;
    std::int32_t x = 0, z = 0, min_y = 0;
};
struct ChunkColumnRemoved {
    std::int32_t x = 0, z = 0;
};
struct BlockChanged {
    std::int32_t x = 0, y = 0, z = 0;
    std::uint32_t state = 0;
};
struct PlayerState {
    EventTime time;
    calyra_core::Vec3 position;
    std::int64_t game_time = 0;
    float eye_height = 0;
    std::uint8_t on_ground = 0, invisible = 0, crouching = 0, sprinting = 0, snap = 0;
};
struct LookSet {
    std::uint8_t yaw_relative = 0;
    float yaw = 0;
    std::uint8_t pitch_relative = 0;
    float pitch = 0;
    std::uint32_t sequence = 0;
};
struct OwnSkin {
    SkinRecord skin;
};
struct OwnEntityId {
    std::int32_t id = 0;
};
struct ActorAdded {
    SkinRecord skin;
    EventTime time;
    calyra_core::Vec3 position;
    std::int32_t id = 0;
    float yaw = 0, pitch = 0;
    std::uint8_t crouching = 0, left_handed = 0;
};
struct ActorUpdated {
    EventTime time;
    calyra_core::Vec3 position;
    std::int32_t id = 0;
    float yaw = 0, pitch = 0;
    std::uint8_t crouching = 0, left_handed = 0;
};
struct ActorSwing {
    std::int32_t id = 0;
};
struct ActorRemoved {
    std::int32_t id = 0;
};
struct ChatLine {
    std::string text;
    // No HUD event carries the line (the proxy does not read the stream):
    // the game GUI's chat shows this copy.
    bool for_hud = false;
};
struct Stats {
    std::optional<std::string> server_brand;
    std::uint32_t has_ping = 0;
    std::int32_t ping = 0;
    std::uint32_t player_count = 0;
};
struct InventoryContent {
    std::vector<std::optional<ItemView>> slots;
};
struct InventorySlot {
    std::optional<ItemView> item;
    std::uint16_t index = 0;
};
struct SelectedSlot {
    std::uint8_t slot = 0;
};
struct CarriedItem {
    std::optional<ItemView> item;
};
struct Health {
    float health = 0;
    std::int32_t food = 0;
};
struct Sound {
    std::string sound;
    std::optional<float> fixed_range;
    calyra_core::Vec3 position;
    std::int64_t seed = 0;
    float volume = 0, pitch = 0;
    std::uint8_t source = 0;
};
struct StopSound {
    std::optional<std::string> sound;
    std::uint8_t source = 0;
};
struct Disconnected {
    std::string text;
};
struct Died {
    std::string message;
};
struct Respawned {};
struct GameModeChanged {
    std::uint8_t mode = 0;
};
struct EntityAdded {
    EntityLook look;
    EventTime time;
    calyra_core::Vec3 position;
    std::int32_t id = 0;
    float yaw = 0, pitch = 0, head_yaw = 0;
    std::uint8_t on_ground = 0;
    Uuid uuid;
    std::string kind_name;
};
struct EntityMoved {
    EventTime time;
    calyra_core::Vec3 position;
    std::int32_t id = 0;
    float yaw = 0, pitch = 0, head_yaw = 0;
    std::uint8_t on_ground = 0;
};
struct EntityUpdated {
    EntityLook look;
    std::int32_t id = 0;
};
struct EntityRemoved {
    std::int32_t id = 0;
};
struct EquipmentSlot {
    std::uint8_t slot = 0;
    std::optional<ItemView> item;
};
struct Equipment {
    std::vector<EquipmentSlot> slots;
    std::int32_t entity = 0;
};
struct Camera {
    std::int32_t following = 0;
    std::int32_t entity = 0;
    float eye_height = 0;
};
struct Particles {
    ParticleSpawn spawn;
};
struct Passengers {
    std::vector<std::int32_t> passengers;
    std::int32_t vehicle = 0;
};
struct ColumnBlockEntities {
    std::vector<BlockEntityRecord> records;
    std::int32_t x = 0, z = 0;
};
struct BlockEntityData {
    BlockEntityRecord record;
};
struct BlockEvent {
    std::int32_t x = 0, y = 0, z = 0;
    std::uint8_t action = 0, parameter = 0;
};
struct PlayerSkin {
    std::string url;
    std::shared_ptr<const std::vector<std::uint8_t>> image;
    // The image as a 64 x 64 RGBA8 skin, decoded on the skin thread; none
    // when it is no 64 x 64 or 64 x 32 PNG.
    std::shared_ptr<const std::vector<std::uint8_t>> pixels;
};
struct CameraDistance {
    float value = 0;
};
}  // namespace net_event

// In variant order 0 to 39.
using NetEventVariant =
    std::variant<net_event::Status, net_event::WorldReset, net_event::ChunkColumnAdded,
                 net_event::ChunkColumnRemoved, net_event::BlockChanged, net_event::PlayerState,
                 net_event::LookSet, net_event::OwnSkin, net_event::OwnEntityId,
                 net_event::ActorAdded, net_event::ActorUpdated, net_event::ActorSwing,
                 net_event::ActorRemoved, net_event::ChatLine, net_event::Stats,
                 net_event::InventoryContent, net_event::InventorySlot, net_event::SelectedSlot,
                 net_event::CarriedItem, net_event::Health, net_event::Sound, net_event::StopSound,
                 net_event::Disconnected, net_event::Died, net_event::Respawned,
                 net_event::GameModeChanged, net_event::EntityAdded, net_event::EntityMoved,
                 net_event::EntityUpdated, net_event::EntityRemoved, net_event::Equipment,
                 net_event::Camera, net_event::Particles, net_event::Passengers,
                 net_event::ColumnBlockEntities, net_event::BlockEntityData, net_event::BlockEvent,
                 net_event::PlayerSkin, net_event::CameraDistance, net_event::ScreenActionEvent>;

// A variant whose moves and destruction are compiled once, in messages.cpp:
// written inline, every file that queues or drops an event would expand
// them over all forty alternatives and what they hold. Built, read and
// visited as the variant it is.
struct NetEvent : NetEventVariant {
    using NetEventVariant::NetEventVariant;
    NetEvent(NetEvent&&) noexcept;
    NetEvent& operator=(NetEvent&&) noexcept;
    ~NetEvent();
};

// Codes of the game's own action keys, named after the bindings that send them.
enum class ActionCode : std::uint8_t {
    reload = 0,
    drop_weapon = 1,
    interact = 2,
    buy_menu = 3,
    inspect = 4
};

namespace game_command {
struct SendChat {
    std::string text;
};
struct SwingArm {};
struct Quit {};
struct SelectHotbarSlot {
    std::uint8_t slot = 0;
};
struct ActionKey {
    std::uint8_t pressed = 0;
    std::uint8_t action = 0;
};
struct InventoryClick {
    std::uint16_t target = 0;  // 1 = a slot of the player's inventory, else outside the window
    std::uint16_t slot = 0;
    std::uint8_t right_button = 0;
    std::uint8_t shift = 0;
};
struct CloseContainer {};
struct SetViewDistance {
    std::uint8_t distance = 0;
};
struct ScreenMetrics {
    std::uint16_t gui_width = 0, gui_height = 0;
    std::uint8_t gui_scale = 0, spare = 0;
};
struct Respawn {};
struct CustomClickAction {
    std::string id;
    std::vector<std::uint8_t> payload;
};
}  // namespace game_command

// In variant order 0 to 10.
using GameCommandVariant =
    std::variant<game_command::SendChat, game_command::SwingArm, game_command::Quit,
                 game_command::SelectHotbarSlot, game_command::ActionKey,
                 game_command::InventoryClick, game_command::CloseContainer,
                 game_command::SetViewDistance, game_command::ScreenMetrics, game_command::Respawn,
                 game_command::CustomClickAction>;

// Moved, copied and destroyed out of line, as NetEvent is.
struct GameCommand : GameCommandVariant {
    using GameCommandVariant::GameCommandVariant;
    GameCommand(const GameCommand&);
    GameCommand(GameCommand&&) noexcept;
    GameCommand& operator=(const GameCommand&);
    GameCommand& operator=(GameCommand&&) noexcept;
    ~GameCommand();
};

}  // namespace client_net

// The members of both channels' ends that the two threads use are compiled
// once, in message_channels.cpp (the task-waiting receive stays with its users).
#define CLIENT_NET_CHANNEL_MEMBERS(kind, T)                                                       \
    kind platform::rt::Sender<T>::Sender(std::shared_ptr<platform::rt::detail::ChannelState<T>>); \
    kind platform::rt::Sender<T>::Sender(const platform::rt::Sender<T>&);                         \
    kind platform::rt::Sender<T>& platform::rt::Sender<T>::operator=(                             \
        platform::rt::Sender<T>) noexcept;                                                        \
    kind platform::rt::Sender<T>::~Sender();                                                      \
    kind tl::expected<void, platform::rt::SendError<T>> platform::rt::Sender<T>::send(T) const;   \
    kind bool platform::rt::Sender<T>::receiver_alive() const;                                    \
    kind platform::rt::Receiver<T>::Receiver(                                                     \
        std::shared_ptr<platform::rt::detail::ChannelState<T>>);                                  \
    kind platform::rt::Receiver<T>& platform::rt::Receiver<T>::operator=(                         \
        platform::rt::Receiver<T>&&) noexcept;                                                    \
    kind platform::rt::Receiver<T>::~Receiver();                                                  \
    kind std::pair<platform::rt::RecvStatus, std::optional<T>>                                    \
    platform::rt::Receiver<T>::try_recv();                                                        \
    kind std::optional<T> platform::rt::Receiver<T>::try_take();                                  \
    kind std::optional<T> platform::rt::Receiver<T>::recv();                                      \
    kind std::optional<T> platform::rt::Receiver<T>::recv_for(std::chrono::nanoseconds);          \
    kind bool platform::rt::Receiver<T>::senders_gone() const;                                    \
    kind bool platform::rt::Receiver<T>::is_closed() const;                                       \
    kind std::size_t platform::rt::Receiver<T>::size() const;

CLIENT_NET_CHANNEL_MEMBERS(extern template, client_net::NetEvent)
CLIENT_NET_CHANNEL_MEMBERS(extern template, client_net::GameCommand)

namespace client_net {

struct InputState {
    float yaw = 0;
    float pitch = 0;
    std::uint32_t rotation_ack = 0;
    bool forward = false, backward = false, left = false, right = false;
    bool jump = false, sneak = false, sprint = false, attack = false, use_item = false;
    bool operator==(const InputState&) const = default;
};

// One mutex-guarded InputState shared by both threads. The lock is held only
// to copy or overwrite the record.
class SharedInput {
public:
    SharedInput();
    InputState read() const;
    void write(const InputState& state);

private:
    struct Slot {
        mutable std::mutex mutex;
        InputState state;
    };
    std::shared_ptr<Slot> slot_;
};

// Both threads' ends are moved and destroyed in message_channels.cpp: inline, every
// file that hands them on would expand both channels' ends and the shared
// input there.
struct NetEnds {
    Sender<NetEvent> to_game;
    Receiver<GameCommand> commands;
    SharedInput input;

    NetEnds(Sender<NetEvent> to_game, Receiver<GameCommand> commands, SharedInput input);
    NetEnds(NetEnds&&) noexcept;
    NetEnds& operator=(NetEnds&&) noexcept;
    ~NetEnds();
};

struct GameEnds {
    Receiver<NetEvent> events;
    Sender<GameCommand> to_net;
    SharedInput input;

    GameEnds(Receiver<NetEvent> events, Sender<GameCommand> to_net, SharedInput input);
    GameEnds(GameEnds&&) noexcept;
    GameEnds& operator=(GameEnds&&) noexcept;
    ~GameEnds();
};

// Made once at start-up, before the network thread starts.
std::pair<NetEnds, GameEnds> make_net_game_channels();

// The network side's send: the event comes back when the game thread is gone.
std::optional<NetEvent> send_to_game(const Sender<NetEvent>& sender, NetEvent event);
// The game thread's send: a command whose receiver is gone is dropped.
void send_game_command(const Sender<GameCommand>& sender, GameCommand command);
// Every command queued since the last call, in arrival order.
std::vector<GameCommand> receive_game_commands(Receiver<GameCommand>& receiver);

}  // namespace client_net
