#include "client-net/messages.hpp"
#include "client-net/text/replace.hpp"
#include "client-net/text/rich_text.hpp"

namespace client_net {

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
