/*
 * Turns the frame's text display requests into world quads in two passes. The first finds or
 * creates a cached entry for each request, wrapping its text and laying out its glyphs only when
 * needed, and notes the entry's index in chosen_. The second hands each entry's glyphs to the
 * placer with the request's own transform and background. Entries live from one build to the next
 * and are dropped once a build does not use them. A new texture stamp has to be noted before build
 * for that build to show its effect.
 */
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

void TextDisplayLayouts::note_texture_stamp(std::uint64_t stamp) {
    if (stamp == texture_stamp_) return;
    texture_stamp_ = stamp;
    // Only glyphs are dropped, so the next build lays them out again from the kept lines without
    // wrapping the text anew.
    for (Cached& c : cached_)
        if (c.shows_textures) c.glyphs.reset();
}

void TextDisplayLayouts::build(GuiTextState& text, TextureRegistry* registry,
                               std::span<const TextDisplayRequest> requests,
                               std::vector<WorldQuad>& out) {
    static const HudText empty_text;
    // A running count, compared before and after a measuring call: a change means the call met a
    // page still loading. Without fonts it stays 0 and no entry is marked.
    const auto waiting = [&] { return text.fonts != nullptr ? text.fonts->glyphs_waiting() : 0; };
    // A character of a page still loading measured nothing: the texts that
    // met one are broken into lines again once pages arrived.
    if (const std::uint64_t pages = text.fonts != nullptr ? text.fonts->pages_arrived() : 0;
        pages != pages_seen_) {
        pages_seen_ = pages;
        std::erase_if(cached_, [](const Cached& c) { return c.waiting; });
    }
    // From here on, used means claimed by a request of this build.
    for (Cached& c : cached_) c.used = false;
    chosen_.clear();
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const TextDisplayRequest& r = requests[i];
        const HudText& wanted = r.text != nullptr ? *r.text : empty_text;
        // A claimed entry is never shared. Two displays with equal text may differ in flags or
        // opacity, and the second would overwrite the glyphs that the first is placed with later.
        auto same = [&](const Cached& c) {
            return !c.used && c.width == r.line_width && same_text(c.text, wanted);
        };
        // The size stands for "none found". The entry at the request's own index is tried first,
        // which hits at once while the requests stay the same; otherwise all entries are searched.
        std::size_t hit = cached_.size();
        if (i < cached_.size() && same(cached_[i])) hit = i;
        for (std::size_t k = 0; hit == cached_.size() && k < cached_.size(); ++k)
            if (same(cached_[k])) hit = k;
        if (hit == cached_.size()) {
            ++wraps_;
            Cached laid;
            laid.text = wanted;
            laid.width = r.line_width;
            const std::uint64_t waiting_before = waiting();
            for (MeasuredLine& line : wrap_text_lines(text, wanted, r.line_width)) {
                // The block is as wide as its widest line: lines of 40 and 75 give 75.
                laid.block_width = std::max(laid.block_width, line.width);
                laid.lines.push_back({std::move(line.chars), line.width});
            }
            laid.waiting = waiting() != waiting_before;
            // The textures a text's sprites and player heads show, asked for
            // once per laid-out text.
            for (const WorldTextLine& line : laid.lines)
                for (const StyledChar& c : line.chars)
                    if (c.style->object) {
                        laid.shows_textures = true;
                        if (registry != nullptr) {
                            // Sprites are registered by the id the registry names. For a player
                            // head only an id without "skin:" is registered, since that prefix
                            // marks a downloaded skin the registry already holds.
                            if (const auto* sprite =
                                    std::get_if<client_net::text_object::AtlasSprite>(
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
            // Lands at the old size, which is the value hit still has, so hit now names the new
            // entry.
            cached_.push_back(std::move(laid));
        }
        Cached& c = cached_[hit];
        c.used = true;
        if (!c.glyphs || c.glyphs->obfuscated || c.flags != r.flags ||
            c.text_opacity != r.text_opacity) {
            c.flags = r.flags;
            c.text_opacity = r.text_opacity;
            WorldTextEntry entry;
            entry.text_opacity = r.text_opacity;
            entry.flags = r.flags;
            entry.lines = c.lines;
            entry.width = c.block_width;
            if (!c.glyphs) c.glyphs.emplace();
            auto key_of = [&](const GlyphQuad& glyph) {
                return glyph_texture_key(glyph, registry);
            };
            ++glyph_layouts_;
            const std::uint64_t waiting_before = waiting();
            layout_world_text_glyphs(text, entry, key_of, *c.glyphs);
            // Only ever set here, not cleared: a mark from wrapping has to last until new pages
            // arrive and the entry is erased.
            if (waiting() != waiting_before) c.waiting = true;
        }
        // An index and not a pointer, because a later push_back may move the entries.
        chosen_.push_back(hit);
    }
    placer_.begin();
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const TextDisplayRequest& r = requests[i];
        // Every chosen entry has glyphs after the first pass, and cached_ no longer changes until
        // placing is finished, so the reference and the quads stay valid.
        const Cached& c = cached_[chosen_[i]];
        placer_.place({r.transform, r.background, r.flags, c.lines.size(), c.block_width},
                      c.glyphs->quads);
    }
    placer_.finish(out);
    // Texts no display shows any more are dropped; the order of the rest
    // may change, which the requests' lookups allow for.
    std::erase_if(cached_, [](const Cached& c) { return !c.used; });
}

}  // namespace client::gui
