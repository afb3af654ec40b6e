/*
 * Checks how a host and port become an endpoint, against a scripted DNS responder on this machine.
 * Each test lists the answers to give, passes in a source that creates a resolver on demand, and
 * compares the resulting address and port. The responder also logs its questions, so the tests can
 * tell which lookups were made and which were skipped.
 */
#include "client-net/resolve/address.hpp"
#include "testing/script_server.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using calyra_protocol::resolve::Resolver;
using client_net::resolve::resolve_server_address;
using client_net::resolve::ResolverSource;
using quenk_testing::ScriptServer;

// The source captures this object by pointer, so a Dns must outlive each source taken from it.
struct Dns {
    explicit Dns(std::vector<std::string> answers)
        : server("dns_responder.py", with_log(answers)) {}
    static std::vector<std::string> with_log(std::vector<std::string> a) {
        // The log goes into the script's own directory, from which queries() reads it back.
        a.insert(a.begin(), {"--log", "{dir}/queries.txt"});
        return a;
    }
    // A resolver that asks only this responder, made on first use.
    ResolverSource source() {
        return [this] {
            ++made;
            return Resolver::create({"127.0.0.1:" + std::to_string(server.port())});
        };
    }
    std::vector<std::string> queries() const { return server.lines("queries.txt"); }
    // Matches a whole log line, the name and the record type with one space between, as in
    // "hedef.test SRV".
    bool asked(const std::string& q) const {
        auto all = queries();
        return std::find(all.begin(), all.end(), q) != all.end();
    }
    ScriptServer server;
    int made = 0;
};

// Builds one answer for the responder: the name and type of the question, then the type and value
// of the record sent back. The two types may differ, which is how an SRV question gets a CNAME.
std::vector<std::string> answer(std::string qname, std::string qtype, std::string rtype,
                                std::string value) {
    return {"--answer", std::move(qname), std::move(qtype), std::move(rtype), std::move(value)};
}

// Keeps the order of its parts, which matters where one question has several answers.
std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::string text(const platform::rt::Endpoint& e) {
    return e.address().to_string() + " " + std::to_string(e.port());
}

TEST(ResolveServerAddress, FollowsTheRulesOfTheServiceRecord) {
    Dns dns(
        join({answer("_minecraft._tcp.oyun.test", "SRV", "SRV", "0 5 25570 hedef.test"),
              answer("_minecraft._tcp.oyun.test", "SRV", "SRV", "0 5 25571 ikinci.test"),
              answer("hedef.test", "A", "A", "10.1.2.3"), answer("oyun.test", "A", "A", "10.9.9.9"),
              answer("_minecraft._tcp.cname.test", "SRV", "CNAME", "oyun.test"),
              answer("cname.test", "A", "A", "10.4.4.4"),
              answer("ikili.test", "AAAA", "AAAA", "fd00::7"),
              answer("ikili.test", "A", "A", "10.7.7.7")}));
    ASSERT_NE(dns.server.port(), 0);
    const ResolverSource source = dns.source();
    struct Case {
        std::string host;
        std::uint16_t port;
        std::string want;
    };
    // The first SRV record names the target and port; no SRV record, or one
    // of another kind, leaves the given name and port.
    for (const Case& c :
         {Case{"oyun.test", 25565, "10.1.2.3 25570"}, Case{"oyun.test", 25566, "10.9.9.9 25566"},
          Case{"cname.test", 25565, "10.4.4.4 25565"},
          Case{"127.0.0.1", 25565, "127.0.0.1 25565"}}) {
        auto got = resolve_server_address(c.host, c.port, source);
        ASSERT_TRUE(got) << c.host << ": " << got.error().display();
        EXPECT_EQ(text(*got), c.want) << c.host;
    }
    EXPECT_FALSE(dns.asked("_minecraft._tcp.oyun.test A"));
    EXPECT_FALSE(dns.asked("hedef.test SRV"));
    // On the default port even a literal address gets the SRV question, but it needs no address
    // lookup afterwards.
    EXPECT_TRUE(dns.asked("_minecraft._tcp.127.0.0.1 SRV"));
    EXPECT_FALSE(dns.asked("127.0.0.1 A"));
    // A port other than the default one sends no SRV question.
    const auto all = dns.queries();
    // oyun.test was resolved twice, on 25565 and on 25566, so a count of one means that the second
    // call did not ask.
    EXPECT_EQ(std::count(all.begin(), all.end(), "_minecraft._tcp.oyun.test SRV"), 1);

    // Both families answered: the first one the resolver hands back counts.
    auto both = resolve_server_address("ikili.test", 25566, source);
    ASSERT_TRUE(both) << both.error().display();
    EXPECT_TRUE(text(*both) == "10.7.7.7 25566" || text(*both) == "fd00::7 25566") << text(*both);
}

TEST(ResolveServerAddress, LiteralsOffTheDefaultPortNeedNoResolver) {
    // The source below always fails and counts its calls, so a count of zero proves that the
    // literals were handled without asking for a resolver.
    int made = 0;
    const ResolverSource none = [&made] {
        ++made;
        return calyra_protocol::resolve::ResolveResult<std::shared_ptr<Resolver>>(
            tl::unexpected(calyra_protocol::resolve::ResolveError{1, "no resolver"}));
    };
    auto v6 = resolve_server_address("::1", 25570, none);
    ASSERT_TRUE(v6);
    EXPECT_EQ(text(*v6), "::1 25570");
    auto v4 = resolve_server_address("192.168.0.10", 1, none);
    ASSERT_TRUE(v4);
    EXPECT_EQ(text(*v4), "192.168.0.10 1");
    EXPECT_EQ(made, 0);
    // A leading zero is no literal, so the name goes to the resolver.
    auto zero = resolve_server_address("010.0.0.1", 1, none);
    ASSERT_FALSE(zero);
    // The error from the source itself reaches the caller with its text unchanged.
    EXPECT_EQ(zero.error().display(), "no resolver");
}

TEST(ResolveServerAddress, AddressFailuresReachTheCaller) {
    // The alias points to baska.test, for which no answer is given, so following it yields no
    // address. Port 25566 in both calls skips the SRV question, which leaves the address lookup as
    // the step that fails.
    Dns dns(join({answer("yalniz.test", "A", "CNAME", "baska.test")}));
    ASSERT_NE(dns.server.port(), 0);
    auto missing = resolve_server_address("yok.test", 25566, dns.source());
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, client_net::resolve::ResolutionError::Kind::dns);
    EXPECT_FALSE(missing.error().display().empty());
    auto cname_only = resolve_server_address("yalniz.test", 25566, dns.source());
    ASSERT_FALSE(cname_only);
}

}  // namespace
