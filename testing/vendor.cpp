/*
 * Builds a small static file tree in dependency order, since each layer carries the digest and
 * size of the one below: objects first, then the index naming them, the jar, the description and
 * last the version list. The returned Vendor keeps the same bytes in memory for comparison with
 * what a client fetched.
 */
#include "testing/vendor.hpp"

#include "quenk-common/hash.hpp"
#include "testing/servers.hpp"

#include <fmt/format.h>

#include <cctype>
#include <random>

namespace quenk_testing {

std::string sha1_of(std::string_view bytes) {
    return quenk_common::hash::hash_bytes(bytes, quenk_common::HashAlgorithm::Sha1);
}

Vendor make_vendor(const std::filesystem::path& www, std::string base, std::size_t count,
                   std::size_t min_size, std::size_t max_size, bool list_sha1_upper,
                   std::string jar) {
    Vendor v;
    v.base = std::move(base);
    // The fixed seed gives equal arguments equal objects on each run.
    std::mt19937_64 rng(42);
    std::string index = "{\"objects\": {";
    for (std::size_t i = 0; i < count; ++i) {
        // Both ends are included: 100 and 2000 give 100 + (0 to 1900). `max_size` must not be
        // below `min_size`.
        std::size_t size = min_size + rng() % (max_size - min_size + 1);
        std::string bytes(size, '\0');
        for (auto& c : bytes) c = static_cast<char>(rng());
        std::string h = sha1_of(bytes);
        write_file(www / "objects" / h.substr(0, 2) / h, bytes);
        if (i) index += ", ";
        index += fmt::format("\"minecraft/sounds/s{}.ogg\": {{\"hash\": \"{}\", \"size\": {}}}", i,
                             h, size);
        // Moved only after hashing and writing. Objects with equal bytes share one entry here,
        // though the index lists each.
        v.objects[h] = std::move(bytes);
    }
    index += "}}";
    v.index = index;
    write_file(www / "indexes" / "29.json", index);
    v.jar = jar.empty() ? std::string(300000, 'J') + "jar-end" : std::move(jar);
    write_file(www / "client.jar", v.jar);
    v.description = fmt::format(
        R"({{"id": "26.2", "type": "release", "mainClass": "net.minecraft.client.main.Main",
  "assetIndex": {{"id": "29", "url": "{0}/indexes/29.json", "sha1": "{1}", "size": {2}}},
  "downloads": {{"client": {{"url": "{0}/client.jar", "sha1": "{3}", "size": {4}}}}}}})",
        v.base, sha1_of(index), index.size(), sha1_of(v.jar), v.jar.size());
    std::string dsha = sha1_of(v.description);
    write_file(www / "v1" / dsha / "26.2.json", v.description);
    if (list_sha1_upper) {
        for (auto& c : dsha) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // The path hashes the description afresh because `dsha` may be in capitals by now, while the
    // directory was named before that change.
    write_file(www / "mc/game/version_manifest_v2.json",
               fmt::format(R"({{"latest": {{}}, "versions": [
  {{"id": "26.1", "url": "{0}/v1/none/26.1.json", "sha1": "{1}"}},
  {{"id": "26.2", "url": "{0}/v1/{2}/26.2.json", "sha1": " {1} "}}]}})",
                           v.base, dsha, sha1_of(v.description)));
    return v;
}

}  // namespace quenk_testing
