#include "client/fonts/font_store.hpp"

#include "client/gui/asset.hpp"
#include "platform/base/text.hpp"
#include "platform/json/reader.hpp"

#include <algorithm>
#include <limits>
#include <span>

namespace client::fonts {

namespace {

namespace json = platform::json;

// An integer of the signed 64-bit range, cut to its low 32 bits.
std::optional<std::int32_t> low_32_bits(const json::Value* v) {
    const json::Number* n = v ? v->if_number() : nullptr;
    if (n == nullptr || !n->is_integer()) return std::nullopt;
    const std::optional<std::int64_t> i = n->as_i64();
    if (!i) return std::nullopt;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(*i)));
}

// Kept only when every option the filter names is off.
bool filter_keeps(const json::Object& provider) {
    const json::Value* filter = provider.find("filter");
    const json::Object* options = filter ? filter->if_object() : nullptr;
    if (options == nullptr) return true;
    for (const json::Member& m : *options) {
        const bool* b = m.value.if_bool();
        if (b == nullptr || *b) return false;
    }
    return true;
}

std::optional<provider::Bitmap> read_bitmap(const json::Object& p) {
    const json::Value* file = p.find("file");
    if (file == nullptr || !file->is_string()) return std::nullopt;
    provider::Bitmap out;
    out.file = split_resource_id(*file->if_string());
    out.height = low_32_bits(p.find("height")).value_or(8);
    const std::optional<std::int32_t> ascent = low_32_bits(p.find("ascent"));
    if (!ascent) return std::nullopt;
    out.ascent = *ascent;
    const json::Value* chars = p.find("chars");
    const json::Array* rows = chars ? chars->if_array() : nullptr;
    if (rows == nullptr || rows->empty()) return std::nullopt;
    std::vector<std::vector<char32_t>> grid;
    grid.reserve(rows->size());
    for (const json::Value& row : *rows) {
        const std::string* text = row.if_string();
        if (text == nullptr) return std::nullopt;
        grid.push_back(code_points_of(*text));
        if (grid.back().size() != grid.front().size() || grid.front().empty()) return std::nullopt;
    }
    if (out.height < out.ascent) return std::nullopt;
    out.rows = grid.size();
    out.columns = grid.front().size();
    for (std::uint64_t r = 0; r < grid.size(); ++r)
        for (std::uint64_t c = 0; c < grid[r].size(); ++c)
            if (grid[r][c] != 0) out.chars[grid[r][c]] = {r, c};
    return out;
}

provider::Space read_space(const json::Object& p) {
    provider::Space out;
    const json::Value* advances = p.find("advances");
    const json::Object* map = advances ? advances->if_object() : nullptr;
    if (map == nullptr) return out;
    for (const json::Member& m : *map) {
        const json::Number* n = m.value.if_number();
        if (n == nullptr || m.key.empty()) continue;
        const auto first = platform::text::decode_utf8(m.key);
        if (first.length != m.key.size()) continue;
        out.advances[first.code_point] = static_cast<float>(n->as_double());
    }
    return out;
}

float number_or(const json::Value* v, float fallback) {
    const json::Number* n = v ? v->if_number() : nullptr;
    return n ? static_cast<float>(n->as_double()) : fallback;
}

std::optional<provider::Outline> read_outline(const json::Object& p) {
    const json::Value* file = p.find("file");
    if (file == nullptr || !file->is_string()) return std::nullopt;
    provider::Outline out;
    out.file = split_resource_id(*file->if_string());
    if (const json::Value* shift = p.find("shift")) {
        const json::Array* xy = shift->if_array();
        if (xy != nullptr && xy->size() == 2) {
            out.shift_x = number_or(&(*xy)[0], 0);
            out.shift_y = number_or(&(*xy)[1], 0);
        }
    }
    auto skip_all = [&](const std::string& text) {
        for (char32_t c : code_points_of(text)) out.skip.insert(c);
    };
    if (const json::Value* skip = p.find("skip")) {
        if (const std::string* text = skip->if_string()) skip_all(*text);
        if (const json::Array* list = skip->if_array())
            for (const json::Value& v : *list)
                if (const std::string* text = v.if_string()) skip_all(*text);
    }
    out.size = number_or(p.find("size"), 11.0f);
    out.oversample = number_or(p.find("oversample"), 1.0f);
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
        if (listed.insert(n).second) numbers.push_back(n);
    }
};

const std::vector<std::uint32_t>* definition_list(FontStore& store, const ResourceReader& reader,
                                                  std::string_view id, std::uint32_t depth);

