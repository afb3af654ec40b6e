/*
 * Checks how a typed server address is split into host and port and which player names pass,
 * comparing accepted values part by part and, for one refused address and one refused name, the
 * whole error message.
 */
#include "client-net/thread/address.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using client_net::check_player_name;
using client_net::parse_server_address;

TEST(ServerAddressTest, AcceptedFormsAndTheirPort) {
    struct Case {
        const char* text;
        const char* host;
        int port;
    };
    // A missing port becomes 25565, and the ends are trimmed of Unicode spaces too: the last case
    // wraps h:1 in U+2003 and U+3000.
    for (const Case& c : {Case{"oyun.example", "oyun.example", 25565},
                          Case{"  oyun.example:25570 \t", "oyun.example", 25570},
                          Case{"h:+80", "h", 80}, Case{"h:0", "h", 0}, Case{"h:65535", "h", 65535},
                          Case{"\xE2\x80\x83h:1\xE3\x80\x80", "h", 1}}) {
        auto a = parse_server_address(c.text);
        ASSERT_TRUE(a) << c.text;
        EXPECT_EQ(a->host, c.host) << c.text;
        EXPECT_EQ(a->port, c.port) << c.text;
    }
    EXPECT_EQ(parse_server_address("h:7")->display(), "h:7");
}

TEST(ServerAddressTest, RejectedFormsNameTheTrimmedText) {
    // Only the ends are trimmed, so a space inside still refuses the text; 65536 is one past the
    // largest port.
    for (const char* text : {"h:", "h:+", "h:++1", "h:-1", "h:65536", "h:99999999999", "h:1a",
                             ":25565", "", "   ", "a b:1", "h:1:2", "h: 1"}) {
        auto a = parse_server_address(text);
        EXPECT_FALSE(a) << text;
    }
    // The handshake carries at most 255 bytes of host.
    EXPECT_TRUE(parse_server_address(std::string(255, 'h').append(":1")));
    EXPECT_FALSE(parse_server_address(std::string(256, 'h')));
    EXPECT_EQ(parse_server_address(" h: ").error().display(),
              "Sunucu adresi geçersiz: `h:`. `ana-makine` ya da `ana-makine:port` biçiminde "
              "olmalı.");
}

TEST(PlayerNameTest, LengthAndCharacters) {
    EXPECT_TRUE(check_player_name("Abcdefghijklmnop"));  // 16 bytes
    EXPECT_TRUE(check_player_name("!~_x"));
    // Seventeen characters is one too many. The split literal keeps the a of ahin out of the hex
    // escape before it.
    for (const char* bad : {"", "Abcdefghijklmnopq", "Ali Veli",
                            "\xC5\x9F"
                            "ahin",
                            " Ali", "Ali\x7F", "Ali\t"})
        EXPECT_FALSE(check_player_name(bad)) << bad;
    EXPECT_EQ(check_player_name("a b").error().display(),
              "Oyuncu adı geçersiz: `a b`. 1–16 karakter, boşluksuz ve Türkçe harfsiz olmalı.");
}

}  // namespace
