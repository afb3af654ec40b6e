/*
 * Turns the three kinds of chat packet into chat lines, or into action bar text for a flagged
 * system message. Disguised and player chat first read their message and then share the decoration
 * step, which picks up the chat type, sender and target from the same cursor. Registered chat
 * types come from inspector.chat_types, which the registry packet fills, so that packet has to be
 * handled before chat that refers to it.
 */
#include "client-net/proxy/hud_readers.hpp"
#include "client-net/proxy/inspector.hpp"
#include "client-net/proxy/text_fields.hpp"

#include "calyra-buf/primitives.hpp"
#include "calyra-buf/string.hpp"
#include "calyra-buf/varint.hpp"
#include "platform/base/try.hpp"

#include <algorithm>

namespace client_net::proxy {

namespace {

using calyra_buf::read_string;
using calyra_buf::read_u8;
using calyra_buf::read_varint;

BufResult<ChatDecoration> read_chat_decoration(Cursor& c) {
    ChatDecoration d;
    d.translation_key = TRY(read_string(c));
    const std::int32_t count = TRY(read_varint(c));
    // Parameter numbers mean 0 for the sender, 1 for the target and 2 for the message. Others are
    // pulled into that range: 7 becomes 2 and -1 becomes 0.
    for (std::int32_t i = 0; i < count; ++i)
        d.parameters.push_back(static_cast<std::uint8_t>(std::clamp(TRY(read_varint(c)), 0, 2)));
    d.style = TRY(read_style_field(c));
    return d;
}

// The message inside the chat type's decoration: the inline one, or the
// registered one the holder names (none: the message as it is).
BufResult<RichText> decorate_chat_message(const ProxyInspector& inspector, Cursor& c,
                                          RichText message) {
    const std::int32_t holder = TRY(read_varint(c));
    if (holder < 0) return tl::unexpected(refused("negative chat type"));
    std::optional<ChatDecoration> inline_decoration;
    const ChatDecoration* decoration = nullptr;
    // Zero announces a decoration written in the packet; otherwise the holder is the registry
    // position plus one, so 3 names chat_types[2]. A position past the end, or an entry without a
    // decoration, leaves the pointer null.
    if (holder == 0) {
        inline_decoration = TRY(read_chat_decoration(c));
        decoration = &*inline_decoration;
        // A second decoration follows the inline one. It is read and dropped to bring the cursor
        // to the sender.
        TRY(read_chat_decoration(c));
    } else if (static_cast<std::size_t>(holder - 1) < inspector.chat_types.size()) {
        const auto& registered = inspector.chat_types[static_cast<std::size_t>(holder - 1)];
        if (registered) decoration = &*registered;
    }
    const RichText sender = TRY(read_text_field(c));
    const std::optional<RichText> target = TRY(read_optional_text_field(c));
    if (decoration == nullptr) return message;
    content::Translatable line{decoration->translation_key, std::nullopt, {}};
    // Arguments follow the parameter order: {1, 2} gives the target, then the message. A missing
    // target becomes empty text so that the arguments after it keep their places.
    for (std::uint8_t p : decoration->parameters) {
        if (p == 0)
            line.args.emplace_back(Box<RichText>(sender));
        else if (p == 1)
            line.args.emplace_back(Box<RichText>(target ? *target : RichText{}));
        else
            line.args.emplace_back(Box<RichText>(message));
    }
    return RichText{std::move(line), decoration->style, {}};
}

}  // namespace

HudRead read_disguised_chat(const ProxyInspector& inspector, Cursor& c) {
    RichText message = TRY(read_text_field(c));
    return hud_read(hud::ChatLine{TRY(decorate_chat_message(inspector, c, std::move(message))),
                                  ChatLineSource::Disguised});
}

HudRead read_player_chat(const ProxyInspector& inspector, Cursor& c) {
    // These leading fields are not used, but they must be consumed with their exact sizes to reach
    // the message text.
    TRY(read_varint(c));
    TRY(skip_bytes(c, 16));
    TRY(read_varint(c));
    if (TRY(read_u8(c)) != 0) TRY(skip_bytes(c, 256));
    std::string signed_content = TRY(read_string(c));
    TRY(skip_bytes(c, 16));
    const std::int32_t previous = TRY(read_varint(c));
    // An entry is followed by 256 bytes when its number is zero, and by nothing otherwise.
    for (std::int32_t i = 0; i < previous; ++i)
        if (TRY(read_varint(c)) == 0) TRY(skip_bytes(c, 256));
    std::optional<RichText> unsigned_content = TRY(read_optional_text_field(c));
    const std::int32_t filter = TRY(read_varint(c));
    if (filter == 2) {
        // The mask is a count of 8-byte words, so 3 words skip 24 bytes. The sign is checked first
        // because a negative count would turn huge in the cast to size_t.
        const std::int32_t words = TRY(read_varint(c));
        if (words < 0) return tl::unexpected(refused("negative filter mask length"));
        TRY(skip_bytes(c, static_cast<std::size_t>(words) * 8));
    }
    // Unsigned content, when present, replaces the signed string, which is plain text and so is
    // wrapped as a literal.
    RichText line = TRY(decorate_chat_message(
        inspector, c,
        unsigned_content ? std::move(*unsigned_content)
                         : RichText{content::Literal{std::move(signed_content)}, {}, {}}));
    // A fully filtered message is not shown.
    if (filter == 1) return std::optional<HudEvent>();
    return hud_read(hud::ChatLine{std::move(line), ChatLineSource::Player});
}

HudRead read_system_chat(Cursor& c) {
    RichText text = TRY(read_text_field(c));
    if (TRY(read_u8(c)) != 0) return hud_read(hud::ActionBar{std::move(text)});
    return hud_read(hud::ChatLine{std::move(text), ChatLineSource::System});
}

}  // namespace client_net::proxy
