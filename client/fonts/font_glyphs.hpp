#pragma once
// The font store as the GUI's glyph source: styled text looks its glyphs
// up here, and the GUI renderer takes the new glyph images once a frame.

#include "client/fonts/font_store.hpp"
#include "client/gui/glyph_layout.hpp"
#include "client/gui/gui_gpu.hpp"

#include <vector>

namespace client::fonts {

gui::GlyphInfo glyph_info(const FontGlyph& glyph);

class FontGlyphs final : public gui::GlyphSource {
public:
    // The reader and the loader of the bitmap pages (none: each is loaded
    // at once) must outlive the source; the pages are kept for the GUI scale
    // `max_gui_scale` at most (FontStore).
    explicit FontGlyphs(const ResourceReader& reader, resources::ImageLoader* loader = nullptr,
                        std::uint32_t max_gui_scale = 1)
        : store_(new_font_store(max_gui_scale)), reader_(&reader) {
        store_.loader = loader;
    }

    gui::GlyphInfo glyph(std::string_view font, char32_t code_point) override;
    gui::GlyphInfo glyph_with_advance(std::string_view font, std::int32_t width,
                                      std::uint32_t random) override;
    gui::WhiteTexel white_texel() const override;
    std::uint64_t glyphs_added() const override { return store_.atlas.glyphs_placed; }
    std::uint64_t pages_arrived() const override { return store_.page_arrivals; }
    std::uint64_t glyphs_waiting() const override { return store_.glyphs_waiting; }

    // Moves the glyph images placed since the last call to the end of `out`.
    void take_uploads(std::vector<gui::GlyphPageWrite>& out);

    FontStore& store() { return store_; }
    const FontStore& store() const { return store_; }
    const ResourceReader& reader() const { return *reader_; }

private:
    FontStore store_;
    const ResourceReader* reader_;
};

}  // namespace client::fonts
