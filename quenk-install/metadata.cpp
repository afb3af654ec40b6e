#include "quenk-install/metadata.hpp"

#include "platform/os/files.hpp"

namespace quenk_install::mojang {

using quenk_common::LauncherError;

namespace {

template <class T>
tl::expected<T, LauncherError> read_document(const std::filesystem::path& path,
                                             std::string_view label) {
    auto text = platform::os::read_file(path, kMaxDocument);
    if (!text) return tl::unexpected(LauncherError::file(path, text.error().code));
    auto record = json::from_json<T>(*text);
    if (!record) {
        return tl::unexpected(
            LauncherError::malformed(std::string(label), record.error().display()));
    }
    return std::move(*record);
}

}  // namespace

tl::expected<VersionList, json::Error> read_version_list(std::string_view text) {
    return json::from_json<VersionList>(text);
}
VersionJson::VersionJson() = default;
VersionJson::VersionJson(const VersionJson&) = default;
VersionJson::VersionJson(VersionJson&&) noexcept = default;
VersionJson& VersionJson::operator=(const VersionJson&) = default;
VersionJson& VersionJson::operator=(VersionJson&&) noexcept = default;
VersionJson::~VersionJson() = default;
bool VersionJson::operator==(const VersionJson&) const = default;

tl::expected<VersionJson, json::Error> read_version_json(std::string_view text) {
    return json::from_json<VersionJson>(text);
}
tl::expected<AssetIndex, json::Error> read_asset_index(std::string_view text) {
    return json::from_json<AssetIndex>(text);
}

tl::expected<VersionList, LauncherError> read_version_list_file(const std::filesystem::path& path,
                                                                std::string_view label) {
    return read_document<VersionList>(path, label);
}

tl::expected<VersionJson, LauncherError> read_version_json_file(const std::filesystem::path& path) {
    return read_document<VersionJson>(path, "Sürüm tanımı");
}

tl::expected<AssetIndex, LauncherError> read_asset_index_file(const std::filesystem::path& path,
                                                              std::string_view label) {
    return read_document<AssetIndex>(path, label);
}

std::optional<VersionJson> read_cached_version_json(const std::filesystem::path& path) {
    auto r = read_version_json_file(path);
    if (!r) return std::nullopt;
    return std::move(*r);
}

}  // namespace quenk_install::mojang
