/*
 * Builds one key-to-text map by parsing JSON language files and writing their members over what is
 * already there, so the order of reading decides which text wins. String values pass through the
 * placeholder rewrite before they are stored. The finished table is then wrapped in a lookup
 * function that shares its ownership.
 */
#include "client/gui/translations.hpp"

#include "platform/json/reader.hpp"
#include "platform/json/writer.hpp"

#include <array>

namespace client::gui {

namespace {

// The order is the priority: a later code's texts replace those of an earlier one.
constexpr std::array<std::string_view, 2> language_codes{"en_us", "tr_tr"};

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Null, arrays and objects give nothing, so such a member leaves an earlier text of its key in
// place.
std::optional<std::string> member_text(const platform::json::Value& v) {
    if (const bool* b = v.if_bool()) return std::string(*b ? "true" : "false");
    if (const auto* n = v.if_number()) {
        switch (n->kind()) {
            case platform::json::Number::Kind::Unsigned:
                return std::to_string(n->unsigned_value());
            case platform::json::Number::Kind::Signed:
                return std::to_string(n->signed_value());
            case platform::json::Number::Kind::Float:
                return platform::json::format_float(n->float_value());
        }
    }
    if (const std::string* s = v.if_string()) return rewrite_placeholders(*s);
    return std::nullopt;
}

}  // namespace

// Turns "%d" and "%.2f" into "%s" and keeps an argument position: in "%2$d" the digits end at the
// '$', position becomes "2$" and the output is "%2$s". In "%5d" no '$' follows, so the 5 is
// skipped as a width and the result is "%s".
std::string rewrite_placeholders(std::string_view t) {
    std::string out;
    out.reserve(t.size());
    std::size_t i = 0;
    while (i < t.size()) {
        if (t[i] != '%') {
            out += t[i++];
            continue;
        }
        std::size_t j = i + 1;
        while (j < t.size() && is_digit(t[j])) ++j;
        std::string_view position;
        std::size_t k = i + 1;
        if (j > i + 1 && j < t.size() && t[j] == '$') {
            position = t.substr(i + 1, j - i);  // the digits and the '$'
            k = j + 1;
        }
        std::size_t m = k;
        while (m < t.size() && (t[m] == '.' || is_digit(t[m]))) ++m;
        if (m < t.size() && (t[m] == 'd' || t[m] == 'f')) {
            out += '%';
            out += position;
            out += 's';
            i = m + 1;
        } else {
            // Only the percent sign is consumed here, so what follows is scanned again as ordinary
            // text and "%1$s" comes out unchanged.
            out += '%';
            ++i;
        }
    }
    return out;
}

bool read_language_file(std::string_view bytes, TranslationTable& table) {
    // Drops a UTF-8 byte order mark, which is not part of the JSON text.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    auto parsed = platform::json::parse(bytes);
    if (!parsed) return false;
    const platform::json::Object* members = parsed->if_object();
    if (members == nullptr) return false;
    for (const platform::json::Member& m : *members)
        if (auto text = member_text(m.value)) table.insert_or_assign(m.key, std::move(*text));
    return true;
}

// The table must not be null. The returned pointers lead into the table, which the function keeps
// alive; a key without a text gives null.
LanguageLookup language_lookup(std::shared_ptr<const TranslationTable> table) {
    return [table = std::move(table)](std::string_view key) -> const std::string* {
        const auto it = table->find(key);
        return it == table->end() ? nullptr : &it->second;
    };
}

TranslationTable load_translation_table(const resources::ResourceReader& resources) {
    TranslationTable table;
    const std::vector<std::string> namespaces = resources.namespaces();
    for (std::string_view code : language_codes) {
        for (const std::string& ns : namespaces) {
            const std::string path = "assets/" + ns + "/lang/" + std::string(code) + ".json";
            auto copies = resources.read_every_layer(path);
            if (!copies) continue;
            // Copies are applied in the order the reader returns them. One that does not parse is
            // rejected before the table is touched, so the others still count.
            for (const resources::Bytes& copy : *copies)
                read_language_file(
                    std::string_view(reinterpret_cast<const char*>(copy.data()), copy.size()),
                    table);
        }
    }
    return table;
}

}  // namespace client::gui
