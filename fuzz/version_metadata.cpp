// The vendor's version metadata and the texture pack's state file, read from
// arbitrary bytes.
#include "quenk-content/pack.hpp"
#include "quenk-install/metadata.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)quenk_install::mojang::read_version_json(text);
    (void)quenk_install::mojang::read_version_list(text);
    (void)quenk_install::mojang::read_asset_index(text);
    (void)platform::json::from_json<quenk_content::pack::State>(text);
    return 0;
}
