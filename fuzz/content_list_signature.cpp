// The content list's signature file and the key text: "key \0 signature \0
// list". A key that does not read falls back to a fixed valid one, so the
// signature reader is reached whatever the first field holds.
#include "quenk-core/content_list.hpp"

#include "fields.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::string_view key_text = fuzz::take_field(rest);
    std::string_view signature = fuzz::take_field(rest);
    auto key = quenk_core::content_list_verifier_key(key_text);
    if (!key) {
        key = quenk_core::content_list_verifier_key(
            "c802206c53757562f11f9af31e4d311456d1fc3776f33cd6a3e3df81d8e5720c");
        if (!key) std::abort();
    }
    (void)quenk_core::verify_content_list(*key, rest, signature);
    return 0;
}
