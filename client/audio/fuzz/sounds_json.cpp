// sounds.json comes from texture packs and may hold anything: any bytes give
// the definitions or an error, and every event of what was read can be
// drawn from with any seed, chains and cycles of events included.
#include "client/audio/sound_events.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace client::audio;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto file = parse_sounds_json(text);
    if (!file) {
        if (file.error().display().empty()) std::abort();
        return 0;
    }
    std::vector<std::string> names;
    for (const auto& [path, definition] : *file) names.push_back("minecraft:" + path);
    SoundEvents events;
    events.apply("minecraft", *file);
    events.apply("minecraft", std::move(*file));  // a second layer adds to the first
    events.finish();
    for (const std::string& name : names) {
        const auto id = events.id_of(name);
        if (!id) std::abort();
        for (std::uint64_t seed : {0ull, 1ull, 0x8000000000000000ull}) {
            auto chosen = events.choose(*id, seed);
            if (chosen && !chosen->path.ends_with(".ogg")) std::abort();
        }
    }
    return 0;
}
