#include "client-net/messages.hpp"

namespace client_net {

SharedInput::SharedInput() : slot_(std::make_shared<Slot>()) {}

InputState SharedInput::read() const {
    std::lock_guard lock(slot_->mutex);
    return slot_->state;
}

void SharedInput::write(const InputState& state) {
    std::lock_guard lock(slot_->mutex);
    slot_->state = state;
}

std::pair<NetEnds, GameEnds> make_net_game_channels() {
    auto [event_tx, event_rx] = make_channel<NetEvent>();
    auto [command_tx, command_rx] = make_channel<GameCommand>();
    SharedInput input;
    return {NetEnds{std::move(event_tx), std::move(command_rx), input},
            GameEnds{std::move(event_rx), std::move(command_tx), input}};
}

std::optional<NetEvent> send_to_game(const Sender<NetEvent>& sender, NetEvent event) {
    return sender.send(std::move(event));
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
