/*
 * Carries chat both ways once per run. Received messages are composed into text, stripped of
 * section codes and passed on as server chat lines. After that, lines queued by the game and lines
 * typed in the console are merged, trimmed and written as send requests for the local player.
 */
#include "client-net/relay/chat.hpp"

#include "calyra-chat/display.hpp"
#include "calyra-world/shared_world.hpp"
#include "client-net/text/helpers.hpp"

namespace client_net::relay {

namespace {

using calyra_client::plugins::client_chat::ChatReceivedEvent;
using calyra_client::plugins::client_chat::SendChatEvent;

// The message as the chat log shows it, before its codes are removed.
std::string composed_text(const ChatReceivedEvent& event, const ChatWorlds& worlds) {
    namespace pg = calyra_protocol::packets::game;
    if (const pg::ClientboundSystemChat* system = event.chat.system())
        return calyra_chat::formatted_text_to_string(system->content);
    // Fallback for an entity without a shared world: the message is still composed, against empty
    // registries.
    calyra_core::RegistryHolder none;
    auto holder = worlds.get(event.entity);
    const auto decorate = [&](const calyra_core::RegistryHolder& registries) {
        if (const pg::ClientboundPlayerChat* player = event.chat.player())
            return calyra_chat::formatted_text_to_string(
                pg::player_chat_message(*player, registries));
        if (const pg::ClientboundDisguisedChat* disguised = event.chat.disguised())
            return calyra_chat::formatted_text_to_string(
                pg::disguised_chat_message(*disguised, registries));
        return std::string();
    };
    // The object returned by read() lives until the whole return expression ends, so the
    // registries stay reachable through it while the text is built.
    if (holder && holder->shared) return decorate(holder->shared->read()->registry_holder);
    return decorate(none);
}

}  // namespace

void relay_chat(platform::ecs::ResMut<Relay> relay,
                platform::ecs::MessageReader<ChatReceivedEvent> received,
                platform::ecs::MessageWriter<SendChatEvent> send, ChatSenders senders,
                ChatWorlds worlds) {
    Relay& r = *relay;
    for (const ChatReceivedEvent& event : received.read()) {
        if (const auto* system = event.chat.system(); system && system->overlay) continue;
        std::string line = text::strip_section_codes(composed_text(event, worlds));
        if (!line.empty()) send_server_chat_line(r, std::move(line));
    }
    if (r.closed) return;
    auto player = senders.single();
    // Leaves before either queue is taken, so lines typed while there is no single in-game player
    // wait for a later run.
    if (!player) return;
    std::vector<std::string> lines = std::move(r.outgoing_chat);
    // A moved-from vector has unspecified contents, so it is cleared explicitly.
    r.outgoing_chat.clear();
    for (std::string& typed : take_console_lines(r.console)) lines.push_back(std::move(typed));
    for (const std::string& line : lines) {
        const std::string_view trimmed = text::trim_unicode_white_space(line);
        if (!trimmed.empty()) send.write(SendChatEvent{*player, std::string(trimmed)});
    }
}

template platform::ecs::SystemConfigs relay_system<&relay_chat>();

}  // namespace client_net::relay
