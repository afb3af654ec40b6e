#pragma once
// The game's audio output: the loader thread "ses-yukleyici" reads sound
// events and decodes sounds, and the device thread "ses-aygiti" opens,
// owns and closes the default output device, whose callback (on the thread
// the audio library starts for the device) runs the mixer. The main thread
// plays and stops sounds and copies the listener and the volumes here.
// Without an output device the game runs silently and the status says why;
// a master volume of 0 starts nothing until it is raised.

#include "calyra-core/position.hpp"
#include "client/audio/mixer.hpp"
#include "client/resources/layers.hpp"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace client::audio {

struct AudioOptions {
    std::size_t cache_bytes = 64 * 1024 * 1024;
    std::uint64_t max_file_bytes = 32 * 1024 * 1024;
    std::size_t max_voices = Mixer::default_max_voices;
    std::size_t max_streams = 4;
    // Where the warnings go.
    std::FILE* warnings = stderr;
    // How long the exit waits for each audio thread.
    std::chrono::milliseconds join_limit{2000};
};

struct AudioStatistics {
    std::optional<std::string> device;  // present while the device plays
    std::uint32_t playing = 0;
    std::uint64_t played = 0;
    std::uint64_t not_found = 0;
};

class Audio {
public:
    struct Impl;
    explicit Audio(std::unique_ptr<Impl> impl);
    Audio(Audio&&) noexcept;
    Audio& operator=(Audio&&) noexcept;
    // Stops and joins both threads, each within the join limit.
    ~Audio();

    Impl& impl() { return *impl_; }
    const Impl& impl() const { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

Audio start_audio(resources::ResourceLayers layers, const Volumes& volumes,
                  AudioOptions options = {});

// `category` is the sound's category (0 master ... 10 ui); volume and pitch
// are the call's, multiplied with the sound's own; without a position the
// sound is heard at the listener.
void play_sound_event(Audio& audio, std::string_view name, std::uint8_t category, float volume,
                      float pitch, std::uint64_t seed, std::optional<calyra_core::Vec3> position);
// Stops the playing sounds of this event (every event when none) in this
// category (every category for a value above 10).
void stop_sounds(Audio& audio, std::optional<std::string_view> name, std::uint8_t category);

// Copies the whole record to the mixer under its mutex.
void set_audio_parameters(Audio& audio, const AudioParameters& parameters);

// None while the device plays; otherwise why the game is silent.
std::optional<std::string> audio_device_status(const Audio& audio);
AudioStatistics audio_statistics(const Audio& audio);

}  // namespace client::audio
