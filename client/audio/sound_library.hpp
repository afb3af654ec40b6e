#pragma once
// The loader's side of playing a sound: from an event name and seed to the
// decoded samples (kept in the bounded cache) or an open stream. Everything
// that cannot be played is skipped with one warning: an unknown event once
// per name, a missing, huge or undecodable file once per file.

#include "client/audio/mixer.hpp"
#include "client/audio/sound_cache.hpp"
#include "client/audio/sound_events.hpp"
#include "client/resources/layers.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace client::audio {

struct LibraryOptions {
    std::size_t cache_bytes = 64 * 1024 * 1024;
    std::uint64_t max_file_bytes = 32 * 1024 * 1024;
    // Decoded ahead for a streamed sound, in its own frames.
    std::size_t stream_frames = 65536;
};

struct PreparedSound {
    std::shared_ptr<const DecodedSound> pcm;
    std::unique_ptr<StreamFeed> stream;
    std::uint8_t channels = 1;
    std::uint32_t rate = 48000;
    float volume = 1.0f;
    float pitch = 1.0f;
    float attenuation_distance = 16.0f;
};

using WarningSink = std::function<void(const std::string&)>;

class SoundLibrary {
public:
    SoundLibrary(resources::ResourceLayers layers, LibraryOptions options, WarningSink warn);

    // Reads every layer's sound events; the first thing the loader does.
    void load_events();
    const SoundEvents& events() const { return events_; }

    // Nothing when the sound cannot be played now; `allow_stream` false
    // refuses sounds that would stream.
    std::optional<PreparedSound> prepare(std::string_view event, std::uint64_t seed,
                                         bool allow_stream = true);

    // Sounds shorter than this many decoded bytes are played whole.
    std::size_t stream_threshold() const;
    std::uint64_t not_found() const { return not_found_; }
    const SoundCache& cache() const { return cache_; }

private:
    tl::expected<SoundBytes, AudioError> read_file(const std::string& path) const;
    void fail(std::string_view event, const std::string& path, const AudioError& error);

    resources::ResourceLayers layers_;
    LibraryOptions options_;
    WarningSink warn_;
    SoundEvents events_;
    SoundCache cache_;
    std::set<std::string, std::less<>> warned_events_;
    std::set<std::string, std::less<>> failed_files_;
    std::uint64_t not_found_ = 0;
};

}  // namespace client::audio
