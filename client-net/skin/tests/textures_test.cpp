#include "client-net/skin/textures.hpp"
#include "client-net/skin/base64.hpp"

#include <gtest/gtest.h>

namespace {

using namespace client_net;

std::string b64(std::string_view in, bool pad = true) {
    static constexpr char a[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        const unsigned v = static_cast<unsigned char>(in[i]) << 16 |
                           static_cast<unsigned char>(in[i + 1]) << 8 |
                           static_cast<unsigned char>(in[i + 2]);
        out += {a[v >> 18], a[(v >> 12) & 63], a[(v >> 6) & 63], a[v & 63]};
    }
    if (in.size() - i == 1) {
        const unsigned v = static_cast<unsigned char>(in[i]) << 16;
        out += {a[v >> 18], a[(v >> 12) & 63]};
        if (pad) out += "==";
    } else if (in.size() - i == 2) {
        const unsigned v =
            static_cast<unsigned char>(in[i]) << 16 | static_cast<unsigned char>(in[i + 1]) << 8;
        out += {a[v >> 18], a[(v >> 12) & 63], a[(v >> 6) & 63]};
        if (pad) out += "=";
    }
    return out;
}

TEST(Base64Test, PaddingRules) {
    auto text = [](std::optional<std::vector<std::uint8_t>> v) {
        return v ? std::string(v->begin(), v->end()) : std::string("none");
    };
    EXPECT_EQ(text(base64_decode("YWI=", Base64Padding::Canonical)), "ab");
    EXPECT_EQ(text(base64_decode("YWI", Base64Padding::Canonical)), "none");
    EXPECT_EQ(text(base64_decode("YWI", Base64Padding::Optional)), "ab");
    EXPECT_EQ(text(base64_decode("YWI=", Base64Padding::Optional)), "ab");
    EXPECT_EQ(text(base64_decode("YWJ=", Base64Padding::Canonical)), "none");  // stray bits
    for (const char* bad : {"Y", "YW=I", "YWI==", "Y===", "YW I", "YW-_"})
        EXPECT_EQ(text(base64_decode(bad, Base64Padding::Optional)), "none") << bad;
    EXPECT_EQ(text(base64_decode("", Base64Padding::Canonical)), "");
}

std::string textures(std::string_view url, std::string_view extra = "") {
    return std::string(R"({"textures":{"SKIN":{"url":")") + std::string(url) + "\"" +
           std::string(extra) + "}}}";
}

TEST(TexturesTest, AcceptedOnlyOnTheTextureHost) {
    struct Case {
        std::string url;
        bool accepted;
    };
    const Case cases[] = {
        {"http://textures.minecraft.net/texture/abc", true},
        {"https://textures.minecraft.net/texture/abc", true},
        {"https://user:pw@textures.minecraft.net/texture/abc", true},
        {"https://textures.minecraft.net:443/x", true},
        {"https://textures.minecraft.net?x", true},
        {"https://TEXTURES.minecraft.net/x", false},
        {"https://evil.example/textures.minecraft.net", false},
        {"https://textures.minecraft.net.evil.example/x", false},
        {"https://textures.minecraft.net@evil.example/x", false},
        {"ftp://textures.minecraft.net/x", false},
        {"textures.minecraft.net/x", false},
    };
    for (const Case& c : cases) {
        auto d = decode_textures_property(b64(textures(c.url)));
        EXPECT_EQ(d.has_value(), c.accepted) << c.url;
        if (d) {
            EXPECT_EQ(d->url, c.url);
        }
    }
}

TEST(TexturesTest, ValueFormsAndTheSlimModel) {
    const std::string url = "http://textures.minecraft.net/texture/1";
    const std::string slim = textures(url, R"(,"metadata":{"model":"slim"})");
    auto d = decode_textures_property("  " + b64(slim, false) + "\n");
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->slim);
    EXPECT_FALSE(
        decode_textures_property(b64(textures(url, R"(,"metadata":{"model":"SLIM"})")))->slim);
    EXPECT_FALSE(decode_textures_property(b64(textures(url)))->slim);
    for (const std::string& bad : {b64("[]"), b64(R"({"textures":{"SKIN":{"url":5}}})"),
                                   b64(R"({"textures":[]})"), b64("not json"), std::string("!!!")})
        EXPECT_FALSE(decode_textures_property(bad)) << bad;
}

}  // namespace
