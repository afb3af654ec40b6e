/*
 * Turns a code point of a font into a glyph placed in the atlas, trying the font's providers in
 * order and caching the answer in the font's entry. Bitmap pages are requested on first need by
 * page_image(); while one loads, its characters come back as an empty, uncached glyph, and
 * receive_font_pages() later stores the page for the next lookup. Outline faces are read on the
 * spot. random_glyph_same_width() groups a font's characters by rounded-up advance through the
 * same lookup. The caches and the loading state live in the caller's FontStore.
 */
#include "client/fonts/glyph_lookup.hpp"

#include "client/fonts/glyph_fit.hpp"
#include "client/gui/asset.hpp"
#include "platform/base/numeric.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace client::fonts {

namespace {

// trunc(x + 0.5) through a saturating signed 32-bit integer, NaN 0.
std::int32_t round_half_up_trunc(float product) {
    // Widened to double first, because in float the largest value below 0.5 would reach 1 when 0.5
    // is added.
    return platform::saturating_cast<std::int32_t>(std::trunc(double{product} + 0.5));
}

// The glyph as the atlas placed its image, or the missing glyph's image
// when there was no room; the advance is the glyph's own either way.
FontGlyph placed(const FontStore& store, std::optional<FontGlyph> slot, float advance) {
    FontGlyph out = slot.value_or(store.missing_glyph);
    out.advance = advance;
    return out;
}

// The page a bitmap provider's glyphs are cut from, loaded the first time a
// glyph needs it; none while it loads (`loading` is then set) or when it
// cannot be had.
const RgbaImage* page_image(FontStore& store, std::uint32_t number, const ResourceReader& reader,
                            bool& loading) {
    provider::Bitmap& b = std::get<provider::Bitmap>(store.providers[number]);
    if (!b.image.tried) {
        // Set before the load, so a page that fails is not asked for again. Afterwards `loading`
        // tells a page on its way from one that cannot be had, as both return null.
        b.image.tried = true;
        b.image.loading = true;
        resources::ImageRequest request;
        request.path = gui::asset_path(b.file, "textures", "");
        request.memory_limit = resources::image_memory_limit;
        // The cells are fitted where the page is decoded, to what the glyph
        // atlas's pages take and the screens draw.
        request.shape = [grid = GlyphGrid{b.columns, b.rows, b.height},
                         scale = store.max_gui_scale](RgbaImage& page,
                                                      const resources::ImageOrigin& origin) {
            // Works on copies of the grid and scale, since with workers it may run after this
            // function has returned.
            fit_glyph_page(page, grid,
                           kept_glyph_cell({page.width, page.height}, grid, origin.texel_multiple,
                                           scale, {glyph_page_size, glyph_page_size}));
        };
        request.tag = number;
        if (store.loader != nullptr)
            store.loader->load(std::move(request), store.page_loads.to, reader);
        else
            resources::run_image_job(reader, {std::move(request), store.page_loads.to});
        // Without workers the page is already there.
        receive_font_pages(store);
    }
    loading = b.image.loading;
    return b.image.value.get();
}

std::optional<FontGlyph> bitmap_glyph(FontStore& store, std::uint32_t number,
                                      const ResourceReader& reader, char32_t c, bool& loading) {
    const provider::Bitmap& b = std::get<provider::Bitmap>(store.providers[number]);
    const auto cell = b.chars.find(c);
    if (cell == b.chars.end()) return std::nullopt;
    const RgbaImage* image = page_image(store, number, reader, loading);
    if (image == nullptr) return std::nullopt;
    const auto [row, column] = cell->second;
    // Measured on the image as kept, which may be smaller than the file. receive_font_pages()
    // refuses images with fewer texels than cells, so neither side is 0.
    const auto cell_w = static_cast<std::uint32_t>(image->width / b.columns);
    const auto cell_h = static_cast<std::uint32_t>(image->height / b.rows);
    const std::uint64_t x0 = column * cell_w, y0 = row * cell_h;
    auto alpha = [&](std::uint64_t x, std::uint64_t y) {
        return image->pixels[(y * image->width + x) * 4 + 3];
    };
    // Scans columns from the right for the first with a texel that is not fully transparent.
    // `width` counts up to and including that column and stays 0 for a blank cell.
    std::uint32_t width = 0;
    for (std::uint32_t n = cell_w; n >= 1 && width == 0; --n) {
        const std::uint64_t x = x0 + n - 1;
        if (x >= image->width) continue;
        for (std::uint32_t j = 0; j < cell_h; ++j)
            if (alpha(x, y0 + j) != 0) {
                width = n;
                break;
            }
    }
    // For a cell 16 texels high drawn 8 high the scale is 0.5: a width of 11 gives 5.5, rounded to
    // 6, plus 1 for the gap, so 7. A blank cell advances by 1.
    const float scale = static_cast<float>(b.height) / static_cast<float>(cell_h);
    const auto advance =
        static_cast<float>(round_half_up_trunc(static_cast<float>(width) * scale) + 1);
    const float top = 7.0f - static_cast<float>(b.ascent);
    // The quad's sides worked out whole before the one division, so that a
    // cell of any height covers exactly the glyph's height.
    const GlyphRect quad{0, static_cast<float>(static_cast<double>(cell_w) * b.height / cell_h),
                         top, static_cast<float>(b.height) + top};
    std::vector<std::uint8_t> pixels(std::size_t{cell_w} * cell_h * 4, 0);
    for (std::uint32_t j = 0; j < cell_h; ++j)
        for (std::uint32_t i = 0; i < cell_w; ++i) {
            const std::uint64_t x = x0 + i, y = y0 + j;
            if (x >= image->width || y >= image->height) continue;
            std::copy_n(&image->pixels[(y * image->width + x) * 4], 4,
                        &pixels[(std::size_t{j} * cell_w + i) * 4]);
        }
    return placed(
        store,
        alloc_glyph_slot(store.atlas, std::move(pixels), cell_w, cell_h, quad, b.texel_multiple),
        advance);
}

std::optional<FontGlyph> outline_glyph(FontStore& store, provider::Outline& o,
                                       const ResourceReader& reader, char32_t c) {
    const OutlineFace* face = load_outline_face(store, o, reader);
    if (face == nullptr) return std::nullopt;
    const std::uint32_t g = face->glyph_index(c);
    // Index 0 is the font format's own missing glyph, so the next provider gets its turn.
    if (g == 0) return std::nullopt;
    const float oversample = o.oversample;
    const float pixels = std::round(o.size * oversample);
    const float span = static_cast<float>(face->ascender()) - static_cast<float>(face->descender());
    // `span` cancels out but for rounding, leaving `f` as pixels per font unit: size 11 at
    // oversample 2 is 22 pixels, and with 1000 units per em `f` is 0.022.
    const float pixel_scale = pixels * span / static_cast<float>(face->units_per_em());
    const float f = pixel_scale / span;
    std::int64_t units = face->advance(g).value_or(0);
    if (units < 0 || units > 65535) units = 0;
    // Rounded to whole rasterised pixels before the division: 500 units at 0.022 make 11 pixels,
    // which at oversample 2 is an advance of 5.5.
    const float advance = std::round(f * static_cast<float>(units)) / oversample;
    FontGlyph empty;
    empty.advance = advance;
    const auto outline =
        face->outline(g, f, double{o.shift_x * oversample}, double{o.shift_y * oversample});
    // A character without ink, such as a space, still counts as found: it keeps its advance and
    // ends the search through the providers.
    if (!outline || outline->width == 0 || outline->height == 0) return empty;
    const float left = static_cast<float>(outline->left), top = static_cast<float>(outline->top);
    const float w = static_cast<float>(outline->width), h = static_cast<float>(outline->height);
    const GlyphRect quad{left / oversample, (left + w) / oversample, 7 + top / oversample,
                         7 + top / oversample + h / oversample};
    // Rasterised at the size the atlas keeps, so a glyph past a page is
    // drawn smaller, not drawn whole and shrunk.
    const auto draw = [&](resources::ImageSize size) { return outline->draw(size); };
    return placed(store,
                  alloc_glyph_slot(store.atlas, {outline->width, outline->height}, draw, quad),
                  advance);
}

std::vector<char32_t> provider_code_points(const FontStore& store, FontProvider& p,
                                           const ResourceReader& reader) {
    std::vector<char32_t> out;
    if (const auto* b = std::get_if<provider::Bitmap>(&p)) {
        for (const auto& [c, cell] : b->chars) out.push_back(c);
    } else if (const auto* s = std::get_if<provider::Space>(&p)) {
        for (const auto& [c, advance] : s->advances) out.push_back(c);
    } else {
        // Characters in `skip` are left out here because glyph_for_char() passes this provider
        // over for them too.
        auto& o = std::get<provider::Outline>(p);
        if (const OutlineFace* face = load_outline_face(store, o, reader))
            for (char32_t c : face->code_points())
                if (o.skip.count(c) == 0) out.push_back(c);
    }
    return out;
}

}  // namespace

