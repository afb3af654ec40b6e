#pragma once
// Reading one layer's copy of a resource with a size limit checked before
// any byte is read, so a pack cannot make the client load a huge file.

#include "client/resources/layers.hpp"

#include <cstdint>
#include <string_view>

namespace client::audio {

// The entry's size as its archive or the asset store gives it.
tl::expected<std::uint64_t, resources::ResourceError> layer_entry_size(
    const resources::ResourceLayers& layers, const resources::IndexEntry& entry);

}  // namespace client::audio
