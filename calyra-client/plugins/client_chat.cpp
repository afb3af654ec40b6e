/*
 * Carries a chat line from SendChatEvent to its packet in two steps. The first handler tells
 * commands from messages and writes a SendChatKindEvent; the second cleans the text and sends the
 * packet for that kind. Code that writes the second event directly chooses the kind itself,
 * whatever the text begins with.
 */
#include "calyra-client/plugins/client_chat.hpp"

#include "platform/base/text.hpp"
#include "platform/log/log.hpp"

#include <random>

namespace calyra_client::plugins::client_chat {

namespace {
constexpr std::string_view kTarget = "calyra_client::plugins::client_chat";

bool dropped(char32_t c) {
    // Matches U+0000 to U+001F, delete and the section sign; U+0080 to U+009F pass.
    return c <= 0x1F || c == 0x7F || c == 0xA7;
}

std::uint64_t random_salt() {
    // Each thread seeds its own generator once, on its first call, so callers share no state and
    // need no lock.
    thread_local std::mt19937_64 generator{std::random_device{}()};
    return generator();
}
}  // namespace

std::string clean_chat_text(std::string_view text) {
    std::string out;
    std::size_t kept = 0;
    // The limit counts code points kept, not bytes, and dropped ones cost nothing: 'a', U+00A7,
    // 'b' gives "ab" with kept at 2, while 256 two-byte letters give 512 bytes.
    for (std::size_t i = 0; i < text.size() && kept < kChatLimit;) {
        const platform::text::Decoded d = platform::text::decode_utf8(text.substr(i));
        i += d.length;
        if (dropped(d.code_point)) continue;
        platform::text::append_utf8(out, d.code_point);
        ++kept;
    }
    return out;
}

tl::expected<std::uint64_t, ClockBeforeEpoch> chat_timestamp(
    std::chrono::system_clock::time_point now) {
    const auto since = now.time_since_epoch();
    // A negative count would wrap to a huge number in the unsigned cast below.
    if (since.count() < 0) return tl::unexpected(ClockBeforeEpoch{});
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

void handle_send_chat_event(MessageReader<SendChatEvent> events,
                            MessageWriter<handler::SendChatKindEvent> kinds) {
    for (const SendChatEvent& event : events.read()) {
        // One slash is removed: "/help" becomes the command "help", and "/" alone an empty
        // command.
        if (!event.content.empty() && event.content.front() == '/')
            kinds.write({event.content.substr(1), event.entity, handler::ChatKind::Command});
        else
            kinds.write({event.content, event.entity, handler::ChatKind::Message});
    }
}

namespace handler {

void handle_send_chat_kind_event(MessageReader<SendChatKindEvent> events, Commands commands) {
    for (const SendChatKindEvent& event : events.read()) {
        std::string text = clean_chat_text(event.content);
        const auto timestamp = chat_timestamp(std::chrono::system_clock::now());
        // The command packet is built without a timestamp, so a clock before the epoch holds back
        // messages but not commands.
        if (event.kind == ChatKind::Command) {
            send_packet(commands, event.entity, sb::ServerboundChatCommand{std::move(text)});
            continue;
        }
        if (!timestamp) {
            QLOG_WARN(kTarget, "Not sending a chat message: {}", timestamp.error().display());
            continue;
        }
        sb::ServerboundChat packet;
        packet.message = std::move(text);
        packet.timestamp = static_cast<std::int64_t>(*timestamp);
        packet.salt = static_cast<std::int64_t>(random_salt());
        send_packet(commands, event.entity, std::move(packet));
    }
}

}  // namespace handler

void ChatPlugin::build(platform::ecs::App& app) {
    using platform::ecs::chain;
    using platform::ecs::sys;
    app.add_message<SendChatEvent>();
    app.add_message<handler::SendChatKindEvent>();
    app.add_systems(platform::ecs::Update, chain(sys<&handle_send_chat_event>,
                                                 sys<&handler::handle_send_chat_kind_event>));
}

}  // namespace calyra_client::plugins::client_chat
