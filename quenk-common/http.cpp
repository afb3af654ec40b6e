/*
 * Runs HTTP exchanges on one network thread with libcurl's multi interface and offers them to
 * coroutines as a Client and a streaming Response. A send prepares a Transfer on the caller's
 * thread and queues an Add command; the network thread performs it and its callbacks fill the
 * Transfer's head and buffer under the Transfer's mutex. Readers wait on a channel, are woken by
 * the network thread, and take what has been buffered. Dropping a Response ends its exchange, and
 * a full buffer pauses the transfer until the reader has emptied it. Lanes limit how many
 * transfers of a group run at once.
 */
#include "quenk-common/http.hpp"

#include "quenk-common/settings.hpp"

#include <curl/curl.h>
#include <fmt/format.h>
#include <asio/experimental/concurrent_channel.hpp>
#include <asio/use_awaitable.hpp>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <unordered_map>

namespace quenk_common::http {

namespace {

using Clock = std::chrono::steady_clock;
using Signal = asio::experimental::concurrent_channel<void(asio::error_code, bool)>;

// Body bytes buffered for a reader before the transfer is paused.
constexpr std::size_t kMaxBuffered = 1 << 20;

// Folds ASCII letters only, whatever the locale, which is all that header names need.
bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string_view trim_blanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    // The end is also stripped of CR and LF, because libcurl hands over header lines with their
    // line ending.
    while (!s.empty() &&
           (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// Several clients may be created from different threads, while libcurl's global set-up must be
// done once and before their handles are made.
void global_init() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::optional<std::string> read_whole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    // Only a real read error counts as failure. An empty file sets the fail bit on out, which is
    // not looked at, and gives an empty string.
    if (in.bad()) return std::nullopt;
    return std::move(out).str();
}

// libcurl's built-in bundle file of the system's certificate authorities;
// empty when it was built without one.
std::string default_ca_bundle_path() {
    CURL* easy = curl_easy_init();
    if (!easy) return {};
    char* path = nullptr;
    curl_easy_getinfo(easy, CURLINFO_CAINFO, &path);
    // Copied before the handle is cleaned up, since the pointer belongs to libcurl.
    std::string out = path ? path : "";
    curl_easy_cleanup(easy);
    return out;
}

// The player's words for libcurl's failures; libcurl's own English text
// goes to the log only.
std::string failure_text(CURLcode code) {
    // All certificate and handshake failures share one sentence, as the player can do the same
    // about each; the log text keeps them apart. A code without a sentence of its own shows its
    // number.
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
            return "sunucunun adı çözülemedi";
        case CURLE_COULDNT_RESOLVE_PROXY:
            return "vekil sunucunun adı çözülemedi";
        case CURLE_COULDNT_CONNECT:
            return "sunucuya bağlanılamadı";
        case CURLE_OPERATION_TIMEDOUT:
            return "sunucu zamanında yanıt vermedi";
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_USE_SSL_FAILED:
            return "güvenli bağlantı kurulamadı";
        case CURLE_PARTIAL_FILE:
            return "yanıt yarıda kesildi";
        case CURLE_GOT_NOTHING:
            return "sunucu yanıt vermeden bağlantıyı kapattı";
        case CURLE_RECV_ERROR:
            return "sunucudan veri alınamadı";
        case CURLE_SEND_ERROR:
            return "sunucuya veri gönderilemedi";
        case CURLE_TOO_MANY_REDIRECTS:
            return "çok fazla yönlendirme";
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
            return "adres geçersiz";
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
        case CURLE_BAD_CONTENT_ENCODING:
            return "sunucunun yanıtı anlaşılamadı";
        case CURLE_OUT_OF_MEMORY:
            return "bellek yetmedi";
        default:
            return fmt::format("ağ hatası ({})", static_cast<int>(code));
    }
}

// libcurl's text with its detail, for the log.
std::string library_text(std::string_view text, std::string_view detail) {
    // The detail is left out when it is empty or repeats the text, so "A" with "A" gives "A", and
    // "A" with "B" gives "A: B".
    if (detail.empty() || detail == text) return std::string(text);
    return fmt::format("{}: {}", text, detail);
}

tl::expected<std::string, HttpError> unreadable_certificates(const std::string& path) {
    return tl::unexpected(
        HttpError{fmt::format("sertifika dosyası okunamadı: {}", path), "", false});
}

// The certificates a client trusts when it has extra ones: a bundle given as
// a blob takes the place of libcurl's default bundle file (its default
// directory stays), so the blob carries that file too, followed by the
// extra file. The extra authorities never stand in for the system's.
tl::expected<std::string, HttpError> trusted_bundle(const std::string& extra_file) {
    auto extra = read_whole(extra_file);
    if (!extra) return unreadable_certificates(extra_file);
    std::string bundle;
    if (std::string system = default_ca_bundle_path(); !system.empty()) {
        // exists tells a missing file from an unreadable one. Only a clear "not there" lets the
        // code go on without the system's bundle; a failed check, reported in ec, counts as
        // unreadable.
        std::error_code ec;
        auto read = read_whole(system);
        if (read) {
            bundle = std::move(*read);
        } else if (std::filesystem::exists(system, ec) || ec) {
            // Without it libcurl would refuse every https request; trusting
            // the extra file alone instead is no way out.
            return unreadable_certificates(system);
        }
        // A system without the bundle file had no such certificates to keep.
    }
    // Keeps the last line of a bundle without a final newline from running into the first line of
    // the extra file, which would spoil both certificates.
    bundle += "\n";
    bundle += *extra;
    return bundle;
}

}  // namespace

// One exchange, shared by the network thread and the reader.
struct Transfer {
    // Freed by Engine::release, together with header_list. The Transfer has no destructor that
    // does it, so each exchange has to reach release.
    CURL* easy = nullptr;
    curl_slist* header_list = nullptr;
    // libcurl writes its error detail here during the transfer, so the array must live as long as
    // the easy handle. It starts empty, which library_text takes as no detail.
    char errbuf[CURL_ERROR_SIZE] = {};
    std::shared_ptr<Signal> signal;

