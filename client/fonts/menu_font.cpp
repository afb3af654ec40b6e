/*
 * Builds the font the menus draw with from the font definitions and glyph images of a
 * ResourceReader. create_menu_font puts a fallback box into the atlas, then load_menu_font_file
 * goes through the providers of the default definition in order, calling itself for references and
 * load_bitmap for glyph pages; both add characters through add_menu_glyph, where the first glyph
 * for a character stays. Reading carries the files seen, the pages kept and a pending warning
 * across the recursion. The overload with a second reader restores the atlas after a failure and
 * builds again from that reader.
 */
#include "client/fonts/menu_font.hpp"

#include "client/fonts/font_store.hpp"
#include "client/fonts/glyph_atlas.hpp"
#include "client/fonts/glyph_fit.hpp"
#include "client/fonts/texts.hpp"
#include "client/gui/font_provider.hpp"
#include "client/gui/sprite_sizes.hpp"
#include "client/gui/texts.hpp"
#include "client/resources/image_fit.hpp"
#include "platform/base/numeric.hpp"
#include "platform/base/text.hpp"
#include "platform/json/record.hpp"

#include <cmath>
#include <set>
#include <string>

namespace client::fonts {
namespace {

struct FontFile {
    std::vector<gui::Provider> providers;

    static constexpr std::string_view json_name = "FontFile";
    static constexpr bool json_array_form = true;
    void fields(auto& v) { v("providers", providers); }
};

}  // namespace
}  // namespace client::fonts

// Stands outside client::fonts because a specialisation has to be declared in a namespace
// enclosing its template, and ahead of from_json<FontFile> below, which needs it for the elements
// of providers.
template <>
struct platform::json::Codec<client::gui::Provider> {
    static tl::expected<void, Error> read(Reader& reader, client::gui::Provider& out) {
        out = TRY(client::gui::parse_font_provider(reader));
        return {};
    }
};

