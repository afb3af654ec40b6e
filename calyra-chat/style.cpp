/*
 * Reads colours, styles and click events, and combines styles. Style fields are optionals, and the
 * difference between absent and set runs through all of it: the readers leave a field absent when
 * its key is unusable, and overlay_style lets a present field win. NBT lookups go through
 * received_compound_entry, which the component reader uses as well. Legacy codes reach their
 * colours through the position of a row in kColors.
 */
#include "calyra-chat/style.hpp"

#include "calyra-buf/varint.hpp"
#include "nbt/mutf8.hpp"
#include "platform/base/try.hpp"

#include <array>

namespace calyra_chat {

namespace {

// A row's position counts as much as its contents: formatting_color and formatting_color_name use
// the code as an index, so rows must not be reordered.
struct NamedColor {
    std::string_view name;
    std::uint32_t value;
};

// In FormattingCode order.
constexpr std::array<NamedColor, 16> kColors{{
    {"black", 0x000000},
    {"dark_blue", 0x0000AA},
    {"dark_green", 0x00AA00},
    {"dark_aqua", 0x00AAAA},
    {"dark_red", 0xAA0000},
    {"dark_purple", 0xAA00AA},
    {"gold", 0xFFAA00},
    {"gray", 0xAAAAAA},
    {"dark_gray", 0x555555},
    {"blue", 0x5555FF},
    {"green", 0x55FF55},
    {"aqua", 0x55FFFF},
    {"red", 0xFF5555},
    {"light_purple", 0xFF55FF},
    {"yellow", 0xFFFF55},
    {"white", 0xFFFFFF},
}};

std::optional<std::string> string_entry(const nbt::TapeCompound& compound, std::string_view name) {
    if (auto tag = received_compound_entry(compound, name)) return nbt::nbt_string_value(*tag);
    return std::nullopt;
}

// A Byte of 0 gives false, which is not the same as absent: laid over a bold base, false switches
// bold off, while absent leaves it on.
std::optional<bool> flag_entry(const nbt::TapeCompound& compound, std::string_view name) {
    if (auto tag = received_compound_entry(compound, name))
        if (auto b = tag->as_byte()) return *b != 0;
    return std::nullopt;
}

std::optional<bool> json_bool(const platform::json::Object& o, std::string_view key) {
    if (const auto* v = o.find(key))
        if (const bool* b = v->if_bool()) return *b;
    return std::nullopt;
}

std::optional<std::string> json_string(const platform::json::Object& o, std::string_view key) {
    if (const auto* v = o.find(key))
        if (const auto* s = v->if_string()) return *s;
    return std::nullopt;
}

// Presence decides, not the value, so an overlay holding false beats a base holding true. The
// result refers to one of the arguments and must be copied before they go away, as overlay_style
// does by assigning it.
template <class T>
const std::optional<T>& pick(const std::optional<T>& base, const std::optional<T>& overlay) {
    return overlay ? overlay : base;
}

}  // namespace

std::optional<std::uint32_t> parse_hex_u32(std::string_view s) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    // Tested after the sign is removed, so a lone "+" is refused as well as an empty string.
    if (s.empty()) return std::nullopt;
    std::uint64_t v = 0;
    for (char c : s) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return std::nullopt;
        v = v * 16 + static_cast<std::uint64_t>(d);
        // Tested after each digit: v is then at most 32 bits wide before the next step, so v * 16
        // + 15 cannot overflow 64 bits however long the input is. Leading zeros are harmless, and
        // "1F" gives 1 * 16 + 15 = 31.
        if (v > UINT32_MAX) return std::nullopt;
    }
    return static_cast<std::uint32_t>(v);
}

