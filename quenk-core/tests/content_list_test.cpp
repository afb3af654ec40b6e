/*
 * Tests how a signed content list is loaded: fetch the list and its signature, verify the pair,
 * save it, and otherwise fall back to the saved pair and then to the embedded list. The fixture
 * signs lists with a fresh key pair, serves them from a local scripted server and records progress
 * events, so a test can check the list chosen, the note shown and the files left on disk. Tests
 * without the fixture cover key decoding, signature checks and the saved stats address.
 */
#include "quenk-core/content_list.hpp"
#include "quenk-common/tasks.hpp"
#include "quenk-core/fs.hpp"
#include "quenk-core/tests/signing.hpp"
#include "quenk-core/tests/temp_dir.hpp"
#include "testing/servers.hpp"

#include <gtest/gtest.h>

#include <mutex>

using namespace quenk_core;
using quenk_common::LauncherError;
using quenk_common::ProgressEvent;
using quenk_common::Stage;
using quenk_test::Ed25519KeyPair;
using quenk_test::TempDir;
namespace fs = std::filesystem;

namespace {

// Keeps the reported events in order. A mutex guards them, because a load runs on a threaded
// runtime and may report from another thread than the one that reads.
class RecordingSink : public quenk_common::ProgressSink {
public:
    void report(ProgressEvent event) override {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
    }
    // Returns a copy made under the lock, so the caller can walk it without holding the mutex.
    std::vector<ProgressEvent> events() {
        std::lock_guard lock(mutex_);
        return events_;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        events_.clear();
    }
    std::vector<std::string> notes() {
        std::vector<std::string> out;
        // events() takes and releases the lock itself; locking here as well would lock a
        // non-recursive mutex twice.
        for (auto& e : events())
            if (auto* n = std::get_if<ProgressEvent::Note>(&e.value)) out.push_back(n->text);
        return out;
    }

private:
    std::mutex mutex_;
    std::vector<ProgressEvent> events_;
};

// A small valid list whose server name tells the tests which list won. The CR LF line ends matter
// for the checks that bytes are saved and verified unchanged. Doubled braces are how fmt writes a
// single one.
std::string list_text(std::string_view server_name) {
    return fmt::format(
        "{{\r\n  \"schema\": 1,\r\n  \"minecraft\": \"26.2\",\r\n  \"server\": {{\"name\": \"{}\", "
        "\"address\": \"a.example:25565\"}}\r\n}}\r\n",
        server_name);
}

// Turns a result into text, so that a failed comparison prints the actual error.
std::string message_of(const tl::expected<void, LauncherError>& r) {
    return r ? "ok" : r.error().display();
}

class ContentListTest : public ::testing::Test {
protected:
    void SetUp() override { quenk_testing::clear_proxy_environment(); }

    // Serves the files of `files` (name -> bytes, or a status when the name starts with a digit).
    std::unique_ptr<quenk_testing::ScriptServer> serve(std::string_view list, std::string_view sig,
                                                       int list_status = 200,
                                                       int sig_status = 200) {
        ASSERT_TRUE_VOID(write_file_atomic(files_ / "quenk.json", list));
        ASSERT_TRUE_VOID(write_file_atomic(files_ / "quenk.json.sig", sig));
        // Gives a route a single answer with this status and the file as its body. The same body
        // goes out with an error status too, so a 404 case differs from a good one in the status
        // alone.
        auto step = [&](const char* name, int status) {
            return fmt::format(R"([{{"status":{},"body_file":"{}"}}])", status,
                               (files_ / name).string());
        };
        return std::make_unique<quenk_testing::ScriptServer>(
            fmt::format(R"({{"routes":{{"/quenk.json":{},"/quenk.json.sig":{}}}}})",
                        step("quenk.json", list_status), step("quenk.json.sig", sig_status)));
    }
    // The gtest ASSERT macros return without a value, so they cannot stand in serve(), which
    // returns a pointer. A failure in here ends this helper only; serve() itself goes on.
    static void ASSERT_TRUE_VOID(const tl::expected<void, LauncherError>& r) { ASSERT_TRUE(r); }

    // The value() call unwraps what block_on adds around the result. The inner expected is handed
    // back as it is, so tests can look at a failed load.
    tl::expected<Manifest, LauncherError> load(const std::string& url) {
        return quenk_common::block_on(
                   runtime_,
                   load_content_list(root_.path(), ContentListSource{keys_.key_hex(), url}, sink_))
            .value();
    }