namespace client::fonts {
namespace {

namespace json = platform::json;

// The menu font is built as if all font options were off: a filter asking for one to be on, such
// as {"uniform": true}, drops the provider, while {"uniform": false} keeps it.
bool filtered_out(const gui::FontFilter& filter) {
    for (const auto& [option, on] : filter)
        if (on) return true;
    return false;
}

// Null also marks the provider kinds this loader does not read; load_menu_font_file skips those,
// which is why its last branch can take the provider as a Bitmap.
const gui::FontFilter* filter_of(const gui::Provider& p) {
    if (const auto* b = std::get_if<gui::provider::Bitmap>(&p)) return &b->filter;
    if (const auto* s = std::get_if<gui::provider::Space>(&p)) return &s->filter;
    if (const auto* r = std::get_if<gui::provider::Reference>(&p)) return &r->filter;
    return nullptr;
}

// What reading the definition files carries from file to file.
struct Reading {
    const resources::ResourceReader& reader;
    gui::GuiAtlas& atlas;
    std::uint32_t max_gui_scale = 1;
    // The files read so far: a reference to one of them adds nothing, so a
    // file is read once.
    std::set<std::string, std::less<>> read;
    std::vector<KeptGlyphPage> pages;
    // The warning of the first page kept with fewer texels than the screens
    // show of it; said only once the font is built from these files.
    std::string lost;
};

tl::expected<void, FontError> load_bitmap(gui::MenuFont& font, std::string_view path,
                                          const gui::provider::Bitmap& b, Reading& reading) {
    std::vector<std::vector<char32_t>> rows;
    for (const std::string& row : b.chars) rows.push_back(code_points_of(row));
    const std::size_t cols = rows.empty() ? 0 : rows.front().size();
    if (cols == 0 ||
        std::any_of(rows.begin(), rows.end(), [&](const auto& row) { return row.size() != cols; }))
        return tl::unexpected(texts::uneven_glyph_rows(path, b.file));
    if (b.ascent > b.height)
        return tl::unexpected(texts::ascent_above_height(path, b.file, b.ascent));
    const std::string image_path = gui::asset_path(b.file, "textures", "");
    const std::optional<gui::Bytes> file = TRY(reading.reader.read(image_path));
    // A missing page only costs its glyphs, whereas a failed read or an image that cannot be
    // decoded ends the build.
    if (!file) return {};
    gui::DecodedImage image = TRY(gui::load_asset_image(image_path, *file));
    // Needs at least one texel per cell in both directions, since a smaller page could not give
    // each character a column and row of its own.
    if (image.width < cols || image.height < rows.size())
        return tl::unexpected(texts::page_too_small(image_path));
    // A pack's page of any resolution goes in at the size the menus draw,
    // leaving the sprites their share of the atlas.
    const GlyphGrid grid{cols, rows.size(), b.height};
    const resources::ImageSize read_size{image.width, image.height};
    // With 16 columns a cell may take up to a sixteenth of menu_page_width; the lower limit of 1
    // covers a grid with more columns than the page's share has texels.
    const resources::ImageSize most_cell{
        std::max<std::uint32_t>(1, menu_page_width / static_cast<std::uint32_t>(cols)),
        std::max<std::uint32_t>(1, menu_page_height / static_cast<std::uint32_t>(rows.size()))};
    const auto multiple = resources::texel_multiple_of(
        image, resources::size_multiple_of(reading.reader, image_path, read_size,
                                           resources::ImageCut::Whole));
    const resources::ImageSize kept =
        kept_glyph_cell(read_size, grid, multiple, reading.max_gui_scale, most_cell);
    fit_glyph_page(image, grid, kept);
    // A cell is kept below what the menus show of it only where the page's
    // share of the atlas has no room for more.
    const KeptGlyphPage& page =
        reading.pages.emplace_back(KeptGlyphPage{image_path, read_size, grid, multiple, kept});
    if (reading.lost.empty())
        if (const auto loss = glyph_page_loss(page, reading.max_gui_scale))
            reading.lost =
                texts::menu_page_beyond_share(image_path, loss->file, loss->shown.height,
                                              loss->kept, {menu_page_width, menu_page_height});
    const std::uint32_t cell_w = image.width / static_cast<std::uint32_t>(cols);
    const std::uint32_t cell_h = image.height / static_cast<std::uint32_t>(rows.size());
    const gui::AtlasRect at = TRY(gui::atlas_insert(
        reading.atlas, {image.width, image.height, image.pixels}, texts::atlas_label));
    // Converts texels to menu pixels: a height of 8 drawn from cells 16 texels high gives 0.5.
    const float scale = static_cast<float>(b.height) / static_cast<float>(cell_h);
    auto visible = [&](std::uint64_t x, std::uint64_t y) {
        return image.pixels[(y * image.width + x) * 4 + 3] != 0;
    };
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < cols; ++c) {
            const char32_t cp = rows[r][c];
            if (cp == 0) continue;
            std::uint32_t width = 0;
            // Searches from the right edge of the cell for a column with a texel that is not fully
            // transparent. If the rightmost one is column 4, j is 5 and so is the width; a blank
            // cell keeps 0. j is unsigned, so the loop has to stop at 1.
            for (std::uint32_t j = cell_w; j >= 1 && width == 0; --j) {
                const std::uint64_t x = std::uint64_t{c} * cell_w + j - 1;
                if (x >= image.width) continue;
                for (std::uint64_t y = r * cell_h; y < (r + 1) * cell_h; ++y)
                    if (visible(x, y)) {
                        width = j;
                        break;
                    }
            }
            gui::MenuGlyph g;
            g.u0 = static_cast<float>(at.x + c * cell_w);
            g.v0 = static_cast<float>(at.y + r * cell_h);
            g.u1 = g.u0 + static_cast<float>(width);
            g.v1 = g.v0 + static_cast<float>(cell_h);
            const float drawn = static_cast<float>(width) * scale;
            g.width = drawn;
            g.height = static_cast<float>(b.height);
            // The baseline lies 7 below the top of the line: ascent 7 gives 0, and ascent 8 moves
            // the glyph up by 1.
            g.y_offset = 7.0f - static_cast<float>(b.ascent);
            // The drawn width rounded to whole pixels plus a gap of 1: 11 texels at scale 0.5 are
            // 5.5, which becomes 6 and advances by 7. A blank cell advances by 1.
            g.advance = static_cast<float>(
                platform::saturating_cast<std::int32_t>(std::trunc(double{drawn} + 0.5)) + 1);
            add_menu_glyph(font, cp, g);
        }
    }
    return {};
}

}  // namespace

void add_menu_glyph(gui::MenuFont& font, char32_t cp, const gui::MenuGlyph& glyph) {
    if (gui::glyph_index(font, cp) != gui::no_menu_glyph) return;
    const std::size_t n = font.glyphs.size();
    // Indices are 16 bits wide and no_menu_glyph is reserved for "none", so once that many glyphs
    // exist, further ones are dropped.
    if (n >= gui::no_menu_glyph) return;
    font.glyphs.push_back(glyph);
    const auto index = static_cast<std::uint16_t>(n);
    if (cp > 0xFFFF) {
        font.high_glyphs.emplace(cp, index);
        return;
    }
    // A table in two steps: U+20AC looks in pages[0x20] for a block and at 0xAC inside it. A block
    // is made when its first character arrives, filled with no_menu_glyph so that its other
    // characters read as absent.
    std::uint16_t& page = font.pages[cp >> 8];
    if (page == gui::no_menu_glyph) {
        page = static_cast<std::uint16_t>(font.page_slots.size());
        font.page_slots.emplace_back().fill(gui::no_menu_glyph);
    }
    font.page_slots[page][cp & 0xFF] = index;
}

