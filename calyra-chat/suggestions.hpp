#pragma once
// The server's answer to a command completion request: one range of the
// typed text and the suggested texts for it, with optional tooltips (kept as
// plain text), sorted by their bytes.

#include "calyra-buf/cursor.hpp"
#include "calyra-buf/error.hpp"
#include "calyra-chat/component.hpp"

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace calyra_chat {

// Character positions in the command text; end = start + the length sent.
struct StringRange {
    std::uint64_t start = 0;
    std::uint64_t end = 0;

    SinkResult describe(Formatter& f) const;
    friend bool operator==(const StringRange&, const StringRange&) = default;
};

struct Suggestion {
    StringRange range;
    std::string value;
    std::optional<std::string> tooltip;

    SinkResult describe(Formatter& f) const;
    friend bool operator==(const Suggestion&, const Suggestion&) = default;
};

struct Suggestions {
    StringRange range;
    std::vector<Suggestion> suggestions;

    SinkResult describe(Formatter& f) const;
    friend bool operator==(const Suggestions&, const Suggestions&) = default;
};

// One entry as it travels: the text and the tooltip component.
using SuggestionEntry = std::pair<std::string, std::optional<FormattedText>>;

calyra_buf::BufResult<SuggestionEntry> read_suggestion_entry(calyra_buf::Cursor& c);
calyra_buf::BufResult<std::vector<SuggestionEntry>> read_suggestion_entries(calyra_buf::Cursor& c);
calyra_buf::BufResult<Suggestions> read_suggestions(calyra_buf::Cursor& c);

// Plain byte order: unsigned bytes over the common length, then the shorter
// first.
std::strong_ordering compare_suggestion_values(std::string_view a, std::string_view b);

}  // namespace calyra_chat