    // Puts a pair where the loader looks for its last good one, without checking it, so tests can
    // also plant a pair that does not match.
    void save_pair(std::string_view list, std::string_view sig) {
        ASSERT_TRUE(write_file_atomic(root_ / "meta/manifest.json", list));
        ASSERT_TRUE(write_file_atomic(root_ / "meta/manifest.json.sig", sig));
    }

    // Members are destroyed in reverse order, so the runtime outlives the key, directories and
    // sink that its loads use.
    rt::ThreadedRuntime runtime_;
    Ed25519KeyPair keys_;
    // root_ is the launcher's own directory and files_ holds what the server gives out. Keeping
    // them apart means that a list found under root_ was saved by the loader or planted by
    // save_pair.
    TempDir root_, files_;
    RecordingSink sink_;
};

}  // namespace

TEST(ContentListKey, DecodesAndChecksTheBuiltInForm) {
    Ed25519KeyPair keys;
    EXPECT_TRUE(content_list_verifier_key(keys.key_hex()));
    EXPECT_TRUE(content_list_verifier_key(ContentListSource::built_in().key_text))
        << "the default key is a real point";
    // One case for each check, in turn: 64 characters that are not all hex, an odd count of 63, 62
    // digits that decode to 31 bytes, and 32 bytes with y = 2, which is no point on the curve.
    struct Case {
        std::string text;
        const char* message;
    } cases[] = {
        {"zz" + std::string(62, '0'), "Açık anahtar hex biçiminde değil."},
        {std::string(63, 'a'), "Açık anahtar hex biçiminde değil."},
        {std::string(62, 'a'), "Açık anahtar 32 bayt olmalı."},
        {"02" + std::string(62, '0'), "Açık anahtar geçersiz."},
    };
    for (auto& c : cases) {
        auto key = content_list_verifier_key(c.text);
        ASSERT_FALSE(key) << c.text;
        EXPECT_EQ(key.error().display(), c.message);
    }
}

TEST(ContentListSignature, AcceptsAnyCaseAndBlanksAndNamesEachFault) {
    Ed25519KeyPair keys;
    auto key = content_list_verifier_key(keys.key_hex()).value();
    std::string list = list_text("QUENK");
    std::string sig = keys.sign_hex(list);
    // Upper-case digits with blanks around them decode to the same 64 bytes, so the signature must
    // still hold.
    std::string upper = sig;
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(message_of(verify_content_list(key, list, sig)), "ok");
    EXPECT_EQ(message_of(verify_content_list(key, list, " " + upper + "\r\n")), "ok");
    // A signature is 128 hex digits. Without the first one 127 are left, which cannot pair up into
    // bytes.
    EXPECT_EQ(message_of(verify_content_list(key, list, sig.substr(1))),
              "İmza hex biçiminde değil.");
    // 64 digits are good hex but give only 32 bytes, so the length check answers.
    EXPECT_EQ(message_of(verify_content_list(key, list, sig.substr(0, 64))),
              "İmza 64 bayt olmalı.");
    // One added blank is enough to break the signature, since it covers the exact bytes of the
    // list.
    EXPECT_EQ(message_of(verify_content_list(key, list + " ", sig)),
              "İçerik listesinin imzası tutmuyor; liste kullanılmadı.");
}

TEST_F(ContentListTest, GoodPairIsUsedAndSavedAsDownloaded) {
    std::string list = list_text("Sunucu");
    // The line end is not part of the signature but must come back from disk as well: the file is
    // saved as downloaded, not as decoded.
    std::string sig = keys_.sign_hex(list) + "\n";
    auto server = serve(list, sig);
    auto manifest = load(server->url("/quenk.json"));
    ASSERT_TRUE(manifest) << manifest.error().display();
    EXPECT_EQ(manifest->server.name, "Sunucu");
    EXPECT_EQ(read_file(root_ / "meta/manifest.json").value(), list);
    EXPECT_EQ(read_file(root_ / "meta/manifest.json.sig").value(), sig);
    // The whole sequence is compared, so a note on the good path would fail the test too.
    EXPECT_EQ(sink_.events(),
              (std::vector<ProgressEvent>{
                  ProgressEvent::started(Stage::Manifest, 0, quenk_common::ProgressUnit::Files),
                  ProgressEvent::finished(Stage::Manifest)}));
}

