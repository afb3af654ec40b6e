/*
 * Turns NBT trees into the HUD's texts, styles and dialogs. proxy_nbt_text_convert runs a new
 * Converter for each text, and read_dialog uses it for titles, body texts and buttons, calling
 * itself for dialogs inside a dialog. An empty optional means that a value has no usable form; the
 * caller then either drops that piece or gives up the whole. Limits on depth, text nodes and
 * dialog entries hold back oversized input.
 */
#include "client-net/proxy/hud_text.hpp"

#include "calyra-chat/style.hpp"

#include <algorithm>
#include <array>

namespace client_net::proxy {

namespace {

constexpr std::uint32_t kMaxTextDepth = 128;
constexpr std::size_t kMaxDialogEntries = 256;
// The outermost dialog has depth 0 and depth 4 still passes, so five levels can nest.
constexpr std::uint32_t kMaxDialogDepth = 4;

// Null both for a missing key and for a value that is not a string. The pointer refers into the
// tree and lives no longer than it.
const std::string* string_at(const NbtTree& v, std::string_view key) {
    const NbtTree* found = v.find(key);
    return found != nullptr ? found->get<std::string>() : nullptr;
}

// Widens the four integer tags to 64 bits, so callers can clamp before they narrow. Any other tag
// gives nullopt.
std::optional<std::int64_t> integer(const NbtTree& v) {
    if (const auto* b = v.get<std::int8_t>()) return *b;
    if (const auto* s = v.get<std::int16_t>()) return *s;
    if (const auto* i = v.get<std::int32_t>()) return *i;
    if (const auto* l = v.get<std::int64_t>()) return *l;
    return std::nullopt;
}

// Three results: nullopt for a missing or non-integer value, otherwise whether the number differs
// from zero. Styles need this to tell "not set" from "set to false".
std::optional<bool> flag(const NbtTree* v) {
    if (v == nullptr) return std::nullopt;
    if (auto n = integer(*v)) return *n != 0;
    return std::nullopt;
}

std::optional<std::uint32_t> parse_colour(std::string_view text) {
    auto colour = calyra_chat::parse_text_color(text);
    if (!colour) return std::nullopt;
    return colour->value & 0xFFFFFF;
}

// Builds one text tree. convert() handles the tag's shape, children and style, content() picks
// what a compound shows, and argument() reads translation arguments, going back into convert() for
// nested ones. The node count spans all branches and is not reset, so an object serves one text.
class Converter {
public:
    std::optional<HudText> convert(const NbtTree& raw, std::uint32_t depth) {
        // The count goes up before it is compared, so exactly kMaxTextNodes nodes pass. Once over
        // the limit, each later call fails too.
        if (depth > kMaxTextDepth || ++nodes_ > kMaxTextNodes) return std::nullopt;
        const NbtTree& v = raw.unwrapped();
        if (const auto* s = v.get<std::string>()) return HudText::literal(*s);
        if (const auto* list = v.get<NbtList>()) {
            if (list->empty()) return std::nullopt;
            // The first element becomes the parent of the rest: [a, b, c] gives a, with b and c
            // added after its own children. Unlike in "extra", one unusable element fails the
            // whole list.
            auto first = convert(list->front(), depth + 1);
            if (!first) return std::nullopt;
            for (std::size_t i = 1; i < list->size(); ++i) {
                auto next = convert((*list)[i], depth + 1);
                if (!next) return std::nullopt;
                first->children.push_back(std::move(*next));
            }
            return first;
        }
        // Strings and lists are done, so only compounds go on. A bare number is refused here,
        // though argument() accepts an integer.
        if (v.get<NbtEntries>() == nullptr) return std::nullopt;
        auto node = content(v, depth);
        if (!node) return std::nullopt;
        if (const auto* extra = v.find("extra"); extra != nullptr) {
            if (const auto* list = extra->get<NbtList>()) {
                for (const auto& e : *list)
                    if (auto child = convert(e, depth + 1))
                        node->children.push_back(std::move(*child));
                // The loop skips a child whether it was unusable or the node limit was reached.
                // This check makes the second case fail the node instead of passing on a text cut
                // short.
                if (nodes_ > kMaxTextNodes) return std::nullopt;
            }
        }
        node->style = style_from_nbt(v);
        return node;
    }

private:
    std::optional<HudText> content(const NbtTree& v, std::uint32_t depth) {
        std::string_view rule;
        if (const auto* type = string_at(v, "type")) {
            rule = *type;
        } else {
            // Without a type string, the first key found in this order decides: a compound with
            // both "text" and "translate" is read as text.
            for (std::string_view key : {"text", "translate", "object", "sprite", "player"})
                if (v.find(key) != nullptr) {
                    rule = key == "translate" ? "translatable" : key == "text" ? "text" : "object";
                    break;
                }
            if (rule.empty()) return std::nullopt;
        }
        if (rule == "text") {
            const auto* text = string_at(v, "text");
            // A missing or non-string text gives an empty literal instead of a failure, so the
            // node can still carry its "extra" children.
            return HudText::literal(text != nullptr ? *text : "");
        }
        if (rule == "translatable") {
            const auto* key = string_at(v, "translate");
            if (key == nullptr) return std::nullopt;
            std::vector<HudText> args;
            if (const auto* with = v.find("with"); with != nullptr)
                if (const auto* list = with->get<NbtList>())
                    for (const auto& a : *list)
                        if (auto arg = argument(a, depth)) args.push_back(std::move(*arg));
            return HudText::translatable(*key, std::move(args));
        }
        if (rule == "object") {
            // Only a player's texture is taken over; for a sprite, skin_texture stays as
            // constructed.
            HudText node{HudText::Object{}, {}, {}};
            if (const auto* player = v.find("player"); player != nullptr)
                if (const auto* texture = string_at(*player, "texture"))
                    std::get<HudText::Object>(node.part).skin_texture =
                        normalize_identifier(*texture);
            return node;
        }
        // Kinds the HUD cannot show yet (keybinds, scores, selectors, NBT
        // paths) keep their plain text when they carry one.
        if (const auto* text = string_at(v, "text")) return HudText::literal(*text);
        return std::nullopt;
    }

