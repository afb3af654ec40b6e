/*
 * Checks the texts that resource errors show to players and log lines, and which of them report an
 * underlying system cause. Errors are made through the client_error_* builders and read back
 * through display(), debug() and cause(). Real and hand-made JSON errors cover the two forms of a
 * parse message, with and without a position.
 */
#include "client/resources/client_error.hpp"

#include "platform/json/reader.hpp"

#include <gtest/gtest.h>

namespace client::resources {
namespace {

TEST(ClientError, DisplayTextsAndCauses) {
    // The byte 0xFF is not valid UTF-8, so both texts below must show U+FFFD in its place.
    const auto io =
        client_error_io("/root/a\xFF.zip", std::make_error_code(std::errc::permission_denied));
    EXPECT_EQ(io.display(), "Dosya işlemi başarısız: /root/a\uFFFD.zip");
    EXPECT_EQ(io.cause(), std::make_error_code(std::errc::permission_denied));
    EXPECT_EQ(io.debug(), "Io { path: \"/root/a\uFFFD.zip\", source: \"Permission denied\" }");

    struct Case {
        ClientError error;
        const char* display;
    };
    const std::vector<Case> cases = {
        {client_error_parse("Shader (x)", ClientError::Parse::Message{"kötü"}),
         "Shader (x) okunamadı: kötü"},
        {client_error_parse("Doku (a)", PngError::of(PngError::Kind::TooLarge, 9000, 2)),
         "Doku (a) okunamadı: boyutu çok büyük (9000 × 2)"},
        {client_error_invalid(ClientError::Invalid::Kind::AtlasOverflow, "yazı", {}, 300, 20),
         "yazı atlasa sığmıyor (300 × 20)."},
        {client_error_invalid(ClientError::Invalid::Kind::ShaderTooLarge, "a.vsh", {}, 65536),
         "Shader kaynağı 65536 baytı aşıyor: a.vsh"},
        {client_error_graphics(ClientError::Graphics::Kind::Gpu, "yüzey yok"),
         "Ekran kartı / pencere: yüzey yok"},
        {client_error_graphics(ClientError::Graphics::Kind::GpuResource, "kötü", "blok"),
         "Ekran kartı / pencere: blok: kötü"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.error.display(), c.display);
        // Only the I/O error above carries a cause; these six must answer with an empty error
        // code.
        EXPECT_FALSE(c.error.cause()) << c.display;
    }
}

TEST(ClientError, JsonFaultsCarryTheirPositionWhenKnown) {
    auto bad = platform::json::parse("{\n\n  \"a\" 1}");
    ASSERT_FALSE(bad);
    const auto positioned = client_error_parse("Ayar dosyası (o.json)", bad.error());
    EXPECT_EQ(positioned.display(),
              fmt::format("Ayar dosyası (o.json) okunamadı: {} at line 3 column {}",
                          bad.error().message, bad.error().column));
    // A custom error has no position, so the " at line … column …" ending is left out.
    const auto unpositioned =
        client_error_parse("Oyun dosyası x", platform::json::Error::custom("bozuk"));
    EXPECT_EQ(unpositioned.display(), "Oyun dosyası x okunamadı: bozuk");
}

}  // namespace
}  // namespace client::resources
