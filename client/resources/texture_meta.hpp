#pragma once
// The ".mcmeta" companion of a texture: only the size of one animation frame
// is read, so that the block atlas can cut the first frame out of a strip.

#include "platform/json/error.hpp"
#include "platform/json/record.hpp"

#include <tl/expected.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

namespace client::resources {

struct AnimationMeta {
    std::optional<std::uint32_t> width;
    std::optional<std::uint32_t> height;

    bool operator==(const AnimationMeta&) const = default;
    static constexpr std::string_view json_name = "AnimationMeta";
    static constexpr bool json_array_form = true;
    static constexpr bool json_array_needs_optionals = true;
    void fields(auto& v) {
        v("width", width);
        v("height", height);
    }
};

struct TextureMeta {
    std::optional<AnimationMeta> animation;

    bool operator==(const TextureMeta&) const = default;
    static constexpr std::string_view json_name = "TextureMeta";
    static constexpr bool game_file = true;
    static constexpr bool json_array_form = true;
    static constexpr bool json_array_needs_optionals = true;
    void fields(auto& v) { v("animation", animation); }
};

tl::expected<TextureMeta, platform::json::Error> read_texture_meta(std::string_view text);

}  // namespace client::resources
