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

namespace platform::json {

using quenk_install::mojang::ArgEntry;
using quenk_install::mojang::ArgValue;
using quenk_install::mojang::RuledArg;

// Untagged alternatives: the value is read whole into a tree, then each
// alternative is tried against it in order.
tl::expected<void, Error> Codec<ArgValue>::read(Reader& reader, ArgValue& out) {
    Value value = TRY(reader.read_value());
    if (auto s = value.as_string()) {
        out.value = std::string(*s);
        return {};
    }
    if (auto list = from_value<std::vector<std::string>>(value)) {
        out.value = std::move(*list);
        return {};
    }
    return tl::unexpected(
        reader.error_here("data did not match any variant of untagged enum ArgValue"));
}

tl::expected<void, Error> Codec<ArgValue>::write(Writer& writer, const ArgValue& value) {
    if (auto* s = std::get_if<std::string>(&value.value)) {
        writer.string(*s);
        return {};
    }
    return json::write(writer, std::get<std::vector<std::string>>(value.value));
}

tl::expected<void, Error> Codec<ArgEntry>::read(Reader& reader, ArgEntry& out) {
    Value value = TRY(reader.read_value());
    if (auto s = value.as_string()) {
        out.value = std::string(*s);
        return {};
    }
    if (value.is_object()) {
        if (auto ruled = from_value<RuledArg>(value)) {
            out.value = std::move(*ruled);
            return {};
        }
    }
    return tl::unexpected(
        reader.error_here("data did not match any variant of untagged enum ArgEntry"));
}

tl::expected<void, Error> Codec<ArgEntry>::write(Writer& writer, const ArgEntry& value) {
    if (auto* s = std::get_if<std::string>(&value.value)) {
        writer.string(*s);
        return {};
    }
    return json::write(writer, std::get<RuledArg>(value.value));
}

}  // namespace platform::json
