// Update keys and signatures arrive as Base64 of their minisign file texts.
// The input is "key text \0 signature text \0 signed data"; both texts are
// Base64-encoded here so the fuzzer works on the file forms themselves.
#include "app/launcher/minisign.hpp"

#include "fields.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

std::string base64(std::string_view bytes) {
    static constexpr char digits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        auto n = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                 static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                 static_cast<unsigned char>(bytes[i + 2]);
        for (int k = 18; k >= 0; k -= 6) out += digits[(n >> k) & 63];
    }
    if (std::size_t rest = bytes.size() - i) {
        std::uint32_t n = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (rest == 2)
            n |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        out += digits[(n >> 18) & 63];
        out += digits[(n >> 12) & 63];
        out += rest == 2 ? digits[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::string key_text = base64(fuzz::take_field(rest));
    std::string signature_text = base64(fuzz::take_field(rest));
    auto signed_data = std::span(reinterpret_cast<const std::uint8_t*>(rest.data()), rest.size());
    (void)app_launcher::minisign_verify(key_text, signature_text, signed_data, "0.2.2");
    // The raw input as the Base64 texts, too: they come from the feed as they are.
    std::string_view raw(reinterpret_cast<const char*>(data), size);
    (void)app_launcher::read_minisign_key(raw);
    (void)app_launcher::read_minisign_signature(raw);
    return 0;
}
