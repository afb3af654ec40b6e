#include "client-net/messages.hpp"
#include "client-net/proxy/hud_event.hpp"
#include "client-net/text/replace.hpp"
#include "client-net/text/rich_text.hpp"

namespace client_net {

namespace net_event {
ScreenActionEvent::ScreenActionEvent() = default;
ScreenActionEvent::ScreenActionEvent(std::unique_ptr<ScreenAction> a) : action(std::move(a)) {}
ScreenActionEvent::ScreenActionEvent(ScreenActionEvent&&) noexcept = default;
ScreenActionEvent& ScreenActionEvent::operator=(ScreenActionEvent&&) noexcept = default;
ScreenActionEvent::~ScreenActionEvent() = default;
}  // namespace net_event

NetEvent::NetEvent(NetEvent&&) noexcept = default;
// Assigned by replacing the whole event: alternative by alternative, the
// variant would expand the member-wise assignment of all forty and what
// they hold.
NetEvent& NetEvent::operator=(NetEvent&& other) noexcept {
    return replace_by_move(*this, other);
}
NetEvent::~NetEvent() = default;

GameCommand::GameCommand(const GameCommand&) = default;
GameCommand::GameCommand(GameCommand&&) noexcept = default;
// Assigned as NetEvent is.
GameCommand& GameCommand::operator=(const GameCommand& other) {
    return replace_by_copy(*this, other);
}
GameCommand& GameCommand::operator=(GameCommand&& other) noexcept {
    return replace_by_move(*this, other);
}
GameCommand::~GameCommand() = default;

EntityLook::EntityLook(const EntityLook&) = default;
EntityLook::EntityLook(EntityLook&&) noexcept = default;
// Assigned as NetEvent is.
EntityLook& EntityLook::operator=(const EntityLook& other) {
    return replace_by_copy(*this, other);
}
EntityLook& EntityLook::operator=(EntityLook&& other) noexcept {
    return replace_by_move(*this, other);
}
EntityLook::~EntityLook() = default;

SharedInput::SharedInput() : slot_(std::make_shared<Slot>()) {}

InputState SharedInput::read() const {
    std::lock_guard lock(slot_->mutex);
    return slot_->state;
}

void SharedInput::write(const InputState& state) {
    std::lock_guard lock(slot_->mutex);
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
    SharedInput input;
    return {NetEnds{std::move(event_tx), std::move(command_rx), input},
            GameEnds{std::move(event_rx), std::move(command_tx), input}};
}

std::optional<NetEvent> send_to_game(const Sender<NetEvent>& sender, NetEvent event) {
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

// The entity look's text lives here, where every message is destroyed.
LookText::LookText() : text_(std::make_unique<RichText>()) {}
LookText::LookText(RichText text) : text_(std::make_unique<RichText>(std::move(text))) {}
LookText::LookText(const LookText& other) : text_(std::make_unique<RichText>(*other.text_)) {}
// A moved-from text stays a valid empty text: looks are moved into messages
// and the source may still be compared or copied.
LookText::LookText(LookText&& other) noexcept : text_(std::move(other.text_)) {
    other.text_ = std::make_unique<RichText>();
}
LookText& LookText::operator=(const LookText& other) {
    if (this != &other) text_ = std::make_unique<RichText>(*other.text_);
    return *this;
}
LookText& LookText::operator=(LookText&& other) noexcept {
    if (this != &other) {
        text_ = std::move(other.text_);
        other.text_ = std::make_unique<RichText>();
    }
    return *this;
}
LookText::~LookText() = default;

}  // namespace client_net
