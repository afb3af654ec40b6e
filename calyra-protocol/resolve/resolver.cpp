/*
 * Runs c-ares lookups as blocking calls. create() sets up the library and one channel; a lookup
 * starts a query on that channel, run() drives its sockets until the query's callback has set
 * done, and the lookup turns the collected status and results into a value or a ResolveError. The
 * callbacks write into a query object on the lookup's own stack, so a lookup must hold the state's
 * mutex from start to end and must not return while its query is still pending.
 */
#include "calyra-protocol/resolve/resolver.hpp"

#include "platform/log/log.hpp"

#include <ares.h>
#include <arpa/inet.h>
#include <arpa/nameser.h>
#include <netdb.h>
#include <sys/select.h>

#include <fmt/format.h>

#include <mutex>

namespace calyra_protocol::resolve {

namespace {
constexpr std::string_view kTarget = "calyra_protocol::resolve";

ResolveError ares_error(int code) {
    return ResolveError{code, ares_strerror(code)};
}

// call_once makes the write to library_status visible to each caller that passes it, so the plain
// int needs no lock. A failed set-up is not tried again: later create() calls return the same
// error.
std::once_flag library_once;
int library_status = ARES_SUCCESS;
}  // namespace

struct Resolver::State {
    ares_channel channel = nullptr;
    // One lookup at a time: the channel is shared by every thread.
    std::mutex mutex;
    ~State() {
        if (channel != nullptr) ares_destroy(channel);
    }
};

Resolver::Resolver(std::unique_ptr<State> state) : state_(std::move(state)) {}
Resolver::~Resolver() = default;

ResolveResult<std::shared_ptr<Resolver>> Resolver::create(std::vector<std::string> servers) {
    std::call_once(library_once, [] { library_status = ares_library_init(ARES_LIB_INIT_ALL); });
    if (library_status != ARES_SUCCESS) return tl::unexpected(ares_error(library_status));
    auto state = std::make_unique<State>();
    if (int rc = ares_init(&state->channel); rc != ARES_SUCCESS) {
        // Keeps whatever ares_init left in the pointer from reaching ares_destroy in State's
        // destructor.
        state->channel = nullptr;
        return tl::unexpected(ares_error(rc));
    }
    if (!servers.empty()) {
        std::string csv;
        // Puts a comma before each entry but the first, so "a" and "b" give "a,b". The list
        // replaces the servers that ares_init took from the system.
        for (const auto& s : servers) csv += (csv.empty() ? "" : ",") + s;
        if (int rc = ares_set_servers_ports_csv(state->channel, csv.c_str()); rc != ARES_SUCCESS)
            return tl::unexpected(ares_error(rc));
    }
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<Resolver>(new Resolver(std::move(state)));
}

namespace {

// Runs the channel until its queries finish or the time is up.
bool run(ares_channel channel, std::chrono::milliseconds timeout, const bool& done) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // done is a reference that the callback changes. It can be true before the first round, since
    // c-ares may call back from inside the call that starts a query.
    while (!done) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            // Cancelling calls the pending callback now, while its query object still lives.
            // Without this it could run during a later lookup and write to a stack frame that is
            // gone.
            ares_cancel(channel);
            return false;
        }
        fd_set readers, writers;
        FD_ZERO(&readers);
        FD_ZERO(&writers);
        const int nfds = ares_fds(channel, &readers, &writers);
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - now);
        // Splits the time left into seconds and microseconds: 2500 ms become 2 and 500000.
        timeval max{static_cast<time_t>(left.count() / 1000000),
                    static_cast<suseconds_t>(left.count() % 1000000)};
        timeval wait{};
        // Picks the earlier of the time left and c-ares's own next retry, so select also wakes
        // when a query must be sent again.
        timeval* tv = ares_timeout(channel, &max, &wait);
        if (nfds == 0 && done) break;
        select(nfds, &readers, &writers, nullptr, tv);
        // Needed after a select timeout too: c-ares handles its retries here.
        ares_process(channel, &readers, &writers);
    }
    return true;
}

struct HostQuery {
    bool done = false;
    int status = ARES_SUCCESS;
    std::vector<std::string> addresses;
};

void on_addrinfo(void* arg, int status, int, ares_addrinfo* result) {
    auto* q = static_cast<HostQuery*>(arg);
    q->done = true;
    q->status = status;
    if (result == nullptr) return;
    for (auto* node = result->nodes; node != nullptr; node = node->ai_next) {
        char text[INET6_ADDRSTRLEN] = {};
        const void* addr =
            node->ai_family == AF_INET
                ? static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(node->ai_addr)->sin_addr)
                : static_cast<const void*>(
                      &reinterpret_cast<sockaddr_in6*>(node->ai_addr)->sin6_addr);
        if (inet_ntop(node->ai_family, addr, text, sizeof text) != nullptr)
            q->addresses.emplace_back(text);
    }
    // The callback owns the result; the addresses were copied out as text above.
    ares_freeaddrinfo(result);
}

struct SrvQuery {
    bool done = false;
    int status = ARES_SUCCESS;
    std::vector<SrvRecord> records;
};

void on_srv(void* arg, int status, int, unsigned char* answer, int length) {
    auto* q = static_cast<SrvQuery*>(arg);
    q->done = true;
    q->status = status;
    if (status != ARES_SUCCESS) return;
    ares_srv_reply* reply = nullptr;
    // The parser's status replaces the query's, so an answer that arrived but cannot be parsed is
    // still reported as an error.
    q->status = ares_parse_srv_reply(answer, length, &reply);
    for (auto* r = reply; r != nullptr; r = r->next)
        q->records.push_back({r->priority, r->weight, r->port, r->host});
    if (reply != nullptr) ares_free_data(reply);
}

}  // namespace

ResolveResult<std::vector<std::string>> Resolver::lookup_host(std::string_view name,
                                                              std::chrono::milliseconds timeout) {
    std::lock_guard lock(state_->mutex);
    HostQuery q;
    ares_addrinfo_hints hints{};
    hints.ai_family = AF_UNSPEC;
    // A string_view need not end in a zero byte, which the C call needs.
    const std::string host(name);
    ares_getaddrinfo(state_->channel, host.c_str(), nullptr, &hints, on_addrinfo, &q);
    if (!run(state_->channel, timeout, q.done)) return tl::unexpected(ares_error(ARES_ETIMEOUT));
    if (q.status != ARES_SUCCESS) return tl::unexpected(ares_error(q.status));
    return q.addresses;
}

ResolveResult<std::vector<SrvRecord>> Resolver::lookup_srv(std::string_view name,
                                                           std::chrono::milliseconds timeout) {
    std::lock_guard lock(state_->mutex);
    SrvQuery q;
    const std::string query(name);
    ares_query(state_->channel, query.c_str(), ns_c_in, ns_t_srv, on_srv, &q);
    if (!run(state_->channel, timeout, q.done)) return tl::unexpected(ares_error(ARES_ETIMEOUT));
    if (q.status != ARES_SUCCESS) return tl::unexpected(ares_error(q.status));
    return q.records;
}

ResolveResult<std::shared_ptr<Resolver>> shared_resolver() {
    // The lambda runs once, so a failure is logged once and then kept.
    static const ResolveResult<std::shared_ptr<Resolver>> shared = [] {
        auto r = Resolver::create();
        if (!r) QLOG_WARN(kTarget, "System DNS resolver unavailable: {}", r.error().message);
        return r;
    }();
    return shared;
}

}  // namespace calyra_protocol::resolve
