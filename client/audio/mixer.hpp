#pragma once
// The mixer: the voices that play, summed into the output device's stereo
// buffer in its callback. The callback neither allocates nor waits: it takes
// the shared parameters with a try-lock (keeping its last copy when the main
// thread holds them), receives new voices and stop commands from the loader
// through a lock-free ring, and hands finished voices back through another,
// so their memory is released on the loader thread.

#include "calyra-core/position.hpp"
#include "client/audio/decoder.hpp"
#include "client/audio/ring.hpp"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace client::audio {

inline constexpr std::size_t category_count = 11;
using Volumes = std::array<float, category_count>;
inline constexpr std::uint8_t master_category = 0;
// A stop command's category that matches every category.
inline constexpr std::uint8_t any_category = 0xFF;

// What the main thread shares with the mixer: the listener and the volumes
// of the 11 categories (master, music, records, weather, blocks, hostile,
// neutral, players, ambient, voice, ui).
struct AudioParameters {
    calyra_core::Vec3 position;
    float yaw = 0, pitch = 0;  // degrees; yaw 0 faces +z, 90 faces -x
    Volumes volumes = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    bool operator==(const AudioParameters&) const = default;
};

struct SharedAudioParameters {
    std::mutex mutex;
    AudioParameters value;
};

// Decoded samples of a streamed sound, written ahead by the loader.
struct StreamFeed {
    StreamFeed(OggStream decoder, std::size_t capacity_frames);
    // Decodes into the ring's free space (loader thread); false after an
    // error, which also ends the stream.
    tl::expected<void, AudioError> fill();

    OggStream decoder;
    SpscRing<float> ring;
    std::atomic<bool> ended{false};
    std::vector<float> scratch;
};

struct Voice {
    // Set by the loader before the hand-off.
    std::uint32_t event = 0;
    std::uint8_t category = 0;
    float volume = 1.0f;  // the call's volume times the sound's
    float pitch = 1.0f;
    std::optional<calyra_core::Vec3> position;  // none: heard at the listener
    float attenuation_distance = 16.0f;
    std::uint8_t channels = 1;
    std::uint32_t rate = 48000;
    std::shared_ptr<const DecodedSound> pcm;  // a whole sound, or
    std::unique_ptr<StreamFeed> stream;       // a streamed one

    // The mixer's own.
    double cursor = 0;  // in source frames, from the start or the ring's read point
    float last_left = -1.0f, last_right = -1.0f;
    bool finished = false;
};

struct VoiceGains {
    float left = 0, right = 0;
    float overall = 0;  // before stereo placement
};
VoiceGains voice_gains(const Voice& voice, const AudioParameters& parameters);

struct MixerCommand {
    enum class Kind : std::uint8_t { Play, Stop };
    Kind kind = Kind::Play;
    Voice* voice = nullptr;              // Play: the mixer takes it
    std::optional<std::uint32_t> event;  // Stop: none matches every event
    std::uint8_t category = any_category;
};

class Mixer {
public:
    static constexpr std::size_t default_max_voices = 64;
    static constexpr std::size_t command_capacity = 256;

    explicit Mixer(SharedAudioParameters& parameters, std::size_t max_voices = default_max_voices);
    // Frees every voice it still holds; no callback may run then.
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Loader side. Every voice pushed comes back through take_retired; a
    // full ring refuses the command and the caller keeps the voice.
    bool push(const MixerCommand& command);
    Voice* take_retired();
    // Voices pushed and not yet taken back may never exceed this, so the
    // callback can always hand a voice back.
    std::size_t voice_budget() const { return retired_.capacity(); }

    // Device side, before the callback runs.
    void set_output_rate(std::uint32_t rate) { output_rate_ = rate; }
    std::uint32_t output_rate() const { return output_rate_; }
    // The callback: `frames` stereo frames of 32-bit floats.
    void render(float* out, std::size_t frames);

    std::uint32_t playing() const { return playing_.load(std::memory_order_relaxed); }
    std::uint64_t started() const { return started_.load(std::memory_order_acquire); }

private:
    void add(Voice* voice);
    void retire(std::size_t slot);
    bool mix(Voice& voice, const VoiceGains& gains, float* out, std::size_t frames);

    SharedAudioParameters& shared_;
    AudioParameters parameters_;
    std::uint32_t output_rate_ = 48000;
    std::vector<Voice*> slots_;  // nullptr: free
    SpscRing<MixerCommand> commands_;
    SpscRing<Voice*> retired_;
    std::atomic<std::uint32_t> playing_{0};
    std::atomic<std::uint64_t> started_{0};
    std::uint64_t newly_started_ = 0;
};

}  // namespace client::audio
