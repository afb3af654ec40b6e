#pragma once
// Test-side sound: sine tones encoded as Ogg Vorbis with libvorbisenc, a
// resource jar holding sounds, and figures of a stereo output.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace client::audio::testing {

struct Tone {
    double frequency = 440.0;
    double seconds = 0.5;
    std::uint32_t rate = 48000;
    int channels = 1;
    float amplitude = 0.5f;
};

std::vector<float> tone_samples(const Tone& tone);
// Interleaved samples as an Ogg Vorbis file.
std::string encode_ogg(std::span<const float> samples, int channels, std::uint32_t rate,
                       float quality = 0.6f);
std::string tone_ogg(const Tone& tone);

// Figures of interleaved stereo samples over their audible part (from the
// first to the last sample above the threshold, less a margin at each end).
struct StereoFigures {
    std::size_t audible_frames = 0;
    double left_rms = 0;
    double right_rms = 0;
    double frequency = 0;  // from the left channel's zero crossings, or the right's
};
StereoFigures stereo_figures(std::span<const float> samples, std::uint32_t rate,
                             float threshold = 1e-3f);

std::vector<float> read_floats(const std::filesystem::path& path);

}  // namespace client::audio::testing
