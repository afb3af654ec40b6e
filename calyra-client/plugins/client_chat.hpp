#pragma once
// Sending the player's chat lines: a line beginning with "/" is a command,
// any other an unsigned message.

#include "calyra-client/gameplay/common.hpp"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

namespace calyra_client::plugins::client_chat {

using namespace calyra_client::gameplay;

struct SendChatEvent {
    Entity entity;
    std::string content;
};

// The most characters a sent line keeps.
inline constexpr std::size_t kChatLimit = 256;

// Drops control characters and the section sign, then keeps at most
// kChatLimit characters. Ill-formed UTF-8 reads as U+FFFD, as everywhere.
std::string clean_chat_text(std::string_view text);

struct ClockBeforeEpoch {
    std::string display() const { return "the system clock reads a time before 1970"; }
};
// Milliseconds since the UNIX epoch, truncated.
tl::expected<std::uint64_t, ClockBeforeEpoch> chat_timestamp(
    std::chrono::system_clock::time_point now);

namespace handler {

enum class ChatKind : std::uint8_t { Message = 0, Command = 1 };

struct SendChatKindEvent {
    std::string content;
    Entity entity;
    ChatKind kind = ChatKind::Message;
};

void handle_send_chat_kind_event(MessageReader<SendChatKindEvent> events, Commands commands);

}  // namespace handler

void handle_send_chat_event(MessageReader<SendChatEvent> events,
                            MessageWriter<handler::SendChatKindEvent> kinds);

class ChatPlugin final : public platform::ecs::Plugin {
public:
    void build(platform::ecs::App& app) override;
    std::string name() const override { return "calyra_client::plugins::client_chat::ChatPlugin"; }
};

}  // namespace calyra_client::plugins::client_chat
