#pragma once
// Ids of models and items: "minecraft:" is the namespace of an id that
// names none.

#include "platform/base/text_hash.hpp"

#include <string_view>

namespace client::items {

inline constexpr std::string_view minecraft_prefix = "minecraft:";

// Without a leading "minecraft:" (those ten bytes exactly).
constexpr std::string_view strip_minecraft_prefix(std::string_view text) {
    if (text.starts_with(minecraft_prefix)) text.remove_prefix(minecraft_prefix.size());
    return text;
}

// The built-in model whose chain draws flat layer cards, as the tables key it.
inline constexpr std::string_view generated_model_id = "minecraft:builtin/generated";

// Whether `id`, with or without its namespace, names that model.
constexpr bool is_generated_model(std::string_view id) {
    return strip_minecraft_prefix(id) == strip_minecraft_prefix(generated_model_id);
}

// The id as the tables key it, "minecraft:" in front when it has no colon,
// without building a string.
constexpr platform::SplitText normalised_key(std::string_view id) {
    return {id.find(':') == std::string_view::npos ? minecraft_prefix : std::string_view(), id};
}

}  // namespace client::items
