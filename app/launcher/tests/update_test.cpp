#include "app/launcher/minisign.hpp"
#include "app/launcher/semver.hpp"
#include "quenk-core/crypto.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace app_launcher;
namespace fs = std::filesystem;

namespace {

std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string base64(std::string_view text) {
    static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < text.size(); i += 3) {
        std::uint32_t g = static_cast<std::uint8_t>(text[i]) << 16;
        if (i + 1 < text.size()) g |= static_cast<std::uint8_t>(text[i + 1]) << 8;
        if (i + 2 < text.size()) g |= static_cast<std::uint8_t>(text[i + 2]);
        out += digits[g >> 18 & 63];
        out += digits[g >> 12 & 63];
        out += i + 1 < text.size() ? digits[g >> 6 & 63] : '=';
        out += i + 2 < text.size() ? digits[g & 63] : '=';
    }
    return out;
}

// A minisign key pair made with the minisign program in a fresh directory.
struct Signer {
    fs::path dir;
    std::string pubkey_b64;

    explicit Signer(const std::string& name) {
        dir = fs::temp_directory_path() / ("quenk-minisign-" + name + "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        auto cmd = "minisign -G -W -f -p '" + (dir / "key.pub").string() + "' -s '" + (dir / "key.sec").string() +
                   "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        pubkey_b64 = base64(read_all(dir / "key.pub"));
    }
    ~Signer() { fs::remove_all(dir); }

    std::string sign(std::string_view data, std::string_view trusted, bool legacy = false) const {
        std::ofstream(dir / "pkg", std::ios::binary) << data;
        auto cmd = "minisign -S " + std::string(legacy ? "-l " : "") + "-s '" + (dir / "key.sec").string() +
                   "' -m '" + (dir / "pkg").string() + "' -x '" + (dir / "pkg.sig").string() + "' -t '" +
                   std::string(trusted) + "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        return base64(read_all(dir / "pkg.sig"));
    }
};

std::span<const std::uint8_t> bytes(std::string_view s) { return quenk_core::crypto::as_bytes(s); }

}  // namespace

TEST(SemVer, PrecedenceFollowsTheRules) {
    struct Case {
        const char* a;
        const char* b;
        int order;
    } cases[] = {
        {"0.2.2", "0.2.1", 1},        {"v0.2.2", "0.2.1", 1},          {"vv0.2.2", "0.2.2", 0},
        {"0.2.2-beta.1", "0.2.1", 1}, {"0.2.1-rc.1", "0.2.1", -1},     {"0.2.1+build5", "0.2.1", 0},
        {"1.0.0-alpha", "1.0.0-alpha.1", -1}, {"1.0.0-alpha.1", "1.0.0-alpha.beta", -1},
        {"1.0.0-beta.2", "1.0.0-beta.11", -1}, {"1.0.0-rc.1", "1.0.0", -1}, {"0.10.0", "0.9.9", 1},
    };
    for (auto& c : cases) {
        auto a = SemVer::parse(c.a), b = SemVer::parse(c.b);
        ASSERT_TRUE(a && b) << c.a << " " << c.b;
        auto ord = compare(*a, *b);
        EXPECT_EQ(ord < 0 ? -1 : ord > 0 ? 1 : 0, c.order) << c.a << " vs " << c.b;
    }
    for (const char* bad : {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.2.x", "1.2.3-", "1.2.3-01", "1.2.3+"})
        EXPECT_FALSE(SemVer::parse(bad)) << bad;
    EXPECT_EQ(SemVer::parse("v0.2.2-beta.1")->to_string(), "0.2.2-beta.1");
}

TEST(Minisign, AcceptsGoodSignaturesPrehashedOrLegacy) {
    Signer signer("good");
    std::string pkg = "MZ fake installer bytes";
    EXPECT_TRUE(minisign_verify(signer.pubkey_b64, signer.sign(pkg, "timestamp:1\tfile:pkg"), bytes(pkg), "0.2.2"));
    EXPECT_TRUE(minisign_verify(signer.pubkey_b64, signer.sign(pkg, "plain", true), bytes(pkg), "0.2.2"));
    // A signed version equal by precedence passes.
    EXPECT_TRUE(minisign_verify(signer.pubkey_b64, signer.sign(pkg, "version:v0.2.2"), bytes(pkg), "0.2.2"));
}

TEST(Minisign, RefusesTamperingOtherKeysAndAnotherSignedVersion) {
    Signer signer("a"), other("b");
    std::string pkg = "MZ package";
    auto sig = signer.sign(pkg, "timestamp:1");
    EXPECT_FALSE(minisign_verify(signer.pubkey_b64, sig, bytes("MZ packagf"), "0.2.2"));
    auto wrong_key = minisign_verify(other.pubkey_b64, sig, bytes(pkg), "0.2.2");
    ASSERT_FALSE(wrong_key);
    EXPECT_EQ(wrong_key.error(), "the signature was made with another key");

    auto versioned = signer.sign(pkg, "timestamp:1\tversion:0.2.3");
    auto mismatch = minisign_verify(signer.pubkey_b64, versioned, bytes(pkg), "0.2.2");
    ASSERT_FALSE(mismatch);
    EXPECT_EQ(mismatch.error(),
              "The update was signed for version 0.2.3 but the update endpoint announced version 0.2.2. "
              "The endpoint response may have been tampered with to force installing a different release.");

    // A trusted comment changed after signing breaks the global signature.
    auto text = read_all(signer.dir / "pkg.sig");
    auto pos = text.find("timestamp:1");
    text.replace(pos, 11, "timestamp:2");
    EXPECT_FALSE(minisign_verify(signer.pubkey_b64, base64(text), bytes(pkg), "0.2.2"));

    EXPECT_FALSE(minisign_verify("ZxQ7mB2pLk9VwT4n", sig, bytes(pkg), "0.2.2"));
    EXPECT_FALSE(minisign_verify(signer.pubkey_b64, "not base64!", bytes(pkg), "0.2.2"));
}