    std::optional<Lane> lane;
    // Where the network thread gathers the readers to wake after a pass.
    std::vector<std::shared_ptr<Signal>>* wakes = nullptr;

    // Network thread only.
    Clock::time_point last_activity;
    // True exactly while the multi handle and active_ hold this transfer; the Drop and Unpause
    // commands decide by it.
    bool in_multi = false;
    bool queued = false;  // waits for room in its lane

    std::mutex m;
    // Guarded by m.
    bool head_ready = false;
    // Set once the exchange has ended, with or without an error. From then on the reader's side
    // may free the handles itself.
    bool done = false;
    // paused is set when on_body refuses a piece and cleared by the Unpause command.
    // unpause_requested keeps a reader from queueing more than one such command for the same
    // pause.
    bool paused = false;
    bool unpause_requested = false;
    // Set when the reader gives up. The callbacks then return 0, which makes libcurl abort the
    // transfer.
    bool dropped = false;
    std::uint16_t status = 0;
    std::vector<Header> headers;
    std::string buffer;
    // May be set after the head has arrived; then send has already succeeded and read_some reports
    // it once the buffer is empty.
    std::optional<HttpError> error;

    void notify() { signal->try_send(asio::error_code{}, true); }
    // Network thread: wakes the reader once the current pass over the
    // transfers is done, so that a body's head, its pieces and its end that
    // arrive in one pass wake the reader once.
    void notify_after_pass() { wakes->push_back(signal); }
};

// Owns the multi handle and the thread that drives it. Other threads reach running transfers only
// through commands_, guarded by m_, and through the wake-up call, which libcurl allows from any
// thread. Client and Response hold the engine by shared_ptr, so it outlives the exchanges they
// refer to. Where both locks matter, neither is taken while the other is held.
class Engine {
public:
    explicit Engine(ClientSettings settings) : settings_(std::move(settings)) {}
    ~Engine() {
        {
            std::lock_guard lk(m_);
            stopping_ = true;
        }
        // Without the wake-up the join could wait for the rest of a poll, up to 250 ms.
        if (multi_) curl_multi_wakeup(multi_);
        if (thread_.joinable()) thread_.join();
        // With the thread gone, its data can be touched here. Easy handles must leave the multi
        // handle before they are cleaned up, and the multi handle itself goes last.
        for (auto& [easy, t] : active_) {
            curl_multi_remove_handle(multi_, easy);
            release(*t);
        }
        for (auto& [id, lane] : lanes_) {
            for (auto& t : lane.waiting) release(*t);
        }
        // A transfer can be listed here and also above, for instance running with its Drop still
        // queued. release nulls what it frees, so the second call does nothing.
        for (auto& c : commands_) {
            if (c.transfer) release(*c.transfer);
        }
        if (multi_) curl_multi_cleanup(multi_);
    }

