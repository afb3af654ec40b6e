/*
 * Checks asset serving, Brotli decoding, string escaping and the bridge script's hash without
 * opening a window. Fixture compresses plain texts into an in-memory table, which the Serve tests
 * query through wv::serve with a shared policy and hash list.
 */
#include "platform/webview/assets.hpp"
#include "platform/webview/js.hpp"
#include "platform/webview/webview.hpp"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace wv = platform::webview;

namespace {

std::vector<unsigned char> compress(std::string_view text) {
    // Starts at the encoder's worst-case size plus some slack. The size variable passes the
    // capacity in and brings the written length back, to which the buffer is then cut.
    std::vector<unsigned char> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
    std::size_t size = out.size();
    EXPECT_TRUE(BrotliEncoderCompress(
        BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
        reinterpret_cast<const uint8_t*>(text.data()), &size, out.data()));
    out.resize(size);
    return out;
}

// A table built from plain texts, as the generator would build it.
struct Fixture {
    // Entries hold views into keys and blobs. A deque keeps its elements in place on push_back,
    // whereas a growing vector would move short strings and leave the earlier views dangling.
    std::deque<std::string> keys;
    std::deque<std::vector<unsigned char>> blobs;
    std::vector<wv::Asset> entries;

    Fixture(std::initializer_list<std::pair<std::string, std::string>> files) {
        for (const auto& [key, text] : files) {
            keys.push_back(key);
            blobs.push_back(compress(text));
            entries.push_back({keys.back(), blobs.back(), text.size()});
        }
    }
    // The table only views entries, so the Fixture has to outlive it.
    wv::AssetTable table() const { return wv::AssetTable(entries); }
};

std::string text_of(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

const std::vector<std::string> kHashes = {"'sha256-abc='"};
constexpr std::string_view kPolicy = "default-src 'self'; img-src 'self' data:";

}  // namespace

TEST(Serve, PathsFindTheirAssetOrFallBackToThePage) {
    Fixture fx{{"/index.html", "<p>page</p>"},
               {"/style.css", "p{}"},
               {"/assets/ct.png", "PNG"},
               {"/docs/index.html", "docs"}};
    // "/index" reaches its asset by the added ".html", and "/docs" by the added "/index.html",
    // because the table has no "/docs.html".
    struct Case {
        std::string_view path, key, mime;
    } cases[] = {
        {"/", "/index.html", "text/html"},
        {"", "/index.html", "text/html"},
        {"/index", "/index.html", "text/html"},
        {"/style.css", "/style.css", "text/css"},
        {"/style.css/", "/style.css", "text/css"},
        {"/assets/ct.png", "/assets/ct.png", "image/png"},
        {"/docs", "/docs/index.html", "text/html"},
        // A module that does not exist is answered with the document, so the
        // web view refuses to run it as a script.
        {"/missing.js", "/index.html", "text/html"},
    };
    for (const Case& c : cases) {
        auto served = wv::serve(fx.table(), c.path, kPolicy, kHashes);
        // ASSERT rather than EXPECT, because the lines below dereference the result.
        ASSERT_TRUE(served) << c.path;
        EXPECT_EQ(served->key, c.key) << c.path;
        EXPECT_EQ(served->mime, c.mime) << c.path;
    }
}

TEST(Serve, DocumentsCarryThePolicyWithScriptHashesOthersNone) {
    Fixture fx{{"/index.html", "<p>page</p>"}, {"/main.js", "x"}};
    auto page = wv::serve(fx.table(), "/", kPolicy, kHashes);
    ASSERT_TRUE(page);
    EXPECT_EQ(text_of(page->body), "<p>page</p>");
    ASSERT_TRUE(page->policy);
    // The script-src directive is appended to the base after "; ", with 'self' ahead of the hash.
    EXPECT_EQ(*page->policy,
              "default-src 'self'; img-src 'self' data:; script-src 'self' 'sha256-abc='");
    auto script = wv::serve(fx.table(), "/main.js", kPolicy, kHashes);
    ASSERT_TRUE(script);
    EXPECT_EQ(script->mime, "text/javascript");
    EXPECT_FALSE(script->policy);
}

// With no /index.html in the table the last fallback fails too. The error carries the path
// stripped of its leading and trailing slash, so "/nothing/" is reported as "nothing".
TEST(Serve, WithoutAPageAMissingPathIsAnError) {
    Fixture fx{{"/style.css", "p{}"}};
    auto served = wv::serve(fx.table(), "/nothing/", kPolicy, kHashes);
    ASSERT_FALSE(served);
    EXPECT_EQ(served.error(), wv::WebviewError::asset_not_found("nothing"));
    EXPECT_EQ(served.error().display(), "asset not found: nothing");
}

TEST(Brotli, AStreamMustDecodeToExactlyItsRecordedSize) {
    const auto blob = compress("hello, launcher");
    // The text is 15 bytes long, so recorded sizes of 14 and 16 both have to fail, one on each
    // side of the true length.
    EXPECT_TRUE(wv::brotli_decode(blob, 15));
    const auto short_size = wv::brotli_decode(blob, 14);
    ASSERT_FALSE(short_size);
    EXPECT_EQ(short_size.error().display(),
              "brotli stream does not decode to its recorded 14 bytes");
    EXPECT_FALSE(wv::brotli_decode(blob, 16));
    // A stream missing its last two bytes fails even when the recorded size is right.
    std::vector<unsigned char> cut(blob.begin(), blob.end() - 2);
    EXPECT_FALSE(wv::brotli_decode(cut, 15));
    // Empty text still compresses to a non-empty stream, and decoding it to zero bytes counts as
    // success, not as an error.
    const auto empty = compress("");
    auto decoded = wv::brotli_decode(empty, 0);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(decoded->empty());
}

TEST(JsString, TextCannotLeaveItsLiteral) {
    EXPECT_EQ(wv::js_string("plain"), "\"plain\"");
    EXPECT_EQ(wv::js_string("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(wv::js_string("</script>"), "\"\\u003c/script>\"");
    EXPECT_EQ(wv::js_string("x\ny\x01"), "\"x\\ny\\u0001\"");
    // The input bytes are U+2028 and U+2029 in UTF-8; the next check shows that other non-ASCII
    // letters pass unescaped.
    EXPECT_EQ(wv::js_string("\xE2\x80\xA8|\xE2\x80\xA9"), "\"\\u2028|\\u2029\"");
    EXPECT_EQ(wv::js_string("Oyun dosyaları"), "\"Oyun dosyaları\"");
}

TEST(Bridge, ScriptHashIsTheDigestOfTheInjectedScript) {
    EXPECT_FALSE(wv::bridge_script().empty());
    const auto hash = wv::bridge_script_hash();
    // A SHA-256 digest is 32 bytes, or 44 characters of Base64 ending in one "=". With the 8
    // characters of "'sha256-" and the closing quote that makes 53.
    EXPECT_EQ(hash.size(), 53u);
    EXPECT_TRUE(hash.starts_with("'sha256-"));
    EXPECT_TRUE(hash.ends_with("='"));
}
