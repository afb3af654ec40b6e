/*
 * Checks item stacks and component patches in both directions: hex bytes go through a Cursor into
 * the readers, and values go through the writers into a WriteBuf that is compared byte for byte. A
 * stack is a count, an item id and a patch; a patch is the number of added entries, the number of
 * removed ones, the added kinds with their values, then the removed kinds. The stack tests build
 * on the patch form, so a change to it shows up in both groups. Other cases cover splitting,
 * equality, descriptions, the nesting limit and lookups by kind.
 */
#include "calyra-inventory/item_stack.hpp"
#include "calyra-inventory/patch.hpp"

#include "calyra-inventory/tests/fixtures.hpp"

#include <gtest/gtest.h>

namespace calyra_inventory {
namespace {

using namespace test;
using K = DataComponentKind;

// The patch is taken by value and moved into its box, so a caller that passes a named patch keeps
// its own copy for later comparison. The count is handed on as given, including the zero and
// negative counts used below.
ItemStack stack_of(Item item, std::int32_t count, DataComponentPatch patch = {}) {
    return ItemStack(ItemStackData{item, count, PatchBox(std::move(patch))});
}

DataComponentPatch named(std::string_view name) {
    DataComponentPatch p;
    p.set(components::CustomName{plain_text(std::string(name))});
    return p;
}

TEST(ItemStack, ReadsTheWireForms) {
    // `consumed` is the cursor position expected after the read. The trailing ff in some inputs
    // must stay unread, which shows that the reader stops in time.
    struct Case {
        Bytes in;
        bool present;
        std::size_t consumed;
    };
    const Bytes text = hex("08 00 01 61");
    // A count of zero or less ends the form: ff ff ff ff 0f is -1 and nothing after it is read.
    // The air row takes five bytes up to kind 06 and four of text, 9 in all. The id 81 0c is 1 +
    // 12 * 128 = 1537, and its two patch counts are still read.
    const Case cases[] = {
        {hex("00 ff"), false, 1},
        {hex("ff ff ff ff 0f ff"), false, 5},
        // Air with a component: empty, and its bytes are consumed.
        {hex("01 00 01 00 06") + text + hex("ff"), false, 9},
        // An item id past the last is air.
        {hex("01 81 0c 00 00"), false, 5},
        {hex("01 01 00 00"), true, 4},
    };
    for (const Case& tc : cases) {
        Cursor c(tc.in);
        auto s = read_item_stack(c);
        // The assertion ends the test on an error, so the dereferences below only see a value.
        ASSERT_TRUE(s) << s.error().display();
        EXPECT_EQ(s->is_present(), tc.present) << fmt::format("{}", fmt::join(tc.in, " "));
        EXPECT_EQ(c.position(), tc.consumed);
    }
}

TEST(ItemStack, WritesEntriesInOrderThenRemovals) {
    DataComponentPatch patch = named("a");
    patch.set(components::Lore{{plain_text("b")}});
    patch.remove(K::Damage);
    WriteBuf out;
    ASSERT_TRUE(write_item_stack(stack_of(Item::Stone, 3, patch), out));
    // Count 3, item 1, two added and one removed come first. Then follow kind 06 with its text,
    // kind 0b with a list of one text, and last the removed kind 03, which has no value.
    EXPECT_EQ(out, hex("03 01 02 01 06 0a 08 00 04 74 65 78 74 00 01 61 00 0b 01 0a 08 00 04 74 65 "
                       "78 74 00 01 62 00 03"));

    Cursor c(out);
    auto back = read_item_stack(c);
    ASSERT_TRUE(back);
    // Comparing with a freshly built stack proves that the reader accepts the longer text form the
    // writer produces, not just the short one used as input above.
    EXPECT_EQ(*back, stack_of(Item::Stone, 3, patch));

    // The three stacks share one buffer, so each must add exactly one zero byte. The count of -4
    // is written as 0, not as a negative number.
    WriteBuf empty;
    ASSERT_TRUE(write_item_stack(ItemStack(), empty));
    ASSERT_TRUE(write_item_stack(stack_of(Item::Stone, 0), empty));
    ASSERT_TRUE(write_item_stack(stack_of(Item::Stone, -4), empty));
    EXPECT_EQ(empty, hex("00 00 00"));
}

TEST(ItemStack, AFailedWriteLeavesTheOutputAsItWas) {
    DataComponentPatch patch = named("a");
    components::Lock lock;
    // The oversized key makes the write fail only after the name, which can be written. A writer
    // that appended straight to the output would leave the count and the name behind.
    lock.key = std::string(32768, 'k');
    patch.set(lock);
    // Starting with two bytes tells a restored buffer apart from one that was merely cleared.
    WriteBuf out = hex("aa bb");
    EXPECT_FALSE(write_item_stack(stack_of(Item::Stone, 1, patch), out));
    EXPECT_EQ(out, hex("aa bb"));
}

TEST(ItemStack, SplitsAndCompares) {
    ItemStack big = stack_of(Item::Stone, 64, named("x"));
    // Splitting takes from the source and returns the part: 64 becomes 63 and 1, and both keep the
    // patch. They are then the same item with the same components, yet unequal because the counts
    // differ.
    ItemStack one = item_stack_split(big, 1);
    EXPECT_EQ(big.count(), 63);
    EXPECT_EQ(one.count(), 1);
    EXPECT_EQ(one.data().patch(), big.data().patch());
    EXPECT_TRUE(is_same_item_and_components(one, big));
    EXPECT_NE(one, big);

    ItemStack five = stack_of(Item::Stone, 5);
    // Asking for 10 of 5 yields just the 5 and leaves the source empty.
    EXPECT_EQ(item_stack_split(five, 10).count(), 5);
    EXPECT_TRUE(five.is_empty());

    ItemStack zero = stack_of(Item::Stone, 0);
    item_stack_normalize(zero);
    EXPECT_TRUE(zero.is_empty());
    // Air is empty whatever its count.
    EXPECT_TRUE(item_stack_normalize(ItemStackData{Item::Air, 3, {}}).is_empty());
}

TEST(ItemStack, PatchesCompareWithoutRegardToOrder) {
    // The two patches hold the same name and lore, set in opposite orders.
    DataComponentPatch a = named("n");
    a.set(components::Lore{{plain_text("l")}});
    DataComponentPatch b;
    b.set(components::Lore{{plain_text("l")}});
    b.set(components::CustomName{plain_text("n")});
    EXPECT_EQ(a, b);
    EXPECT_EQ(stack_of(Item::Stone, 2, a), stack_of(Item::Stone, 2, b));
    EXPECT_NE(named("n"), named("m"));
    // Removing a kind is a state of its own, different from giving that kind a value.
    DataComponentPatch removed;
    removed.remove(K::CustomName);
    EXPECT_NE(named("n"), removed);
}

TEST(ItemStack, DescribesItself) {
    EXPECT_EQ(item_stack_description(ItemStack()), "Empty");
    // Only the kinds of the patch are listed, not their values. Passing true as the second
    // argument, as below, selects the indented form.
    EXPECT_EQ(item_stack_description(stack_of(Item::Stone, 3, named("x"))),
              "Present(ItemStackData { kind: Stone, count: 3, component_patch: {CustomName} })");
    EXPECT_EQ(item_stack_description(stack_of(Item::PolishedGranite, 1), true),
              "Present(\n    ItemStackData {\n        kind: PolishedGranite,\n        count: 1,\n"
              "        component_patch: {},\n    },\n)");
}

TEST(ItemStack, NestingIsBounded) {
    // A stack of stone in a container in a container ...
    auto nested = [](int containers) {
        // One container level is count 1, item 1, one added entry, none removed, kind 4b and a
        // list length of 1. The next stack starts right after it, so levels can simply be joined.
        const Bytes level = hex("01 01 01 00 4b 01");
        Bytes b;
        for (int i = 0; i < containers; ++i) b.insert(b.end(), level.begin(), level.end());
        return b + hex("01 01 00 00");
    };
    // The innermost stone counts as a level too: 63 containers and the stone make exactly 64, the
    // deepest input that is accepted.
    for (int depth : {1, 63}) {
        const Bytes b = nested(depth);
        Cursor c(b);
        auto s = read_item_stack(c);
        ASSERT_TRUE(s) << depth << ": " << s.error().display();
        WriteBuf out;
        ASSERT_TRUE(write_item_stack(*s, out));
        EXPECT_EQ(out, b);
    }
    // One more container is already too deep. The huge depth shows that the reader gives up on the
    // way in instead of recursing to the end of the input.
    for (int depth : {64, 200000}) {
        const Bytes b = nested(depth);
        Cursor c(b);
        auto s = read_item_stack(c);
        ASSERT_FALSE(s) << depth;
        EXPECT_EQ(s.error().display(), "Nested values are deeper than 64 levels");
    }
    // Mob effects hidden in mob effects share the limit.
    Bytes effects = hex("00 00 01 01 00 00 00 00 00");
    for (int i = 0; i < 70; ++i) effects = effects + hex("01 00 00 00 00 00");  // 70 levels
    effects = effects + hex("00 00");
    Cursor c(effects);
    // The component value is read directly, without a stack around it, so the limit has to hold
    // for this entry point as well.
    auto v = read_data_component_value(K::PotionContents, c);
    ASSERT_FALSE(v);
    EXPECT_EQ(v.error().display(), "Nested values are deeper than 64 levels");
}

TEST(Patch, ReadsEntriesByKind) {
    struct Case {
        Bytes in;
        std::vector<std::pair<K, bool>> entries;  // kind, removed
    };
    const Bytes text = hex("08 00 01 61");
    // In the second row, 04 is Unbreakable and the next byte, 03, is already the kind of the
    // damage entry with value 5. The third row declares three entries but keeps two, because the
    // second damage value replaces the first.
    const Case cases[] = {
        {hex("00 00"), {}},
        // Unbreakable takes no bytes: damage follows at once.
        {hex("02 00 04 03 05"), {{K::Unbreakable, false}, {K::Damage, false}}},
        // The same kind twice keeps its first place and the second value.
        {hex("03 00 03 01 06") + text + hex("03 02"), {{K::Damage, false}, {K::CustomName, false}}},
        // Added, then removed: one removal in the first place.
        {hex("02 01 06") + text + hex("03 07 06"), {{K::CustomName, true}, {K::Damage, false}}},
    };
    for (const Case& tc : cases) {
        Cursor c(tc.in);
        auto p = read_data_component_patch(c);
        ASSERT_TRUE(p) << p.error().display();
        // Nothing may be left over, even where entries collapse into fewer than the counts
        // declared.
        EXPECT_TRUE(c.at_end());
        ASSERT_EQ(p->size(), tc.entries.size());
        for (std::size_t i = 0; i < tc.entries.size(); ++i) {
            EXPECT_EQ(p->entries()[i].kind, tc.entries[i].first);
            EXPECT_EQ(p->entries()[i].is_removed(), tc.entries[i].second);
        }
    }
    const Bytes twice = hex("02 00 03 01 03 02");
    Cursor c(twice);
    // The patch is a temporary that lives until the end of the full expression, so the returned
    // pointer must be used within it.
    EXPECT_EQ(data_component_patch_get<components::Damage>(*read_data_component_patch(c))->amount,
              2);
}

TEST(Patch, RefusesUnknownKindsAndShortInput) {
    // A kind past the last has no value form to read past.
    const Bytes unknown = hex("01 00 6f 0a 00");
    Cursor c(unknown);
    auto p = read_data_component_patch(c);
    ASSERT_FALSE(p);
    EXPECT_EQ(p.error().display(), "Unknown data component kind 111");
    // c8 01 is 72 + 128 = 200. Removed kinds are checked too, although they carry no value.
    const Bytes removed_unknown = hex("00 01 c8 01");
    Cursor r(removed_unknown);
    EXPECT_FALSE(read_data_component_patch(r));

    // An enormous count ends at the end of the data.
    const Bytes huge = hex("ff ff ff ff 0f 00 03 01 03 02");
    Cursor h(huge);
    auto e = read_data_component_patch(h);
    ASSERT_FALSE(e);
    EXPECT_EQ(e.error().display(), "failed to fill whole buffer");
}

TEST(Patch, LooksUpCopiesAndIndexes) {
    DataComponentPatch p;
    // A removal is an entry: `find` returns it and the patch is not empty, while the typed getter
    // yields null because there is no value.
    p.remove(K::Damage);
    EXPECT_EQ(data_component_patch_get<components::Damage>(p), nullptr);
    EXPECT_NE(p.find(K::Damage), nullptr);
    EXPECT_FALSE(p.empty());

    // Past a handful of entries lookups go through the index.
    const K kinds[] = {K::MaxStackSize,       K::MaxDamage, K::Damage,
                       K::RepairCost,         K::MapId,     K::OminousBottleAmplifier,
                       K::AdditionalTradeCost};
    DataComponentPatch many;
    // `n` is the position in `kinds` counted from 1, so a looked-up value tells which entry was
    // found: MapId is fifth and must read 5.
    std::int32_t n = 0;
    for (K k : kinds) {
        ++n;
        switch (k) {
            case K::MaxStackSize:
                many.set(components::MaxStackSize{n});
                break;
            case K::MaxDamage:
                many.set(components::MaxDamage{n});
                break;
            case K::Damage:
                many.set(components::Damage{n});
                break;
            case K::RepairCost:
                many.set(components::RepairCost{static_cast<std::uint32_t>(n)});
                break;
            case K::MapId:
                many.set(components::MapId{n});
                break;
            case K::OminousBottleAmplifier:
                many.set(components::OminousBottleAmplifier{n});
                break;
            default:
                many.set(components::AdditionalTradeCost{n});
                break;
        }
    }
    // MaxDamage already has a value here. Removing it turns the entry into a removal in place, so
    // the order checked next still equals `kinds`.
    many.remove(K::MaxDamage);
    for (std::size_t i = 0; i < std::size(kinds); ++i) EXPECT_EQ(many.entries()[i].kind, kinds[i]);
    EXPECT_EQ(data_component_patch_get<components::MapId>(many)->id, 5);
    EXPECT_EQ(data_component_patch_get<components::MaxDamage>(many), nullptr);
    EXPECT_EQ(many.find(K::Food), nullptr);

    DataComponentPatch copy = many;
    EXPECT_EQ(copy, many);
    // The copy must own its entries: setting 99 in it leaves 5 in the original.
    copy.set(components::MapId{99});
    EXPECT_EQ(data_component_patch_get<components::MapId>(many)->id, 5);
    EXPECT_NE(copy, many);
    // `p` holds only a removal, and the description lists its kind without marking it as removed.
    EXPECT_EQ(describe_to_string([&](Describer& d) { describe_data_component_patch(d, p); }),
              "{Damage}");
}

}  // namespace
}  // namespace calyra_inventory
