/*
 * Turns font definitions into a shared table of providers and, for each font, a list of numbers
 * into that table. ensure_font_entry() asks parse_font_definition(), which goes through
 * definition_list(); that runs read_copy() on each layer's file, and read_copy() calls back into
 * definition_list() for a reference to another font. Because lists hold numbers, fonts that
 * reference one another share a provider together with its loaded page or face. Numbers stay valid
 * because the code here only appends to the table.
 */
#include "client/fonts/font_store.hpp"

#include "client/gui/asset.hpp"
#include "client/gui/font_provider.hpp"
#include "platform/base/text.hpp"
#include "platform/json/lenient.hpp"
#include "platform/json/reader.hpp"

#include <algorithm>
#include <limits>
#include <span>

namespace client::fonts {

namespace {

namespace json = platform::json;

using TextBitmap = gui::provider::BitmapOf<gui::FontUse::Text>;
using TextSpace = gui::provider::SpaceOf<gui::FontUse::Text>;
using TextReference = gui::provider::ReferenceOf<gui::FontUse::Text>;

// Kept only when every option the filter names is off.
bool filter_keeps(const gui::FontFilterOf<gui::FontUse::Text>& filter) {
    for (const auto& [option, value] : filter) {
        // A value that is not a boolean counts as on and drops the provider; an empty filter keeps
        // it.
        const bool* b = value.if_bool();
        if (b == nullptr || *b) return false;
    }
    return true;
}

std::optional<provider::Bitmap> bitmap_of(const TextBitmap& read) {
    provider::Bitmap out;
    out.file = split_resource_id(read.file);
    out.height = read.height.value;
    out.ascent = read.ascent.value;
    const std::vector<std::string>& rows = read.chars.rows;
    if (rows.empty()) return std::nullopt;
    std::vector<std::vector<char32_t>> grid;
    grid.reserve(rows.size());
    for (const std::string& row : rows) {
        // Row lengths are compared in code points, not bytes, so accented letters do not make a
        // grid uneven.
        grid.push_back(code_points_of(row));
        if (grid.back().size() != grid.front().size() || grid.front().empty()) return std::nullopt;
    }
    if (out.height < out.ascent) return std::nullopt;
    out.rows = grid.size();
    out.columns = grid.front().size();
    // Code point 0 marks an unused cell. A character that occurs twice keeps its last cell: with
    // the rows "ab" and "cb", b is at row 1, column 1.
    for (std::uint64_t r = 0; r < grid.size(); ++r)
        for (std::uint64_t c = 0; c < grid[r].size(); ++c)
            if (grid[r][c] != 0) out.chars[grid[r][c]] = {r, c};
    return out;
}

provider::Space space_of(const TextSpace& read) {
    provider::Space out;
    for (const auto& [key, advance] : read.advances) {
        if (key.empty()) continue;
        const auto first = platform::text::decode_utf8(key);
        // A key must be exactly one character: "ab" decodes to a length of 1 out of 2 bytes and is
        // skipped.
        if (first.length != key.size()) continue;
        out.advances[first.code_point] = static_cast<float>(advance);
    }
    return out;
}

provider::Outline outline_of(const gui::provider::Outline& read) {
    provider::Outline out;
    out.file = split_resource_id(read.file);
    out.shift_x = static_cast<float>(read.shift.x);
    out.shift_y = static_cast<float>(read.shift.y);
    for (const std::string& text : read.skip.texts)
        for (char32_t c : code_points_of(text)) out.skip.insert(c);
    out.size = static_cast<float>(read.size);
    out.oversample = static_cast<float>(read.oversample);
    return out;
}

// A font's provider numbers in lookup order, each once: a provider met
// again later in the order can never supply a character that its first
// place did not, so the list stays as long as the table at most, and
// joining a referenced font's list costs its length.
struct ProviderList {
    std::vector<std::uint32_t> numbers;
    std::unordered_set<std::uint32_t> listed;
    std::unordered_set<std::string> joined;  // referenced fonts already in the list

