/*
 * Reads the packets that set up a server's dialogs and chat types and keeps the results in the
 * inspector. Registry data fills inspector.dialogs and inspector.chat_types by position; tags then
 * name dialogs by that position, so the registry has to be handled before the tags that refer to
 * it. Chat decoding looks up the same chat types later. The tag and resource pack handlers take
 * the whole payload and open their own cursor, because the play packet decoder calls them too.
 * Packets that cannot be read are dropped without an event.
 */
#include "client-net/proxy/inspector.hpp"
#include "client-net/proxy/readers.hpp"

#include "calyra-buf/primitives.hpp"
#include "calyra-buf/string.hpp"
#include "calyra-buf/varint.hpp"
#include "calyra-buf/wire.hpp"
#include "calyra-protocol/packets/common/records.hpp"
#include "client-net/proxy/texts.hpp"
#include "client-net/text/convert.hpp"
#include "client-net/text/dialog.hpp"
#include "client-net/text/helpers.hpp"

#include <algorithm>

namespace client_net::proxy {

namespace {

using text::with_default_namespace;

// The game's dialog and chat-type registries hold a few dozen entries; each
// kept entry costs far more than the two bytes it may arrive in, so a longer
// registry is refused whole.
constexpr std::int32_t kMaxRegistryEntries = 4096;

// Calls `entry` with each registry entry's id and data, in order; a broken
// entry's data is none and reading goes on where the NBT reader stopped.
// Nothing is reserved for the claimed count.
template <class F>
bool for_each_registry_entry(Cursor& c, F&& entry) {
    // On false, `entry` may already have been called for the entries before the break, so a caller
    // must gather results aside and discard them.
    auto count = calyra_buf::read_varint(c);
    if (!count || *count > kMaxRegistryEntries) return false;
    for (std::int32_t i = 0; i < *count; ++i) {
        auto id = calyra_buf::read_string(c);
        if (!id) return false;
        auto has_data = calyra_buf::read_u8(c);
        if (!has_data) return false;
        std::optional<nbt::NbtValue> data;
        if (*has_data != 0)
            if (auto v = read_optional_nbt_value(c)) data = std::move(*v);
        // The callback also runs for an entry without data, because its place in the sequence is
        // the number other packets use for it. `data` ends with this turn of the loop, so the
        // callback has to convert what it needs before it returns.
        entry(std::move(*id), data ? std::optional<NbtRef>(*data) : std::nullopt);
    }
    return true;
}

std::optional<ChatDecoration> builtin_chat_decoration(std::string_view id) {
    SpanStyle gray_italic;
    gray_italic.colour = 0xAAAAAA;
    gray_italic.italic = true;
    struct Builtin {
        std::string_view id, key;
        std::vector<std::uint8_t> parameters;
        bool styled;
    };
    // The numbers pick the arguments of the translation: 0 sender, 1 target, 2 message. An
    // incoming private message with {0, 2} thus shows the sender and the text, while the outgoing
    // one with {1, 2} shows the target and the text.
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
                                  b.styled ? gray_italic : SpanStyle{}};
    return std::nullopt;
}

std::vector<std::uint8_t> chat_parameters_from_nbt(NbtListRef list) {
    std::vector<std::uint8_t> out;
    for (NbtRef raw : list) {
        const auto s = raw.unwrapped().string();
        // Values that are not strings, and unknown names, are left out without a gap: "sender",
        // "other", "content" gives {0, 2}.
        if (!s) continue;
        if (*s == "sender")
            out.push_back(0);
        else if (*s == "target")
            out.push_back(1);
        else if (*s == "content")
            out.push_back(2);
    }
    return out;
}

// Without a translation key there is nothing to build a line from, so the result is none and the
// caller can fall back to the built-in table. Missing parameters or style merely stay empty.
std::optional<ChatDecoration> chat_decoration_from_nbt(NbtRef v) {
    if (v.compound() == nullptr) return std::nullopt;
    auto key = text::compound_get_string(v, "translation_key");
    if (!key) return std::nullopt;
    ChatDecoration d{std::move(*key), {}, {}};
    if (auto p = v.get("parameters"))
        if (auto list = p->list()) d.parameters = chat_parameters_from_nbt(*list);
    if (auto style = v.get("style")) d.style = read_span_style(*style, 0);
    return d;
}

std::optional<ChatDecoration> chat_type_of_entry(std::string_view id, std::optional<NbtRef> data) {
    std::optional<ChatDecoration> d;
    if (data)
        if (auto chat = data->get("chat")) d = chat_decoration_from_nbt(*chat);
    // The built-in table serves entries sent without data as well as those whose chat part is
    // unusable. An id unknown there too gives none, and its messages are then shown undecorated.
    if (!d) d = builtin_chat_decoration(with_default_namespace(id));
    return d;
}

std::vector<const Dialog*> resolve_dialog_ids(const ProxyInspector& inspector,
                                              const std::vector<std::int32_t>& ids) {
    // The pointers lead into inspector.dialogs and hold until the next dialog registry replaces
    // that vector. Ids out of range, or of entries that gave no dialog, are skipped, so the result
    // may be shorter than `ids`; its order is kept.
    std::vector<const Dialog*> out;
    for (std::int32_t id : ids)
        if (id >= 0 && static_cast<std::size_t>(id) < inspector.dialogs.size() &&
            inspector.dialogs[static_cast<std::size_t>(id)])
            out.push_back(&*inspector.dialogs[static_cast<std::size_t>(id)]);
    return out;
}

RichText translatable(std::string key) {
    return RichText{content::Translatable{std::move(key), std::nullopt, {}}, {}, {}};
}

// The pause menu's own list of the server's dialogs.
Dialog pause_dialog_list(const std::vector<const Dialog*>& dialogs) {
    dialog_kind::DialogList list;
    // The dialogs are copied, so the finished list no longer depends on the registry.
    for (const Dialog* inner : dialogs) list.dialogs.push_back(*inner);
    list.exit_action.emplace(
        DialogButton{translatable("gui.back"), std::nullopt, 200, std::nullopt});
    list.columns = 1;
    list.button_width = 310;
    Dialog d;
    d.title = translatable("menu.custom_options.title");
    d.external_title = translatable("menu.custom_options");
    d.kind.emplace<dialog_kind::DialogList>(std::move(list));
    return d;
}

}  // namespace

