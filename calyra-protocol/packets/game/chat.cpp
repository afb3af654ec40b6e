#include "calyra-protocol/packets/game/chat.hpp"

#include "calyra-core/registry_holder.hpp"
#include "platform/log/log.hpp"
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

// Commands.

namespace {

constexpr std::string_view kCommandsTarget = "calyra_protocol::packets::game::c_commands";

template <class T>
BufResult<BrigadierNumber> read_range(Cursor& c) {
    const std::uint8_t flags = TRY(calyra_buf::read_u8(c));
    BrigadierNumber n;
    using Wide = std::conditional_t<std::is_integral_v<T>, std::int64_t, double>;
    if (flags & 1) n.min = BrigadierBound(static_cast<Wide>(TRY(calyra_buf::read_be<T>(c))));
    if (flags & 2) n.max = BrigadierBound(static_cast<Wide>(TRY(calyra_buf::read_be<T>(c))));
    return n;
}

template <class T>
void write_range(const BrigadierNumber& n, WriteBuf& b) {
    calyra_buf::write_u8(static_cast<std::uint8_t>((n.min ? 1 : 0) | (n.max ? 2 : 0)), b);
    const auto narrow = [](const BrigadierBound& v) {
        return std::visit([](auto x) { return static_cast<T>(x); }, v);
    };
    if (n.min) calyra_buf::write_be(narrow(*n.min), b);
    if (n.max) calyra_buf::write_be(narrow(*n.max), b);
}

BufResult<BrigadierParser> read_parser(Cursor& c) {
    const std::int32_t id = TRY(calyra_buf::read_varint(c));
    BrigadierParser p;
    if (id < 0 || id > 56) return p;
    p.id = static_cast<std::uint32_t>(id);
    switch (id) {
        case 1:
            p.range = TRY(read_range<float>(c));
            break;
        case 2:
            p.range = TRY(read_range<double>(c));
            break;
        case 3:
            p.range = TRY(read_range<std::int32_t>(c));
            break;
        case 4:
            p.range = TRY(read_range<std::int64_t>(c));
            break;
        case 5:
            p.string_kind = TRY((EnumOr<StringParser, 3>::read(c)));
            break;
        case 6: {
            const std::uint8_t f = TRY(calyra_buf::read_u8(c));
            p.single = (f & 1) != 0;
            p.players_only = (f & 2) != 0;
            break;
        }
        case 31:
            p.allows_multiple = TRY(calyra_buf::read_bool(c));
            break;
        case 43:
            p.min = TRY(calyra_buf::read_i32_be(c));
            break;
        case 44:
        case 45:
        case 46:
        case 47:
        case 48:
            p.registry_key = TRY(registries::read_identifier(c));
            break;
        default:
            break;
    }
    return p;
}

WriteResult write_parser(const BrigadierParser& p, WriteBuf& b) {
    calyra_buf::write_varint_u32(p.id, b);
    switch (p.id) {
        case 1:
            write_range<float>(p.range, b);
            break;
        case 2:
            write_range<double>(p.range, b);
            break;
        case 3:
            write_range<std::int32_t>(p.range, b);
            break;
        case 4:
            write_range<std::int64_t>(p.range, b);
            break;
        case 5:
            calyra_buf::write_varint(static_cast<std::int32_t>(p.string_kind), b);
            break;
        case 6:
            calyra_buf::write_u8(
                static_cast<std::uint8_t>((p.single ? 1 : 0) | (p.players_only ? 2 : 0)), b);
            break;
        case 31:
            calyra_buf::write_bool(p.allows_multiple, b);
            break;
        case 43:
            calyra_buf::write_i32_be(p.min, b);
            break;
        case 44:
        case 45:
        case 46:
        case 47:
        case 48:
            if (p.registry_key) return registries::write_identifier(*p.registry_key, b);
            return registries::write_identifier(registries::Identifier(""), b);
        default:
            break;
    }
    return {};
}

}  // namespace

