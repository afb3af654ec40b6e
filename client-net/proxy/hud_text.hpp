#pragma once
// The rich text and dialog records that the proxy hands to the game thread,
// as far as the proxy builds and reads them.

#include "client-net/proxy/nbt_tree.hpp"
#include "client-net/uuid.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace client_net::proxy {

struct HudStyle {
    std::optional<std::uint32_t> colour;  // 24-bit RGB
    std::optional<std::uint32_t> shadow_colour;
    std::optional<bool> bold, italic, underlined, strikethrough, obfuscated;
    std::optional<NbtTree> click_event, hover_event;
    std::optional<std::string> insertion, font;
    bool operator==(const HudStyle&) const = default;
};

struct HudText {
    struct Literal {
        std::string text;
        bool operator==(const Literal&) const = default;
    };
    struct Translatable {
        std::string key;
        std::vector<HudText> args;
        bool operator==(const Translatable&) const = default;
    };
    // A player head or sprite; `skin_texture` names a player's skin texture.
    struct Object {
        std::optional<std::string> skin_texture;
        bool operator==(const Object&) const = default;
    };
    std::variant<Literal, Translatable, Object> part;
    HudStyle style;
    std::vector<HudText> children;

    static HudText literal(std::string text, HudStyle style = {}) {
        return HudText{Literal{std::move(text)}, std::move(style), {}};
    }
    static HudText translatable(std::string key, std::vector<HudText> args, HudStyle style = {}) {
        return HudText{Translatable{std::move(key), std::move(args)}, std::move(style), {}};
    }
    bool operator==(const HudText&) const = default;
};

struct DialogButton {
    HudText label;
    std::int32_t width = 150;
    std::optional<HudText> tooltip;
    std::optional<NbtTree> action;
    bool operator==(const DialogButton&) const = default;
};

struct DialogBodyEntry {
    // A plain message, or an item entry whose data is kept as sent.
    std::variant<HudText, NbtTree> content;
    bool operator==(const DialogBodyEntry&) const = default;
};

struct ServerDialog {
    enum class Kind : std::uint8_t {
        notice,
        confirmation,
        multi_action,
        server_links,
        dialog_list
    };
    HudText title;
    std::optional<HudText> external_title;
    std::vector<DialogBodyEntry> body;
    std::vector<NbtTree> inputs;
    bool can_close_with_escape = true;
    bool pause = true;
    std::uint8_t after_action = 0;  // 0 close
    Kind kind = Kind::notice;
    std::int32_t columns = 2;
    std::int32_t button_width = 150;
    std::vector<DialogButton> buttons;
    std::optional<DialogButton> exit_action;
    std::vector<ServerDialog> dialogs;
    bool operator==(const ServerDialog&) const = default;
};

// A text from its network NBT form; nothing when it is not a text. Nesting
// deeper than 128 texts, or more than kMaxTextNodes nodes in all, gives
// nothing.
inline constexpr std::size_t kMaxTextNodes = 16384;
std::optional<HudText> proxy_nbt_text_convert(const NbtTree& value, std::uint32_t depth);
HudStyle style_from_nbt(const NbtTree& value);
// A dialog from its NBT form; nothing when it is not a valid dialog.
std::optional<ServerDialog> read_dialog_nbt(const NbtTree& value);
// The RGB of chat colour 0 to 15.
std::uint32_t chat_colour_rgb(std::size_t index);
// "name" gets "minecraft:" in front; names with a colon stay.
std::string normalize_identifier(std::string_view id);

}  // namespace client_net::proxy
