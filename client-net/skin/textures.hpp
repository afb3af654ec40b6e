#pragma once
// The "textures" property of a game profile: base64 JSON naming the skin
// image, accepted only on the vendor's texture host.

#include <optional>
#include <string>
#include <string_view>

namespace client_net {

// The vendor's skin-texture host (a setting; this is its value).
inline constexpr std::string_view default_texture_host = "textures.minecraft.net";

struct DecodedTextures {
    std::string url;
    bool slim = false;
};

std::optional<DecodedTextures> decode_textures_property(
    std::string_view value, std::string_view texture_host = default_texture_host);

// The host of an http(s) URL (after any user part, before any port), or
// nothing when the URL has another scheme.
std::optional<std::string_view> url_host(std::string_view url);

}  // namespace client_net
