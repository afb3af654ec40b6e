#pragma once
// The client's pack format (from version.json in the client jar) and the
// overlay directories of a texture pack's pack.mcmeta that apply to it.

#include "client/resources/file_errors.hpp"
#include "platform/json/error.hpp"

#include <tl/expected.hpp>

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace client::resources {

struct PackFormat {
    std::int32_t major = 0;
    std::int32_t minor = 0;

    auto operator<=>(const PackFormat&) const = default;
};

// The client's format when version.json gives none.
inline constexpr PackFormat default_client_pack_format{88, 0};

struct PackMeta {
    // Directories that apply to the client's format, in pack.mcmeta's order.
    std::vector<std::string> overlays;
    // Directories whose entries carry no format range at all.
    std::vector<std::string> unranged;

    bool operator==(const PackMeta&) const = default;
};

std::optional<PackFormat> read_client_pack_format(std::string_view bytes);

// A name of A-Z, a-z, 0-9, '_', '-' and '.', never empty: no path separator.
bool is_overlay_directory_name(std::string_view name);

tl::expected<PackMeta, PackMetaError> parse_pack_mcmeta(std::string_view bytes, PackFormat client);

}  // namespace client::resources
