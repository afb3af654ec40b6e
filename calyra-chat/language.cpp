/*
 * Turns a JSON object of strings into a vector of entries sorted by key and looks keys up by
 * binary search. parse establishes the order that find depends on. language_table builds one
 * shared table from the embedded bytes, and get_translation searches it.
 */
#include "calyra-chat/language.hpp"

#include "platform/json/reader.hpp"
#include "platform/log/log.hpp"

#include <algorithm>
#include <cstdlib>

namespace calyra_chat {

namespace detail {
// The extern is needed: a const at namespace scope would otherwise be local to this translation
// unit.
extern const std::size_t kLanguageTextSize;
extern const unsigned char kLanguageText[];
}  // namespace detail

tl::expected<LanguageTable, ChatError> LanguageTable::parse(std::string_view json) {
    platform::json::ReadOptions options;
    options.duplicate_keys = platform::json::DuplicateKeys::KeepLast;
    auto value = platform::json::parse(json, options);
    if (!value) return tl::unexpected(ChatError::language_json(std::move(value.error())));
    auto* object = value->if_object();
    if (object == nullptr) return tl::unexpected(ChatError::language_not_object());
    LanguageTable table;
    table.entries_.reserve(object->size());
    for (auto& member : *object) {
        auto* text = member.value.if_string();
        if (text == nullptr)
            return tl::unexpected(ChatError::language_text_not_string(std::move(member.key)));
        table.entries_.push_back(Entry{std::move(member.key), std::move(*text)});
    }
    // The comparison must order keys as find does; std::string and std::string_view both compare
    // by unsigned bytes.
    std::stable_sort(table.entries_.begin(), table.entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.key < b.key; });
    table.entries_.shrink_to_fit();
    return table;
}

std::optional<std::string_view> LanguageTable::find(std::string_view key) const {
    if (entries_.empty()) return std::nullopt;
    std::size_t base = 0;
    std::size_t size = entries_.size();
    // Keeps the last entry not greater than key, if there is one, within [base, base + size). With
    // keys a to e and key d, base goes 0, 2, 3, 3 while size goes 5, 3, 2, 1.
    while (size > 1) {
        const std::size_t half = size / 2;
        const std::size_t mid = base + half;
        if (std::string_view(entries_[mid].key) <= key) base = mid;
        size -= half;
    }
    // The search stops at a neighbour when the key is absent, so equality is still to be tested.
    if (entries_[base].key == key) return std::string_view(entries_[base].text);
    return std::nullopt;
}

const LanguageTable& language_table() {
    static const LanguageTable table = [] {
        const std::string_view text(reinterpret_cast<const char*>(detail::kLanguageText),
                                    detail::kLanguageTextSize);
        auto parsed = LanguageTable::parse(text);
        if (!parsed) {
            // The file is part of the program; a table that does not parse is
            // a broken build, and an empty table would hide that.
            QLOG_ERROR("calyra_chat::language", "the built-in language table does not parse: {}",
                       parsed.error());
            std::abort();
        }
        return std::move(*parsed);
    }();
    return table;
}

std::optional<std::string_view> get_translation(std::string_view key) {
    return language_table().find(key);
}

}  // namespace calyra_chat
