/*
 * Item packets are built by hand and passed to strip_item_predicate_matchers, which removes the
 * matcher counts and exact matchers from item predicates. Each packet kind has its own layout
 * around the stacks, so the function must walk the whole body to find them. It returns a shorter
 * body, or nullopt when nothing can or need be cut.
 */
#include "client-net/proxy/frame_tracker.hpp"
#include "client-net/tests/bytes.hpp"

#include <gtest/gtest.h>

namespace {

using namespace client_net::proxy;
using client_net::testing::Bytes;
using client_net::testing::concat;
using quenk_testing::ByteWriter;

// Kinds of stack components as written on the wire. The first two hold predicates; the third is a
// plain component that also serves as an exact matcher.
constexpr std::int32_t kCanPlaceOn = 14;
constexpr std::int32_t kCanBreak = 15;
constexpr std::int32_t kMaxStackSize = 1;

// One predicate without blocks, properties or NBT, with its matcher counts
// (and an exact max-stack-size matcher per exact count).
Bytes predicate(std::int32_t exact = 0, std::int32_t partial = 0) {
    ByteWriter w;
    // Three zero flags for the absent blocks, properties and NBT, then the exact count. With no
    // matchers the predicate takes five bytes, of which the last two are cut.
    w.raw({0, 0, 0}).varint(exact);
    for (std::int32_t i = 0; i < exact; ++i) w.varint(kMaxStackSize).varint(64);
    // Only the count is written, with no matcher behind it, so a nonzero `partial` suits just a
    // case that is declined.
    w.varint(partial);
    return w.bytes;
}

Bytes stack_with(std::int32_t kind, std::vector<Bytes> predicates) {
    ByteWriter w;
    // Count, item, two components added and none removed.
    w.varint(1).varint(1).varint(2).varint(0);
    // A component in front of the predicates, which has to be stepped over by its own length.
    w.varint(kMaxStackSize).varint(16);
    w.varint(kind).varint(static_cast<std::int32_t>(predicates.size()));
    for (const auto& p : predicates) w.raw(p);
    return w.bytes;
}

Bytes plain_stack() {
    // Three of item 1 with one component added and one removed; the removed one is a bare kind
    // without a value.
    return ByteWriter()
        .varint(3)
        .varint(1)
        .varint(1)
        .varint(1)
        .varint(kMaxStackSize)
        .varint(8)
        .varint(2)
        .bytes;
}

Bytes slot(const Bytes& stack) {
    // The container, its state number and a two-byte slot index come before the stack.
    return concat({ByteWriter().varint(0).varint(7).raw({0, 5}).bytes, stack});
}

TEST(StripItemPredicateMatchers, CutsExactlyTheMatcherParts) {
    // Two predicates without matchers: two bytes fewer each, the rest alike.
    const Bytes two = slot(stack_with(kCanBreak, {predicate(), predicate()}));
    auto out = strip_item_predicate_matchers(ItemPacketKind::container_set_slot, two);
    ASSERT_TRUE(out);
    Bytes want = slot(ByteWriter()
                          .varint(1)
                          .varint(1)
                          .varint(2)
                          .varint(0)
                          .varint(kMaxStackSize)
                          .varint(16)
                          .varint(kCanBreak)
                          .varint(2)
                          .raw({0, 0, 0, 0, 0, 0})
                          .bytes);
    EXPECT_EQ(*out, want);
    // Two predicates, each losing its exact and its partial count of one byte.
    EXPECT_EQ(out->size(), two.size() - 4);

    // An exact matcher goes with its counts; blocks, properties and NBT stay.
    const Bytes exact = ByteWriter().varint(0).raw(stack_with(kCanPlaceOn, {predicate(1)})).bytes;
    auto cut = strip_item_predicate_matchers(ItemPacketKind::set_player_inventory, exact);
    ASSERT_TRUE(cut);
    // The four bytes are the exact count, the matcher's kind, its value 64 and the partial count.
    EXPECT_EQ(cut->size(), exact.size() - 4);
    EXPECT_EQ(Bytes(cut->end() - 3, cut->end()), (Bytes{0, 0, 0}));
}

TEST(StripItemPredicateMatchers, DeclinesWhatItCannotOrNeedNotCut) {
    struct Case {
        const char* what;
        ItemPacketKind kind;
        Bytes body;
    };
    // One partial matcher stops the whole packet from being changed, even where an earlier
    // predicate could be cut. Left-over bytes and missing ends count as a failed walk, so nothing
    // half rewritten is returned.
    const Case cases[] = {
        {"a partial matcher, after a clean predicate", ItemPacketKind::set_cursor_item,
         stack_with(kCanBreak, {predicate(), predicate(0, 1)})},
        {"no predicates", ItemPacketKind::set_cursor_item, plain_stack()},
        {"empty stack", ItemPacketKind::set_cursor_item, Bytes{0}},
        {"bytes left over", ItemPacketKind::set_cursor_item,
         concat({stack_with(kCanBreak, {predicate()}), Bytes{7}})},
        {"entity data without terminator", ItemPacketKind::set_entity_data,
         concat(
             {ByteWriter().varint(5).u8(8).varint(7).bytes, stack_with(kCanBreak, {predicate()})})},
        {"cut short", ItemPacketKind::container_set_slot, Bytes{0, 7, 0}},
        {"equipment list without end", ItemPacketKind::set_equipment,
         concat({ByteWriter().varint(5).u8(0x85).bytes, stack_with(kCanBreak, {predicate()})})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(strip_item_predicate_matchers(c.kind, c.body), std::nullopt) << c.what;
}

TEST(StripItemPredicateMatchers, WalksEveryItemPacketLayout) {
    // This stack loses two bytes wherever it is found, so `cut` below is twice the number of such
    // stacks.
    const Bytes stack = stack_with(kCanBreak, {predicate()});
    struct Case {
        const char* what;
        ItemPacketKind kind;
        Bytes body;
        std::size_t cut;
    };
    // A count of -3 is taken as no slots, and the carried stack follows at once. In equipment the
    // high bit says that another entry follows: 0x85 is slot 5 with more to come, 0x05 the last
    // one. Entity data ends with 255, and its string must be skipped by its length to reach the
    // stack.
    const Case cases[] = {
        {"content, negative count: only the carried stack", ItemPacketKind::container_set_content,
         concat({ByteWriter().varint(1).varint(2).varint(-3).bytes, stack}), 2},
        {"content, two stacks and the carried one", ItemPacketKind::container_set_content,
         concat({ByteWriter().varint(1).varint(2).varint(2).bytes, stack, Bytes{0}, stack}), 4},
        {"equipment 0x85 then 0x05", ItemPacketKind::set_equipment,
         concat({ByteWriter().varint(5).u8(0x85).bytes, stack, Bytes{0x05}, stack}), 4},
        {"entity data: a string skipped, a stack scanned", ItemPacketKind::set_entity_data,
         concat({ByteWriter().varint(9).u8(2).varint(4).str("ad").u8(8).varint(7).bytes, stack,
                 Bytes{255}}),
         2},
    };
    for (const Case& c : cases) {
        auto out = strip_item_predicate_matchers(c.kind, c.body);
        ASSERT_TRUE(out) << c.what;
        // Only the size is compared here; the exact bytes are checked in the first test.
        EXPECT_EQ(out->size(), c.body.size() - c.cut) << c.what;
    }
}

}  // namespace
