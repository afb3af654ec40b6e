#pragma once
// One entry of a block model's texture map: a plain reference string, or an
// object with the reference under `sprite` and a `force_translucent` flag.

#include "platform/json/value.hpp"

#include <tl/expected.hpp>

#include <string>
#include <string_view>

namespace client::resources {

struct SpriteEntry {
    std::string sprite;
    bool force_translucent = false;
    bool operator==(const SpriteEntry&) const = default;
};

// The object form. The value must have been read keeping repeated keys
// (platform::json::DuplicateKeys::KeepAll): a member given twice does not match.
tl::expected<SpriteEntry, std::string> sprite_entry_deserialize(const platform::json::Value& value);

// The string form first, then the object form.
tl::expected<SpriteEntry, std::string> read_raw_texture(const platform::json::Value& value);

inline constexpr std::string_view raw_texture_mismatch =
    "data did not match any variant of untagged enum RawTexture";

}  // namespace client::resources
