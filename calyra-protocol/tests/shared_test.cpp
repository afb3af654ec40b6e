/*
 * Tests helpers that several packets rely on: the wire map, the built-in registry holder, the
 * hashed summary of an item stack and the DNS resolver. The map and stack tests build their input
 * bytes with a ByteWriter and read them through a cursor. The resolver test talks over UDP to a
 * small DNS server, which runs on its own thread for as long as the test's object lives.
 */
#include "calyra-core/registry_holder.hpp"
#include "calyra-protocol/builtin_registries.hpp"
#include "calyra-protocol/hashed_stack.hpp"
#include "calyra-protocol/packets/common/map.hpp"
#include "calyra-protocol/resolve/resolver.hpp"
#include "testing/bytes.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace calyra_protocol {
namespace {

using Body = quenk_testing::ByteWriter;

// Keys whose hashes all collide: the map's own entries must tell them apart.
struct CollidingKey {
    std::int32_t id = 0;
    bool operator==(const CollidingKey&) const = default;
};
struct CollidingKeyForm {
    using value_type = CollidingKey;
    // The shortest varint is one byte.
    static constexpr std::size_t min_size = 1;
    static calyra_buf::BufResult<value_type> read(calyra_buf::Cursor& c) {
        return CollidingKey{TRY(calyra_buf::read_varint(c))};
    }
    static calyra_buf::WriteResult write(const value_type& v, calyra_buf::WriteBuf& b) {
        // The comma drops the result of write_varint and returns an empty WriteResult, which
        // stands for success.
        return calyra_buf::write_varint(v.id, b), calyra_buf::WriteResult{};
    }
};

}  // namespace

// A specialization has to be declared in the namespace of its template, so the unnamed namespace
// is closed before it and opened again behind it. It must also come before the first map that uses
// this key.
template <>
struct KeyHash<CollidingKey> {
    std::size_t operator()(const CollidingKey&) const noexcept { return 7; }
};

namespace {

TEST(WireMaps, KeysOfOneHashStayApartAndARepeatReplacesInPlace) {
    // Four entries follow the count: 1 to 10, 2 to 20, 1 to 11 and 3 to 30. The repeated key 1
    // takes the value 11 and adds no entry, so three remain.
    const Body body = Body()
                          .varint(4)
                          .varint(1)
                          .varint(10)
                          .varint(2)
                          .varint(20)
                          .varint(1)
                          .varint(11)
                          .varint(3)
                          .varint(30);
    calyra_buf::Cursor c(body.bytes);
    const auto map = form::Map<CollidingKeyForm, calyra_buf::wire::VarInt>::read(c);
    ASSERT_TRUE(map.has_value());
    const OrderedMap<CollidingKey, std::int32_t> want{
        {CollidingKey{1}, 11}, {CollidingKey{2}, 20}, {CollidingKey{3}, 30}};
    EXPECT_EQ(*map, want);
}

TEST(BuiltinChatTypes, SevenKindsInOrder) {
    const auto& holder = builtin_registry_holder();
    const registries::Identifier chat_type("chat_type");
    const auto* say = calyra_core::registry_holder_get(holder, chat_type, 4);
    ASSERT_NE(say, nullptr);
    EXPECT_EQ(*say, registries::Identifier("minecraft:say_command"));
    // Seven kinds have the ids 0 to 6, so 7 is the first one past the end and gives null.
    EXPECT_EQ(calyra_core::registry_holder_get(holder, chat_type, 7), nullptr);
    // Each call returns the same object, so a reference to it can be kept.
    EXPECT_EQ(&holder, &builtin_registry_holder());
}

TEST(HashedStacks, FollowThePatch) {
    calyra_core::RegistryHolder holder;
    EXPECT_FALSE(item_hash_summary(calyra_inventory::ItemStack(), holder).has_value());

    // A failed read marks the test and returns an empty stack, for which the summary is empty too,
    // so the callers' has_value checks then stop the test.
    const auto read = [](const Body& b) {
        calyra_buf::Cursor c(b.bytes);
        auto s = calyra_inventory::read_item_stack(c);
        EXPECT_TRUE(s.has_value());
        return s ? std::move(*s) : calyra_inventory::ItemStack();
    };
    // Count 5, item 1, nothing added and nothing removed.
    auto plain = item_hash_summary(read(Body().varint(5).varint(1).varint(0).varint(0)), holder);
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->kind, registries::Item::Stone);
    EXPECT_EQ(plain->count, 5);
    EXPECT_EQ(plain->components, HashedPatchMap{});

    // Sets max_stack_size and damage, removes max_damage.
    const Body patched = Body()
                             .varint(5)
                             .varint(1)
                             .varint(2)
                             .varint(1)
                             .varint(1)
                             .varint(16)
                             .varint(3)
                             .varint(4)
                             .varint(2);
    // The bytes are read twice into separate stacks, so equal summaries show that the hashes
    // depend on the content and not on the object.
    auto a = item_hash_summary(read(patched), holder);
    auto b = item_hash_summary(read(patched), holder);
    ASSERT_TRUE(a.has_value());
    ASSERT_EQ(a->components.added_components.size(), 2u);
    EXPECT_EQ(a->components.added_components[0].first, registries::DataComponentKind::MaxStackSize);
    EXPECT_EQ(a->components.added_components[1].first, registries::DataComponentKind::Damage);
    EXPECT_EQ(a->components.removed_components,
              (std::vector{registries::DataComponentKind::MaxDamage}));
    EXPECT_EQ(a, b);
    EXPECT_NE(a->components.added_components[0].second, a->components.added_components[1].second);
}