void collect_pause_dialogs(ProxyInspector& inspector, std::span<const std::uint8_t> payload) {
    Cursor c(payload);
    auto registries = calyra_buf::read_varint(c);
    if (!registries) return;
    bool dialog_registry = false;
    std::vector<std::int32_t> found;
    // Any failed read below returns before the event is posted, so a damaged packet does not alter
    // the pause dialogs already announced.
    for (std::int32_t r = 0; r < *registries; ++r) {
        auto registry = calyra_buf::read_string(c);
        if (!registry) return;
        const bool is_dialog = with_default_namespace(*registry) == "minecraft:dialog";
        if (is_dialog) {
            dialog_registry = true;
            // If the dialog registry occurs twice, the later one counts, even when it lacks the
            // wanted tag.
            found.clear();
        }
        auto tags = calyra_buf::read_varint(c);
        if (!tags) return;
        for (std::int32_t t = 0; t < *tags; ++t) {
            auto name = calyra_buf::read_string(c);
            if (!name) return;
            auto count = calyra_buf::read_varint(c);
            if (!count) return;
            // The ids of unwanted tags are read as well, since the next tag starts right after
            // them.
            std::vector<std::int32_t> ids;
            for (std::int32_t i = 0; i < *count; ++i) {
                auto id = calyra_buf::read_varint(c);
                if (!id) return;
                ids.push_back(*id);
            }
            if (is_dialog && with_default_namespace(*name) == "minecraft:pause_screen_additions")
                found = std::move(ids);
        }
    }
    // A packet that does not mention the dialog registry posts nothing. One that mentions it
    // without the tag goes on and posts a null dialog.
    if (!dialog_registry) return;
    const auto resolved = resolve_dialog_ids(inspector, found);
    std::unique_ptr<Dialog> dialog;
    // The choice goes by how many ids the tag names, not by how many resolve. One id that resolves
    // gives that dialog itself; ids 3 and 9 with only 3 known still give a list, holding one
    // button's worth of dialog. If none resolves, the pointer stays null.
    if (found.size() == 1 && resolved.size() == 1)
        dialog = std::make_unique<Dialog>(*resolved.front());
    else if (found.size() >= 2 && !resolved.empty())
        dialog = std::make_unique<Dialog>(pause_dialog_list(resolved));
    post_hud_event(inspector, hud::PauseDialogs{std::move(dialog)});
}

