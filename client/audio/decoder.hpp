#pragma once
// Ogg Vorbis decoding from bytes in memory: whole for short sounds, in
// pieces for streamed ones. Samples are 32-bit floats, interleaved.

#include "client/audio/audio_error.hpp"

#include <tl/expected.hpp>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace client::audio {

using SoundBytes = std::vector<std::uint8_t>;

struct DecodedSound {
    std::vector<float> samples;  // frames × channels
    std::uint32_t rate = 0;
    std::uint8_t channels = 0;
    std::size_t frames() const { return channels ? samples.size() / channels : 0; }
    std::size_t bytes() const { return samples.size() * sizeof(float); }
};

class OggStream {
public:
    // `path` names the sound in errors.
    static tl::expected<OggStream, AudioError> open(std::shared_ptr<const SoundBytes> bytes,
                                                    std::string path);
    OggStream(OggStream&&) noexcept;
    OggStream& operator=(OggStream&&) noexcept;
    ~OggStream();

    std::uint8_t channels() const;
    std::uint32_t rate() const;
    // The frame count the file claims; a broken file may hold fewer or more.
    std::uint64_t claimed_frames() const;
    bool ended() const;

    // Decodes up to out.size() / channels() frames into `out`; 0 at the end.
    tl::expected<std::size_t, AudioError> read(std::span<float> out);

private:
    struct State;
    explicit OggStream(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// The whole sound, keeping at most `max_frames` frames.
tl::expected<DecodedSound, AudioError> decode_all(OggStream& stream, std::size_t max_frames);
tl::expected<DecodedSound, AudioError> decode_ogg(std::span<const std::uint8_t> bytes,
                                                  std::string path, std::size_t max_frames);

}  // namespace client::audio