std::optional<TextColor> parse_text_color(std::string_view text) {
    if (!text.empty() && text.front() == '#') {
        // A text starting with "#" is decided here; bad digits give none without a try at the
        // colour names.
        if (auto v = parse_hex_u32(text.substr(1))) return TextColor{*v, std::nullopt};
        return std::nullopt;
    }
    // 12 is the length of the longest name, "light_purple", and the size of the buffer below, so
    // this test also keeps the loop within it. A longer name in kColors needs both numbers raised.
    if (text.size() > 12) return std::nullopt;
    char lower[12];
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        lower[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    const std::string_view wanted(lower, text.size());
    // The name is taken from the table, so "Dark_Red" comes back as "dark_red". An empty text
    // matches no row and gives none.
    for (const NamedColor& c : kColors)
        if (c.name == wanted) return TextColor{c.value, std::string(c.name)};
    return std::nullopt;
}

std::optional<std::uint32_t> named_color_value(std::string_view name) {
    for (const NamedColor& c : kColors)
        if (c.name == name) return c.value;
    return std::nullopt;
}

TextColor formatting_color(FormattingCode code) {
    // The mask keeps the index within the sixteen rows; formatting_color_name gives none for codes
    // from 16 on instead.
    return TextColor{kColors[static_cast<std::size_t>(code) & 15].value, std::nullopt};
}

std::optional<std::string_view> formatting_color_name(FormattingCode code) {
    const auto i = static_cast<std::size_t>(code);
    if (i >= kColors.size()) return std::nullopt;
    return kColors[i].name;
}

Style style_from_value(const platform::json::Value& value) {
    Style s;
    const auto* o = value.if_object();
    if (o == nullptr) return s;
    if (auto color = json_string(*o, "color")) s.color = parse_text_color(*color);
    // Only a number of the Unsigned kind is taken, so a negative one leaves the field absent. The
    // cast keeps the low 32 bits.
    if (const auto* v = o->find("shadow_color"))
        if (const auto* n = v->if_number();
            n != nullptr && n->kind() == platform::json::Number::Kind::Unsigned)
            s.shadow_color = static_cast<std::uint32_t>(n->unsigned_value());
    s.bold = json_bool(*o, "bold");
    s.italic = json_bool(*o, "italic");
    s.underlined = json_bool(*o, "underlined");
    s.strikethrough = json_bool(*o, "strikethrough");
    s.obfuscated = json_bool(*o, "obfuscated");
    s.insertion = json_string(*o, "insertion");
    s.font = json_string(*o, "font");
    return s;
}

Style style_from_nbt(const nbt::TapeCompound& compound) {
    Style s;
    // The converted text is a temporary that lasts to the end of the statement, which is enough
    // because a parsed colour holds its own copy of the name.
    if (auto tag = received_compound_entry(compound, "color"))
        if (auto bytes = tag->as_mutf8())
            s.color = parse_text_color(nbt::mutf8_to_utf8(*bytes).view());
    // An NBT Int is signed; the cast keeps its bits, so -1 becomes 0xFFFFFFFF.
    if (auto tag = received_compound_entry(compound, "shadow_color"))
        if (auto v = tag->as_int()) s.shadow_color = static_cast<std::uint32_t>(*v);
    s.bold = flag_entry(compound, "bold");
    s.italic = flag_entry(compound, "italic");
    s.underlined = flag_entry(compound, "underlined");
    s.strikethrough = flag_entry(compound, "strikethrough");
    s.obfuscated = flag_entry(compound, "obfuscated");
    // An unknown action (an error) and an incomplete event (an empty optional) both leave
    // click_event absent, and the error is dropped here so that the rest of the style is still
    // read. The double dereference goes through the expected and then the optional.
    if (auto tag = received_compound_entry(compound, "click_event"))
        if (auto inner = tag->as_compound())
            if (auto click = deserialize_click_event(*inner); click && *click)
                s.click_event = std::move(**click);
    s.insertion = string_entry(compound, "insertion");
    s.font = string_entry(compound, "font");
    return s;
}

// The result starts empty and is filled field by field, so a field added to Style must be added
// here too, or every component read from NBT loses it.
Style overlay_style(const Style& base, const Style& overlay) {
    Style s;
    s.color = pick(base.color, overlay.color);
    s.shadow_color = pick(base.shadow_color, overlay.shadow_color);
    s.bold = pick(base.bold, overlay.bold);
    s.italic = pick(base.italic, overlay.italic);
    s.underlined = pick(base.underlined, overlay.underlined);
    s.strikethrough = pick(base.strikethrough, overlay.strikethrough);
    s.obfuscated = pick(base.obfuscated, overlay.obfuscated);
    s.click_event = pick(base.click_event, overlay.click_event);
    s.hover_event = pick(base.hover_event, overlay.hover_event);
    s.insertion = pick(base.insertion, overlay.insertion);
    s.font = pick(base.font, overlay.font);
    return s;
}

void apply_formatting(Style& style, FormattingCode code) {
    switch (code) {
        case FormattingCode::Obfuscated:
            style.obfuscated = true;
            return;
        case FormattingCode::Strikethrough:
            style.strikethrough = true;
            return;
        case FormattingCode::Bold:
            style.bold = true;
            return;
        case FormattingCode::Underlined:
            style.underlined = true;
            return;
        case FormattingCode::Italic:
            style.italic = true;
            return;
        case FormattingCode::Reset:
            // Reset clears the colour and the five flags; shadow colour, insertion, font and
            // events stay as they are.
            style.color.reset();
            style.bold.reset();
            style.italic.reset();
            style.underlined.reset();
            style.strikethrough.reset();
            style.obfuscated.reset();
            return;
        default:
            // The codes not handled above are the colours. Setting one replaces the former colour
            // and leaves the flags alone.
            style.color = formatting_color(code);
            return;
    }
}

calyra_buf::BufResult<FormattingCode> read_formatting_code(calyra_buf::Cursor& c) {
    const std::int32_t v = TRY(calyra_buf::read_varint(c));
    // The range is tested before the cast, so the switch in apply_formatting never gets a value
    // from here that names no code. 0 fails the test but still ends as Black, which is code 0.
    if (v >= 1 && v <= static_cast<std::int32_t>(FormattingCode::Reset))
        return static_cast<FormattingCode>(v);
    return FormattingCode::Black;
}

std::optional<nbt::TapeTag> received_compound_entry(const nbt::TapeCompound& compound,
                                                    std::string_view name) {
    return nbt::tape_compound_get(compound, name);
}

std::optional<nbt::BaseNbt> nbt_get_document(const nbt::TapeCompound& compound,
                                             std::string_view name) {
    auto tag = received_compound_entry(compound, name);
    if (!tag) return std::nullopt;
    // The tag is turned into an owned value first, so the document does not depend on the tape.
    return nbt::BaseNbt{nbt::Mutf8String{},
                        nbt::nbt_tag_into_compound(nbt::tape_tag_to_owned(*tag))};
}

// The outer layer fails only for an unknown action; an event that lacks something it needs is a
// success holding none. Action names are compared exactly, including case.
tl::expected<std::optional<ClickEvent>, ChatError> deserialize_click_event(
    const nbt::TapeCompound& compound) {
    using Result = std::optional<ClickEvent>;
    auto action = string_entry(compound, "action");
    if (!action) return Result{};
    // Reads the one string the action needs and lets make choose the event type; without that
    // string the result is none.
    auto with_string = [&](std::string_view field, auto make) -> Result {
        if (auto s = string_entry(compound, field)) return ClickEvent{make(std::move(*s))};
        return std::nullopt;
    };
    if (*action == "open_url")
        return with_string("url", [](std::string s) { return click::OpenUrl{std::move(s)}; });
    if (*action == "open_file")
        return with_string("path", [](std::string s) { return click::OpenFile{std::move(s)}; });
    if (*action == "run_command")
        return with_string("command",
                           [](std::string s) { return click::RunCommand{std::move(s)}; });
    if (*action == "suggest_command")
        return with_string("command",
                           [](std::string s) { return click::SuggestCommand{std::move(s)}; });
    // Carries nothing from the compound; its other entries are not looked at.
    if (*action == "show_dialog") return Result{ClickEvent{click::ShowDialog{}}};
    if (*action == "change_page") {
        if (auto tag = received_compound_entry(compound, "page"))
            if (auto page = tag->as_int()) return Result{ClickEvent{click::ChangePage{*page}}};
        return Result{};
    }
    if (*action == "copy_to_clipboard")
        return with_string("value",
                           [](std::string s) { return click::CopyToClipboard{std::move(s)}; });
    // Needs both entries: without "payload" the event is none, even though the field it fills is
    // passed an optional.
    if (*action == "custom") {
        auto id = string_entry(compound, "id");
        if (!id) return Result{};
        auto payload = nbt_get_document(compound, "payload");
        if (!payload) return Result{};
        return Result{ClickEvent{click::Custom{std::move(*id), std::move(payload)}}};
    }
    // The action is moved into the error only here, after the last comparison that reads it.
    return tl::unexpected(ChatError::unknown_click_action(std::move(*action)));
}

}  // namespace calyra_chat