    // The thread starts last, because run uses multi_ at once and prepare reads ca_bundle_ without
    // a lock; neither is reassigned after this.
    tl::expected<void, HttpError> start() {
        global_init();
        if (!settings_.extra_ca_file.empty()) {
            auto bundle = trusted_bundle(settings_.extra_ca_file);
            if (!bundle) return tl::unexpected(bundle.error());
            ca_bundle_ = std::move(*bundle);
        }
        multi_ = curl_multi_init();
        if (!multi_)
            return tl::unexpected(
                HttpError{"ağ istemcisi başlatılamadı", "curl_multi_init failed", false});
        try {
            thread_ = std::thread([this] { run(); });
        } catch (const std::exception& e) {
            return tl::unexpected(HttpError{"ağ istemcisi başlatılamadı", e.what(), false});
        }
        return {};
    }

    const ClientSettings& settings() const { return settings_; }

    // A limit of 0 is raised to 1, as a lane with no room would leave its transfers waiting for
    // ever. Ids count up from 1, so two lanes of one engine never share their count.
    Lane lane(std::size_t limit) { return Lane{next_lane_++, std::max<std::size_t>(limit, 1)}; }

    // Runs on the caller's thread; the network thread does not know the transfer until add queues
    // it. libcurl copies the string options, so the request need not outlive this call.
    tl::expected<std::shared_ptr<Transfer>, HttpError> prepare(const Request& request,
                                                               std::shared_ptr<Signal> signal) {
        auto t = std::make_shared<Transfer>();
        t->signal = std::move(signal);
        t->lane = request.lane;
        t->wakes = &wakes_;
        t->easy = curl_easy_init();
        if (!t->easy)
            return tl::unexpected(
                HttpError{"aktarım başlatılamadı", "curl_easy_init failed", false});
        CURL* e = t->easy;
        curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errbuf);
        // Keeps libcurl from using signals for its time-outs, which would not work with several
        // threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_USERAGENT, settings_.user_agent.c_str());
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(settings_.connect_timeout.count()));
        // Bounds the connection phase only. The optional request timeout below bounds the whole
        // transfer, redirects included, and does not run while the transfer waits in a lane.
        if (request.timeout) {
            curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout->count()));
        }
        if (request.min_rate) {
            // A transfer that stays below min_rate bytes a second for the whole window is ended by
            // libcurl as timed out. This catches a server that trickles just enough to satisfy the
            // idle check.
            curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(*request.min_rate));
            curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME,
                             static_cast<long>(request.min_rate_window.count()));
        }
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, settings_.max_redirects);
        // Holds for the first address and for redirects, so a server cannot send the client on to
        // a file or another scheme.
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        if (!ca_bundle_.empty()) {
            // Not copied per transfer: every easy handle is cleaned up by this
            // engine, before the bundle goes.
            curl_blob blob{ca_bundle_.data(), ca_bundle_.size(), CURL_BLOB_NOCOPY};
            curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob);
        }
        // NOBODY makes libcurl send HEAD and not wait for a body. A custom method name alone would
        // leave it expecting the body that the answer's headers announce.
        if (request.method == "HEAD") {
            curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
        } else if (request.method != "GET") {
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        }
        for (const auto& h : request.headers) {
            std::string line = h.name + ": " + h.value;
            // On failure the append returns null and leaves the old list as it was, so the result
            // is checked before it replaces header_list.
            curl_slist* next = curl_slist_append(t->header_list, line.c_str());
            if (!next)
                return tl::unexpected(
                    HttpError{"bellek yetmedi", "curl_slist_append failed", false});
            t->header_list = next;
        }
        // libcurl keeps the pointer and does not copy the list, so release frees it only after the
        // easy handle.
        if (t->header_list) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->header_list);
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Engine::on_header);
        // A raw pointer: the callbacks run only while active_ holds the shared_ptr, which keeps
        // the Transfer alive for them.
        curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Engine::on_body);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        return t;
    }

    void add(std::shared_ptr<Transfer> t) { push(Command{Command::Add, std::move(t)}); }
    void drop(std::shared_ptr<Transfer> t) {
        bool finished = false;
        {
            // A finished exchange is out of the multi handle and the network
            // thread never touches it again: it is freed here, with no trip
            // to that thread, which has every exchange's work to do.
            std::lock_guard lk(t->m);
            finished = t->done;
        }
        if (finished) {
            release(*t);
            return;
        }
        // The exchange may still end before this command is taken; handle copes with that by
        // looking at in_multi again.
        push(Command{Command::Drop, std::move(t)});
    }
    void unpause(std::shared_ptr<Transfer> t) { push(Command{Command::Unpause, std::move(t)}); }

