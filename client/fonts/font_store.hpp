#pragma once
// The fonts of styled text: every resource layer's copy of a font
// definition read into one table of providers (bitmap pages, fixed
// advances, outline faces), each font's list of providers in lookup order,
// and per font the glyphs already looked up. Nothing here reports an error:
// what cannot be read contributes nothing.

#include "client/fonts/glyph_atlas.hpp"
#include "client/fonts/outline_face.hpp"
#include "client/gui/sprite_sizes.hpp"
#include "client/resources/image_loader.hpp"
#include "client/resources/layers.hpp"
#include "client/resources/png.hpp"
#include "platform/base/text_hash.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

namespace client::fonts {

// How the GUI reads resource files: the topmost copy of a path, or every
// layer group's copy, bottom first.
using resources::ResourceReader;
using RgbaImage = resources::RgbaImage;

// A page image or an outline face, loaded the first time a character needs
// it; a load that failed is not tried again.
template <class T>
struct LoadSlot {
    bool tried = false;
    bool loading = false;  // handed to the image loader, not arrived yet
    T value{};             // empty (null, or nullopt) when unavailable
};

namespace provider {
struct Bitmap {
    std::string file;  // resource id of the page image
    LoadSlot<std::shared_ptr<const RgbaImage>> image;
    // How many times the game's cells the cells of the page kept are
    // (kept_texel_multiple()); none for a page not scaled from the jar's.
    std::optional<std::uint32_t> texel_multiple;
    // The file's size, and how many times the jar's copy it is where its
    // texels are the jar's scaled: known once the page has arrived.
    resources::ImageSize read;
    std::optional<std::uint32_t> read_texel_multiple;
    std::unordered_map<char32_t, std::pair<std::uint64_t, std::uint64_t>> chars;  // (row, column)
    std::uint64_t columns = 0, rows = 0;
    std::int32_t height = 8, ascent = 0;
};
struct Space {
    std::unordered_map<char32_t, float> advances;
};
struct Outline {
    std::string file;  // resource id of the font file
    LoadSlot<std::unique_ptr<OutlineFace>> face;
    std::unordered_set<char32_t> skip;
    float shift_x = 0, shift_y = 0;
    float size = 11, oversample = 1;
};
}  // namespace provider
using FontProvider = std::variant<provider::Bitmap, provider::Space, provider::Outline>;

struct FontEntry {
    std::vector<std::uint32_t> providers;  // lookup order
    std::unordered_map<char32_t, FontGlyph> glyphs;
    // Code points by the width key of their glyph's advance, for
    // obfuscated text; built the first time such text needs them.
    std::optional<std::unordered_map<std::int32_t, std::vector<char32_t>>> width_buckets;
};

using platform::TextMap;

struct FontStore {
    // First, so that it outlives the faces of the providers.
    std::unique_ptr<OutlineLibrary> outlines = std::make_unique<OutlineLibrary>();
    std::vector<FontProvider> providers;
    GlyphAtlas atlas;
    TextMap<FontEntry> fonts;
    TextMap<std::vector<std::uint32_t>> provider_lists;
    FontGlyph missing_glyph;
    FontGlyph white_glyph;  // the solid block behind and under text (advance 0)
    // Fonts whose definition is being read: a reference back to one of
    // them contributes nothing, so a cycle costs one reading.
    std::unordered_set<std::string> reading;
    // The font looked up last: text mostly asks for one font many times in
    // a row. The view is of the map's own key, which never moves.
    std::string_view last_font;
    FontEntry* last_entry = nullptr;
    // Loads the bitmap pages beside the frame; none: each is loaded at once
    // through the lookup's reader (a tool, a test).
    resources::ImageLoader* loader = nullptr;
    // The largest GUI scale of the window: the pages' cells are kept with a
    // texel for each screen pixel their glyphs cover at it (kept_glyph_cell()).
    std::uint32_t max_gui_scale = 1;
    // The pages' loads answer here, tagged by provider number.
    resources::ImageAnswers page_loads;
    // Pages arrived that take_font_pages() has not yet told of: a lookup
    // that asks for a page also takes the answers waiting, so that a page
    // loaded without workers is there at once.
    bool untold_arrival = false;
    std::uint64_t page_arrivals = 0;  // the takes that brought pages
    // The lookups answered with nothing because the character's page was
    // still loading.
    std::uint64_t glyphs_waiting = 0;
};

// Takes the bitmap pages loaded since the last call; whether any arrived
// since the last call, taken here or by a lookup in between. A character
// of a page still loading is an empty glyph of no advance that is not
// kept: the texts laid out meanwhile must be laid out again once its page
// arrives.
bool take_font_pages(FontStore& store);
// Takes the pages loaded, leaving the news of them to take_font_pages().
void receive_font_pages(FontStore& store);
// Appends to `out` what the screens of GUI scale `scale` lose texels of in
// the bitmap pages arrived (glyph_page_loss()).
void add_glyph_page_losses(const FontStore& store, std::uint32_t scale,
                           std::vector<gui::TexelLoss>& out);

// An empty store whose atlas holds the missing glyph at (0, 0) and the
// white block at (0, 9) of page 0, keeping its pages for `max_gui_scale`.
FontStore new_font_store(std::uint32_t max_gui_scale = 1);

// The code points of UTF-8 text; a malformed sequence counts as one
// replacement character.
std::vector<char32_t> code_points_of(std::string_view text);

// "minecraft:" in front of an id without ':'; other ids unchanged.
std::string split_resource_id(std::string_view id);

// A reference chain deeper than this contributes nothing.
inline constexpr std::uint32_t max_font_reference_depth = 16;

// Reads every layer's copy of the font's definition (the topmost first),
// appends its providers to the table and returns their numbers in lookup
// order; nothing when no copy exists. Memoised per id.
std::optional<std::vector<std::uint32_t>> parse_font_definition(FontStore& store,
                                                                const ResourceReader& reader,
                                                                std::string_view id,
                                                                std::uint32_t depth);
FontEntry& ensure_font_entry(FontStore& store, const ResourceReader& reader, std::string_view id);

}  // namespace client::fonts
