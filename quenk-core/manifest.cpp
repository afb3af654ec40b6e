#include "quenk-core/manifest.hpp"

namespace quenk_core {

using quenk_common::LauncherError;

tl::expected<Manifest, LauncherError> parse_manifest(std::string_view bytes) {
    auto parsed = json::from_json<Manifest>(bytes);
    if (!parsed)
        return tl::unexpected(LauncherError::malformed("İçerik listesi", parsed.error().display()));
    // Checked only after the whole text was read, so a list that is both
    // newer and malformed reports the fault.
    if (parsed->schema >= 2)
        return tl::unexpected(LauncherError::message(quenk_common::Notice::LauncherOutdated));
    return std::move(*parsed);
}

}  // namespace quenk_core
