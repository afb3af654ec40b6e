#pragma once
// A fake game vendor for tests and benchmarks: writes a version list, a
// version description, a client jar, an asset index and asset objects under
// a static server's root, laid out as the vendor's hosts lay them out.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace quenk_testing {

struct Vendor {
    std::string base;  // the static server's address
    std::string version = "26.2";
    std::string jar;
    std::string description;
    std::string index;
    std::map<std::string, std::string> objects;  // hash -> bytes

    std::string version_list_url() const { return base + "/mc/game/version_manifest_v2.json"; }
    std::string asset_base() const { return base + "/objects"; }
    std::uint64_t object_bytes() const {
        std::uint64_t n = 0;
        for (const auto& [h, b] : objects) n += b.size();
        return n;
    }
};

std::string sha1_of(std::string_view bytes);

// `count` objects of `min_size` to `max_size` bytes. `list_sha1_upper`
// writes the list's digest of the description in capitals. `jar` is the
// client jar's bytes (filler when empty).
Vendor make_vendor(const std::filesystem::path& www, std::string base, std::size_t count,
                   std::size_t min_size = 100, std::size_t max_size = 2000,
                   bool list_sha1_upper = false, std::string jar = {});

}  // namespace quenk_testing
