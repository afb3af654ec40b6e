/*
 * Pins the launcher's shared rules to exact values: error texts, player names, retry waits,
 * digests, path names, asset addresses and progress words. Texts are compared in full, so a
 * changed wording in the library needs the same change here. Table-driven tests use EXPECT so that
 * one failing case does not hide the later ones, and ASSERT where going on would read a value or
 * an error that is not there. The file digests are taken from files written into a TempDir local
 * to the test.
 */
#include "quenk-common/error.hpp"
#include "quenk-common/hash.hpp"
#include "quenk-common/paths.hpp"
#include "quenk-common/progress.hpp"
#include "quenk-common/retry.hpp"
#include "quenk-common/username.hpp"
#include "testing/servers.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using quenk_common::LauncherError;

// The display text is the line without its causes: the network case carries the source "x" and the
// verify case two byte counts, yet neither shows up in the expected text.
TEST(LauncherError, DisplayTextsPerCase) {
    struct Case {
        LauncherError error;
        std::string display;
    };
    // System messages differ between platforms, so the failed spawn builds its expected text from
    // the same error code instead of spelling it out. The server address case holds a real line
    // feed in the input and the two characters \n in the output, since the value is shown quoted.
    std::vector<Case> cases = {
        {LauncherError::network("http://h/a", {"x", nullptr}), "Bağlantı kurulamadı: http://h/a"},
        {LauncherError::status("http://h/a", 404), "Sunucu 404 yanıtı verdi: http://h/a"},
        {LauncherError::file("/r/x.json", std::make_error_code(std::errc::permission_denied)),
         "Dosya işlemi başarısız: /r/x.json"},
        {LauncherError::verify("/r/c.jar", "1 bayt", "2 bayt"),
         "İndirilen dosya doğrulanamadı: /r/c.jar"},
        {LauncherError::read("Sürüm listesi", "trailing characters at line 1 column 3"),
         "Sürüm listesi okunamadı: trailing characters at line 1 column 3"},
        {LauncherError::message(quenk_common::Notice::GameBusy),
         "Oyun zaten hazırlanıyor ya da açık."},
        {LauncherError::message(quenk_common::Notice::WrongByteCount, "İmza", "64"),
         "İmza 64 bayt olmalı."},
        {LauncherError::message(quenk_common::Notice::ServerAddressInvalid, "a\nb"),
         "İçerik listesindeki sunucu adresi geçersiz: \"a\\nb\""},
        {LauncherError::launch("oyun dosyası yok: x"), "Oyun başlatılamadı: oyun dosyası yok: x"},
        {LauncherError::update(
             quenk_common::UpdateFault::InstallerStart,
             platform::os::make_error("spawn", "/t/i.exe", std::errc::executable_format_error)),
         "spawn /t/i.exe: " + std::make_error_code(std::errc::executable_format_error).message()},
        {LauncherError::update(quenk_common::UpdateFault::SignedForOtherVersion, "0.2.3", "0.2.2"),
         "The update was signed for version 0.2.3 but the update endpoint announced version "
         "0.2.2. The endpoint response may have been tampered with to force installing a "
         "different release."},
        {LauncherError::update(quenk_common::UpdateFault::PubDateRange),
         "invalid value for `pub_date`: input is out of range"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.error.display(), c.display);
}

// The chain text starts from the display text and adds each cause after " <- ", outermost first. A
// verify error has no cause to add; its expected and found values follow in parentheses instead.
TEST(LauncherError, ChainTextAppendsCausesAndVerifyValues) {
    auto file = LauncherError::file("/r/x", std::make_error_code(std::errc::permission_denied));
    EXPECT_EQ(quenk_common::error_chain_text(file),
              "Dosya işlemi başarısız: /r/x <- " +
                  std::make_error_code(std::errc::permission_denied).message());
    auto net = LauncherError::network(
        "http://h/", quenk_common::ErrorSource::chain({"Timeout was reached", "no data"}));
    EXPECT_EQ(quenk_common::error_chain_text(net),
              "Bağlantı kurulamadı: http://h/ <- Timeout was reached <- no data");
    auto verify = LauncherError::verify("/r/a", "abc", "def");
    EXPECT_EQ(quenk_common::error_chain_text(verify),
              "İndirilen dosya doğrulanamadı: /r/a (beklenen abc, bulunan def)");
    // A status error has neither causes nor values, so its chain text equals its display text.
    EXPECT_EQ(quenk_common::error_chain_text(LauncherError::status("u", 503)),
              "Sunucu 503 yanıtı verdi: u");
}

// Length is counted in characters, not bytes: "şş" takes four bytes in UTF-8 but is two
// characters, so it fails on length. "şab" has three characters, passes the length check and fails
// on the letter ş.
TEST(ValidateUsername, LengthIsCheckedBeforeCharacters) {
    const std::string length = "Kullanıcı adı 3–16 karakter olmalı.";
    const std::string chars =
        "Kullanıcı adında yalnız İngilizce harf, rakam ve alt çizgi (_) olabilir.";
    struct Case {
        std::string name;
        std::string error;  // empty: accepted
    };
    // The limits are met from both sides: "ab" has 2 characters and the long run of letters 17,
    // both refused, while "abc" has 3 and "Oyuncu_123456789" exactly 16. The leading space of "
    // abc" is not trimmed but refused as a character.
    std::vector<Case> cases = {
        {"ab", length},
        {"abcdefghijklmnopq", length},
        {"şab", chars},
        {"şş", length},
        {"Oyuncu_123456789", ""},
        {" abc", chars},
        {"abc", ""},
        {"a-b", chars},
        {"", length},
    };
    for (const auto& c : cases) {
        auto r = quenk_common::validate_username(c.name);
        if (c.error.empty()) {
            EXPECT_TRUE(r.has_value()) << c.name;
        } else {
            // Stops here on an unexpected success, because error() may only be read when there is
            // no value.
            ASSERT_FALSE(r.has_value()) << c.name;
            EXPECT_EQ(r.error().display(), c.error) << c.name;
            EXPECT_TRUE(r.error().is<LauncherError::Message>());
        }
    }
}

// Retry 4 multiplies three times: 400 * 27 = 10800 ms. Retry 0 is treated like retry 1.
TEST(RetryDelay, GrowsThreefoldUpToTheFifth) {
    using std::chrono::milliseconds;
    EXPECT_EQ(quenk_common::retry_delay(0), milliseconds(400));
    EXPECT_EQ(quenk_common::retry_delay(1), milliseconds(400));
    EXPECT_EQ(quenk_common::retry_delay(2), milliseconds(1200));
    EXPECT_EQ(quenk_common::retry_delay(3), milliseconds(3600));
    EXPECT_EQ(quenk_common::retry_delay(4), milliseconds(10800));
    // From 5 on the exponent stays at 4, so 400 * 81 = 32400 ms. The largest 32-bit number shows
    // that the cap is applied before the multiplying loop, which would otherwise overflow.
    for (std::uint32_t n : {5u, 6u, 100u, 4294967295u}) {
        EXPECT_EQ(quenk_common::retry_delay(n), milliseconds(32400));
    }
}

// The digests are the published ones for empty input and for "abc", in lower-case hex, so they
// check the algorithms themselves and not just that two of our functions agree.
TEST(HashFile, DigestsOfEmptyAndSmallFiles) {
    quenk_testing::TempDir dir;
    quenk_testing::write_file(dir / "empty", "");
    quenk_testing::write_file(dir / "abc", "abc");
    using quenk_common::HashAlgorithm;
    EXPECT_EQ(*quenk_common::hash_file(dir / "empty", HashAlgorithm::Sha1),
              "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(*quenk_common::hash_file(dir / "empty", HashAlgorithm::Sha256),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(*quenk_common::hash_file(dir / "empty", HashAlgorithm::Sha512),
              "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce"
              "47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e");
    EXPECT_EQ(*quenk_common::hash_file(dir / "abc", HashAlgorithm::Sha1),
              "a9993e364706816aba3e25717850c26c9cd0d89d");
    // A file that cannot be opened must come back as a File error that names the path and keeps
    // the system's message as its source, not as the digest of empty input.
    auto missing = quenk_common::hash_file(dir / "missing", HashAlgorithm::Sha1);
    ASSERT_FALSE(missing.has_value());
    auto* file = missing.error().get_if<LauncherError::File>();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->path, dir / "missing");
    EXPECT_EQ(file->source.text,
              std::make_error_code(std::errc::no_such_file_or_directory).message());
}

