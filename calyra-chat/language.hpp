#pragma once
// The game's English language table, carried inside the program: translation
// key to English text. It is parsed from the embedded language file on the
// first lookup (any thread; concurrent first lookups wait for the one parse)
// and never changes afterwards.

#include "calyra-chat/error.hpp"

#include <tl/expected.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace calyra_chat {

class LanguageTable {
public:
    struct Entry {
        std::string key;
        std::string text;
    };

    // One JSON object whose members are all strings; a key given twice keeps
    // its later text. The entries end up in byte order of their keys.
    static tl::expected<LanguageTable, ChatError> parse(std::string_view json);

    // The text of exactly this key (byte for byte), or none.
    std::optional<std::string_view> find(std::string_view key) const;
    std::size_t size() const { return entries_.size(); }
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

// The built-in table, built on first use.
const LanguageTable& language_table();

// The English text of a key, valid for the rest of the process, or none.
std::optional<std::string_view> get_translation(std::string_view key);

}  // namespace calyra_chat
