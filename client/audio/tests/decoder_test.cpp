/*
 * Checks the Ogg Vorbis decoder on generated tones, whose layout, length and loudness are known
 * beforehand. Whole-file decoding, reading in pieces and the refusal of damaged input are covered,
 * with error texts matched only in part.
 */
#include "client/audio/decoder.hpp"

#include "client/audio/tests/tone.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace client::audio {
namespace {

using testing::Tone;

std::vector<std::uint8_t> bytes_of(const std::string& s) {
    return {s.begin(), s.end()};
}

double rms(const std::vector<float>& samples) {
    double sum = 0;
    for (float s : samples) sum += static_cast<double>(s) * s;
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

TEST(OggDecoding, ToneComesBackWithItsLayoutLengthAndLevel) {
    struct Case {
        Tone tone;
    };
    for (const Case& c :
         {Case{Tone{440, 0.5, 48000, 1, 0.5f}}, Case{Tone{1000, 1.0, 44100, 2, 0.25f}},
          Case{Tone{220, 0.25, 22050, 1, 0.8f}}}) {
        const auto decoded = decode_ogg(bytes_of(testing::tone_ogg(c.tone)), "ton.ogg", 1 << 24);
        ASSERT_TRUE(decoded) << decoded.error().display();
        EXPECT_EQ(decoded->channels, c.tone.channels);
        EXPECT_EQ(decoded->rate, c.tone.rate);
        // The cast drops a part frame: 0.25 s at 22050 Hz is 5512.5, so 5512 are expected.
        EXPECT_EQ(decoded->frames(), static_cast<std::size_t>(c.tone.seconds * c.tone.rate));
        // A sine's RMS is its peak over the square root of two, so 0.5 gives about 0.354; the
        // margin allows for lossy coding.
        EXPECT_NEAR(rms(decoded->samples), c.tone.amplitude / std::sqrt(2.0), 0.01);
    }
}

TEST(OggDecoding, StreamReadsInPiecesToTheEnd) {
    const Tone tone{440, 1.0, 48000, 2, 0.5f};
    auto stream = OggStream::open(
        std::make_shared<const SoundBytes>(bytes_of(testing::tone_ogg(tone))), "ton.ogg");
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->claimed_frames(), 48000u);
    // Room for 1000 frames of two channels; read() counts in frames, not samples.
    std::vector<float> piece(1000 * 2);
    std::size_t frames = 0;
    for (;;) {
        auto got = stream->read(piece);
        ASSERT_TRUE(got);
        if (*got == 0) break;
        EXPECT_LE(*got, 1000u);
        frames += *got;
    }
    EXPECT_EQ(frames, 48000u);
    EXPECT_TRUE(stream->ended());
}

TEST(OggDecoding, BadFilesAreErrorsAndClaimsDoNotSizeTheBuffer) {
    const std::string good = testing::tone_ogg(Tone{440, 1.0, 48000, 1, 0.5f});
    const auto refused = [](const std::string& bytes) {
        auto r = decode_ogg(bytes_of(bytes), "kötü.ogg", 1 << 24);
        // Input that decodes after all yields a text without the expected words, so the checks
        // below fail on it.
        return r ? std::string("decoded") : r.error().display();
    };
    EXPECT_NE(refused("").find("kötü.ogg Ogg Vorbis olarak çözülemedi"), std::string::npos);
    EXPECT_NE(refused("OggS not really").find("çözülemedi"), std::string::npos);
    EXPECT_NE(refused(good.substr(0, 60)).find("çözülemedi"), std::string::npos);
    EXPECT_NE(refused(testing::tone_ogg(Tone{440, 0.1, 48000, 3, 0.5f})).find("3 kanallı"),
              std::string::npos);

    // A file cut short decodes what it has.
    auto cut = decode_ogg(bytes_of(good.substr(0, good.size() / 2)), "yarım.ogg", 1 << 24);
    // Half a file may be refused or decoded; only a full-length result would be wrong.
    if (cut) {
        EXPECT_LT(cut->frames(), 48000u);
    }

    // The frame limit holds whatever the file claims.
    auto capped = decode_ogg(bytes_of(good), "ton.ogg", 1000);
    // Reaching the limit counts as success: the tone's 48000 frames are cut to 1000.
    ASSERT_TRUE(capped);
    EXPECT_EQ(capped->frames(), 1000u);
}

}  // namespace
}  // namespace client::audio