private:
    // Commands are handled in the order they were pushed, so a transfer's Add comes before its
    // Drop. The shared_ptr keeps the Transfer alive in between, even when the reader is gone.
    struct Command {
        enum Kind { Add, Drop, Unpause } kind;
        std::shared_ptr<Transfer> transfer;
    };

    void push(Command c) {
        bool first = false;
        {
            std::lock_guard lk(m_);
            // Read under the same lock as the push. An empty queue means the network thread has
            // taken the earlier batch, so no earlier wake-up covers this command and a new one is
            // needed.
            first = commands_.empty();
            commands_.push_back(std::move(c));
        }
        // Commands that find others waiting are taken with them, by the pass
        // the first one woke.
        if (first) curl_multi_wakeup(multi_);
    }

    // May be called more than once for a transfer. The easy handle goes first, as it still refers
    // to the header list.
    static void release(Transfer& t) {
        if (t.easy) curl_easy_cleanup(t.easy);
        t.easy = nullptr;
        if (t.header_list) curl_slist_free_all(t.header_list);
        t.header_list = nullptr;
    }

    static std::uint16_t response_code(CURL* e) {
        long code = 0;
        curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &code);
        // Without any answer libcurl reports 0; a code that does not fit the type also becomes 0
        // and is not cut to a wrong one.
        return code < 0 || code > 65535 ? 0 : static_cast<std::uint16_t>(code);
    }

    // libcurl calls this once for each header line, the status line and the closing blank line
    // included. Returning len means go on; anything else aborts. The end of the headers does not
    // make the head ready, since a redirect may follow: the first body byte or the end of the
    // transfer does.
    static size_t on_header(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t len = size * count;
        t->last_activity = Clock::now();
        std::string_view line(data, len);
        std::lock_guard lk(t->m);
        if (t->dropped) return 0;
        if (t->head_ready) return len;  // trailers are not kept
        // With a 302 followed by a 200, the reader sees the headers of the 200 only.
        if (line.starts_with("HTTP/")) {
            // A new answer (after a redirect or an interim 1xx): start over.
            t->headers.clear();
            return len;
        }
        auto colon = line.find(':');
        // The blank line that closes the headers has no colon and ends here. Splitting at the
        // first colon keeps later ones, such as those of an address, in the value.
        if (colon == std::string_view::npos) return len;
        std::string_view name = trim_blanks(line.substr(0, colon));
        std::string_view value = trim_blanks(line.substr(colon + 1));
        t->headers.push_back(Header{std::string(name), std::string(value)});
        return len;
    }

    static size_t on_body(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t len = size * count;
        t->last_activity = Clock::now();
        bool wake = false;
        {
            std::lock_guard lk(t->m);
            if (t->dropped) return 0;
            if (!t->head_ready) {
                t->head_ready = true;
                t->status = response_code(t->easy);
                wake = true;
            }
            // The limit is tested before the piece is added, so the buffer can pass it by up to
            // one piece: at 1,048,575 bytes a piece of 16,384 is still taken, giving 1,064,959. At
            // the limit the piece is refused with the pause code; libcurl keeps it and delivers it
            // again after the unpause, so it must not be appended here.
            if (t->buffer.size() >= kMaxBuffered) {
                t->paused = true;
                t->unpause_requested = false;
            } else {
                // A reader takes the whole buffer and waits only when it is empty, so only the
                // step from empty to filled needs a wake-up.
                wake = wake || t->buffer.empty();
                t->buffer.append(data, len);
            }
            if (t->paused) {
                if (wake) t->notify_after_pass();
                return CURL_WRITEFUNC_PAUSE;
            }
        }
        if (wake) t->notify_after_pass();
        return len;
    }

    // A transfer of a lane, once out of the multi handle, makes room for the
    // next one waiting in that lane.
    void leave_lane(const Transfer& t) {
        if (!t.lane) return;
        // Transfers in a lane share its id, and each carries the limit with it. The entry exists
        // only while the lane has running or waiting transfers.
        auto it = lanes_.find(t.lane->id);
        if (it == lanes_.end()) return;
        LaneState& lane = it->second;
        if (lane.running > 0) --lane.running;
        // A loop, since the next in line may end at once (dropped meanwhile or refused by libcurl)
        // and take no place. With limit 2 and one left running, it goes on until one start
        // succeeds or nobody waits.
        while (lane.running < t.lane->limit && !lane.waiting.empty()) {
            std::shared_ptr<Transfer> next = std::move(lane.waiting.front());
            lane.waiting.pop_front();
            next->queued = false;
            if (start(next)) ++lane.running;
        }
        // Removed when idle so that lanes no longer used do not pile up; a later Add with the same
        // id makes the entry anew.
        if (lane.running == 0 && lane.waiting.empty()) lanes_.erase(it);
    }

    // Hands the transfer to the multi handle; false when it ended at once.
    bool start(const std::shared_ptr<Transfer>& c) {
        Transfer& t = *c;
        {
            std::lock_guard lk(t.m);
            // The reader gave up while the transfer was waiting. Its Drop command is still to come
            // and will find the handles already freed.
            if (t.dropped) {
                release(t);
                return false;
            }
        }
        // The idle time counts from here, so time spent waiting in a lane is not held against the
        // server.
        t.last_activity = Clock::now();
        CURLMcode rc = curl_multi_add_handle(multi_, t.easy);
        if (rc != CURLM_OK) {
            std::lock_guard lk(t.m);
            t.done = true;
            // head_ready stays false, so send returns this error and does not hand out a response.
            t.error = HttpError{"aktarım başlatılamadı", curl_multi_strerror(rc), false};
            t.notify();
            return false;
        }
        t.in_multi = true;
        active_[t.easy] = c;
        return true;
    }

    // Called after the transfer has left the multi handle. Bytes still in the buffer stay
    // readable: read_some hands them out before it reports the end or the error.
    void finish(Transfer& t, CURLcode code) {
        std::lock_guard lk(t.m);
        t.done = true;
        if (code != CURLE_OK) {
            t.error =
                HttpError{failure_text(code), library_text(curl_easy_strerror(code), t.errbuf),
                          code == CURLE_OPERATION_TIMEDOUT};
        } else if (!t.head_ready) {
            // An answer without a body, such as a 204 or one to a HEAD, never reaches on_body, so
            // its head is made ready here.
            t.head_ready = true;
            t.status = response_code(t.easy);
        }
        t.notify_after_pass();
    }

    // One pass takes the commands, lets libcurl work, collects ended transfers, ends idle ones and
    // only then wakes the readers. The order lets everything that happened in the pass reach a
    // reader with one wake-up.
    void run() {
        for (;;) {
            std::deque<Command> commands;
            {
                std::lock_guard lk(m_);
                if (stopping_) return;
                // Swapped out so that m_ is not held while the commands run, and callers can push
                // meanwhile.
                commands.swap(commands_);
            }
            for (auto& c : commands) handle(c);
            int running = 0;
            curl_multi_perform(multi_, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                CURL* easy = msg->easy_handle;
                // Result and handle are copied first, because msg is no longer valid once the
                // handle is removed from the multi handle.
                CURLcode code = msg->data.result;
                auto it = active_.find(easy);
                curl_multi_remove_handle(multi_, easy);
                if (it == active_.end()) continue;
                // Keeps the Transfer alive past the erase. in_multi is cleared before finish sets
                // done, as the reader may free the handles as soon as it sees done.
                std::shared_ptr<Transfer> t = std::move(it->second);
                active_.erase(it);
                t->in_multi = false;
                finish(*t, code);
                leave_lane(*t);
            }
            check_idle();
            wake_readers();
            // Returns early on network activity or a wake-up; a wake-up sent before the poll
            // begins also counts. The 250 ms bound lets check_idle run when nothing arrives at
            // all.
            curl_multi_poll(multi_, nullptr, 0, 250, nullptr);
        }
    }

    void handle(Command& c) {
        Transfer& t = *c.transfer;
        switch (c.kind) {
            case Command::Add: {
                if (!t.lane) {
                    start(c.transfer);
                    return;
                }
                // Creates the entry on the lane's first transfer. If that one fails to start, the
                // entry is erased again below, as no running transfer would later do it.
                LaneState& lane = lanes_[t.lane->id];
                if (lane.running >= t.lane->limit) {
                    t.queued = true;
                    lane.waiting.push_back(c.transfer);
                    return;
                }
                if (start(c.transfer)) {
                    ++lane.running;
                } else if (lane.running == 0 && lane.waiting.empty()) {
                    lanes_.erase(t.lane->id);
                }
                return;
            }
            case Command::Drop: {
                if (t.in_multi) {
                    // The order matters: the handle leaves the multi handle before it is freed,
                    // and active_ is erased by t.easy before release nulls it. The command's own
                    // shared_ptr keeps t valid for leave_lane.
                    curl_multi_remove_handle(multi_, t.easy);
                    t.in_multi = false;
                    active_.erase(t.easy);
                    release(t);
                    leave_lane(t);
                    return;
                }
                // A waiting transfer held no place, so running is left alone and no other transfer
                // is started.
                if (t.queued) {
                    auto& waiting = lanes_[t.lane->id].waiting;
                    std::erase(waiting, c.transfer);
                    t.queued = false;
                }
                // Also reached when the transfer ended after the reader queued the drop, or was
                // refused at the start.
                release(t);
                return;
            }
            case Command::Unpause: {
                {
                    std::lock_guard lk(t.m);
                    // The request may be out of date: the transfer can have ended or been dropped
                    // since the reader asked.
                    if (!t.paused || t.dropped || !t.in_multi) return;
                    // Cleared before libcurl resumes, because on_body may run inside
                    // curl_easy_pause and pause again. The lock ends with this block for the same
                    // reason: on_body takes m, and locking it twice on one thread is not allowed.
                    t.paused = false;
                }
                // check_idle skips paused transfers, but their clock stands still. With a 30
                // second limit, a reader that paused for 40 would otherwise have the transfer
                // ended right after resuming.
                t.last_activity = Clock::now();
                // May deliver the held data at once, through on_body.
                curl_easy_pause(t.easy, CURLPAUSE_CONT);
                return;
            }
        }
    }

    void wake_readers() {
        // A reader is woken once, however many times its transfer asked.
        std::sort(wakes_.begin(), wakes_.end());
        wakes_.erase(std::unique(wakes_.begin(), wakes_.end()), wakes_.end());
        // Fails without harm when a signal is already pending, since the reader will wake and look
        // at the whole state anyway.
        for (auto& signal : wakes_) signal->try_send(asio::error_code{}, true);
        wakes_.clear();
    }

    // A transfer that received nothing for read_timeout (while not paused by
    // its reader) ends with a time-out.
    void check_idle() {
        auto now = Clock::now();
        // Gathered first and ended afterwards: the second loop erases from active_, and leave_lane
        // can add to it, which would upset an iteration over the map.
        std::vector<CURL*> expired;
        for (auto& [easy, t] : active_) {
            // Only the header and body callbacks, a start and an unpause renew last_activity, so
            // silent time spent connecting counts too.
            if (now - t->last_activity < settings_.read_timeout) continue;
            std::lock_guard lk(t->m);
            if (t->paused) continue;
            expired.push_back(easy);
        }
        for (CURL* easy : expired) {
            auto it = active_.find(easy);
            // A copy, so the Transfer outlives its entry in active_.
            auto t = it->second;
            curl_multi_remove_handle(multi_, easy);
            t->in_multi = false;
            active_.erase(it);
            {
                std::lock_guard lk(t->m);
                t->done = true;
                // The time shown is cut to whole seconds: 1500 ms reads as 1. The last field marks
                // the error as a time-out.
                t->error = HttpError{fmt::format("sunucu {} saniye boyunca yanıt vermedi",
                                                 std::chrono::duration_cast<std::chrono::seconds>(
                                                     settings_.read_timeout)
                                                     .count()),
                                     "", true};
                t->notify();
            }
            leave_lane(*t);
        }
    }

    // Not changed after construction, so both the callers' threads and the network thread read it
    // without a lock.
    ClientSettings settings_;
    std::string ca_bundle_;  // empty: libcurl's defaults
    CURLM* multi_ = nullptr;
    std::thread thread_;
    // Guards stopping_ and commands_ only; the state of a single exchange has its own mutex in
    // Transfer.
    std::mutex m_;
    bool stopping_ = false;
    std::deque<Command> commands_;
    std::unordered_map<CURL*, std::shared_ptr<Transfer>> active_;
    // Filled by the callbacks and finish through Transfer::wakes, emptied by wake_readers, all on
    // the network thread. It shares ownership of the signals, so a reader that has gone meanwhile
    // does no harm.
    std::vector<std::shared_ptr<Signal>> wakes_;
    // Network thread only, but for next_lane_.
    struct LaneState {
        std::size_t running = 0;
        std::deque<std::shared_ptr<Transfer>> waiting;
    };
    std::unordered_map<std::uint64_t, LaneState> lanes_;
    std::atomic<std::uint64_t> next_lane_{1};
};

