// pack.mcmeta and version.json come from texture packs and the client jar:
// any bytes must give overlays or a message, and every directory handed to
// the layer stack must be a plain directory name.
#include "client/resources/pack_meta.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace client::resources;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)read_client_pack_format(text);
    for (const PackFormat client : {PackFormat{88, 0}, PackFormat{40, 0}}) {
        auto meta = parse_pack_mcmeta(text, client);
        if (!meta) {
            if (meta.error().display().empty()) std::abort();
            continue;
        }
        for (const auto& d : meta->overlays)
            if (!is_overlay_directory_name(d)) std::abort();
        for (const auto& d : meta->unranged)
            if (!is_overlay_directory_name(d)) std::abort();
    }
    return 0;
}