bool take_font_pages(FontStore& store) {
    receive_font_pages(store);
    // The flag decides the answer, not the call above, so pages that page_image() received during
    // a lookup are reported here too, once.
    return std::exchange(store.untold_arrival, false);
}

void receive_font_pages(FontStore& store) {
    bool any = false;
    while (std::optional<resources::LoadedImage> answer = store.page_loads.answers.try_take()) {
        if (answer->tag >= store.providers.size()) continue;
        auto* b = std::get_if<provider::Bitmap>(&store.providers[answer->tag]);
        if (b == nullptr || !b->image.loading) continue;
        b->image.loading = false;
        // A failed or too small page leaves the image null with `loading` already cleared, so its
        // characters move on to the next provider.
        if (answer->image && answer->image->width >= b->columns &&
            answer->image->height >= b->rows) {
            const resources::ImageSize kept{answer->image->width, answer->image->height};
            // The file's size from before its cells were shrunk, which add_glyph_page_losses()
            // needs; `texel_multiple` below is that of the shrunk cells.
            b->read = answer->decoded_size.value_or(kept);
            b->read_texel_multiple = answer->texel_multiple;
            b->texel_multiple = kept_texel_multiple(
                b->read, kept, GlyphGrid{b->columns, b->rows, b->height}, answer->texel_multiple);
            b->image.value = std::move(answer->image);
        }
        // A failure counts as an arrival too, since characters that showed nothing while waiting
        // can now be answered.
        any = true;
    }
    if (!any) return;
    store.untold_arrival = true;
    ++store.page_arrivals;
    // The characters by width were counted without the pages still loading.
    for (auto& [id, entry] : store.fonts) entry.width_buckets.reset();
}