    // Plain strings and integers become literals without counting as nodes, so 5 turns into "5".
    // Anything else is converted one level deeper, as a child in "extra" is.
    std::optional<HudText> argument(const NbtTree& raw, std::uint32_t depth) {
        const NbtTree& v = raw.unwrapped();
        if (const auto* s = v.get<std::string>()) return HudText::literal(*s);
        if (auto n = integer(v)) return HudText::literal(std::to_string(*n));
        return convert(v, depth + 1);
    }

    std::size_t nodes_ = 0;
};

// Starts at depth 0 with a new node count, so each text of a dialog has the full limits to itself.
std::optional<HudText> text_at(const NbtTree& v, std::string_view key) {
    const NbtTree* found = v.find(key);
    if (found == nullptr) return std::nullopt;
    return proxy_nbt_text_convert(*found, 0);
}

// Only the label is required. The tooltip is dropped when unusable, and the action is kept as NBT
// without being looked into.
std::optional<DialogButton> read_button(const NbtTree& v) {
    if (v.get<NbtEntries>() == nullptr) return std::nullopt;
    auto label = text_at(v, "label");
    if (!label) return std::nullopt;
    DialogButton b{std::move(*label), 150, text_at(v, "tooltip"), std::nullopt};
    // Clamped in 64 bits before the narrowing cast: 5000 becomes 1024 and -5 becomes 1. A width
    // that is not an integer leaves 150.
    if (const auto* w = v.find("width"))
        if (auto n = integer(*w))
            b.width = static_cast<std::int32_t>(std::clamp<std::int64_t>(*n, 1, 1024));
    if (const auto* action = v.find("action")) b.action = *action;
    return b;
}

// A single compound or a list of them, at most kMaxDialogEntries.
std::vector<const NbtTree*> entries_at(const NbtTree& v, std::string_view key) {
    // The pointers refer into v, which must outlive them. The entries' tags are not checked here,
    // and a missing key gives an empty result.
    std::vector<const NbtTree*> out;
    const NbtTree* found = v.find(key);
    if (found == nullptr) return out;
    if (const auto* list = found->get<NbtList>()) {
        for (const auto& e : *list) {
            if (out.size() == kMaxDialogEntries) break;
            out.push_back(&e);
        }
    } else {
        out.push_back(found);
    }
    return out;
}

// Reads the kind, title, body and options first, then the buttons that the kind calls for. An
// unknown kind or an unusable title refuses the dialog, while a missing option leaves the default
// of ServerDialog.
std::optional<ServerDialog> read_dialog(const NbtTree& v, std::uint32_t depth) {
    if (depth > kMaxDialogDepth || v.get<NbtEntries>() == nullptr) return std::nullopt;
    const auto* type = string_at(v, "type");
    if (type == nullptr) return std::nullopt;
    const std::string kind = normalize_identifier(*type);
    ServerDialog d;
    if (kind == "minecraft:notice")
        d.kind = ServerDialog::Kind::notice;
    else if (kind == "minecraft:confirmation")
        d.kind = ServerDialog::Kind::confirmation;
    else if (kind == "minecraft:multi_action")
        d.kind = ServerDialog::Kind::multi_action;
    else if (kind == "minecraft:server_links")
        d.kind = ServerDialog::Kind::server_links;
    else if (kind == "minecraft:dialog_list")
        d.kind = ServerDialog::Kind::dialog_list;
    else
        return std::nullopt;
    auto title = text_at(v, "title");
    if (!title) return std::nullopt;
    d.title = std::move(*title);
    d.external_title = text_at(v, "external_title");
    // One unusable body entry refuses the whole dialog, whereas unreadable entries of "actions"
    // and "dialogs" are skipped.
    for (const NbtTree* e : entries_at(v, "body")) {
        const auto* body_type = string_at(*e, "type");
        if (body_type == nullptr) return std::nullopt;
        // Items are kept as NBT; every other body type must have a readable "contents" text.
        if (normalize_identifier(*body_type) == "minecraft:item") {
            d.body.push_back({*e});
        } else {
            auto contents = text_at(*e, "contents");
            if (!contents) return std::nullopt;
            d.body.push_back({std::move(*contents)});
        }
    }
    for (const NbtTree* e : entries_at(v, "inputs")) d.inputs.push_back(*e);
    if (auto f = flag(v.find("can_close_with_escape"))) d.can_close_with_escape = *f;
    if (auto f = flag(v.find("pause"))) d.pause = *f;
    // "none" is 1, "wait_for_response" is 2 and any other string is 0. A missing key leaves the
    // default.
    if (const auto* after = string_at(v, "after_action"))
        d.after_action = *after == "none" ? 1 : *after == "wait_for_response" ? 2 : 0;
    // The lower bound turns 0 columns into 1, and 200 becomes 64.
    if (const auto* c = v.find("columns"))
        if (auto n = integer(*c))
            d.columns = static_cast<std::int32_t>(std::clamp<std::int64_t>(*n, 1, 64));
    if (const auto* w = v.find("button_width"))
        if (auto n = integer(*w))
            d.button_width = static_cast<std::int32_t>(std::clamp<std::int64_t>(*n, 1, 1024));
    // A missing button and an unreadable one look the same to the cases below.
    auto button = [&](std::string_view key) -> std::optional<DialogButton> {
        const NbtTree* b = v.find(key);
        return b != nullptr ? read_button(*b) : std::nullopt;
    };
    switch (d.kind) {
        case ServerDialog::Kind::notice:
            // Falls back to a plain "gui.ok" button without an action, so a notice has exactly one
            // button.
            if (auto b = button("action"))
                d.buttons.push_back(std::move(*b));
            else
                d.buttons.push_back({HudText::translatable("gui.ok", {}), 150, {}, {}});
            break;
        case ServerDialog::Kind::confirmation: {
            auto yes = button("yes");
            auto no = button("no");
            // Both are required, and their order in d.buttons, yes before no, is what tells them
            // apart.
            if (!yes || !no) return std::nullopt;
            d.buttons.push_back(std::move(*yes));
            d.buttons.push_back(std::move(*no));
            break;
        }
        case ServerDialog::Kind::multi_action:
            for (const NbtTree* e : entries_at(v, "actions"))
                if (auto b = read_button(*e)) d.buttons.push_back(std::move(*b));
            // Checked after the unreadable actions were skipped, so at least one usable button is
            // left in a dialog that passes.
            if (d.buttons.empty()) return std::nullopt;
            d.exit_action = button("exit_action");
            break;
        case ServerDialog::Kind::server_links:
            d.exit_action = button("exit_action");
            break;
        case ServerDialog::Kind::dialog_list:
            // An entry that is too deep or not a compound is left out, and the list itself
            // survives even if it ends up empty.
            for (const NbtTree* e : entries_at(v, "dialogs"))
                if (auto inner = read_dialog(*e, depth + 1)) d.dialogs.push_back(std::move(*inner));
            d.exit_action = button("exit_action");
            break;
    }
    return d;
}

}  // namespace

std::uint32_t chat_colour_rgb(std::size_t index) {
    // The cast below checks nothing, so an index above 15 has to be answered before it.
    if (index > 15) return 0;
    return calyra_chat::formatting_color(static_cast<calyra_chat::FormattingCode>(index)).value;
}

// "stone" becomes "minecraft:stone", while an id that already has a colon is returned unchanged.
// Comparisons of dialog types rely on this form.
std::string normalize_identifier(std::string_view id) {
    if (id.find(':') != std::string_view::npos) return std::string(id);
    return "minecraft:" + std::string(id);
}

// A caller already inside a nested structure can pass its depth, which leaves fewer levels before
// the limit.
std::optional<HudText> proxy_nbt_text_convert(const NbtTree& value, std::uint32_t depth) {
    return Converter().convert(value, depth);
}

// Fields that are missing or of the wrong tag stay unset, and a value that is not a compound gives
// a default style.
HudStyle style_from_nbt(const NbtTree& v) {
    HudStyle s;
    if (v.get<NbtEntries>() == nullptr) return s;
    if (const auto* c = string_at(v, "color")) s.colour = parse_colour(*c);
    // All 32 bits are kept, unlike the 24 of parse_colour: an int tag of -1 becomes 0xFFFFFFFF.
    if (const auto* shadow = v.find("shadow_color"))
        if (auto n = integer(*shadow)) s.shadow_colour = static_cast<std::uint32_t>(*n);
    s.bold = flag(v.find("bold"));
    s.italic = flag(v.find("italic"));
    s.underlined = flag(v.find("underlined"));
    s.strikethrough = flag(v.find("strikethrough"));
    s.obfuscated = flag(v.find("obfuscated"));
    if (const auto* click = v.find("click_event")) s.click_event = *click;
    if (const auto* hover = v.find("hover_event")) s.hover_event = *hover;
    if (const auto* insertion = string_at(v, "insertion")) s.insertion = *insertion;
    if (const auto* font = string_at(v, "font")) s.font = normalize_identifier(*font);
    return s;
}

std::optional<ServerDialog> read_dialog_nbt(const NbtTree& value) {
    return read_dialog(value, 0);
}

}  // namespace client_net::proxy
