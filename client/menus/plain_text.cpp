/*
 * Flattens a rich text tree into one string by walking it depth first: a node's own content comes
 * first, then its siblings in order, all appended to one shared output. Objects become bracketed
 * names unless they carry a fallback text, which is walked in their place. A node is skipped past
 * the depth limit or once the output has reached the display byte limit.
 */
#include "client/menus/plain_text.hpp"

#include "client/menus/texts.hpp"
#include "platform/base/text.hpp"

#include <fmt/format.h>

#include <vector>

namespace client::menus {

namespace {

constexpr std::uint32_t max_depth = 64;

std::string_view without_minecraft(std::string_view id) {
    constexpr std::string_view prefix = "minecraft:";
    if (id.starts_with(prefix)) id.remove_prefix(prefix.size());
    return id;
}

std::string object_text(const client_net::TextObject& object) {
    namespace to = client_net::text_object;
    if (const auto* head = std::get_if<to::Player>(&object)) {
        if (head->profile.name)
            return fmt::format(fmt::runtime(texts::named_head), *head->profile.name);
        return std::string(texts::unknown_head);
    }
    // Throws if the variant ever gains a third kind that is not handled above.
    const auto& sprite = std::get<to::AtlasSprite>(object);
    const std::string_view atlas = without_minecraft(sprite.atlas);
    const std::string_view name = without_minecraft(sprite.sprite);
    // Compares the full id: sprite "minecraft:item/a" gives [item/a] in "minecraft:blocks" but
    // [item/a@gui] in "minecraft:gui".
    if (sprite.atlas == "minecraft:blocks") return fmt::format("[{}]", name);
    return fmt::format("[{}@{}]", name, atlas);
}

}  // namespace

std::string component_plain_text(const gui::TextContext& context,
                                 const client_net::RichText& text) {
    std::string out;
    component_plain_text_into(context, text, out, 0);
    return out;
}

void component_plain_text_into(const gui::TextContext& context, const client_net::RichText& text,
                               std::string& out, std::uint32_t depth) {
    if (depth > max_depth || out.size() >= gui::max_display_text_bytes) return;
    if (const auto* object = std::get_if<client_net::content::Object>(&text.content)) {
        if (object->fallback)
            component_plain_text_into(context, **object->fallback, out, depth + 1);
        else
            out += object_text(object->object);
    } else {
        std::vector<gui::StyledSpan> spans;
        gui::emit_component_content(context, text, gui::SpanStyle(), spans, depth);
        for (const gui::StyledSpan& span : spans) out += span.text;
        // Cuts at a character boundary, so no multi-byte character is left half written.
        out.resize(platform::text::utf8_floor(out, gui::max_display_text_bytes));
    }
    for (const client_net::RichText& sibling : text.siblings)
        component_plain_text_into(context, sibling, out, depth + 1);
}

}  // namespace client::menus
