// Client jars and texture packs come from the network: listing any bytes as
// an archive must end in a list or an error, and reading each listed entry
// must give the same outcome through both inflaters.
#include "client/resources/archive.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace client::resources;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ArchiveFile file = ArchiveFile::in_memory({data, size});
    auto entries = list_archive(file);
    if (!entries) return 0;
    for (const ArchiveEntry& entry : *entries) {
        // Claims beyond what a small input can inflate to only cost time here.
        if (entry.locator.uncompressed_size > (std::uint64_t{4} << 20)) continue;
        auto fast =
            read_archive_entry(file, "fuzz.zip", entry.name, entry.locator, Inflater::Libdeflate);
        auto streamed =
            read_archive_entry(file, "fuzz.zip", entry.name, entry.locator, Inflater::Zlib);
        if (fast.has_value() != streamed.has_value()) std::abort();
        if (fast && *fast != *streamed) std::abort();
        if (!fast && fast.error().display() != streamed.error().display()) std::abort();
        if (fast && fast->size() != entry.locator.uncompressed_size) std::abort();
    }
    return 0;
}
