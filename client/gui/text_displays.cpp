#include "client/gui/text_displays.hpp"

#include "client/gui/line_break.hpp"

#include <algorithm>

namespace client::gui {

TextDisplayRequest::TextDisplayRequest() = default;
TextDisplayRequest::TextDisplayRequest(const TextDisplayRequest&) = default;
TextDisplayRequest& TextDisplayRequest::operator=(const TextDisplayRequest&) = default;
TextDisplayRequest::TextDisplayRequest(TextDisplayRequest&&) noexcept = default;
TextDisplayRequest& TextDisplayRequest::operator=(TextDisplayRequest&&) noexcept = default;
TextDisplayRequest::~TextDisplayRequest() = default;

void TextDisplayLayouts::build(GuiTextState& text, TextureRegistry* registry,
                               std::span<const TextDisplayRequest> requests,
                               std::vector<WorldQuad>& out) {
    std::vector<Cached> current;
    current.reserve(requests.size());
    std::vector<WorldTextEntry> entries;
    entries.reserve(requests.size());
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const TextDisplayRequest& r = requests[i];
        auto same = [&](const Cached& c) {
            return c.width == r.line_width && same_text(c.text, r.text);
        };
        const Cached* hit = i < previous_.size() && same(previous_[i]) ? &previous_[i] : nullptr;
        if (hit == nullptr)
            for (const Cached& c : previous_)
                if (same(c)) {
                    hit = &c;
                    break;
                }
        Cached laid;
        if (hit != nullptr) {
            laid = *hit;
        } else {
            ++wraps_;
            laid.text = r.text;
            laid.width = r.line_width;
            for (MeasuredLine& line : wrap_text_lines(text, r.text, r.line_width)) {
                laid.block_width = std::max(laid.block_width, line.width);
                laid.lines.push_back({std::move(line.chars), line.width});
            }
        }
        if (registry != nullptr) {
            for (const WorldTextLine& line : laid.lines)
                for (const StyledChar& c : line.chars)
                    if (c.style->object) {
                        if (const auto* sprite = std::get_if<client_net::text_object::AtlasSprite>(
                                &*c.style->object))
                            registry->register_texture(
                                registry->texture_id_for_sprite(sprite->atlas, sprite->sprite));
                        else if (const std::string skin = registry->player_skin_texture(
                                     std::get<client_net::text_object::Player>(*c.style->object)
                                         .profile);
                                 !skin.starts_with("skin:"))
                            registry->register_texture(skin);
                    }
        }
        entries.push_back(
            {r.transform, r.background, r.text_opacity, r.flags, laid.lines, laid.block_width});
        current.push_back(std::move(laid));
    }
    previous_ = std::move(current);
    auto key_of = [&](const GlyphQuad& glyph) { return glyph_texture_key(glyph, registry); };
    for (WorldQuad& q : layout_world_text(text, entries, key_of)) out.push_back(std::move(q));
}

}  // namespace client::gui
