#include "client-net/proxy/inspector.hpp"
#include "client-net/proxy/readers.hpp"

#include <algorithm>

namespace client_net::proxy {

namespace {

struct RegistryEntry {
    std::string id;
    std::optional<NbtTree> data;
};

std::optional<std::vector<RegistryEntry>> read_registry_entries(Cursor& c) {
    auto count = proxy_read_varint(c);
    if (!count) return std::nullopt;
    std::vector<RegistryEntry> entries;
    entries.reserve(
        std::min<std::size_t>(static_cast<std::size_t>(std::max(*count, 0)), c.remaining()));
    for (std::int32_t i = 0; i < *count; ++i) {
        auto id = proxy_read_string(c);
        if (!id) return std::nullopt;
        auto has_data = proxy_read_u8(c);
        if (!has_data) return std::nullopt;
        RegistryEntry entry{std::move(*id), std::nullopt};
        if (*has_data != 0) {
            if (auto tag = proxy_read_u8(c); tag && *tag != 0) {
                // A broken entry stays without data; reading goes on where
                // the NBT reader stopped.
                if (auto v = proxy_read_nbt(c, *tag, 0)) entry.data = std::move(*v);
            }
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::optional<ChatDecoration> builtin_chat_decoration(std::string_view id) {
    HudStyle gray_italic;
    gray_italic.colour = 0xAAAAAA;
    gray_italic.italic = true;
    struct Builtin {
        std::string_view id, key;
        std::vector<std::uint8_t> parameters;
        bool styled;
    };
    static const std::vector<Builtin> builtins{
        {"minecraft:chat", "chat.type.text", {0, 2}, false},
        {"minecraft:say_command", "chat.type.announcement", {0, 2}, false},
        {"minecraft:emote_command", "chat.type.emote", {0, 2}, false},
        {"minecraft:msg_command_incoming", "commands.message.display.incoming", {0, 2}, true},
        {"minecraft:msg_command_outgoing", "commands.message.display.outgoing", {1, 2}, true},
        {"minecraft:team_msg_command_incoming", "chat.type.team.text", {1, 0, 2}, false},
        {"minecraft:team_msg_command_outgoing", "chat.type.team.sent", {1, 0, 2}, false},
    };
    for (const auto& b : builtins)
        if (b.id == id)
            return ChatDecoration{std::string(b.key), b.parameters,
                                  b.styled ? gray_italic : HudStyle{}};
    return std::nullopt;
}

std::vector<std::uint8_t> chat_parameters_from_nbt(const NbtList& list) {
    std::vector<std::uint8_t> out;
    for (const NbtTree& raw : list) {
        const NbtTree* v = &raw.unwrapped();
        const auto* s = v->get<std::string>();
        if (s == nullptr) continue;
        if (*s == "sender")
            out.push_back(0);
        else if (*s == "target")
            out.push_back(1);
        else if (*s == "content")
            out.push_back(2);
    }
    return out;
}

std::optional<ChatDecoration> chat_decoration_from_nbt(const NbtTree& v) {
    if (v.get<NbtEntries>() == nullptr) return std::nullopt;
    const NbtTree* key = v.find("translation_key");
    if (key == nullptr || key->get<std::string>() == nullptr) return std::nullopt;
    ChatDecoration d{*key->get<std::string>(), {}, {}};
    if (const NbtTree* p = v.find("parameters"))
        if (const auto* list = p->get<NbtList>()) d.parameters = chat_parameters_from_nbt(*list);
    if (const NbtTree* style = v.find("style")) d.style = style_from_nbt(*style);
    return d;
}

std::vector<std::optional<ChatDecoration>> chat_types_from_entries(
    const std::vector<RegistryEntry>& entries) {
    std::vector<std::optional<ChatDecoration>> out;
    for (const auto& e : entries) {
        std::optional<ChatDecoration> d;
        if (e.data)
            if (const NbtTree* chat = e.data->find("chat")) d = chat_decoration_from_nbt(*chat);
        if (!d) d = builtin_chat_decoration(normalize_identifier(e.id));
        out.push_back(std::move(d));
    }
    return out;
}

std::vector<std::optional<ServerDialog>> dialogs_from_entries(
    const std::vector<RegistryEntry>& entries) {
    std::vector<std::optional<ServerDialog>> out;
    for (const auto& e : entries) out.push_back(e.data ? read_dialog_nbt(*e.data) : std::nullopt);
    return out;
}

std::vector<const ServerDialog*> resolve_dialog_ids(const ProxyInspector& inspector,
                                                    const std::vector<std::int32_t>& ids) {
    std::vector<const ServerDialog*> out;
    for (std::int32_t id : ids)
        if (id >= 0 && static_cast<std::size_t>(id) < inspector.dialogs.size() &&
            inspector.dialogs[static_cast<std::size_t>(id)])
            out.push_back(&*inspector.dialogs[static_cast<std::size_t>(id)]);
    return out;
}

ServerDialog pause_dialog_list(const std::vector<const ServerDialog*>& dialogs) {
    ServerDialog d;
    d.kind = ServerDialog::Kind::dialog_list;
    d.title = HudText::translatable("menu.custom_options.title", {});
    d.external_title = HudText::translatable("menu.custom_options", {});
    d.can_close_with_escape = true;
    d.pause = true;
    d.after_action = 0;
    for (const ServerDialog* inner : dialogs) d.dialogs.push_back(*inner);
    d.exit_action =
        DialogButton{HudText::translatable("gui.back", {}), 200, std::nullopt, std::nullopt};
    d.columns = 1;
    d.button_width = 310;
    return d;
}

}  // namespace

void collect_pause_dialogs(ProxyInspector& inspector, std::span<const std::uint8_t> payload) {
    Cursor c(payload);
    auto registries = proxy_read_varint(c);
    if (!registries) return;
    bool dialog_registry = false;
    std::vector<std::int32_t> found;
    for (std::int32_t r = 0; r < *registries; ++r) {
        auto registry = proxy_read_string(c);
        if (!registry) return;
        const bool is_dialog = normalize_identifier(*registry) == "minecraft:dialog";
        if (is_dialog) {
            dialog_registry = true;
            found.clear();
        }
        auto tags = proxy_read_varint(c);
        if (!tags) return;
        for (std::int32_t t = 0; t < *tags; ++t) {
            auto name = proxy_read_string(c);
            if (!name) return;
            auto count = proxy_read_varint(c);
            if (!count) return;
            std::vector<std::int32_t> ids;
            for (std::int32_t i = 0; i < *count; ++i) {
                auto id = proxy_read_varint(c);
                if (!id) return;
                ids.push_back(*id);
            }
            if (is_dialog && normalize_identifier(*name) == "minecraft:pause_screen_additions")
                found = std::move(ids);
        }
    }
    if (!dialog_registry) return;
    const auto resolved = resolve_dialog_ids(inspector, found);
    std::unique_ptr<ServerDialog> dialog;
    if (found.size() == 1 && resolved.size() == 1)
        dialog = std::make_unique<ServerDialog>(*resolved.front());
    else if (found.size() >= 2 && !resolved.empty())
        dialog = std::make_unique<ServerDialog>(pause_dialog_list(resolved));
    post_hud_event(inspector, hud::PauseDialogs{std::move(dialog)});
}

std::optional<HudEvent> check_server_pack_push(ProxyInspector& inspector,
                                               std::span<const std::uint8_t> payload) {
    if (!inspector.server_pack || !inspector.server_pack->hash) return std::nullopt;
    Cursor c(payload);
    auto id = proxy_read_uuid(c);
    if (!id || !proxy_read_string(c)) return std::nullopt;
    auto hash = proxy_read_string(c);
    if (!hash) return std::nullopt;
    for (char& ch : *hash)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    if (*id != inspector.server_pack->id || *hash == *inspector.server_pack->hash)
        return std::nullopt;
    if (inspector.last_pack_notice == *hash) return std::nullopt;
    inspector.last_pack_notice = *hash;
    HudStyle yellow;
    yellow.colour = 0xFFFF55;
    return hud::ChatLine{
        HudText::literal("Sunucunun doku paketi güncellendi; oyun açıldığı paketle sürüyor. Yeni "
                         "görünüm için oyunu kapatıp launcher'dan yeniden aç.",
                         yellow),
        ChatLineSource::System};
}

void inspect_configuration_packet(ProxyInspector& inspector, std::uint32_t id,
                                  std::span<const std::uint8_t> payload) {
    Cursor c(payload);
    switch (id) {
        case 7: {
            auto registry = proxy_read_string(c);
            if (!registry) return;
            const std::string name = normalize_identifier(*registry);
            if (name != "minecraft:dialog" && name != "minecraft:chat_type") return;
            auto entries = read_registry_entries(c);
            if (!entries) return;
            if (name == "minecraft:dialog")
                inspector.dialogs = dialogs_from_entries(*entries);
            else
                inspector.chat_types = chat_types_from_entries(*entries);
            return;
        }
        case 9:
            if (auto notice = check_server_pack_push(inspector, payload))
                post_hud_event(inspector, std::move(*notice));
            return;
        case 13:
            collect_pause_dialogs(inspector, payload);
            return;
        case 17:
            post_hud_event(inspector, hud::ClearDialog{});
            return;
        case 18: {
            auto tree = proxy_read_optional_nbt(c);
            if (!tree || !*tree) return;
            if (auto dialog = read_dialog_nbt(**tree))
                post_hud_event(inspector,
                               hud::ShowDialog{std::make_unique<ServerDialog>(std::move(*dialog))});
            return;
        }
        default:
            return;
    }
}

}  // namespace client_net::proxy