void add_glyph_page_losses(const FontStore& store, std::uint32_t scale,
                           std::vector<gui::TexelLoss>& out) {
    for (const FontProvider& p : store.providers) {
        const auto* b = std::get_if<provider::Bitmap>(&p);
        if (b == nullptr || !b->image.value) continue;
        const GlyphGrid grid{b->columns, b->rows, b->height};
        const RgbaImage& kept = *b->image.value;
        const auto cell = glyph_cell_size({kept.width, kept.height}, grid);
        if (!cell) continue;
        if (auto loss = glyph_page_loss({gui::asset_path(b->file, "textures", ""), b->read, grid,
                                         b->read_texel_multiple, *cell},
                                        scale))
            out.push_back(std::move(*loss));
    }
}

std::int32_t width_key_of(float advance) {
    return platform::saturating_cast<std::int32_t>(std::ceil(advance));
}

const OutlineFace* load_outline_face(const FontStore& store, provider::Outline& o,
                                     const ResourceReader& reader) {
    if (!o.face.tried) {
        // A face that cannot be read or parsed stays null and is not tried again.
        o.face.tried = true;
        auto bytes = reader.read(gui::asset_path(o.file, "font", ""));
        if (bytes && *bytes) o.face.value = OutlineFace::load(*store.outlines, std::move(**bytes));
    }
    return o.face.value.get();
}