BufResult<BrigadierNodeStub> BrigadierNodeForm::read(Cursor& c) {
    const std::uint8_t flags = TRY(calyra_buf::read_u8(c));
    if (flags > 63)
        QLOG_WARN(kCommandsTarget,
                  "The flags from a Brigadier node are over 63. This is a bug, BrigadierParser "
                  "probably needs updating.");
    BrigadierNodeStub node;
    node.children = TRY(List<VarIntU32>::read(c));
    if (flags & 0x08) node.redirect_node = TRY(calyra_buf::read_varint_u32(c));
    switch (flags & 3) {
        case 1:
            node.node_type = BrigadierNodeStub::Type::Literal;
            node.name = TRY(calyra_buf::read_string(c));
            break;
        case 2:
            node.node_type = BrigadierNodeStub::Type::Argument;
            node.name = TRY(calyra_buf::read_string(c));
            node.parser = TRY(read_parser(c));
            if (flags & 0x10) node.suggestions_type = TRY(registries::read_identifier(c));
            break;
        default:
            break;
    }
    node.is_executable = (flags & 0x04) != 0;
    node.is_restricted = (flags & 0x20) != 0;
    return node;
}

WriteResult BrigadierNodeForm::write(const value_type& v, WriteBuf& b) {
    std::uint8_t flags = static_cast<std::uint8_t>(v.node_type);
    if (v.is_executable) flags |= 0x04;
    if (v.redirect_node) flags |= 0x08;
    if (v.node_type == BrigadierNodeStub::Type::Argument && v.suggestions_type) flags |= 0x10;
    if (v.is_restricted) flags |= 0x20;
    calyra_buf::write_u8(flags, b);
    TRY(List<VarIntU32>::write(v.children, b));
    if (v.redirect_node) calyra_buf::write_varint_u32(*v.redirect_node, b);
    if (v.node_type == BrigadierNodeStub::Type::Root) return {};
    TRY(calyra_buf::write_string(v.name, b));
    if (v.node_type == BrigadierNodeStub::Type::Literal) return {};
    TRY(write_parser(v.parser, b));
    if (v.suggestions_type) return registries::write_identifier(*v.suggestions_type, b);
    return {};
}

BufResult<CommandTree> CommandTreeForm::read(Cursor& c) {
    CommandTree tree;
    tree.entries = TRY(List<BrigadierNodeForm>::read(c));
    tree.root_index = TRY(calyra_buf::read_varint_u32(c));
    const std::size_t n = tree.entries.size();
    const auto bad = [](std::uint64_t index) {
        return tl::unexpected(calyra_buf::custom_error(
            fmt::format("Command tree index {} is outside the node list", index)));
    };
    // An empty tree has nothing to walk, whatever its root says.
    if (n != 0 && tree.root_index >= n) return bad(tree.root_index);
    for (const auto& node : tree.entries) {
        for (auto child : node.children)
            if (child >= n) return bad(child);
        if (node.redirect_node && *node.redirect_node >= n) return bad(*node.redirect_node);
    }
    return tree;
}

WriteResult CommandTreeForm::write(const value_type& v, WriteBuf& b) {
    TRY(List<BrigadierNodeForm>::write(v.entries, b));
    calyra_buf::write_varint_u32(v.root_index, b);
    return {};
}

WriteResult SuggestionsForm::write(const value_type& v, WriteBuf& b) {
    calyra_buf::write_varint(static_cast<std::int32_t>(v.range.start), b);
    calyra_buf::write_varint(static_cast<std::int32_t>(v.range.end - v.range.start), b);
    calyra_buf::write_varint_u32(static_cast<std::uint32_t>(v.suggestions.size()), b);
    for (const auto& s : v.suggestions) {
        TRY(calyra_buf::write_string(s.value, b));
        calyra_buf::write_bool(s.tooltip.has_value(), b);
        if (s.tooltip) {
            calyra_chat::TextComponent t;
            t.text = *s.tooltip;
            TRY(Text::write(FormattedText(std::move(t)), b));
        }
    }
    return {};
}

// Boss bars.

