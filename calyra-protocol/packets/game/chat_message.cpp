// The text that a chat packet shows.

#include "calyra-core/registry_holder.hpp"
#include "calyra-protocol/packets/game/chat.hpp"
#include "registries/open_kinds.hpp"

namespace calyra_protocol::packets::game {

namespace {

std::string chat_translation_key(const ChatTypeHolder& holder,
                                 const calyra_core::RegistryHolder& registries_held) {
    // A chat type sent inline carries its own key, so the registries are consulted only for one
    // given by id.
    if (const auto* direct = std::get_if<ChatType>(&holder.value))
        return direct->chat.translation_key;
    static const registries::Identifier chat_type("chat_type");
    // The holder must hold the numeric id at this point, as std::get throws for another
    // alternative.
    const auto* entry = calyra_core::registry_holder_get(registries_held, chat_type,
                                                         std::get<std::uint32_t>(holder.value));
    // An id that the registry does not hold falls back to the plain chat key.
    if (entry == nullptr) return "chat.type.text";
    // The order is fixed by the numbers that chat_kind_from_identifier returns, since the kind is
    // the index.
    static constexpr std::string_view kKeys[] = {"chat.type.text",
                                                 "chat.type.emote",
                                                 "commands.message.display.incoming",
                                                 "commands.message.display.outgoing",
                                                 "chat.type.announcement",
                                                 "chat.type.team.text",
                                                 "chat.type.team.sent"};
    const std::uint32_t kind = registries::chat_kind_from_identifier(*entry);
    // Kind 1 gives "chat.type.emote"; 7 or more is past the table and gives an empty key.
    return kind < std::size(kKeys) ? std::string(kKeys[kind]) : std::string();
}

FormattedText chat_message(const ChatTypeBound& bound, FormattedText content,
                           const calyra_core::RegistryHolder& holder) {
    calyra_chat::TranslatableComponent t;
    t.key = chat_translation_key(bound.chat_type, holder);
    // Arguments go by position: name, content, then the target. Without a target there are just
    // two, so the first two places never shift.
    t.args.emplace_back(bound.name);
    t.args.emplace_back(std::move(content));
    if (bound.target_name) t.args.emplace_back(*bound.target_name);
    return FormattedText(std::move(t));
}

}  // namespace

FormattedText player_chat_message(const ClientboundPlayerChat& packet,
                                  const calyra_core::RegistryHolder& holder) {
    FormattedText content;
    // Unsigned content, when present, replaces the body's text entirely; otherwise the plain
    // string is wrapped in a text component.
    if (packet.unsigned_content) {
        content = *packet.unsigned_content;
    } else {
        calyra_chat::TextComponent text;
        text.text = packet.body.content;
        content = FormattedText(std::move(text));
    }
    return chat_message(packet.chat_type, std::move(content), holder);
}

FormattedText disguised_chat_message(const ClientboundDisguisedChat& packet,
                                     const calyra_core::RegistryHolder& holder) {
    // The message is passed on as it is, with no plain text to wrap.
    return chat_message(packet.chat_type, packet.message, holder);
}

}  // namespace calyra_protocol::packets::game