TEST_F(ContentListTest, ATricklingListEndsAtItsDeadlineInTheFallback) {
    std::string fresh = list_text("Yeni");
    ASSERT_TRUE(write_file_atomic(files_ / "quenk.json", fresh));
    // Two seconds a byte: the whole list would take minutes, far past the
    // bound below however slowly a loaded machine runs the load.
    ASSERT_GT(fresh.size(), 90u);
    quenk_testing::ScriptServer server(
        fmt::format(R"({{"routes":{{"/quenk.json":[{{"body_file":"{}","trickle":2}}]}}}})",
                    (files_ / "quenk.json").string()));
    ContentListSource source{keys_.key_hex(), server.url("/quenk.json")};
    // The deadline is far shorter than the transfer. At two seconds a byte, more than 90 bytes
    // need over 180 seconds.
    source.deadline = std::chrono::seconds(1);
    auto start = std::chrono::steady_clock::now();
    auto manifest =
        quenk_common::block_on(runtime_, load_content_list(root_.path(), source, sink_)).value();
    // A wide margin over the one-second deadline keeps a slow machine from failing the test, yet
    // stays well below the time of a full transfer.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    ASSERT_TRUE(manifest);
    auto notes = sink_.notes();
    // A list that runs out of time is reported as not reached, not as failing its check. Nothing
    // was saved under root_, so the note has the same wording when the embedded list steps in.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_TRUE(notes[0].starts_with(
        "Sunucudaki içerik listesine ulaşılamadı, son bilinen liste kullanılıyor. "))
        << notes[0];
}

TEST_F(ContentListTest, FailuresFallBackToTheSavedPairThenTheEmbeddedList) {
    std::string saved = list_text("Kayıtlı");
    save_pair(saved, keys_.sign_hex(saved));
    std::string fresh = list_text("Yeni");

    // Three pairs arrive whole but fail the check: a signature over another list, one with a digit
    // missing, and bytes that are not UTF-8. In the last case the list is fine but its signature
    // answers 404, which counts as not reached.
    struct Case {
        std::string sig;
        int list_status, sig_status;
        std::string note;
    } cases[] = {
        {keys_.sign_hex(list_text("başka")), 200, 200,
         "Sunucudaki içerik listesi doğrulanamadı, son bilinen liste kullanılıyor. (İçerik "
         "listesinin imzası "
         "tutmuyor; liste kullanılmadı.)"},
        {keys_.sign_hex(fresh).substr(1), 200, 200,
         "Sunucudaki içerik listesi doğrulanamadı, son bilinen liste kullanılıyor. (İmza hex "
         "biçiminde değil.)"},
        {"\xff\xfe", 200, 200,
         "Sunucudaki içerik listesi doğrulanamadı, son bilinen liste kullanılıyor. (İmza dosyası "
         "okunamadı.)"},
        {keys_.sign_hex(fresh), 200, 404,
         "Sunucudaki içerik listesine ulaşılamadı, son bilinen liste kullanılıyor. "},
    };
    for (auto& c : cases) {
        auto server = serve(fresh, c.sig, c.list_status, c.sig_status);
        auto manifest = load(server->url("/quenk.json"));
        ASSERT_TRUE(manifest);
        EXPECT_EQ(manifest->server.name, "Kayıtlı");
        auto notes = sink_.notes();
        ASSERT_EQ(notes.size(), 1u);
        // Compares the beginning only, because the text after the last case's prefix depends on
        // the transfer error.
        EXPECT_TRUE(notes[0].starts_with(c.note)) << notes[0];
        auto events = sink_.events();
        // Started, note, finished: the stage is closed even when the fetched pair was refused.
        ASSERT_EQ(events.size(), 3u);
        EXPECT_TRUE(std::holds_alternative<ProgressEvent::Started>(events[0].value));
        EXPECT_TRUE(std::holds_alternative<ProgressEvent::Finished>(events[2].value));
        // The sink is shared by all cases, so without this the next one would count the earlier
        // notes as well.
        sink_.clear();
        EXPECT_EQ(read_file(root_ / "meta/manifest.json").value(), saved)
            << "a failed pair is never saved";
    }

    // A saved list without its signature, or edited by hand, is passed over.
    fs::remove(root_ / "meta/manifest.json.sig");
    // Nothing listens on this port, so each load from here on has to use a fallback.
    auto offline =
        "http://127.0.0.1:" + std::to_string(quenk_testing::closed_port()) + "/quenk.json";
    // "QUENK" is the server name in the embedded list, while the saved one says "Kayıtlı".
    EXPECT_EQ(load(offline)->server.name, "QUENK");
    // The signature belongs to the text without the added blank, so the saved pair is checked
    // again when it is read, not only when it is fetched.
    save_pair(saved + " ", keys_.sign_hex(saved));
    EXPECT_EQ(load(offline)->server.name, "QUENK");
    auto notes = sink_.notes();
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_TRUE(
        notes[0].starts_with("Sunucudaki içerik listesine ulaşılamadı, son bilinen liste "
                             "kullanılıyor. (Bağlantı kurulamadı: " +
                             offline))
        << notes[0];
}

