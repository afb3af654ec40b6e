// The channel ends that carry the messages between the two threads,
// compiled once for both message types, and the ends each thread holds.
#include "client-net/messages.hpp"

// Instantiates the channel members that the header declares as extern templates, and builds the
// connected pair of ends for the two threads. Events and commands are queued and taken in order,
// while continuous input is a single record behind a mutex that both ends point to. Failed sends
// are treated differently on each side: the network side gets its event back, the game side drops
// the command.
CLIENT_NET_CHANNEL_MEMBERS(template, client_net::NetEvent)
CLIENT_NET_CHANNEL_MEMBERS(template, client_net::GameCommand)

namespace client_net {

// Copies of this object share the one slot. A moved-from object has none, so it must not be read
// or written.
SharedInput::SharedInput() : slot_(std::make_shared<Slot>()) {}

InputState SharedInput::read() const {
    std::lock_guard lock(slot_->mutex);
    // The copy is made before the lock is released, so a reader never sees half of a write.
    return slot_->state;
}

void SharedInput::write(const InputState& state) {
    std::lock_guard lock(slot_->mutex);
    // Replaces the whole record. A state overwritten before the other thread reads it is lost, so
    // this suits current values and not single events.
    slot_->state = state;
}

NetEnds::NetEnds(Sender<NetEvent> to, Receiver<GameCommand> from, SharedInput shared)
    : to_game(std::move(to)), commands(std::move(from)), input(std::move(shared)) {}
NetEnds::NetEnds(NetEnds&&) noexcept = default;
NetEnds& NetEnds::operator=(NetEnds&&) noexcept = default;
NetEnds::~NetEnds() = default;

GameEnds::GameEnds(Receiver<NetEvent> from, Sender<GameCommand> to, SharedInput shared)
    : events(std::move(from)), to_net(std::move(to)), input(std::move(shared)) {}
GameEnds::GameEnds(GameEnds&&) noexcept = default;
GameEnds& GameEnds::operator=(GameEnds&&) noexcept = default;
GameEnds::~GameEnds() = default;

std::pair<NetEnds, GameEnds> make_net_game_channels() {
    auto [event_tx, event_rx] = platform::rt::channel<NetEvent>();
    auto [command_tx, command_rx] = platform::rt::channel<GameCommand>();
    // Copied into both ends, so what one thread writes the other reads.
    SharedInput input;
    return {NetEnds{std::move(event_tx), std::move(command_rx), input},
            GameEnds{std::move(event_rx), std::move(command_tx), input}};
}

std::optional<NetEvent> send_to_game(const Sender<NetEvent>& sender, NetEvent event) {
    // The failed send carries the event in its error, and it is moved out from there to the
    // caller.
    if (auto sent = sender.send(std::move(event)); !sent) return std::move(sent.error().value);
    return std::nullopt;
}

void send_game_command(const Sender<GameCommand>& sender, GameCommand command) {
    (void)sender.send(std::move(command));
}

std::vector<GameCommand> receive_game_commands(Receiver<GameCommand>& receiver) {
    std::vector<GameCommand> out;
    receiver.drain_into(out);
    return out;
}

}  // namespace client_net
