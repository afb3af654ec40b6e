/*
 * Checks the texts that a ResourceError shows and the cause it carries. Errors are made through
 * the resource_error_ functions for I/O, parsing and invalid requests, and their display texts are
 * compared in full. The second test feeds JSON errors in, with and without a position, to see when
 * the line and column are added.
 */
#include "client/resources/resource_error.hpp"

#include "platform/json/reader.hpp"

#include <gtest/gtest.h>

namespace client::resources {
namespace {

TEST(ResourceError, DisplayTextsAndCauses) {
    // The byte 0xFF is not valid UTF-8, so both texts show U+FFFD in its place. The error code
    // itself stays available through cause().
    const auto io =
        resource_error_io("/root/a\xFF.zip", std::make_error_code(std::errc::permission_denied));
    EXPECT_EQ(io.display(), "Dosya işlemi başarısız: /root/a\uFFFD.zip");
    EXPECT_EQ(io.cause(), std::make_error_code(std::errc::permission_denied));
    EXPECT_EQ(io.debug(), "Io { path: \"/root/a\uFFFD.zip\", source: \"Permission denied\" }");

    struct Case {
        ResourceError error;
        const char* display;
    };
    // The numbers given to an error must turn up in its text: the limit 4096, and 9000 and 2 as
    // the size. None of these has a system error behind it, so cause() is empty.
    const std::vector<Case> cases = {
        {resource_error_parse("Doku paketi (a.zip)",
                              ResourceError::Parse::Fault::Kind::TooManyElements, {}, {}, 0, 4096),
         "Doku paketi (a.zip) okunamadı: modelin öğe sayısı 4096 sınırını aşıyor"},
        {resource_error_parse("Doku (a)", PngError::of(PngError::Kind::TooLarge, 9000, 2)),
         "Doku (a) okunamadı: boyutu çok büyük (9000 × 2)"},
        {resource_error_invalid(ResourceError::Invalid::Kind::AssetStoreClosed, "a/b.png"),
         "a/b.png: varlık deposu açık değil"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.error.display(), c.display);
        EXPECT_FALSE(c.error.cause()) << c.display;
    }
}

TEST(ResourceError, JsonFaultsCarryTheirPositionWhenKnown) {
    auto bad = platform::json::parse("{\n\n  \"a\" 1}");
    ASSERT_FALSE(bad);
    const auto positioned = resource_error_parse("Ayar dosyası (o.json)", bad.error());
    // Message and column come from the parser's own error, so this fixes the layout around them
    // and not the parser's wording.
    EXPECT_EQ(positioned.display(),
              fmt::format("Ayar dosyası (o.json) okunamadı: {} at line 3 column {}",
                          bad.error().message, bad.error().column));
    const auto unpositioned =
        resource_error_parse("Oyun dosyası x", platform::json::Error::custom("bozuk"));
    EXPECT_EQ(unpositioned.display(), "Oyun dosyası x okunamadı: bozuk");
}

}  // namespace
}  // namespace client::resources