ErrorSource HttpError::source() const {
    return ErrorSource{text, nullptr};
}

}  // namespace quenk_common::http

namespace quenk_common {

// The player's sentence becomes the cause, which display chains may show; libcurl's English text
// goes to the log detail only.
LauncherError LauncherError::network(std::string_view url, const http::HttpError& error) {
    return network(url, error.source()).with_log_detail(error.detail);
}

}  // namespace quenk_common

namespace quenk_common::http {

Response::Response(std::shared_ptr<Engine> engine, std::shared_ptr<Transfer> transfer)
    : engine_(std::move(engine)), transfer_(std::move(transfer)) {}

// The source is left with a null transfer_, so its destructor drops nothing and the exchange has
// one owner.
Response::Response(Response&& other) noexcept
    : engine_(std::move(other.engine_)),
      transfer_(std::move(other.transfer_)),
      status_(other.status_),
      headers_(std::move(other.headers_)) {}

Response& Response::operator=(Response&& other) noexcept {
    if (this != &other) {
        // Ends the exchange held so far before taking over the other; its engine_ is still needed
        // for that.
        drop();
        engine_ = std::move(other.engine_);
        transfer_ = std::move(other.transfer_);
        status_ = other.status_;
        headers_ = std::move(other.headers_);
    }
    return *this;
}

Response::~Response() {
    drop();
}

void Response::drop() {
    if (!transfer_) return;
    {
        std::lock_guard lk(transfer_->m);
        // Set before the engine is told, so the callbacks stop taking data even while the command
        // waits. The lock is released first because Engine::drop takes the same mutex.
        transfer_->dropped = true;
    }
    engine_->drop(std::move(transfer_));
    transfer_.reset();
}

std::optional<std::string_view> Response::header(std::string_view name) const {
    // With repeated headers the first one wins. The view points into headers_ and must not be used
    // after the Response is moved, assigned to or destroyed.
    for (const auto& h : headers_) {
        if (iequals(h.name, name)) return std::string_view(h.value);
    }
    return std::nullopt;
}

// Returns the next bytes as soon as there are some, and an empty string at the end of the body.
// Data comes before the end and before an error, so a body that breaks off still yields what had
// arrived.
rt::awaitable<tl::expected<std::string, HttpError>> Response::read_some() {
    if (!transfer_) co_return std::string{};
    Transfer& t = *transfer_;
    for (;;) {
        std::string piece;
        bool unpause = false;
        {
            std::lock_guard lk(t.m);
            if (!t.buffer.empty()) {
                // Takes everything at once, leaving the buffer empty, so a paused transfer has
                // room again and is asked to go on.
                piece.swap(t.buffer);
                if (t.paused && !t.unpause_requested) {
                    t.unpause_requested = true;
                    unpause = true;
                }
            } else if (t.done) {
                if (t.error) co_return tl::unexpected(*t.error);
                co_return std::string{};
            }
        }
        if (!piece.empty()) {
            // Done outside the lock, so the reader does not hold m while it takes the engine's
            // queue lock.
            if (unpause) engine_->unpause(transfer_);
            co_return piece;
        }
        // A signal only says that something changed and may be left over from data already taken,
        // so the loop looks at the state again.
        co_await t.signal->async_receive(asio::use_awaitable);
    }
}

tl::expected<Client, HttpError> Client::create(ClientSettings settings) {
    auto engine = std::make_shared<Engine>(std::move(settings));
    if (auto started = engine->start(); !started) return tl::unexpected(started.error());
    return Client(std::move(engine));
}

const ClientSettings& Client::settings() const {
    return engine_->settings();
}

Lane Client::lane(std::size_t limit) const {
    return engine_->lane(limit);
}

rt::awaitable<tl::expected<Response, HttpError>> Client::send(Request request) const {
    // Room for one signal: a wake-up sent between the state check and the wait is kept and ends
    // that wait at once. More than one would tell the reader nothing new.
    auto signal = std::make_shared<Signal>(co_await asio::this_coro::executor, 1);
    auto prepared = engine_->prepare(request, signal);
    if (!prepared) co_return tl::unexpected(prepared.error());
    std::shared_ptr<Transfer> t = std::move(*prepared);
    // Owns the exchange from here on: if this task is dropped while waiting,
    // the response's destructor ends the exchange.
    Response response(engine_, t);
    engine_->add(t);
    for (;;) {
        {
            std::lock_guard lk(t->m);
            // Only an error before the head fails the send. If the head came first, the response
            // is returned and read_some reports the error later.
            if (t->error && !t->head_ready) co_return tl::unexpected(*t->error);
            if (t->head_ready) {
                response.status_ = t->status;
                // on_header adds nothing once head_ready is set, so this copy is complete.
                response.headers_ = t->headers;
                break;
            }
        }
        co_await t->signal->async_receive(asio::use_awaitable);
    }
    co_return std::move(response);
}

bool is_http_url(std::string_view text) {
    CURLU* url = curl_url();
    if (!url) return false;
    std::string owned(text);
    bool ok = false;
    // c_str would end at an embedded NUL, and only the part before it would be checked. The flag
    // lets libcurl parse schemes it does not know; the test below then admits http and https
    // alone.
    if (owned.find('\0') == std::string::npos &&
        curl_url_set(url, CURLUPART_URL, owned.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        if (curl_url_get(url, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(url, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
            std::string_view s(scheme);
            ok = (s == "http" || s == "https") && host && *host;
        }
        // Freed only after the comparison, as s points into scheme. Both may be null here, which
        // curl_free accepts.
        curl_free(scheme);
        curl_free(host);
    }
    curl_url_cleanup(url);
    return ok;
}

std::string user_agent() {
    return fmt::format("QUENK-Launcher/{} ({})", settings::kLauncherVersion,
                       settings::kMakersDomain);
}

tl::expected<Client, LauncherError> build_http_client() {
    ClientSettings settings;
    settings.user_agent = user_agent();
    settings.extra_ca_file = quenk_common::settings::kExtraCaBundle;
    auto client = Client::create(std::move(settings));
    if (!client) {
        return tl::unexpected(
            LauncherError::message(Notice::HttpClientSetup, {}, client.error().text));
    }
    return std::move(*client);
}

// client is held by reference and must outlive the awaited call; url is a copy, kept for the error
// messages. The deadline covers the whole transfer, body included.
rt::awaitable<tl::expected<std::vector<std::uint8_t>, LauncherError>> fetch_bytes(
    const Client& client, std::string url, std::size_t max_bytes,
    std::chrono::milliseconds deadline) {
    Request request;
    request.url = url;
    request.timeout = deadline;
    auto response = co_await client.send(std::move(request));
    if (!response) co_return tl::unexpected(LauncherError::network(url, response.error()));
    // Returns without reading the body; the response's destructor then ends the exchange.
    if (response->status() < 200 || response->status() > 299) {
        co_return tl::unexpected(LauncherError::status(url, response->status()));
    }
    std::vector<std::uint8_t> body;
    for (;;) {
        auto piece = co_await response->read_some();
        if (!piece) co_return tl::unexpected(LauncherError::network(url, piece.error()));
        if (piece->empty()) break;
        // Tested before appending, so body never grows past max_bytes. With a limit of 10, 8 bytes
        // plus a piece of 2 pass, while 8 plus 3 fail and the rest of the download is dropped.
        if (body.size() + piece->size() > max_bytes) {
            co_return tl::unexpected(LauncherError::network(
                url, ErrorSource{fmt::format("yanıt {} bayttan büyük", max_bytes), nullptr}));
        }
        body.insert(body.end(), piece->begin(), piece->end());
    }
    co_return body;
}

}  // namespace quenk_common::http