// A DNS server on 127.0.0.1 that answers A queries with 10.1.2.3, SRV queries
// with one record and everything else with no answer.
class ScriptedDns {
public:
    // The port is left at 0, so the system picks a free one and getsockname reports it. The thread
    // starts last because serve uses fd_; a query sent before it runs waits in the bound socket.
    ScriptedDns() {
        fd_ = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    // The thread uses fd_ until it ends, so the socket is closed only after the join. The join may
    // wait for one poll timeout.
    ~ScriptedDns() {
        stop_ = true;
        thread_.join();
        close(fd_);
    }
    std::string address() const { return fmt::format("127.0.0.1:{}", port_); }
    int queries() const { return queries_; }

private:
    void serve() {
        std::uint8_t buf[512];
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // The timeout of 50 ms lets the loop look at stop_ again when no query arrives.
            if (poll(&p, 1, 50) <= 0) continue;
            sockaddr_in from{};
            socklen_t len = sizeof from;
            const auto n =
                recvfrom(fd_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
            // A DNS header is 12 bytes. This also skips a failed receive, which returns -1.
            if (n < 12) continue;
            ++queries_;
            // The question's name starts behind the header as labels, each a length byte and its
            // characters. The walk jumps from length to length until the 0 that ends the name.
            std::size_t at = 12;
            while (at < static_cast<std::size_t>(n) && buf[at] != 0) at += buf[at] + 1;
            // The 0 of the name, two bytes of type and two of class.
            const std::size_t question_end = at + 5;
            const int type = (buf[at + 1] << 8) | buf[at + 2];
            Body reply;
            // The query's id is echoed so that the resolver can match the reply. 0x81 0x80 marks a
            // response without an error. The counts are one question, then one answer for types 1
            // (A) and 33 (SRV) or none, and zero for the other two sections.
            reply.raw({buf[0], buf[1], 0x81, 0x80, 0, 1, 0,
                       static_cast<std::uint8_t>(type == 1 || type == 33 ? 1 : 0), 0, 0, 0, 0});
            reply.bytes.insert(reply.bytes.end(), buf + 12, buf + question_end);
            if (type == 1) {
                // C0 0C points back to offset 12, the name in the question. Type, class, a
                // lifetime of 60 seconds and the length 4 precede the address.
                reply.raw({0xC0, 0x0C, 0, 1, 0, 1}).i32(60).be(4, 2).raw({10, 1, 2, 3});
            } else if (type == 33) {
                // Priority 10, weight 5 and port 25577, then the target name as labels. It is
                // built apart because its length has to be written in front of it.
                Body rdata = Body().be(10, 2).be(5, 2).be(25577, 2);
                rdata.u8(4)
                    .raw({'p', 'l', 'a', 'y'})
                    .u8(7)
                    .raw({'e', 'x', 'a', 'm', 'p', 'l', 'e'})
                    .u8(0);
                reply.raw({0xC0, 0x0C, 0, 33, 0, 1}).i32(60).be(rdata.bytes.size(), 2).then(rdata);
            }
            sendto(fd_, reply.bytes.data(), reply.bytes.size(), 0,
                   reinterpret_cast<sockaddr*>(&from), len);
        }
    }

    int fd_ = -1;
    std::uint16_t port_ = 0;
    // Both are atomic because the test's thread and the server's thread share them.
    std::atomic<bool> stop_{false};
    std::atomic<int> queries_{0};
    std::thread thread_;
};

TEST(Resolver, AsksOnlyTheConfiguredServer) {
    // Declared before the resolver, so it is destroyed after it.
    ScriptedDns dns;
    auto resolver = resolve::Resolver::create({dns.address()});
    ASSERT_TRUE(resolver.has_value()) << resolver.error().message;
    auto srv = (*resolver)->lookup_srv("_minecraft._tcp.example", std::chrono::seconds(5));
    ASSERT_TRUE(srv.has_value()) << srv.error().message;
    ASSERT_EQ(srv->size(), 1u);
    EXPECT_EQ((*srv)[0], (resolve::SrvRecord{10, 5, 25577, "play.example"}));
    auto hosts = (*resolver)->lookup_host("play.example", std::chrono::seconds(5));
    ASSERT_TRUE(hosts.has_value()) << hosts.error().message;
    EXPECT_NE(std::find(hosts->begin(), hosts->end(), "10.1.2.3"), hosts->end());
    // A lower bound, because one lookup may send more than one query.
    EXPECT_GE(dns.queries(), 2);

    // An address that does not parse is refused by create, before any lookup.
    auto bad = resolve::Resolver::create({"not an address"});
    EXPECT_FALSE(bad.has_value());
}

}  // namespace
}  // namespace calyra_protocol