BufResult<BossEventOperation> BossEventOperationForm::read(Cursor& c) {
    const std::uint32_t op = TRY(calyra_buf::read_varint_u32(c));
    switch (op) {
        case 0:
            return BossEventOperation{TRY(calyra_buf::read_fields<AddOperation>(c))};
        case 1:
            return BossEventOperation{BossEventOperation::Remove{}};
        case 2:
            return BossEventOperation{TRY(calyra_buf::read_f32_be(c))};
        case 3:
            return BossEventOperation{TRY(Text::read(c))};
        case 4:
            return BossEventOperation{TRY(calyra_buf::read_fields<BossBarStyle>(c))};
        case 5:
            return BossEventOperation{TRY(BossBarPropertiesForm::read(c))};
        default:
            return tl::unexpected(BufReadError{
                calyra_buf::buf_error::UnexpectedEnumVariant{static_cast<std::int32_t>(op)}});
    }
}

WriteResult BossEventOperationForm::write(const value_type& v, WriteBuf& b) {
    calyra_buf::write_varint(static_cast<std::int32_t>(v.value.index()), b);
    struct W {
        WriteBuf& b;
        WriteResult operator()(const AddOperation& a) { return calyra_buf::write_fields(a, b); }
        WriteResult operator()(const BossEventOperation::Remove&) { return {}; }
        WriteResult operator()(float p) { return calyra_buf::write_f32_be(p, b), WriteResult{}; }
        WriteResult operator()(const FormattedText& t) { return Text::write(t, b); }
        WriteResult operator()(const BossBarStyle& s) { return calyra_buf::write_fields(s, b); }
        WriteResult operator()(const BossBarProperties& p) {
            return BossBarPropertiesForm::write(p, b);
        }
    };
    return std::visit(W{b}, v.value);
}

// Player info.

BufResult<PlayerInfoUpdateBody> PlayerInfoUpdateForm::read(Cursor& c) {
    const std::uint8_t bits = TRY(calyra_buf::read_u8(c));
    PlayerInfoUpdateBody out;
    auto& a = out.actions;
    a = ActionEnumSet{(bits & 0x01) != 0, (bits & 0x02) != 0, (bits & 0x04) != 0,
                      (bits & 0x08) != 0, (bits & 0x10) != 0, (bits & 0x20) != 0,
                      (bits & 0x40) != 0, (bits & 0x80) != 0};
    const std::uint32_t count = TRY(calyra_buf::read_varint_u32(c));
    for (std::uint32_t i = 0; i < count; ++i) {
        PlayerInfoEntry e;
        e.profile.uuid = TRY(calyra_buf::read_uuid(c));
        e.profile.properties = std::make_shared<const calyra_core::GameProfileProperties>();
        if (a.add_player) {
            e.profile.name = TRY(calyra_buf::read_string(c));
            e.profile.properties = std::make_shared<const calyra_core::GameProfileProperties>(
                TRY(calyra_core::read_profile_properties(c)));
        }
        if (a.initialize_chat)
            e.chat_session = TRY(Optional<Record<RemoteChatSessionData>>::read(c));
        if (a.update_game_mode) e.game_mode = TRY(calyra_core::read_game_mode(c));
        if (a.update_listed) e.listed = TRY(calyra_buf::read_bool(c));
        if (a.update_latency) e.latency = TRY(calyra_buf::read_varint(c));
        if (a.update_display_name) {
            if (auto name = TRY(Optional<Text>::read(c)))
                e.display_name = Box<FormattedText>(std::move(*name));
        }
        if (a.update_list_order) e.list_order = TRY(calyra_buf::read_varint(c));
        if (a.update_hat) e.update_hat = TRY(calyra_buf::read_bool(c));
        out.entries.push_back(std::move(e));
    }
    return out;
}