FontGlyph glyph_for_char(FontStore& store, const ResourceReader& reader, std::string_view font,
                         char32_t c) {
    // The last font found is remembered, which saves the map search when the same font is asked
    // for again. A font not in the map leaves the remembered one alone.
    FontEntry* entry = store.last_entry;
    if (entry == nullptr || font != store.last_font) {
        const auto it = store.fonts.find(font);
        entry = it == store.fonts.end() ? nullptr : &it->second;
        if (entry != nullptr) store.last_font = it->first, store.last_entry = entry;
    }
    if (entry != nullptr) {
        if (const auto g = entry->glyphs.find(c); g != entry->glyphs.end()) return g->second;
    }
    // Copied, so the loop holds no reference into store.fonts, which may gain fonts while glyphs
    // are looked up.
    const std::vector<std::uint32_t> numbers = ensure_font_entry(store, reader, font).providers;
    FontGlyph result = store.missing_glyph;
    bool loading = false;
    for (std::uint32_t n : numbers) {
        if (n >= store.providers.size()) continue;
        FontProvider& p = store.providers[n];
        std::optional<FontGlyph> found;
        if (auto* s = std::get_if<provider::Space>(&p)) {
            if (const auto a = s->advances.find(c); a != s->advances.end()) {
                found.emplace();
                found->advance = a->second;
            }
        } else if (auto* o = std::get_if<provider::Outline>(&p)) {
            if (o->skip.count(c) == 0) found = outline_glyph(store, *o, reader, c);
        } else {
            found = bitmap_glyph(store, n, reader, c, loading);
        }
        if (found) {
            result = *found;
            break;
        }
        // The character is this page's: it shows nothing until the page
        // arrives, and is looked up again then.
        if (loading) {
            // Returned without caching. Going on to later providers would cache a glyph that hides
            // the page's own once it arrives.
            ++store.glyphs_waiting;
            return FontGlyph{};
        }
    }
    // Looking up may have added fonts, so the entry is found again.
    store.fonts.find(font)->second.glyphs.emplace(c, result);
    return result;
}

FontGlyph random_glyph_same_width(FontStore& store, const ResourceReader& reader,
                                  std::string_view font, std::int32_t key, std::uint32_t random) {
    FontEntry* entry = &ensure_font_entry(store, reader, font);
    if (!entry->width_buckets) {
        std::vector<char32_t> candidates;
        // A character in several providers is listed once: the lookup uses the first that has it
        // anyway, and a repeat would raise its odds of being picked.
        std::unordered_set<char32_t> seen;
        for (std::uint32_t n : std::vector<std::uint32_t>(entry->providers)) {
            if (n >= store.providers.size()) continue;
            for (char32_t c : provider_code_points(store, store.providers[n], reader))
                if (seen.insert(c).second) candidates.push_back(c);
        }
        // Sorted, so the order within a bucket does not depend on how the providers list their
        // characters, and the same `random` picks the same one.
        std::sort(candidates.begin(), candidates.end());
        std::unordered_map<std::int32_t, std::vector<char32_t>> buckets;
        for (char32_t c : candidates) {
            // A character whose page is still loading comes back with advance 0 and is filed under
            // key 0, which is why arrivals reset the buckets.
            const FontGlyph g = glyph_for_char(store, reader, font, c);
            if (g.same_as(store.missing_glyph)) continue;
            buckets[width_key_of(g.advance)].push_back(c);
        }
        entry = &store.fonts.find(font)->second;
        entry->width_buckets = std::move(buckets);
    }
    const auto bucket = entry->width_buckets->find(key);
    if (bucket == entry->width_buckets->end() || bucket->second.empty()) return store.missing_glyph;
    const std::vector<char32_t>& codes = bucket->second;
    const auto size = static_cast<std::uint32_t>(std::min<std::size_t>(codes.size(), 0xFFFFFFFF));
    // The bucket is not empty here, so the remainder is defined: a `random` of 7 among 5 codes
    // picks index 2.
    const char32_t pick = codes[random < size ? random : random % size];
    return glyph_for_char(store, reader, font, pick);
}

}  // namespace client::fonts
