// The JSON forms of a version description's rules and launch arguments.
#include "quenk-install/metadata.hpp"

namespace platform::json {

using quenk_install::mojang::ArgEntry;
using quenk_install::mojang::ArgValue;
using quenk_install::mojang::RuledArg;

template struct Codec<quenk_install::mojang::Rule>;
template struct Codec<quenk_install::mojang::Arguments>;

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