void read_copy(FontStore& store, const ResourceReader& reader, std::string_view text,
               std::uint32_t depth, ProviderList& list) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    auto parsed = json::parse(text);
    if (!parsed) return;
    const json::Object* top = parsed->if_object();
    const json::Value* providers = top ? top->find("providers") : nullptr;
    const json::Array* array = providers ? providers->if_array() : nullptr;
    if (array == nullptr) return;
    for (const json::Value& element : *array) {
        const json::Object* p = element.if_object();
        if (p == nullptr) continue;
        const json::Value* type_value = p->find("type");
        const std::string* type = type_value ? type_value->if_string() : nullptr;
        if (type == nullptr || !filter_keeps(*p)) continue;
        std::optional<FontProvider> made;
        if (*type == "bitmap") {
            if (auto b = read_bitmap(*p)) made.emplace(std::move(*b));
        } else if (*type == "space") {
            made.emplace(read_space(*p));
        } else if (*type == "ttf") {
            if (auto o = read_outline(*p)) made.emplace(std::move(*o));
        } else if (*type == "reference") {
            const json::Value* id = p->find("id");
            if (id == nullptr || !id->is_string()) continue;
            std::string referenced_id = split_resource_id(*id->if_string());
            if (list.joined.count(referenced_id) != 0) continue;
            if (const auto* referenced = definition_list(store, reader, referenced_id, depth + 1))
                for (std::uint32_t n : *referenced) list.add(n);
            list.joined.insert(std::move(referenced_id));
            continue;
        }
        if (!made || store.providers.size() >= std::numeric_limits<std::uint32_t>::max()) continue;
        const auto number = static_cast<std::uint32_t>(store.providers.size());
        store.providers.push_back(std::move(*made));
        list.add(number);
    }
}

}  // namespace

std::vector<char32_t> code_points_of(std::string_view text) {
    std::vector<char32_t> out;
    while (!text.empty()) {
        const auto d = platform::text::decode_utf8(text);
        out.push_back(d.code_point);
        text.remove_prefix(d.length);
    }
    return out;
}

std::string split_resource_id(std::string_view id) {
    if (id.find(':') != std::string_view::npos) return std::string(id);
    return "minecraft:" + std::string(id);
}

FontStore new_font_store() {
    FontStore store;
    const GlyphRect quad{0, 5, 0, 8};
    store.missing_glyph = *alloc_glyph_slot(store.atlas, missing_glyph_image(true), 5, 8, quad);
    store.missing_glyph.advance = 6;
    store.white_glyph = *alloc_glyph_slot(store.atlas, missing_glyph_image(false), 5, 8, quad);
    return store;
}

namespace {

// The memo's own list: a font referenced again is joined without a copy.
const std::vector<std::uint32_t>* definition_list(FontStore& store, const ResourceReader& reader,
                                                  std::string_view id, std::uint32_t depth) {
    if (const auto it = store.provider_lists.find(id); it != store.provider_lists.end())
        return &it->second;
    if (depth > max_font_reference_depth) return nullptr;
    std::string key(id);
    if (store.reading.count(key) != 0) return nullptr;
    auto copies = reader.read_every_layer(gui::asset_path(id, "font", ".json"));
    if (!copies || copies->empty()) return nullptr;
    store.reading.insert(key);
    ProviderList list;
    for (auto copy = copies->rbegin(); copy != copies->rend(); ++copy)
        read_copy(store, reader,
                  std::string_view(reinterpret_cast<const char*>(copy->data()), copy->size()),
                  depth, list);
    store.reading.erase(key);
    return &store.provider_lists.insert_or_assign(std::move(key), std::move(list.numbers))
                .first->second;
}

}  // namespace

std::optional<std::vector<std::uint32_t>> parse_font_definition(FontStore& store,
                                                                const ResourceReader& reader,
                                                                std::string_view id,
                                                                std::uint32_t depth) {
    if (const auto* list = definition_list(store, reader, id, depth)) return *list;
    return std::nullopt;
}

FontEntry& ensure_font_entry(FontStore& store, const ResourceReader& reader, std::string_view id) {
    if (const auto it = store.fonts.find(id); it != store.fonts.end()) return it->second;
    FontEntry entry;
    entry.providers =
        parse_font_definition(store, reader, id, 0).value_or(std::vector<std::uint32_t>{});
    return store.fonts.emplace(std::string(id), std::move(entry)).first->second;
}

}  // namespace client::fonts