std::optional<HudEvent> check_server_pack_push(ProxyInspector& inspector,
                                               std::span<const std::uint8_t> payload) {
    // With no known pack, or one without a hash, there is nothing to compare the push against.
    if (!inspector.server_pack || !inspector.server_pack->hash) return std::nullopt;
    Cursor c(payload);
    auto push = calyra_buf::wire::Record<
        calyra_protocol::packets::common::ClientboundResourcePackPush>::read(c);
    if (!push) return std::nullopt;
    std::string& hash = push->hash;
    // Only the pushed hash is lowered, "AB12" to "ab12"; the hash in inspector.server_pack is
    // compared as it stands and so has to be in lower case already.
    for (char& ch : hash)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    if (push->id != inspector.server_pack->id || hash == *inspector.server_pack->hash)
        return std::nullopt;
    // Remembering the last announced hash keeps a repeated push of the same pack from adding the
    // same chat line again. A push with another new hash is announced.
    if (inspector.last_pack_notice == hash) return std::nullopt;
    inspector.last_pack_notice = std::move(hash);
    SpanStyle yellow;
    yellow.colour = 0xFFFF55;
    return hud::ChatLine{
        RichText{content::Literal{std::string(texts::server_pack_updated)}, std::move(yellow), {}},
        ChatLineSource::System};
}

namespace {

// The dialog and chat-type registries; any other is not read.
void read_registry_data(ProxyInspector& inspector, Cursor& c) {
    auto registry = calyra_buf::read_string(c);
    if (!registry) return;
    const std::string name = with_default_namespace(*registry);
    if (name != "minecraft:dialog" && name != "minecraft:chat_type") return;
    const bool dialogs = name == "minecraft:dialog";
    std::vector<std::optional<Dialog>> read_dialogs;
    std::vector<std::optional<ChatDecoration>> chat_types;
    // An entry that gives no dialog or chat type still adds an empty slot. If entry 1 of three is
    // broken, entry 2 must stay at index 2 for tags and chat packets to find it.
    const bool read = for_each_registry_entry(c, [&](std::string entry_id, auto data) {
        if (dialogs)
            read_dialogs.push_back(data ? parse_dialog(*data, 0) : std::nullopt);
        else
            chat_types.push_back(chat_type_of_entry(entry_id, data));
    });
    // The inspector is changed after a complete read, so a registry cut short leaves the former
    // one in place.
    if (!read) return;
    if (dialogs)
        inspector.dialogs = std::move(read_dialogs);
    else
        inspector.chat_types = std::move(chat_types);
}

}  // namespace

void inspect_configuration_packet(ProxyInspector& inspector, std::uint32_t id,
                                  std::span<const std::uint8_t> payload) {
    Cursor c(payload);
    switch (id) {
        case 7:
            read_registry_data(inspector, c);
            return;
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
        case 18:
            // The outer test is for a failed read, the inner one for a read that yields no dialog;
            // neither shows anything.
            if (auto dialog = read_dialog_nbt(c); dialog && *dialog)
                post_hud_event(inspector,
                               hud::ShowDialog{std::make_unique<Dialog>(std::move(**dialog))});
            return;
        default:
            return;
    }
}

}  // namespace client_net::proxy