    void add(std::uint32_t n) {
        // The first place wins: adding 3, 1, 3 leaves 3, 1.
        if (listed.insert(n).second) numbers.push_back(n);
    }
};

// Declared ahead because it and read_copy() call each other.
const std::vector<std::uint32_t>* definition_list(FontStore& store, const ResourceReader& reader,
                                                  std::string_view id, std::uint32_t depth);

void read_copy(FontStore& store, const ResourceReader& reader, std::string_view text,
               std::uint32_t depth, ProviderList& list) {
    // A byte order mark is not part of the JSON text, so it is taken off before parsing.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    auto parsed = json::parse(text);
    if (!parsed) return;
    const json::Object* top = parsed->if_object();
    const json::Value* providers = top ? top->find("providers") : nullptr;
    const json::Array* array = providers ? providers->if_array() : nullptr;
    if (array == nullptr) return;
    for (const json::Value& element : *array) {
        // The head alone tells the type and the filter; the element is read again in full as the
        // type it names.
        const auto head = json::from_value_lenient<gui::provider::Head>(element);
        if (!head || !filter_keeps(head->filter)) continue;
        std::optional<FontProvider> made;
        if (head->type == "bitmap") {
            if (auto b = json::from_value_lenient<TextBitmap>(element))
                if (auto kept = bitmap_of(*b)) made.emplace(std::move(*kept));
        } else if (head->type == "space") {
            // Unlike the other types, a space provider that cannot be read is not dropped but
            // takes the default values.
            made.emplace(
                space_of(json::from_value_lenient<TextSpace>(element).value_or(TextSpace{})));
        } else if (head->type == "ttf") {
            if (auto o = json::from_value_lenient<gui::provider::Outline>(element))
                made.emplace(outline_of(*o));
        } else if (head->type == "reference") {
            const auto reference = json::from_value_lenient<TextReference>(element);
            if (!reference) continue;
            std::string referenced_id = split_resource_id(reference->id);
            // A font named again in the same list could add nothing new. It is noted as joined
            // even when it gave no list, so a missing one is not looked for again here.
            if (list.joined.count(referenced_id) != 0) continue;
            if (const auto* referenced = definition_list(store, reader, referenced_id, depth + 1))
                for (std::uint32_t n : *referenced) list.add(n);
            list.joined.insert(std::move(referenced_id));
            continue;
        }
        if (!made || store.providers.size() >= std::numeric_limits<std::uint32_t>::max()) continue;
        // Taken right before the append: a reference read earlier in this loop may have lengthened
        // the table.
        const auto number = static_cast<std::uint32_t>(store.providers.size());
        store.providers.push_back(std::move(*made));
        list.add(number);
    }
}

}  // namespace

std::vector<char32_t> code_points_of(std::string_view text) {
    std::vector<char32_t> out;
    while (!text.empty()) {
        // The loop ends only if each decoding takes at least one byte.
        const auto d = platform::text::decode_utf8(text);
        out.push_back(d.code_point);
        text.remove_prefix(d.length);
    }
    return out;
}

std::string split_resource_id(std::string_view id) {
    return resources::resource_location_parse(id);
}

FontStore new_font_store(std::uint32_t max_gui_scale) {
    FontStore store;
    store.max_gui_scale = max_gui_scale;
    const GlyphRect quad{0, 5, 0, 8};
    // The order of these two allocations fixes their places in the atlas. An empty atlas has room
    // for both, so the results are used unchecked.
    store.missing_glyph = *alloc_glyph_slot(store.atlas, missing_glyph_image(true), 5, 8, quad);
    // One more than the width of the quad, which leaves a gap before the next character.
    store.missing_glyph.advance = 6;
    store.white_glyph = *alloc_glyph_slot(store.atlas, missing_glyph_image(false), 5, 8, quad);
    return store;
}

namespace {

// The memo's own list: a font referenced again is joined without a copy.
const std::vector<std::uint32_t>* definition_list(FontStore& store, const ResourceReader& reader,
                                                  std::string_view id, std::uint32_t depth) {
    // The memo comes before the depth check, so a font already read can be joined at any depth.
    if (const auto it = store.provider_lists.find(id); it != store.provider_lists.end())
        return &it->second;
    // Depth 16 is still read, 17 is not. This refusal is not memoised, so a shorter chain can
    // still read the font later.
    if (depth > max_font_reference_depth) return nullptr;
    std::string key(id);
    if (store.reading.count(key) != 0) return nullptr;
    auto copies = reader.read_every_layer(gui::asset_path(id, "font", ".json"));
    if (!copies || copies->empty()) return nullptr;
    store.reading.insert(key);
    // One list serves all layers. The copies come bottom first and are walked backwards, so the
    // topmost layer's providers are asked first.
    ProviderList list;
    for (auto copy = copies->rbegin(); copy != copies->rend(); ++copy)
        read_copy(store, reader,
                  std::string_view(reinterpret_cast<const char*>(copy->data()), copy->size()),
                  depth, list);
    store.reading.erase(key);
    // The caller gets a pointer into the memo, and read_copy() copies the numbers from it at once.
    // The font leaves `reading` only after all its copies are read, since any of them may refer
    // back to it.
    return &store.provider_lists.insert_or_assign(std::move(key), std::move(list.numbers))
                .first->second;
}

}  // namespace

std::optional<std::vector<std::uint32_t>> parse_font_definition(FontStore& store,
                                                                const ResourceReader& reader,
                                                                std::string_view id,
                                                                std::uint32_t depth) {
    // Callers outside get a copy of their own, which later changes to the memo cannot touch.
    if (const auto* list = definition_list(store, reader, id, depth)) return *list;
    return std::nullopt;
}

FontEntry& ensure_font_entry(FontStore& store, const ResourceReader& reader, std::string_view id) {
    if (const auto it = store.fonts.find(id); it != store.fonts.end()) return it->second;
    FontEntry entry;
    // A font without a definition gets an entry with no providers. The entry is kept, so later
    // lookups do not go back to the files.
    entry.providers =
        parse_font_definition(store, reader, id, 0).value_or(std::vector<std::uint32_t>{});
    return store.fonts.emplace(std::string(id), std::move(entry)).first->second;
}

}  // namespace client::fonts
