/*
 * Tests the skin code against a local scripted HTTP server and with RSA keys made on the spot. The
 * helpers build key lists, profiles, fake images and server scripts. Some tests call the worker
 * directly on the test's own thread with a queue filled beforehand, so its results can be read
 * once it returns; the last two start the real service and check delivery and shutdown through its
 * threads.
 */
#include "client-net/skin/skin_service.hpp"
#include "client-net/skin/base64.hpp"
#include "client-net/skin/skin_record.hpp"

#include "testing/servers.hpp"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using namespace client_net;
namespace fs = std::filesystem;
using quenk_testing::ScriptServer;
using quenk_testing::TempDir;

std::string b64(const std::vector<std::uint8_t>& in) {
    // Four characters for every three bytes begun: 5 bytes give 4 * (7 / 3) = 8. EVP_EncodeBlock
    // also writes a closing NUL, which falls on the string's own terminator.
    std::string out(4 * ((in.size() + 2) / 3), '\0');
    EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), in.data(),
                    static_cast<int>(in.size()));
    return out;
}
std::string b64(std::string_view s) {
    return b64(std::vector<std::uint8_t>(s.begin(), s.end()));
}

// A signing key of the test's own, standing in for the vendor's.
class SigningKey {
public:
    SigningKey() : key_(EVP_RSA_gen(1024)) {}
    ~SigningKey() { EVP_PKEY_free(key_); }
    std::string public_der_base64() const {
        // With a null pointer i2d_PUBKEY allocates the buffer itself, so the bytes are copied out
        // and the buffer is given back with OPENSSL_free.
        unsigned char* der = nullptr;
        const int n = i2d_PUBKEY(key_, &der);
        std::vector<std::uint8_t> bytes(der, der + n);
        OPENSSL_free(der);
        return b64(bytes);
    }
    std::string sign(std::string_view message) const {
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        std::size_t len = 0;
        EVP_DigestSignInit(ctx, nullptr, EVP_sha1(), nullptr, key_);
        // The first call, without a buffer, only reports how much room the signature may need. The
        // second one signs and sets len to the size really used, hence the resize after it.
        EVP_DigestSign(ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(message.data()),
                       message.size());
        std::vector<std::uint8_t> sig(len);
        EVP_DigestSign(ctx, sig.data(), &len,
                       reinterpret_cast<const unsigned char*>(message.data()), message.size());
        EVP_MD_CTX_free(ctx);
        sig.resize(len);
        return b64(sig);
    }

private:
    EVP_PKEY* key_;
};

// Appends three elements that must be skipped: a bare number, a key that is not a string and a
// string that is not base64. At least one real key has to be passed, or the array would begin with
// a comma and be no JSON.
std::string key_list(const std::vector<std::string>& keys) {
    std::string out = R"({"profilePropertyKeys":[)";
    for (std::size_t i = 0; i < keys.size(); ++i)
        out += (i ? "," : "") + std::string(R"({"publicKey":")") + keys[i] + "\"}";
    return out + R"(,5,{"publicKey":7},{"publicKey":"!!"}]})";
}

// The receiving end is dropped at once, so nothing takes download requests; this serves tests that
// only check signatures.
SkinFetcher fetcher_without_threads() {
    return SkinFetcher{platform::rt::channel<std::string>().first, std::make_shared<KeySet>(),
                       std::make_shared<std::mutex>(), std::make_shared<std::set<std::string>>()};
}

// Eight signature bytes and then filler: enough to be recognised as a PNG in the cache, though not
// a picture. An n below 8 would cut the signature short.
std::vector<std::uint8_t> png(std::size_t n) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.resize(n, 0x42);
    return out;
}

