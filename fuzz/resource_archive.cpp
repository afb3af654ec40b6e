// Client jars and texture packs come from the network: listing any bytes as
// an archive must end in a list or an error, and whatever either inflater
// accepts must be the content the central directory describes, the same
// from both. (They may disagree on accepting a stream that breaks RFC 1951
// in ways zlib checks and libdeflate does not, such as a reserved length
// code.)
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
        if (fast && streamed && *fast != *streamed) std::abort();
        for (const auto* read : {&fast, &streamed})
            if (*read && (*read)->size() != entry.locator.uncompressed_size) std::abort();
    }
    return 0;
}