TEST_F(ContentListTest, NewerSchemaEndsTheStageAndKeepsTheSavedPair) {
    std::string saved = list_text("Kayıtlı");
    save_pair(saved, keys_.sign_hex(saved));
    // The signature over this list is good, so only the schema number can stop it.
    std::string newer = R"({"schema":2,"minecraft":"26.2","server":{"name":"Q","address":"a"}})";
    auto server = serve(newer, keys_.sign_hex(newer));
    auto manifest = load(server->url("/quenk.json"));
    // No fallback here: a good saved pair is there, but the player has to be told to update. So
    // the load fails with a message, leaves no note and still finishes its stage.
    ASSERT_FALSE(manifest);
    EXPECT_EQ(manifest.error().display(),
              "Bu launcher sürümü eski kaldı. Lütfen launcher'ı güncelle.");
    EXPECT_EQ(read_file(root_ / "meta/manifest.json").value(), saved);
    EXPECT_TRUE(sink_.notes().empty());
    EXPECT_TRUE(std::holds_alternative<ProgressEvent::Finished>(sink_.events().back().value));
}

TEST_F(ContentListTest, UnwritableMetaStillUsesTheFetchedList) {
    // A file where the directory should be: no write can succeed there.
    ASSERT_TRUE(write_file_atomic(root_ / "meta", "not a directory"));
    std::string list = list_text("Yeni");
    auto server = serve(list, keys_.sign_hex(list));
    auto manifest = load(server->url("/quenk.json"));
    // Saving is a convenience for later starts. When it fails, the verified list is used all the
    // same and the player gets no note.
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->server.name, "Yeni");
    EXPECT_TRUE(sink_.notes().empty());
    EXPECT_EQ(read_file(root_ / "meta").value(), "not a directory");
}

TEST(SavedStatsUrl, UsesAVerifiedSavedListElseTheEmbeddedOne) {
    Ed25519KeyPair keys;
    TempDir root;
    auto embedded = parse_manifest(embedded_content_list()).value();
    // Nothing is saved yet, so the address comes from the embedded list passed in.
    EXPECT_EQ(saved_stats_url(root.path(), keys.key_hex(), embedded), embedded.stats->url);
    std::string list =
        R"({"schema":1,"minecraft":"26.2","server":{"name":"Q","address":"a"},"stats":{"url":"http://s"}})";
    ASSERT_TRUE(write_file_atomic(root / "meta/manifest.json", list));
    ASSERT_TRUE(write_file_atomic(root / "meta/manifest.json.sig", keys.sign_hex(list)));
    EXPECT_EQ(saved_stats_url(root.path(), keys.key_hex(), embedded), "http://s");
    // The saved pair is still good, but an unreadable key cannot vouch for it, so the embedded
    // address is used.
    EXPECT_EQ(saved_stats_url(root.path(), "broken key", embedded), embedded.stats->url);
    std::string no_stats = R"({"schema":1,"minecraft":"26.2","server":{"name":"Q","address":"a"}})";
    ASSERT_TRUE(write_file_atomic(root / "meta/manifest.json", no_stats));
    ASSERT_TRUE(write_file_atomic(root / "meta/manifest.json.sig", keys.sign_hex(no_stats)));
    // A verified list without stats means that there are none. It wins over the embedded address
    // instead of being filled up from it.
    EXPECT_EQ(saved_stats_url(root.path(), keys.key_hex(), embedded), std::nullopt);
}
