/*
 * Finds the name to show for an item slot. A custom name wins; otherwise the id is turned into
 * translation keys and looked up in name tables read from the language files, and an id without a
 * translation is made readable from its last path part. The tables live in the icon cache, one per
 * namespace, and are filled on first use.
 */
#include "client/fonts/item_names.hpp"

#include "platform/base/text.hpp"
#include "platform/json/reader.hpp"

#include <fmt/format.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace client::fonts {

namespace {

namespace json = platform::json;

// A namespace without readable files gets an empty table, which is cached too. The returned
// reference is good only until the next call, which may clear the map.
const NameTable& name_table(ItemIconCache& cache, const std::string& ns) {
    if (const auto it = cache.name_tables.find(ns); it != cache.name_tables.end())
        return it->second;
    NameTable table;
    // The order matters: later files overwrite earlier ones, so a tr_tr name replaces the en_us
    // one, and en_us fills the gaps.
    for (const std::string_view language : {"en_us", "tr_tr"}) {
        if (cache.reader == nullptr) break;
        auto bytes = cache.reader->read(fmt::format("assets/{}/lang/{}.json", ns, language));
        if (!bytes || !*bytes) continue;
        auto parsed = json::parse(
            std::string_view(reinterpret_cast<const char*>((*bytes)->data()), (*bytes)->size()));
        const json::Object* top = parsed ? parsed->if_object() : nullptr;
        if (top == nullptr) continue;
        for (const json::Member& m : *top) {
            const std::string* name = m.value.if_string();
            const std::string_view key = m.key;
            if (name == nullptr) continue;
            // Other translations are left out to keep the tables small.
            if (key.substr(0, 5) == "item." || key.substr(0, 6) == "block.")
                table.insert_or_assign(m.key, *name);
        }
    }
    // Item ids name their namespace, so a server could ask for tables
    // without end.
    if (cache.name_tables.size() >= max_icon_cache_keys) cache.name_tables.clear();
    return cache.name_tables.emplace(ns, std::move(table)).first->second;
}

}  // namespace

// Capitalizes the words of the last path part: "tools/iron__pickaxe" gives "Iron Pickaxe", the
// empty piece between the two underscores being skipped.
std::string title_case_id(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    std::string out;
    while (!last.empty()) {
        const std::size_t end = std::min(last.find('_'), last.size());
        const std::string_view piece = last.substr(0, end);
        last.remove_prefix(std::min(end + 1, last.size()));
        if (piece.empty()) continue;
        if (!out.empty()) out += ' ';
        const auto first = platform::text::decode_utf8(piece);
        icu::UnicodeString upper(static_cast<UChar32>(first.code_point));
        // The root locale keeps the result independent of the system's language; under Turkish
        // rules "i" would become a dotted capital. The result is a string because one character
        // can become several, as "ß" becomes "SS".
        upper.toUpper(icu::Locale::getRoot());
        upper.toUTF8String(out);
        out += piece.substr(first.length);
    }
    return out;
}

std::string item_display_name(ItemIconCache& cache, const ItemSlotView& slot) {
    if (slot.custom_name) return *slot.custom_name;
    const std::string_view id = slot.item_id ? std::string_view(*slot.item_id) : "";
    const std::size_t colon = id.find(':');
    const std::string ns(colon == std::string_view::npos ? "minecraft" : id.substr(0, colon));
    const std::string_view path = colon == std::string_view::npos ? id : id.substr(colon + 1);
    std::string dotted(path);
    std::replace(dotted.begin(), dotted.end(), '/', '.');
    // The key carries the item's own namespace in both passes, so a name in the minecraft files
    // wins over the namespace's own. For "foo:tools/axe" each table is asked for
    // "item.foo.tools.axe", then "block.foo.tools.axe".
    for (const std::string& table_ns : {std::string("minecraft"), ns}) {
        const NameTable& table = name_table(cache, table_ns);
        for (const std::string_view kind : {"item", "block"}) {
            const std::string key = fmt::format("{}.{}.{}", kind, ns, dotted);
            if (const auto it = table.find(key); it != table.end()) return it->second;
        }
    }
    return title_case_id(path);
}

}  // namespace client::fonts