WriteResult PlayerInfoUpdateForm::write(const value_type& v, WriteBuf& b) {
    const auto& a = v.actions;
    calyra_buf::write_u8(static_cast<std::uint8_t>(
                             (a.add_player ? 0x01 : 0) | (a.initialize_chat ? 0x02 : 0) |
                             (a.update_game_mode ? 0x04 : 0) | (a.update_listed ? 0x08 : 0) |
                             (a.update_latency ? 0x10 : 0) | (a.update_display_name ? 0x20 : 0) |
                             (a.update_list_order ? 0x40 : 0) | (a.update_hat ? 0x80 : 0)),
                         b);
    calyra_buf::write_varint_u32(static_cast<std::uint32_t>(v.entries.size()), b);
    for (const auto& e : v.entries) {
        calyra_buf::write_uuid(e.profile.uuid, b);
        if (a.add_player) {
            TRY(calyra_buf::write_string(e.profile.name, b));
            static const calyra_core::GameProfileProperties none;
            TRY(calyra_core::write_profile_properties(
                e.profile.properties ? *e.profile.properties : none, b));
        }
        if (a.initialize_chat)
            TRY(Optional<Record<RemoteChatSessionData>>::write(e.chat_session, b));
        if (a.update_game_mode) TRY(GameMode::write(e.game_mode, b));
        if (a.update_listed) calyra_buf::write_bool(e.listed, b);
        if (a.update_latency) calyra_buf::write_varint(e.latency, b);
        if (a.update_display_name) {
            calyra_buf::write_bool(e.display_name.has_value(), b);
            if (e.display_name) TRY(Text::write(**e.display_name, b));
        }
        if (a.update_list_order) calyra_buf::write_varint(e.list_order, b);
        if (a.update_hat) calyra_buf::write_bool(e.update_hat, b);
    }
    return {};
}

// Scoreboard and teams.

BufResult<ObjectiveMethod> ObjectiveMethodForm::read(Cursor& c) {
    const std::int32_t method = TRY(calyra_buf::read_varint(c));
    ObjectiveMethod out;
    if (method == 1) {
        out.kind = ObjectiveMethod::Kind::Remove;
        return out;
    }
    out.kind = method == 2 ? ObjectiveMethod::Kind::Change : ObjectiveMethod::Kind::Add;
    out.fields = TRY(calyra_buf::read_fields<ObjectiveFields>(c));
    return out;
}

WriteResult ObjectiveMethodForm::write(const value_type& v, WriteBuf& b) {
    calyra_buf::write_varint(static_cast<std::int32_t>(v.kind), b);
    if (v.kind == ObjectiveMethod::Kind::Remove) return {};
    return calyra_buf::write_fields(v.fields, b);
}

BufResult<TeamMethod> TeamMethodForm::read(Cursor& c) {
    const std::int32_t method = TRY(calyra_buf::read_varint(c));
    TeamMethod out;
    switch (method) {
        case 1:
            out.kind = TeamMethod::Kind::Remove;
            break;
        case 2:
            out.kind = TeamMethod::Kind::Change;
            out.parameters = TRY(calyra_buf::read_fields<TeamParameters>(c));
            break;
        case 3:
        case 4:
            out.kind = method == 3 ? TeamMethod::Kind::Join : TeamMethod::Kind::Leave;
            out.players = TRY(List<String>::read(c));
            break;
        default:
            out.kind = TeamMethod::Kind::Add;
            out.parameters = TRY(calyra_buf::read_fields<TeamParameters>(c));
            out.players = TRY(List<String>::read(c));
            break;
    }
    return out;
}

WriteResult TeamMethodForm::write(const value_type& v, WriteBuf& b) {
    calyra_buf::write_varint(static_cast<std::int32_t>(v.kind), b);
    static const TeamParameters none;
    const auto params = [&]() {
        return calyra_buf::write_fields(v.parameters ? *v.parameters : none, b);
    };
    switch (v.kind) {
        case TeamMethod::Kind::Remove:
            return {};
        case TeamMethod::Kind::Change:
            return params();
        case TeamMethod::Kind::Join:
        case TeamMethod::Kind::Leave:
            return List<String>::write(v.players, b);
        case TeamMethod::Kind::Add:
            TRY(params());
            return List<String>::write(v.players, b);
    }
    return {};
}

BufResult<DialogHolder> DialogHolderForm::read(Cursor& c) {
    const std::uint32_t n = TRY(calyra_buf::read_varint_u32(c));
    if (n != 0) return DialogHolder{n - 1};
    return DialogHolder{TRY(NetworkNbt::read(c))};
}

WriteResult DialogHolderForm::write(const value_type& v, WriteBuf& b) {
    if (const auto* id = std::get_if<std::uint32_t>(&v.value)) {
        calyra_buf::write_varint_u32(*id + 1, b);
        return {};
    }
    calyra_buf::write_varint(0, b);
    return NetworkNbt::write(std::get<std::optional<nbt::BaseNbt>>(v.value), b);
}

}  // namespace calyra_protocol::packets::game
