#pragma once
// The translation table of the GUI: the language files of the client jar
// and the texture packs, English first and Turkish over it, so Turkish
// texts win where they exist and English fills the gaps. Integer and
// decimal placeholders ("%d", "%.2f") become the plain "%s" form that the
// text flattening fills in.

#include "client/gui/styled_text.hpp"
#include "client/resources/layers.hpp"
#include "platform/base/text_hash.hpp"

#include <memory>

#include <string>
#include <string_view>
#include <unordered_map>

namespace client::gui {

using TranslationTable = platform::TextMap<std::string>;

// Files that cannot be read or parsed are skipped; nothing is reported.
TranslationTable load_translation_table(const resources::ResourceReader& resources);
// Reads one language file's members into the table, replacing earlier
// texts; false when the file is not one JSON object.
bool read_language_file(std::string_view bytes, TranslationTable& table);
std::string rewrite_placeholders(std::string_view text);
// The text context's language from the table.
LanguageLookup language_lookup(std::shared_ptr<const TranslationTable> table);

}  // namespace client::gui