// The size, 3145745 bytes, is odd, so no even block size divides it and the last read is a partial
// one. hash_bytes over the same text in memory gives the expected digest.
TEST(HashFile, LargeFileAcrossBlocks) {
    quenk_testing::TempDir dir;
    std::string big(3 * 1024 * 1024 + 17, 'q');
    quenk_testing::write_file(dir / "big", big);
    EXPECT_EQ(*quenk_common::hash_file(dir / "big", quenk_common::HashAlgorithm::Sha256),
              quenk_common::hash::hash_bytes(big, quenk_common::HashAlgorithm::Sha256));
}

TEST(Hasher, PiecesGiveTheDigestOfTheWhole) {
    using quenk_common::HashAlgorithm;
    std::string whole;
    // Multiples of 7 cut down to one byte run through all 256 values, zero bytes included, so a
    // hasher that stopped at a NUL would fail.
    for (int i = 0; i < 5000; ++i) whole += static_cast<char>(i * 7);
    for (const HashAlgorithm a :
         {HashAlgorithm::Sha1, HashAlgorithm::Sha256, HashAlgorithm::Sha512}) {
        // Piece lengths go 0, 1, 2 and so on, and `at` advances by the old length before n grows.
        // Piece 100 starts at 4950, where substr clips it to the 50 bytes left.
        quenk_common::hash::Hasher h(a);
        // Pieces of every size, an empty one among them.
        for (std::size_t at = 0, n = 0; at < whole.size(); at += n, ++n)
            h.update(std::string_view(whole).substr(at, n));
        EXPECT_EQ(h.finish(), quenk_common::hash::hash_bytes(whole, a));
    }
    // Finishing without any update gives the digest of empty input, the same as for the empty file
    // above.
    EXPECT_EQ(quenk_common::hash::Hasher(HashAlgorithm::Sha1).finish(),
              "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}

// Accepted names come back unchanged. They show how narrow the rule is: a leading space or dot is
// fine, "CONSOLE" merely begins with a device name, and 300 characters pass because length is not
// limited here.
TEST(CheckPathName, AcceptsAndRejects) {
    for (std::string ok : std::vector<std::string>{"26.2", " 26.2", "sürüm-ığüşöç", "CONSOLE",
                                                   "..a", ".hidden", std::string(300, 'x')}) {
        auto r = quenk_common::check_path_name(ok, "İçerik listesi");
        ASSERT_TRUE(r.has_value()) << ok;
        EXPECT_EQ(*r, ok);
    }
    // The U+0085 case is split into two literals because a hex escape would swallow the following
    // b as another digit. "\xff" is not valid UTF-8 and is refused as well.
    for (std::string bad : std::vector<std::string>{"",
                                                    ".",
                                                    "..",
                                                    "26.2.",
                                                    "26.2 ",
                                                    "a/b",
                                                    "a\\b",
                                                    "a:b",
                                                    "a|b",
                                                    "a\tb",
                                                    "a\xc2\x85"
                                                    "b",
                                                    "a\x7f",
                                                    "nul",
                                                    "Com1.json",
                                                    "LPT9",
                                                    "aux.txt",
                                                    "a\"b",
                                                    "a*b",
                                                    "a?b",
                                                    "a<b",
                                                    "a>b",
                                                    "\xff"}) {
        EXPECT_FALSE(quenk_common::check_path_name(bad, "İçerik listesi").has_value())
            << platform::text::quoted(bad);
    }
}

// Only the part before the first dot counts, without trailing spaces: "CON .txt" is reduced to CON
// and refused, while "a.CON" is reduced to "a" and accepted.
TEST(CheckPathName, WindowsDeviceNames) {
    struct Case {
        std::string name;
        bool device;
    };
    // COM and LPT need exactly one digit after them, so "COM" and "COM10" pass. The bytes C2 B9,
    // C2 B2 and C2 B3 are the superscripts ¹, ² and ³; C2 B4 and C2 B0 lie just outside that set
    // and must not match.
    const std::vector<Case> cases = {
        {"COM0", true},
        {"com9.zip", true},
        {"LPT0", true},
        {"COM\xc2\xb9", true},
        {"lpt\xc2\xb2.txt", true},
        {"Com\xc2\xb3", true},
        {"CONIN$", true},
        {"conout$.log", true},
        {"CON .txt", true},
        {"COM10", false},
        {"COM", false},
        {"LPT\xc2\xb4", false},
        {"COM\xc2\xb0", false},
        {"CONIN", false},
        {"CONOUT$x", false},
        {"xCON", false},
        {"a.CON", false},
        {"COM\xc2\xb9\xc2\xb9", false},
    };
    for (const auto& c : cases) {
        auto r = quenk_common::check_path_name(c.name, "İçerik listesi");
        EXPECT_EQ(!r.has_value(), c.device) << quenk_common::quoted(c.name);
    }
}

// The label becomes the subject of the Read error's text, so the message tells which document held
// the bad name.
TEST(CheckPathName, ErrorNamesTheLabelAndQuotesTheName) {
    auto r = quenk_common::check_path_name("..", "İçerik listesi");
    ASSERT_FALSE(r.has_value());
    EXPECT_TRUE(r.error().is<LauncherError::Read>());
    EXPECT_EQ(r.error().display(), "İçerik listesi okunamadı: geçersiz ad: \"..\"");
    // A line feed cannot reach a log line raw.
    auto lf = quenk_common::check_path_name("a\nb", "Sürüm tanımı");
    EXPECT_EQ(lf.error().display(), "Sürüm tanımı okunamadı: geçersiz ad: \"a\\nb\"");
}

// All trailing slashes of the base are dropped, not just one, so three spellings give the same
// address. A base of only slashes becomes empty, and the address then starts with the separator:
// "/ab/abc".
TEST(AssetObjectUrl, Forms) {
    const std::string hash = "0123456789abcdef0123456789abcdef01234567";
    for (std::string base : {"https://r.example", "https://r.example/", "https://r.example///"}) {
        EXPECT_EQ(quenk_common::asset_object_url(base, hash), "https://r.example/01/" + hash);
    }
    EXPECT_EQ(quenk_common::asset_object_url("b", "ab"), "b/ab/ab");
    // A hash shorter than two characters is used whole as the directory, and an empty one leaves
    // just the two separators. Neither is an error at this level.
    EXPECT_EQ(quenk_common::asset_object_url("b", "a"), "b/a/a");
    EXPECT_EQ(quenk_common::asset_object_url("b", ""), "b//");
    EXPECT_EQ(quenk_common::asset_object_url("///", "abc"), "/ab/abc");
}

// The session file name is lowered, so "Oyuncu_1" and "oyuncu_1" share one file. The part file
// keeps the full name and gains a suffix: client.jar.part, not client.part.
TEST(PathRules, UnderTheRoot) {
    std::filesystem::path root = "/r";
    EXPECT_EQ(quenk_common::version_path(root, "26.2"), "/r/versions/26.2");
    EXPECT_EQ(quenk_common::session_file_path(root, "Oyuncu_1"), "/r/oturum/oyuncu_1.json");
    EXPECT_EQ(quenk_common::stats_cache_dir(root), "/r/cache/stats");
    EXPECT_EQ(quenk_common::part_path("/r/a/client.jar"), "/r/a/client.jar.part");
}

// Samples the first, a middle and the last label (entries 0, 4 and 9), so a label table shifted
// against the enum shows up here.
TEST(Progress, StageKeysAndLabels) {
    using quenk_common::Stage;
    EXPECT_EQ(quenk_common::stage_key(Stage::Assets), "assets");
    EXPECT_EQ(quenk_common::stage_label(Stage::Assets), "Oyun dosyaları");
    EXPECT_EQ(quenk_common::stage_label(Stage::Manifest), "İçerik listesi");
    EXPECT_EQ(quenk_common::stage_label(Stage::Launch), "Başlatma");
    EXPECT_EQ(quenk_common::ProgressEvent::note(Stage::Game, "x").type_key(), "note");
}

}  // namespace