namespace {

// Reads one definition file into the font.
tl::expected<void, FontError> load_menu_font_file(gui::MenuFont& font, std::string_view path,
                                                  std::span<const std::uint8_t> bytes,
                                                  std::uint32_t depth, Reading& reading) {
    // Noted before parsing, so a file that refers to itself, directly or through others, is not
    // read again.
    reading.read.emplace(path);
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    auto parsed = json::from_json<FontFile>(text);
    if (!parsed) return tl::unexpected(gui::texts::unreadable_game_file(path, parsed.error()));
    for (const gui::Provider& p : parsed->providers) {
        const gui::FontFilter* filter = filter_of(p);
        if (filter == nullptr || filtered_out(*filter)) continue;
        if (const auto* space = std::get_if<gui::provider::Space>(&p)) {
            for (const auto& [key, advance] : space->advances) {
                if (key.empty()) continue;
                gui::MenuGlyph g;
                g.advance = advance;
                add_menu_glyph(font, platform::text::decode_utf8(key).code_point, g);
            }
        } else if (const auto* ref = std::get_if<gui::provider::Reference>(&p)) {
            // A file at the depth limit is still read, but its references are not followed.
            if (depth >= max_menu_font_depth) continue;
            const std::string next = gui::asset_path(ref->id, "font", ".json");
            if (reading.read.count(next) != 0) continue;
            const std::optional<gui::Bytes> file = TRY(reading.reader.read(next));
            if (!file) continue;
            TRY(load_menu_font_file(font, next, *file, depth + 1, reading));
        } else {
            TRY(load_bitmap(font, path, std::get<gui::provider::Bitmap>(p), reading));
        }
    }
    return {};
}

}  // namespace

tl::expected<gui::MenuFont, FontError> create_menu_font(const resources::ResourceReader& reader,
                                                        gui::GuiAtlas& atlas, std::FILE* warnings,
                                                        std::uint32_t max_gui_scale,
                                                        std::vector<KeptGlyphPage>* pages) {
    const std::vector<std::uint8_t> box = missing_glyph_image(true);
    const gui::AtlasRect at = TRY(gui::atlas_insert(atlas, {5, 8, box}, texts::atlas_label));
    gui::MenuFont font;
    const float x = static_cast<float>(at.x), y = static_cast<float>(at.y);
    font.fallback = {x, y, x + 5, y + 8, 5, 8, 0, 6};
    const std::string path = gui::asset_path("minecraft:default", "font", ".json");
    const std::optional<gui::Bytes> file = TRY(reader.read(path));
    // Without the default definition there is no font to build, so a missing file is an error
    // here, unlike one reached by reference.
    if (!file) return tl::unexpected(gui::texts::missing_game_file(path));
    Reading reading{reader, atlas, max_gui_scale, {}, {}};
    TRY(load_menu_font_file(font, path, *file, 0, reading));
    // A font of nothing but spaces or blank cells would leave the menus unreadable, so it counts
    // as a failure and lets the other overload fall back.
    if (std::none_of(font.glyphs.begin(), font.glyphs.end(),
                     [](const gui::MenuGlyph& g) { return g.width > 0; }))
        return tl::unexpected(texts::no_visible_glyph(path));
    if (!reading.lost.empty() && warnings != nullptr)
        std::fprintf(warnings, "%s\n", reading.lost.c_str());
    // Set on success alone; after an error the caller's list is unchanged.
    if (pages != nullptr) *pages = std::move(reading.pages);
    return font;
}

tl::expected<gui::MenuFont, FontError> create_menu_font(const resources::ResourceReader& reader,
                                                        gui::GuiAtlas& atlas,
                                                        const resources::ResourceReader& fallback,
                                                        std::FILE* warnings,
                                                        std::uint32_t max_gui_scale,
                                                        std::vector<KeptGlyphPage>* pages) {
    // A full copy, because a failed build may already have placed its box and some pages in the
    // atlas.
    const gui::GuiAtlas before = atlas;
    auto font = create_menu_font(reader, atlas, warnings, max_gui_scale, pages);
    if (font) return font;
    if (warnings != nullptr)
        std::fprintf(warnings, "%s\n", texts::menu_font_fallback(font.error()).c_str());
    // What the failed build placed is given back first.
    atlas = before;
    return create_menu_font(fallback, atlas, warnings, max_gui_scale, pages);
}

}  // namespace client::fonts