// The fault server answers each path by the steps of its route.
std::string route(const std::string& path, const std::string& steps) {
    return "\"" + path + "\":[" + steps + "]";
}
// Joins the routes into one JSON object; a single route("/a", "{}") becomes
// {"routes":{"/a":[{}]}}.
std::string script(const std::vector<std::string>& routes) {
    std::string out = R"({"routes":{)";
    for (std::size_t i = 0; i < routes.size(); ++i) out += (i ? "," : "") + routes[i];
    return out + "}}";
}
// The extra text goes in as it is, so it has to bring its own leading comma.
std::string file_step(const fs::path& p, const std::string& extra = "") {
    return R"({"body_file":")" + p.string() + "\"" + extra + "}";
}

TEST(ProfileKeysTest, SignaturesCheckedAgainstTheFetchedKeys) {
    // libcurl takes proxies from environment variables, which could lead requests for the local
    // server elsewhere.
    quenk_testing::clear_proxy_environment();
    SigningKey vendor, stranger;
    TempDir dir;
    // The stranger's key comes first, so the vendor's signature is only found valid if the check
    // goes on after a key that does not fit.
    quenk_testing::write_file(dir / "keys.json",
                              key_list({stranger.public_der_base64(), vendor.public_der_base64()}));
    ScriptServer server(script({route("/publickeys", file_step(dir / "keys.json")),
                                route("/bad/publickeys", R"({"status":500})"),
                                route("/none/publickeys", R"({"body":"{\"other\":1}"})"),
                                route("/junk/publickeys", R"({"body":"{nope"})")}));
    auto http = HttpClient::build(std::chrono::seconds(5));
    ASSERT_TRUE(http);
    SkinServiceSettings settings;
    settings.key_service = server.url("");
    auto keys = fetch_profile_keys(*http, settings);
    ASSERT_TRUE(keys) << keys.error().display();
    EXPECT_EQ(keys->size(), 2u);  // the malformed elements are skipped

    settings.key_service = server.url("/bad");
    EXPECT_EQ(fetch_profile_keys(*http, settings).error().display(), "HTTP 500");
    settings.key_service = server.url("/none");
    // Valid JSON without a key list is a success with no keys, unlike the broken JSON below, which
    // is an error.
    EXPECT_TRUE(fetch_profile_keys(*http, settings)->empty());
    settings.key_service = server.url("/junk");
    EXPECT_FALSE(fetch_profile_keys(*http, settings));

    SkinFetcher f = fetcher_without_threads();
    // The signature is made over this base64 text, just as the check reads it.
    const std::string value = b64(R"({"textures":{}})");
    const std::string good = vendor.sign(value);
    // Before the keys arrive the answer is "not yet", never "invalid".
    EXPECT_EQ(check_property_signature(f, value, good), SignatureState::Pending);
    // The yes-or-no form folds Pending into false, so callers that must tell the two apart need
    // the state itself.
    EXPECT_FALSE(verify_property_signature(f, value, good));
    f.keys->complete_with(std::move(*keys));
    EXPECT_EQ(check_property_signature(f, value, good), SignatureState::Valid);
    // White space around the signature is trimmed before the strict decoding.
    EXPECT_EQ(check_property_signature(f, value, " " + good + "\n"), SignatureState::Valid);
    EXPECT_EQ(check_property_signature(f, value + "x", good), SignatureState::Invalid);
    // The stranger's key is in the list, so this signature fails for its message and not for its
    // signer.
    EXPECT_EQ(check_property_signature(f, value, stranger.sign(value + "x")),
              SignatureState::Invalid);
    // A 1024-bit key signs with 128 bytes, which is 172 characters with one '=' at the end.
    // Without it 171 are left, not a multiple of four.
    EXPECT_EQ(check_property_signature(f, value, good.substr(0, good.size() - 1)),
              SignatureState::Invalid);  // padding is required
    EXPECT_EQ(check_property_signature(f, value, std::nullopt), SignatureState::Invalid);
}

// An empty textures_json leaves the property out altogether. A signature has to be made over the
// base64 form of the JSON, which is why a signed profile needs that value first.
calyra_core::GameProfile profile(const std::string& textures_json,
                                 std::optional<std::string> signature, std::uint64_t hi = 0,
                                 std::uint64_t lo = 0) {
    calyra_core::GameProfile p;
    p.uuid = calyra_buf::Uuid::from_halves(hi, lo);
    p.name = "Oyuncu";
    calyra_core::GameProfileProperties props;
    if (!textures_json.empty())
        props.insert_or_assign("textures", {b64(textures_json), std::move(signature)});
    p.properties = std::make_shared<const calyra_core::GameProfileProperties>(std::move(props));
    return p;
}

TEST(SkinRecordTest, UrlSlimAndSignedFlag) {
    // No textures: the default skin by the UUID; all zero bytes give index 0, slim.
    const SkinRecord plain = default_skin_for_profile(profile("", std::nullopt), nullptr);
    // With a null fetcher no keys are consulted, so the record is unsigned whatever the profile
    // holds.
    EXPECT_FALSE(plain.skin_url);
    EXPECT_TRUE(plain.slim);
    EXPECT_FALSE(plain.signed_);
    EXPECT_EQ(plain.name, "Oyuncu");
    // h = 9 gives index 9, the first wide default.
    EXPECT_FALSE(default_slim_for(Uuid::from_halves(0, 9)));
    // Negative remainders are made non-negative: h = -1 gives 17, h = -10 gives 8.
    EXPECT_FALSE(default_slim_for(Uuid::from_halves(0, 0xFFFFFFFF)));
    // 0xFFFFFFF6 read as a signed 32-bit number is -10, and -10 + 18 = 8 lies below 9, among the
    // slim ones.
    EXPECT_TRUE(default_slim_for(Uuid::from_halves(0, 0xFFFFFFF6)));
    // Both halves take part: equal halves cancel out to index 0.
    EXPECT_TRUE(default_slim_for(Uuid::from_halves(0x1234, 0x1234)));
}

// Follows one signed profile from before the keys arrive until after, and checks that the image is
// requested right away instead of waiting for the signature.
TEST(SkinRecordTest, SignedBeforeTheKeysIsCheckedAgainAfterThem) {
    SigningKey vendor;
    const std::string json =
        R"({"textures":{"SKIN":{"url":"http://textures.minecraft.net/texture/ab","metadata":{"model":"slim"}}}})";
    // The unsigned profile is built first to obtain the exact property value that the vendor's key
    // then signs.
    const calyra_core::GameProfile p = profile(json, std::nullopt);
    const std::string value = p.properties->find("textures")->value;
    calyra_core::GameProfile signed_profile = profile(json, vendor.sign(value), 1, 2);

    // The receiver is kept here in place of a worker, so the test can count what was requested.
    auto [tx, rx] = platform::rt::channel<std::string>();
    SkinFetcher f{std::move(tx), std::make_shared<KeySet>(), std::make_shared<std::mutex>(),
                  std::make_shared<std::set<std::string>>()};
    const SkinRecordResult early = skin_record_for_profile(signed_profile, &f);
    EXPECT_FALSE(early.record.signed_);
    EXPECT_TRUE(early.signature_pending);
    EXPECT_EQ(early.record.skin_url, "http://textures.minecraft.net/texture/ab");
    EXPECT_TRUE(early.record.slim);
    // The download is asked for once, however often the profile is seen.
    (void)skin_record_for_profile(signed_profile, &f);
    EXPECT_EQ(rx.try_recv().second, std::optional<std::string>(*early.record.skin_url));
    // The second look at the profile found its URL in the requested set and sent nothing.
    EXPECT_EQ(rx.try_recv().first, platform::rt::RecvStatus::Empty);

    PendingSignatures pending;
    pending.add(signed_profile);
    // Before the keys are complete, resolve returns nothing and keeps its list; the single record
    // further down shows that the profile was not lost.
    EXPECT_TRUE(pending.resolve(f).empty());
    f.keys->complete_with(parse_profile_keys(key_list({vendor.public_der_base64()})));
    const auto resolved = pending.resolve(f);
    ASSERT_EQ(resolved.size(), 1u);
    EXPECT_TRUE(resolved[0].signed_);
    EXPECT_TRUE(pending.empty());
    // Unsigned stays unsigned.
    EXPECT_FALSE(default_skin_for_profile(p, &f).signed_);
}

TEST(SkinCacheTest, NameFromTheLastPathSegmentInUtf16) {
    const fs::path d = "/c";
    // The hash input is 61 00 62 00 63 00, two bytes for each letter. The next check gives the
    // bare segment and gets the same name.
    EXPECT_EQ(skin_cache_path(d, "http://h/texture/abc"),
              "/c/9f/9f04f41a848514162050e3d68c1a7abb441dc2b5");
    EXPECT_EQ(skin_cache_path(d, "abc"), "/c/9f/9f04f41a848514162050e3d68c1a7abb441dc2b5");
    // Nothing follows the last slash, so this is the SHA-1 of empty input.
    EXPECT_EQ(skin_cache_path(d, "http://h/texture/"),
              "/c/da/da39a3ee5e6b4b0d3255bfef95601890afd80709");
    // The four UTF-8 bytes are U+1F600, which is hashed as the surrogates D83D and DE00, followed
    // by the x.
    EXPECT_EQ(skin_cache_path(d, "http://h/\xF0\x9F\x98\x80x"),
              "/c/c3/c37533195ece47567ebf153032af74ad9996c3ad");
}

struct WorkerRun {
    std::vector<std::pair<std::string, std::size_t>> skins;  // url, bytes
    std::string warnings;
    std::vector<std::size_t> decoded;  // the decoded pixels' sizes, 0 for none
};

// Runs the worker over these requests to its end.
WorkerRun run_worker(const std::vector<std::string>& urls, std::optional<fs::path> dir,
                     std::chrono::milliseconds timeout = std::chrono::seconds(5),
                     const SkinDecoder& decode = {}) {
    auto [net, game] = make_net_game_channels();
    // All requests are queued and the sender is dropped before the worker starts. It therefore
    // works off the queue, finds the channel ended and returns, with no second thread involved.
    auto [tx, rx] = platform::rt::channel<std::string>();
    for (const auto& u : urls) (void)tx.send(u);
    { auto gone = std::move(tx); }
    char* buf = nullptr;
    std::size_t len = 0;
    // The stream's buffer and length are only settled once it is closed, so they are read after
    // fclose; the buffer then belongs to the caller, who frees it.
    std::FILE* err = open_memstream(&buf, &len);
    skin_download_worker(std::move(rx), std::move(dir), net.to_game, HttpClient::build(timeout),
                         err, decode);
    std::fclose(err);
    WorkerRun out{{}, std::string(buf, len), {}};
    std::free(buf);
    // The worker has returned by now, so taking events without waiting collects all it sent.
    while (auto e = game.events.try_take())
        if (auto* s = std::get_if<net_event::PlayerSkin>(&*e)) {
            out.skins.emplace_back(s->url, s->image->size());
            out.decoded.push_back(s->pixels ? s->pixels->size() : 0);
        }
    return out;
}

// Three runs share one cache folder: the first fills it, the second must be served from it and the
// third finds it spoilt. The server's request count tells the cases apart.
TEST(SkinDownloadTest, DownloadsCachesAndServesFromTheCache) {
    quenk_testing::clear_proxy_environment();
    TempDir dir;
    const auto image = png(4000);
    quenk_testing::write_file(dir / "skin.png", std::string(image.begin(), image.end()));
    ScriptServer server(script({route("/texture/a", file_step(dir / "skin.png")),
                                route("/texture/missing", R"({"status":404})")}));
    const fs::path cache = dir / "skins";
    const std::string url = server.url("/texture/a");
    WorkerRun first = run_worker({url, server.url("/texture/missing")}, cache);
    ASSERT_EQ(first.skins.size(), 1u);
    EXPECT_EQ(first.skins[0], std::make_pair(url, image.size()));
    // The whole text is compared, so the download that worked must not have warned about anything.
    EXPECT_EQ(first.warnings,
              "Uyarı: deri indirilemedi (" + server.url("/texture/missing") + "): HTTP 404\n");
    EXPECT_EQ(quenk_testing::read_file(skin_cache_path(cache, url)),
              std::string(image.begin(), image.end()));
    // From the cache: no request. The client's decoder runs once per image,
    // here on the worker's thread, and its pixels travel with the image.
    int decodes = 0;
    WorkerRun second = run_worker(
        {url}, cache, std::chrono::seconds(5),
        [&](std::span<const std::uint8_t> bytes) -> std::optional<std::vector<std::uint8_t>> {
            ++decodes;
            // Makes the size of the pixels depend on the image: 4000 % 7 + 1 = 4 bytes, which
            // shows that the decoder was given the whole file.
            return std::vector<std::uint8_t>(bytes.size() % 7 + 1);
        });
    ASSERT_EQ(second.skins.size(), 1u);
    // Still the one request of the first run.
    EXPECT_EQ(server.count("/texture/a"), 1);
    EXPECT_EQ(decodes, 1);
    EXPECT_EQ(second.decoded, std::vector<std::size_t>{image.size() % 7 + 1});
    // The first run had no decoder, so its event carried no pixels.
    EXPECT_EQ(first.decoded, std::vector<std::size_t>{0});
    // A cache file that is no image any more is fetched again and replaced.
    quenk_testing::write_file(skin_cache_path(cache, url), "garbage");
    // The replaced content lacks the PNG signature, so the cached copy is passed over and the
    // count below rises to two.
    WorkerRun third = run_worker({url}, cache);
    ASSERT_EQ(third.skins.size(), 1u);
    EXPECT_EQ(third.skins[0].second, image.size());
    EXPECT_EQ(server.count("/texture/a"), 2);
    EXPECT_EQ(quenk_testing::read_file(skin_cache_path(cache, url)).size(), image.size());
}

// The cap is 1048576 bytes. "/stated" announces one byte more and can be refused from its length,
// while "/chunked" and "/unstated" state none and have to be caught as the bytes arrive.
TEST(SkinDownloadTest, BodyCapHoldsWithAndWithoutAStatedLength) {
    quenk_testing::clear_proxy_environment();
    TempDir dir;
    ScriptServer server(script({
        route("/stated", R"({"body_size":1048577})"),
        route("/chunked", R"({"body_size":2000000,"chunked":true})"),
        route("/unstated", R"({"body_size":3000000,"no_length":true})"),
        route("/small", R"({"body_size":900000,"no_length":true})"),
        route("/exact", R"({"body_size":1048576,"chunked":true})"),
        route("/slow", R"({"stall":3,"body":"x"})"),
    }));
    // Into a cache folder that cannot be made: the image still arrives.
    quenk_testing::write_file(dir / "blocker", "x");
    // "blocker" is a plain file, so no folder can be made under it and each cache write fails. The
    // one-second time-out is shorter than the three-second stall of "/slow".
    WorkerRun r =
        run_worker({server.url("/stated"), server.url("/chunked"), server.url("/unstated"),
                    server.url("/small"), server.url("/exact"), server.url("/slow")},
                   dir / "blocker" / "skins", std::chrono::milliseconds(1000));
    ASSERT_EQ(r.skins.size(), 2u);
    EXPECT_EQ(r.skins[0], std::make_pair(server.url("/small"), std::size_t{900000}));
    // Exactly the cap still passes, because only a body that would grow beyond it is refused.
    EXPECT_EQ(r.skins[1], std::make_pair(server.url("/exact"), std::size_t{1048576}));
    for (const char* path : {"/stated", "/chunked", "/unstated"})
        EXPECT_NE(r.warnings.find("Uyarı: deri indirilemedi (" + server.url(path) +
                                  "): dosya çok büyük\n"),
                  std::string::npos)
            << path << "\n"
            << r.warnings;
    // Only the start of the warning is compared, since the rest is libcurl's own wording for the
    // time-out.
    EXPECT_NE(r.warnings.find("Uyarı: deri indirilemedi (" + server.url("/slow") + "): "),
              std::string::npos);
    EXPECT_NE(r.warnings.find("Uyarı: deri önbelleğe yazılamadı ("), std::string::npos);
}

TEST(SkinDownloadTest, OnlyWebAddressesAreFetched) {
    TempDir dir;
    quenk_testing::write_file(dir / "secret", "x");
    WorkerRun r =
        run_worker({"file://" + (dir / "secret").string(), "gopher://127.0.0.1/"}, std::nullopt);
    // Neither address yields an event; the refusal shows up as a warning naming the URL.
    EXPECT_TRUE(r.skins.empty());
    EXPECT_NE(r.warnings.find("file://"), std::string::npos);
}

TEST(SkinServiceTest, ThreadsAnswerRequestsAndAFailedKeyFetchLeavesNoKeys) {
    quenk_testing::clear_proxy_environment();
    TempDir dir;
    const auto image = png(100);
    quenk_testing::write_file(dir / "skin.png", std::string(image.begin(), image.end()));
    ScriptServer server(script({route("/texture/t", file_step(dir / "skin.png"))}));
    auto [net, game] = make_net_game_channels();
    SkinServiceSettings settings;
    // Nothing listens on this port, so the key request fails quickly and does not go out to the
    // default service.
    settings.key_service = "http://127.0.0.1:" + std::to_string(quenk_testing::closed_port());
    std::optional<SkinService> service(start_skin_service(dir / "skins", net.to_game, settings));
    // A reference into the service, so it must not be used after the reset below.
    const SkinFetcher& f = service->fetcher;
    request_skin_download(f, server.url("/texture/t"));
    // The same URL again: the requested set already holds it, and nothing more is sent.
    request_skin_download(f, server.url("/texture/t"));
    // Blocks until the download thread has delivered, so no sleeping or polling is needed.
    auto skin = game.events.recv();
    ASSERT_TRUE(skin);
    ASSERT_TRUE(std::holds_alternative<net_event::PlayerSkin>(*skin));
    EXPECT_EQ(*std::get<net_event::PlayerSkin>(*skin).image, image);
    // The failed fetch still completes the key set, which ends the wait; the empty list below is
    // the mark of the failure.
    EXPECT_TRUE(f.keys->wait_for(std::chrono::seconds(10)));
    EXPECT_TRUE(f.keys->keys().empty());
    // Dropping the service joins both threads; the second request was never sent.
    service.reset();
    // Both threads are joined by now, so no late event can follow and an empty queue settles the
    // matter.
    EXPECT_FALSE(game.events.try_take());
    EXPECT_EQ(server.count("/texture/t"), 1);
}

TEST(SkinServiceTest, DroppingTheServiceEndsADownloadInProgress) {
    quenk_testing::clear_proxy_environment();
    TempDir dir;
    ScriptServer server(script({route("/texture/slow", R"({"stall":60,"body":"x"})")}));
    auto [net, game] = make_net_game_channels();
    SkinServiceSettings settings;
    settings.key_service = "http://127.0.0.1:" + std::to_string(quenk_testing::closed_port());
    // Raised above the 20 seconds allowed below. The default of 15 would let the time-out end the
    // transfer within the limit and hide a stop that does not work.
    settings.timeout = std::chrono::seconds(60);
    std::optional<SkinService> service(start_skin_service(dir / "skins", net.to_game, settings));
    request_skin_download(service->fetcher, server.url("/texture/slow"));
    const auto start = std::chrono::steady_clock::now();
    // Destroying the service sets the stop flag and waits for the threads, so the time measured
    // covers the whole shutdown.
    service.reset();
    // Far sooner than the server's stall or the request's time-out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    // A stopped transfer makes the worker return without sending an event.
    EXPECT_FALSE(game.events.try_take());
}

}  // namespace
