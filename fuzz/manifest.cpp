// Content lists come from the network: reading any bytes must end in a list
// or an error, and an accepted list must survive being written and read back.
#include "quenk-core/manifest.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto manifest = quenk_core::parse_manifest(text);
    if (manifest) {
        auto again = quenk_core::parse_manifest(platform::must(platform::json::to_json(*manifest)));
        if (!again || !(*again == *manifest)) std::abort();
    }
    return 0;
}
