/*
 * Makes sine tones, packs interleaved float samples into an Ogg Vorbis file held in memory, and
 * measures what comes out of a stereo output. tone_ogg() feeds the samples of tone_samples() to
 * encode_ogg() with the tone's own channel count and rate. The measuring side stands apart:
 * read_floats() loads raw floats from disk, and stereo_figures() reduces two-channel samples to a
 * length, two levels and a frequency.
 */
#include "client/audio/tests/tone.hpp"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>
#include <stdexcept>

namespace client::audio::testing {

std::vector<float> tone_samples(const Tone& tone) {
    // A fraction of a frame is cut off; 0.5 s at 48000 gives 24000 frames.
    const auto frames = static_cast<std::size_t>(tone.seconds * tone.rate);
    std::vector<float> out(frames * static_cast<std::size_t>(tone.channels));
    for (std::size_t f = 0; f < frames; ++f) {
        const double t = static_cast<double>(f) / tone.rate;
        const auto s = static_cast<float>(tone.amplitude *
                                          std::sin(2 * std::numbers::pi * tone.frequency * t));
        for (int c = 0; c < tone.channels; ++c)
            out[f * static_cast<std::size_t>(tone.channels) + static_cast<std::size_t>(c)] = s;
    }
    return out;
}

std::string encode_ogg(std::span<const float> samples, int channels, std::uint32_t rate,
                       float quality) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, static_cast<long>(rate), quality) != 0)
        throw std::runtime_error("vorbis_encode_init_vbr");
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // The serial number tells apart the logical streams of one file; there is one stream here, so
    // a constant will do.
    ogg_stream_init(&stream, 1);

    std::string out;
    ogg_page page;
    // The page's header and body point into memory the stream reuses, so they are copied out
    // before the next page is asked for.
    const auto append = [&] {
        out.append(reinterpret_cast<const char*>(page.header),
                   static_cast<std::size_t>(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body),
                   static_cast<std::size_t>(page.body_len));
    };
    ogg_packet header, header_comment, header_code;
    vorbis_analysis_headerout(&dsp, &comment, &header, &header_comment, &header_code);
    // Vorbis wants its three headers first and in this order. The flush after them ends the page
    // early, because audio must begin on a fresh page.
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &header_comment);
    ogg_stream_packetin(&stream, &header_code);
    while (ogg_stream_flush(&stream, &page) != 0) append();

    // Moves every block the encoder has ready through the bitrate stage into the stream. pageout()
    // gives a page only once enough data has gathered, so a remainder stays behind for the flush
    // at the end.
    const auto drain = [&] {
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) append();
            }
        }
    };
    const auto ch = static_cast<std::size_t>(channels);
    const std::size_t frames = samples.size() / ch;
    // 24000 frames go in as 23 pieces of 1024 and a last one of 448. The encoder wants one array
    // per channel, so the interleaved samples are split on the way.
    for (std::size_t at = 0; at < frames; at += 1024) {
        const std::size_t n = std::min<std::size_t>(1024, frames - at);
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
        for (std::size_t f = 0; f < n; ++f)
            for (std::size_t c = 0; c < ch; ++c) buffer[c][f] = samples[(at + f) * ch + c];
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));
        drain();
    }
    // Writing zero frames marks the end of the sound; the encoder then releases the blocks it held
    // back, and the last packet carries the end mark.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page) != 0) append();

    // Torn down in reverse: the block belongs to the analysis state, which itself refers to the
    // info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::string tone_ogg(const Tone& tone) {
    return encode_ogg(tone_samples(tone), tone.channels, tone.rate);
}

StereoFigures stereo_figures(std::span<const float> samples, std::uint32_t rate, float threshold) {
    StereoFigures f;
    const std::size_t frames = samples.size() / 2;
    // `first` equal to `frames` means that no frame was above the threshold; all figures then stay
    // zero.
    std::size_t first = frames, last = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        if (std::fabs(samples[2 * i]) > threshold || std::fabs(samples[2 * i + 1]) > threshold) {
            if (first == frames) first = i;
            last = i;
        }
    }
    if (first == frames) return f;
    f.audible_frames = last - first + 1;
    // Leave out the onset and the tail, where the codec's edges are.
    const std::size_t margin = f.audible_frames / 10;
    // With 24000 audible frames the margin is 2400 and 19200 are measured. The margins take a
    // fifth at most, so at least one frame is left to divide by.
    const std::size_t from = first + margin, to = last + 1 - margin;
    double left = 0, right = 0;
    std::size_t crossings_left = 0, crossings_right = 0;
    for (std::size_t i = from; i < to; ++i) {
        left += static_cast<double>(samples[2 * i]) * samples[2 * i];
        right += static_cast<double>(samples[2 * i + 1]) * samples[2 * i + 1];
        if (i > from) {
            if ((samples[2 * (i - 1)] < 0) != (samples[2 * i] < 0)) ++crossings_left;
            if ((samples[2 * (i - 1) + 1] < 0) != (samples[2 * i + 1] < 0)) ++crossings_right;
        }
    }
    const double n = static_cast<double>(to - from);
    f.left_rms = std::sqrt(left / n);
    f.right_rms = std::sqrt(right / n);
    // The louder channel is counted, the left on a tie, so a tone panned fully to one side still
    // gives its frequency.
    const double crossings =
        static_cast<double>(f.left_rms >= f.right_rms ? crossings_left : crossings_right);
    // A sine crosses zero twice a period: 352 crossings in 19200 frames at 48000 (0.4 s) make 440
    // Hz.
    f.frequency = crossings / 2.0 / (n / rate);
    return f;
}

std::vector<float> read_floats(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Bytes beyond the last whole float are dropped, and a file that cannot be opened gives an
    // empty list.
    std::vector<float> out(bytes.size() / sizeof(float));
    if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
    return out;
}

}  // namespace client::audio::testing
