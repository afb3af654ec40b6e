/*
 * Reads a command completion answer from a byte cursor and turns it into sorted suggestions ready
 * to show. read_suggestions takes two varints and then the entry list, whose elements go one by
 * one through read_suggestion_entry. TRY hands the first failed read back to the caller, so no
 * partial result comes out. Tooltips arrive as components and are flattened to plain strings, and
 * the describe methods write the results as named records.
 */
#include "calyra-chat/suggestions.hpp"

#include "calyra-buf/primitives.hpp"
#include "calyra-buf/string.hpp"
#include "calyra-buf/varint.hpp"
#include "calyra-buf/wire.hpp"
#include "calyra-chat/display.hpp"
#include "calyra-chat/from_nbt.hpp"
#include "platform/base/try.hpp"

#include <algorithm>

namespace calyra_chat {

calyra_buf::BufResult<SuggestionEntry> read_suggestion_entry(calyra_buf::Cursor& c) {
    SuggestionEntry entry;
    entry.first = TRY(calyra_buf::read_string_max_owned(c, calyra_buf::kDefaultStringMax));
    // The tooltip follows only when the presence byte is true; otherwise second stays empty and no
    // more bytes are taken.
    if (TRY(calyra_buf::read_bool(c))) entry.second = TRY(read_formatted_text_nbt(c));
    return entry;
}

calyra_buf::BufResult<std::vector<SuggestionEntry>> read_suggestion_entries(calyra_buf::Cursor& c) {
    // An entry takes at least two bytes: an empty text and its presence byte.
    return calyra_buf::read_list_with(c, 2, read_suggestion_entry);
}

calyra_buf::BufResult<Suggestions> read_suggestions(calyra_buf::Cursor& c) {
    const std::uint64_t start = TRY(calyra_buf::read_varint_u32(c));
    const std::uint64_t length = TRY(calyra_buf::read_varint_u32(c));
    std::vector<SuggestionEntry> entries = TRY(read_suggestion_entries(c));
    Suggestions out;
    // Both numbers were widened to 64 bits, so the sum of two 32-bit values cannot wrap.
    out.range = StringRange{start, start + length};
    out.suggestions.reserve(entries.size());
    for (auto& [text, tooltip] : entries) {
        std::optional<std::string> plain;
        if (tooltip) plain = formatted_text_to_string(*tooltip);
        // Each suggestion gets its own copy of the one range sent; text is moved out of the local
        // entries, which are not used again.
        out.suggestions.push_back(Suggestion{out.range, std::move(text), std::move(plain)});
    }
    // A stable sort keeps entries with equal text in the order they arrived, since their tooltips
    // may differ.
    std::stable_sort(out.suggestions.begin(), out.suggestions.end(),
                     [](const Suggestion& a, const Suggestion& b) {
                         return compare_suggestion_values(a.value, b.value) < 0;
                     });
    return out;
}

std::strong_ordering compare_suggestion_values(std::string_view a, std::string_view b) {
    // string_view compares its chars as unsigned bytes.
    const int r = a.compare(b);
    // compare promises only the sign of its result, not -1 or 1.
    return r < 0   ? std::strong_ordering::less
           : r > 0 ? std::strong_ordering::greater
                   : std::strong_ordering::equal;
}

SinkResult StringRange::describe(Formatter& f) const {
    return calyra_core::RecordBuilder(f, "StringRange")
        .field("start", start)
        .field("end", end)
        .finish();
}

SinkResult Suggestion::describe(Formatter& f) const {
    return calyra_core::RecordBuilder(f, "Suggestion")
        .field("range", range)
        .field("value", value)
        .field("tooltip", tooltip)
        .finish();
}

SinkResult Suggestions::describe(Formatter& f) const {
    return calyra_core::RecordBuilder(f, "Suggestions")
        .field("range", range)
        .field("suggestions", suggestions)
        .finish();
}

}  // namespace calyra_chat
