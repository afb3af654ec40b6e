#pragma once
// The icon path's reader of item model trees, straight from an item
// definition's JSON text: lenient about the kinds of values (a wrong kind
// leaves a field empty or drops a node, case or entry) and strict only
// about JSON syntax. For a select on the display context it reads only the
// cases that can apply to the GUI.

#include "client/fonts/item_models.hpp"
#include "platform/json/reader.hpp"

#include <tl/expected.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace client::fonts {

using platform::json::Reader;
using JsonError = platform::json::Error;

// Deeper nodes are read as the empty node.
inline constexpr std::uint32_t max_node_level = 64;

// One node of level parent + 1, compiled.
tl::expected<IconNode, JsonError> read_raw_node_str(std::uint32_t parent, Reader& reader,
                                                    GuiItemModels& models);
tl::expected<std::optional<std::string>, JsonError> read_model_ref(Reader& reader);
tl::expected<std::vector<IconNode>, JsonError> read_node_list(std::uint32_t parent, Reader& reader,
                                                              GuiItemModels& models);
tl::expected<std::vector<SelectCase>, JsonError> read_select_cases(std::uint32_t parent,
                                                                   bool display_context,
                                                                   Reader& reader,
                                                                   GuiItemModels& models);
tl::expected<std::vector<RangeEntry>, JsonError> read_range_entries(std::uint32_t parent,
                                                                    Reader& reader,
                                                                    GuiItemModels& models);

std::vector<std::string> when_values(const platform::json::Value& value);
std::optional<std::string> json_scalar_text(const platform::json::Value& value);

// The "model" member of an items file's top-level object (the empty node
// without one, or for a top level that is no object); an error for text
// that is not JSON.
tl::expected<IconNode, JsonError> read_items_file(std::string_view text, GuiItemModels& models);

}  // namespace client::fonts
