#include "client-net/skin/textures.hpp"

#include "client-net/skin/base64.hpp"
#include "client-net/text/helpers.hpp"
#include "platform/json/reader.hpp"

namespace client_net {

std::optional<std::string_view> url_host(std::string_view url) {
    std::string_view rest;
    if (url.starts_with("https://"))
        rest = url.substr(8);
    else if (url.starts_with("http://"))
        rest = url.substr(7);
    else
        return std::nullopt;
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    return authority.substr(0, authority.find(':'));
}

std::optional<DecodedTextures> decode_textures_property(std::string_view value,
                                                        std::string_view texture_host) {
    namespace json = platform::json;
    auto bytes = base64_decode(text::trim_unicode_white_space(value), Base64Padding::Optional);
    if (!bytes) return std::nullopt;
    auto doc =
        json::parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!doc) return std::nullopt;
    const json::Value* textures = doc->find("textures");
    const json::Value* skin = textures ? textures->find("SKIN") : nullptr;
    const json::Value* url = skin && skin->is_object() ? skin->find("url") : nullptr;
    if (!url || !url->if_string()) return std::nullopt;
    const auto host = url_host(*url->if_string());
    if (!host || *host != texture_host) return std::nullopt;
    DecodedTextures out{*url->if_string(), false};
    if (const json::Value* meta = skin->find("metadata"); meta && meta->is_object())
        if (const json::Value* model = meta->find("model"); model && model->if_string())
            out.slim = *model->if_string() == "slim";
    return out;
}

}  // namespace client_net
