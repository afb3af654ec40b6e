#pragma once
// Compiling every item definition of the resource layers into one item
// model set. A definition that cannot be read or does not parse leaves out
// its own item only; its message is kept for the start-up to print.

#include "client/items/item_model_set.hpp"
#include "client/resources/layers.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace client::items {

inline constexpr std::size_t max_kept_messages = 16;

struct ItemSetLoad {
    std::shared_ptr<const ItemModelSet> set;
    // "{} okunamadı: {}" of the first failures, in path order; the count of
    // the later ones.
    std::vector<std::string> messages;
    std::size_t more_failures = 0;
    std::uint64_t items_compiled = 0;
    std::uint64_t definition_bytes = 0;
    std::uint64_t item_nodes = 0;
};

// "assets/<namespace>/items/<name>.json" to ("<namespace>:<name>"); the
// name may hold '/' and may be empty.
std::optional<std::string> item_id_from_path(std::string_view path);

ItemSetLoad load_item_model_set(const resources::ResourceDirectorySource& layers);

// The lines to print for the definitions that were left out.
std::vector<std::string> item_set_warning_lines(const ItemSetLoad& load);

}  // namespace client::items
