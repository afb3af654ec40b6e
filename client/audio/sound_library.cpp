/*
 * Turns an event name and a seed into something the mixer can play, trying the cheapest answer
 * first: known failures, then the cache, then the file itself. A file is opened as a stream in
 * either case, and the entry's stream flag or the claimed length decides whether it is handed on
 * as a feed or decoded whole and offered to the cache. load_events() has to run first, or every
 * event is unknown.
 */
#include "client/audio/sound_library.hpp"

#include "client/audio/layer_entry.hpp"

#include <algorithm>

namespace client::audio {

SoundLibrary::SoundLibrary(resources::ResourceLayers layers, LibraryOptions options,
                           WarningSink warn)
    : layers_(std::move(layers)),
      options_(options),
      warn_(std::move(warn)),
      cache_(options.cache_bytes) {}

void SoundLibrary::load_events() {
    events_ = load_sound_events(layers_, warn_);
}

// The default 64 MiB cache gives 8 MiB; with less than 8 MiB of cache the floor of 1 MiB applies.
std::size_t SoundLibrary::stream_threshold() const {
    // No one sound may take more than an eighth of the cache.
    return std::max<std::size_t>(options_.cache_bytes / 8, 1024 * 1024);
}

tl::expected<SoundBytes, AudioError> SoundLibrary::read_file(const std::string& path) const {
    const resources::IndexEntry* entry = layers_.find_resource(path);
    if (entry == nullptr) return tl::unexpected(AudioError{AudioError::Missing{path}});
    auto size = layer_entry_size(layers_, *entry);
    if (!size) return tl::unexpected(AudioError{std::move(size).error()});
    if (*size > options_.max_file_bytes)
        return tl::unexpected(
            AudioError{AudioError::TooLarge{path, *size, options_.max_file_bytes}});
    auto bytes = layers_.read_layer_entry(path, *entry);
    if (!bytes) return tl::unexpected(AudioError{std::move(bytes).error()});
    return std::move(*bytes);
}

// The remembered path makes prepare() give up before reading the file again, whichever event leads
// to it, which keeps it to one warning.
void SoundLibrary::fail(std::string_view event, const std::string& path, const AudioError& error) {
    failed_files_.insert(path);
    warn_(warning_sound_skipped(event, error));
}

std::optional<PreparedSound> SoundLibrary::prepare(std::string_view event, std::uint64_t seed,
                                                   bool allow_stream) {
    const auto id = events_.id_of(event);
    if (!id) {
        ++not_found_;
        if (warned_events_.emplace(event).second) warn_(warning_unknown_event(event));
        return std::nullopt;
    }
    auto chosen = events_.choose(*id, seed);
    if (!chosen || failed_files_.contains(chosen->path)) return std::nullopt;

    PreparedSound out;
    out.volume = chosen->volume;
    out.pitch = chosen->pitch;
    out.attenuation_distance = static_cast<float>(chosen->attenuation_distance);
    // An entry marked to stream passes the cache by, even if its file was decoded for another
    // entry.
    if (!chosen->stream) {
        if (auto pcm = cache_.find(chosen->path)) {
            out.channels = pcm->channels;
            out.rate = pcm->rate;
            out.pcm = std::move(pcm);
            return out;
        }
    }

    auto bytes = read_file(chosen->path);
    if (!bytes) {
        fail(event, chosen->path, bytes.error());
        return std::nullopt;
    }
    auto stream =
        OggStream::open(std::make_shared<const SoundBytes>(std::move(*bytes)), chosen->path);
    if (!stream) {
        fail(event, chosen->path, stream.error());
        return std::nullopt;
    }
    out.channels = stream->channels();
    out.rate = stream->rate();
    const std::size_t frame_bytes = sizeof(float) * stream->channels();
    // With 8 MiB and 4-byte floats, stereo allows 1048576 frames and mono 2097152.
    const std::size_t max_frames = stream_threshold() / frame_bytes;
    if (chosen->stream || stream->claimed_frames() > max_frames) {
        // Not recorded as a failure, so a later call that allows streaming can still play the
        // file.
        if (!allow_stream) return std::nullopt;
        out.stream = std::make_unique<StreamFeed>(std::move(*stream), options_.stream_frames);
        if (auto filled = out.stream->fill(); !filled) {
            fail(event, chosen->path, filled.error());
            return std::nullopt;
        }
        return out;
    }
    // The claimed length may be wrong, so the decoder gets the limit as well.
    auto decoded = decode_all(*stream, max_frames);
    if (!decoded) {
        fail(event, chosen->path, decoded.error());
        return std::nullopt;
    }
    auto pcm = std::make_shared<const DecodedSound>(std::move(*decoded));
    cache_.insert(chosen->path, pcm);
    // The caller's share keeps the samples alive if the cache declines or later evicts them.
    out.pcm = std::move(pcm);
    return out;
}

}  // namespace client::audio
