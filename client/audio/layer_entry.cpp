/*
 * Looks up how large a resource is without reading its contents, so that a caller can compare the
 * size with its limit first.
 */
#include "client/audio/layer_entry.hpp"

#include <filesystem>
#include <system_error>

namespace client::audio {

tl::expected<std::uint64_t, resources::ResourceError> layer_entry_size(
    const resources::ResourceLayers& layers, const resources::IndexEntry& entry) {
    // This is the unpacked size the archive records; nothing is decompressed to confirm it.
    if (entry.kind == resources::EntryKind::Archive) return entry.locator.uncompressed_size;
    const auto& dir = layers.index().asset_objects_dir;
    if (!dir) return std::uint64_t{0};  // the read reports it
    const std::filesystem::path file = *dir / entry.object_path;
    std::error_code ec;
    const std::uint64_t size = std::filesystem::file_size(file, ec);
    if (ec) return tl::unexpected(resources::resource_error_io(file, ec));
    return size;
}

}  // namespace client::audio
