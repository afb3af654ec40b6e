#include "calyra-protocol/packets/game/chat.hpp"

#include "calyra-core/registry_holder.hpp"
#include "registries/open_kinds.hpp"

#include <cstring>

namespace calyra_protocol::packets::game {

BufResult<MessageSignature> SignatureBytes::read(Cursor& c) {
    TRY(need(c, 256));
    MessageSignature out;
    std::memcpy(out.data(), c.take(256), 256);
    return out;
}

BufResult<PackedMessageSignature> PackedSignatureForm::read(Cursor& c) {
    const std::uint32_t n = TRY(calyra_buf::read_varint_u32(c));
    if (n != 0) return PackedMessageSignature{n - 1};
    return PackedMessageSignature{Box<MessageSignature>(TRY(SignatureBytes::read(c)))};
}

WriteResult PackedSignatureForm::write(const value_type& v, WriteBuf& b) {
    if (const auto* id = std::get_if<std::uint32_t>(&v.value)) {
        calyra_buf::write_varint_u32(*id + 1, b);
        return {};
    }
    calyra_buf::write_varint(0, b);
    return SignatureBytes::write(*std::get<Box<MessageSignature>>(v.value), b);
}

BufResult<FilterMask> FilterMaskForm::read(Cursor& c) {
    switch (TRY(calyra_buf::read_varint(c))) {
        case 1:
            return FilterMask{FilterMask::Kind::FullyFiltered, {}};
        case 2:
            return FilterMask{FilterMask::Kind::PartiallyFiltered, TRY(BitSet::read(c))};
        default:
            return FilterMask{};
    }
}

WriteResult FilterMaskForm::write(const value_type& v, WriteBuf& b) {
    calyra_buf::write_varint(static_cast<std::int32_t>(v.kind), b);
    if (v.kind == FilterMask::Kind::PartiallyFiltered) return BitSet::write(v.mask, b);
    return {};
}

BufResult<ChatTypeHolder> ChatTypeHolderForm::read(Cursor& c) {
    const std::uint32_t n = TRY(calyra_buf::read_varint_u32(c));
    if (n != 0) return ChatTypeHolder{n - 1};
    return ChatTypeHolder{TRY(calyra_buf::read_fields<ChatType>(c))};
}

WriteResult ChatTypeHolderForm::write(const value_type& v, WriteBuf& b) {
    if (const auto* id = std::get_if<std::uint32_t>(&v.value)) {
        calyra_buf::write_varint_u32(*id + 1, b);
        return {};
    }
    calyra_buf::write_varint(0, b);
    return calyra_buf::write_fields(std::get<ChatType>(v.value), b);
}

namespace {

std::string chat_translation_key(const ChatTypeHolder& holder,
                                 const calyra_core::RegistryHolder& registries_held) {
    if (const auto* direct = std::get_if<ChatType>(&holder.value))
        return direct->chat.translation_key;
    static const registries::Identifier chat_type("chat_type");
    const auto* entry = calyra_core::registry_holder_get(registries_held, chat_type,
                                                         std::get<std::uint32_t>(holder.value));
    if (entry == nullptr) return "chat.type.text";
    static constexpr std::string_view kKeys[] = {"chat.type.text",
                                                 "chat.type.emote",
                                                 "commands.message.display.incoming",
                                                 "commands.message.display.outgoing",
                                                 "chat.type.announcement",
                                                 "chat.type.team.text",
                                                 "chat.type.team.sent"};
    const std::uint32_t kind = registries::chat_kind_from_identifier(*entry);
    return kind < std::size(kKeys) ? std::string(kKeys[kind]) : std::string();
}

FormattedText chat_message(const ChatTypeBound& bound, FormattedText content,
                           const calyra_core::RegistryHolder& holder) {
    calyra_chat::TranslatableComponent t;
    t.key = chat_translation_key(bound.chat_type, holder);
    t.args.emplace_back(bound.name);
    t.args.emplace_back(std::move(content));
    if (bound.target_name) t.args.emplace_back(*bound.target_name);
    return FormattedText(std::move(t));
}

}  // namespace

FormattedText player_chat_message(const ClientboundPlayerChat& packet,
                                  const calyra_core::RegistryHolder& holder) {
    FormattedText content;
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
    return chat_message(packet.chat_type, packet.message, holder);
}

}  // namespace calyra_protocol::packets::game
