/*
 * Carries out clicks on an inventory menu by moving items between its slots and the carried stack.
 * menu_click picks the handler for the action's type, and most moves go through insert_into_slot,
 * take_from_slot and move_into_range. A drag takes several clicks: the first stores its kind,
 * later ones collect slots, and the last shares out the carried stack; a click of another type in
 * between cancels it. Slot ranges include both ends, and a container's own slots come before the
 * player's 36.
 */
#include "calyra-inventory/menu.hpp"

#include "calyra-inventory/patch_core.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace calyra_inventory {

namespace {

// Added to a container's own slots in create and subtracted again in player_slots_range, so both
// must use the same number.
constexpr std::size_t kPlayerSlots = 36;
// Slots 0 to 45. slot_group, as_player, quick_move and swap_target use indexes of this layout as
// plain numbers, so a new length means changing them too.
constexpr std::size_t kPlayerMenuLen = 46;

// Own slots of each container kind, without the player's 36. The index is the numeric value of
// MenuKind, so the entries must stay in the enum's order.
constexpr std::array<std::uint8_t, 25> kContainerSlots{9, 18, 27, 36, 45, 54, 9, 9,  3, 1, 3, 5, 10,
                                                       2, 3,  3,  5,  1,  4,  3, 27, 4, 3, 3, 2};

// The groups of a container kind's own slots, as (first, last) ranges in
// slot order; the player's 36 slots are the group after them.
struct Groups {
    // Room for five groups, of which only the first count are in use; the rest must not be
    // searched.
    std::array<SlotRange, 5> ranges;
    std::uint8_t count;
};

// The kinds listed first get one group per slot, three others get ranges written by hand, and the
// rest get a single range over their own slots. A new kind lands in that last case unless it is
// given its own.
Groups container_groups(MenuKind kind) {
    const auto n = static_cast<std::uint16_t>(kContainerSlots[static_cast<std::size_t>(kind)]);
    // Makes the groups {0, 0}, {1, 1} and so on, so count must not pass 5, the size of ranges.
    auto singles = [](std::uint16_t count) {
        Groups g{};
        for (std::uint16_t i = 0; i < count; ++i) g.ranges[i] = {i, i};
        g.count = static_cast<std::uint8_t>(count);
        return g;
    };
    switch (kind) {
        case MenuKind::Anvil:
        case MenuKind::BlastFurnace:
        case MenuKind::Furnace:
        case MenuKind::Grindstone:
        case MenuKind::Smoker:
        case MenuKind::CartographyTable:
        case MenuKind::Enchantment:
        case MenuKind::Stonecutter:
        case MenuKind::Loom:
        case MenuKind::Smithing:
            return singles(n);
        case MenuKind::BrewingStand:
            return Groups{{SlotRange{0, 2}, SlotRange{3, 3}, SlotRange{4, 4}}, 3};
        case MenuKind::Crafting:
            return Groups{{SlotRange{0, 0}, SlotRange{1, 9}}, 2};
        case MenuKind::Merchant:
            return Groups{{SlotRange{0, 1}, SlotRange{2, 2}}, 2};
        default:
            // Ranges include their end, hence n - 1: 27 slots give 0 to 26. With n = 0 this would
            // wrap, so a kind needs at least one slot.
            return Groups{{SlotRange{0, static_cast<std::uint16_t>(n - 1)}}, 1};
    }
}

// Item ids whose stacks hold 16 and 1.
constexpr Item kStacksOf16[] = {
    Item::OakSign,
    Item::SpruceSign,
    Item::BirchSign,
    Item::JungleSign,
    Item::AcaciaSign,
    Item::CherrySign,
    Item::DarkOakSign,
    Item::PaleOakSign,
    Item::MangroveSign,
    Item::BambooSign,
    Item::CrimsonSign,
    Item::WarpedSign,
    Item::OakHangingSign,
    Item::SpruceHangingSign,
    Item::BirchHangingSign,
    Item::JungleHangingSign,
    Item::AcaciaHangingSign,
    Item::CherryHangingSign,
    Item::DarkOakHangingSign,
    Item::PaleOakHangingSign,
    Item::MangroveHangingSign,
    Item::BambooHangingSign,
    Item::CrimsonHangingSign,
    Item::WarpedHangingSign,
    Item::Bucket,
    Item::Snowball,
    Item::Egg,
    Item::BlueEgg,
    Item::BrownEgg,
    Item::EnderPearl,
    Item::WrittenBook,
    Item::ArmorStand,
    Item::WhiteBanner,
    Item::OrangeBanner,
    Item::MagentaBanner,
    Item::LightBlueBanner,
    Item::YellowBanner,
    Item::LimeBanner,
    Item::PinkBanner,
    Item::GrayBanner,
    Item::LightGrayBanner,
    Item::CyanBanner,
    Item::PurpleBanner,
    Item::BlueBanner,
    Item::BrownBanner,
    Item::GreenBanner,
    Item::RedBanner,
    Item::BlackBanner,
    Item::HoneyBottle,
};

// An item in both lists would end up at 1, because this list is applied second when the table is
// built.
constexpr Item kStacksOf1[] = {
    Item::ShulkerBox,
    Item::WhiteShulkerBox,
    Item::OrangeShulkerBox,
    Item::MagentaShulkerBox,
    Item::LightBlueShulkerBox,
    Item::YellowShulkerBox,
    Item::LimeShulkerBox,
    Item::PinkShulkerBox,
    Item::GrayShulkerBox,
    Item::LightGrayShulkerBox,
    Item::CyanShulkerBox,
    Item::PurpleShulkerBox,
    Item::BlueShulkerBox,
    Item::BrownShulkerBox,
    Item::GreenShulkerBox,
    Item::RedShulkerBox,
    Item::BlackShulkerBox,
    Item::Saddle,
    Item::WhiteHarness,
    Item::OrangeHarness,
    Item::MagentaHarness,
    Item::LightBlueHarness,
    Item::YellowHarness,
    Item::LimeHarness,
    Item::PinkHarness,
    Item::GrayHarness,
    Item::LightGrayHarness,
    Item::CyanHarness,
    Item::PurpleHarness,
    Item::BlueHarness,
    Item::BrownHarness,
    Item::GreenHarness,
    Item::RedHarness,
    Item::BlackHarness,
    Item::Minecart,
    Item::ChestMinecart,
    Item::FurnaceMinecart,
    Item::TntMinecart,
    Item::HopperMinecart,
    Item::CarrotOnAStick,
    Item::WarpedFungusOnAStick,
    Item::Elytra,
    Item::OakBoat,
    Item::OakChestBoat,
    Item::SpruceBoat,
    Item::SpruceChestBoat,
    Item::BirchBoat,
    Item::BirchChestBoat,
    Item::JungleBoat,
    Item::JungleChestBoat,
    Item::AcaciaBoat,
    Item::AcaciaChestBoat,
    Item::CherryBoat,
    Item::CherryChestBoat,
    Item::DarkOakBoat,
    Item::DarkOakChestBoat,
    Item::PaleOakBoat,
    Item::PaleOakChestBoat,
    Item::MangroveBoat,
    Item::MangroveChestBoat,
    Item::BambooRaft,
    Item::BambooChestRaft,
    Item::TurtleHelmet,
    Item::WolfArmor,
    Item::FlintAndSteel,
    Item::Bow,
    Item::WoodenSword,
    Item::WoodenShovel,
    Item::WoodenPickaxe,
    Item::WoodenAxe,
    Item::WoodenHoe,
    Item::CopperSword,
    Item::CopperShovel,
    Item::CopperPickaxe,
    Item::CopperAxe,
    Item::CopperHoe,
    Item::StoneSword,
    Item::StoneShovel,
    Item::StonePickaxe,
    Item::StoneAxe,
    Item::StoneHoe,
    Item::GoldenSword,
    Item::GoldenShovel,
    Item::GoldenPickaxe,
    Item::GoldenAxe,
    Item::GoldenHoe,
    Item::IronSword,
    Item::IronShovel,
    Item::IronPickaxe,
    Item::IronAxe,
    Item::IronHoe,
    Item::DiamondSword,
    Item::DiamondShovel,
    Item::DiamondPickaxe,
    Item::DiamondAxe,
    Item::DiamondHoe,
    Item::NetheriteSword,
    Item::NetheriteShovel,
    Item::NetheritePickaxe,
    Item::NetheriteAxe,
    Item::NetheriteHoe,
    Item::MushroomStew,
    Item::LeatherHelmet,
    Item::LeatherChestplate,
    Item::LeatherLeggings,
    Item::LeatherBoots,
    Item::CopperHelmet,
    Item::CopperChestplate,
    Item::CopperLeggings,
    Item::CopperBoots,
    Item::ChainmailHelmet,
    Item::ChainmailChestplate,
    Item::ChainmailLeggings,
    Item::ChainmailBoots,
    Item::IronHelmet,
    Item::IronChestplate,
    Item::IronLeggings,
    Item::IronBoots,
    Item::DiamondHelmet,
    Item::DiamondChestplate,
    Item::DiamondLeggings,
    Item::DiamondBoots,
    Item::GoldenHelmet,
    Item::GoldenChestplate,
    Item::GoldenLeggings,
    Item::GoldenBoots,
    Item::NetheriteHelmet,
    Item::NetheriteChestplate,
    Item::NetheriteLeggings,
    Item::NetheriteBoots,
    Item::WaterBucket,
    Item::LavaBucket,
    Item::PowderSnowBucket,
    Item::MilkBucket,
    Item::PufferfishBucket,
    Item::SalmonBucket,
    Item::CodBucket,
    Item::TropicalFishBucket,
    Item::AxolotlBucket,
    Item::SulfurCubeBucket,
    Item::TadpoleBucket,
    Item::Bundle,
    Item::WhiteBundle,
    Item::OrangeBundle,
    Item::MagentaBundle,
    Item::LightBlueBundle,
    Item::YellowBundle,
    Item::LimeBundle,
    Item::PinkBundle,
    Item::GrayBundle,
    Item::LightGrayBundle,
    Item::CyanBundle,
    Item::PurpleBundle,
    Item::BlueBundle,
    Item::BrownBundle,
    Item::GreenBundle,
    Item::RedBundle,
    Item::BlackBundle,
    Item::FishingRod,
    Item::Spyglass,
    Item::Cake,
    Item::WhiteBed,
    Item::OrangeBed,
    Item::MagentaBed,
    Item::LightBlueBed,
    Item::YellowBed,
    Item::LimeBed,
    Item::PinkBed,
    Item::GrayBed,
    Item::LightGrayBed,
    Item::CyanBed,
    Item::PurpleBed,
    Item::BlueBed,
    Item::BrownBed,
    Item::GreenBed,
    Item::RedBed,
    Item::BlackBed,
    Item::Shears,
    Item::Potion,
    Item::WritableBook,
    Item::Mace,
    Item::EnchantedBook,
    Item::RabbitStew,
    Item::CopperHorseArmor,
    Item::IronHorseArmor,
    Item::GoldenHorseArmor,
    Item::DiamondHorseArmor,
    Item::NetheriteHorseArmor,
    Item::LeatherHorseArmor,
    Item::CommandBlockMinecart,
    Item::BeetrootSoup,
    Item::SplashPotion,
    Item::LingeringPotion,
    Item::Shield,
    Item::WoodenSpear,
    Item::StoneSpear,
    Item::CopperSpear,
    Item::IronSpear,
    Item::GoldenSpear,
    Item::DiamondSpear,
    Item::NetheriteSpear,
    Item::TotemOfUndying,
    Item::KnowledgeBook,
    Item::DebugStick,
    Item::MusicDisc13,
    Item::MusicDiscCat,
    Item::MusicDiscBlocks,
    Item::MusicDiscBounce,
    Item::MusicDiscChirp,
    Item::MusicDiscCreator,
    Item::MusicDiscCreatorMusicBox,
    Item::MusicDiscFar,
    Item::MusicDiscLavaChicken,
    Item::MusicDiscMall,
    Item::MusicDiscMellohi,
    Item::MusicDiscStal,
    Item::MusicDiscStrad,
    Item::MusicDiscWard,
    Item::MusicDisc11,
    Item::MusicDiscWait,
    Item::MusicDiscOtherside,
    Item::MusicDiscRelic,
    Item::MusicDisc5,
    Item::MusicDiscPigstep,
    Item::MusicDiscPrecipice,
    Item::MusicDiscTears,
    Item::Trident,
    Item::IronNautilusArmor,
    Item::GoldenNautilusArmor,
    Item::DiamondNautilusArmor,
    Item::NetheriteNautilusArmor,
    Item::CopperNautilusArmor,
    Item::Crossbow,
    Item::SuspiciousStew,
    Item::FlowerBannerPattern,
    Item::CreeperBannerPattern,
    Item::SkullBannerPattern,
    Item::MojangBannerPattern,
    Item::GlobeBannerPattern,
    Item::PiglinBannerPattern,
    Item::FlowBannerPattern,
    Item::GusterBannerPattern,
    Item::FieldMasonedBannerPattern,
    Item::BordureIndentedBannerPattern,
    Item::GoatHorn,
    Item::Brush,
};
// Pins the lengths of both lists, so an entry added or dropped by accident stops the build; a
// deliberate change must update the number here.
static_assert(std::size(kStacksOf16) == 49 && std::size(kStacksOf1) == 246);

// Built at compile time with one byte per item id: everything starts at 64 and the two lists
// overwrite their own entries. A lookup is then a single index instead of a search through the
// lists.
constexpr auto kMaxStackSizes = [] {
    std::array<std::uint8_t, registries::RegistryTraits<Item>::count> t{};
    t.fill(64);
    for (Item i : kStacksOf16) t[static_cast<std::size_t>(i)] = 16;
    for (Item i : kStacksOf1) t[static_cast<std::size_t>(i)] = 1;
    return t;
}();

}  // namespace

std::uint32_t default_max_stack_size(Item item) {
    const auto id = static_cast<std::size_t>(item);
    // An id past the end of the table counts as an ordinary item of 64, so the table is not read
    // out of bounds.
    return id < kMaxStackSizes.size() ? kMaxStackSizes[id] : 64;
}

std::size_t container_slot_count(MenuKind kind) {
    // The table is indexed without a range check, so kind must be a declared MenuKind value.
    return kContainerSlots[static_cast<std::size_t>(kind)];
}

// Sets no kind, unlike create, so code that reads the kind must first rule out the player's menu.
Menu Menu::player() {
    Menu m;
    m.slots_.resize(kPlayerMenuLen);
    return m;
}

Menu Menu::create(MenuKind kind) {
    Menu m;
    m.kind_ = kind;
    // A kind with 27 own slots gets 63 in total, and the player's part begins at index 27.
    m.slots_.resize(container_slot_count(kind) + kPlayerSlots);
    return m;
}

// In the player's menu this part lies before the last slot, at 9 to 44; in a container menu it is
// the last 36 slots, so 63 slots give 27 to 62.
SlotRange Menu::player_slots_range() const {
    if (is_player()) return {9, 44};
    const auto len = static_cast<std::uint16_t>(slots_.size());
    return {static_cast<std::uint16_t>(len - kPlayerSlots), static_cast<std::uint16_t>(len - 1)};
}

std::optional<std::uint8_t> Menu::slot_group(std::size_t index) const {
    if (index >= slots_.size()) return std::nullopt;
    // Each test relies on the earlier ones having failed, so their order matters: slot 6 passes
    // neither of the first two and gives group 2, and slot 45 falls through to group 4.
    if (is_player()) {
        if (index == 0) return 0;
        if (index <= 4) return 1;
        if (index <= 8) return 2;
        if (index <= 44) return 3;
        return 4;
    }
    const Groups g = container_groups(*kind_);
    for (std::uint8_t i = 0; i < g.count; ++i)
        if (g.ranges[i].contains(index)) return i;
    // Only the player's slots are left here, and they form the group after the own ones: Merchant
    // has own groups 0 and 1, so its player slots are group 2.
    return g.count;
}

PlayerMenuView Menu::as_player() const {
    // A container menu has another layout, so calling this on one ends the program instead of
    // giving the wrong slots.
    if (!is_player()) {
        std::fputs("Called `Menu::as_player` on a menu that wasn't `Player`.\n", stderr);
        std::abort();
    }
    // The subspans point into slots_ and copy nothing, so they must not outlive the menu or a
    // resize of its slots. The parts of 1, 4, 4, 36 and 1 slots add up to 46.
    const std::span<const ItemStack> s = slots_;
    return PlayerMenuView{s[0], s.subspan(1, 4), s.subspan(5, 4), s.subspan(9, 36), s[45]};
}

// Gives the click's slot as a signed number, or -999 where it has none. In a drag only the Add
// stage has a slot; the other stages give -999.
std::int16_t ClickAction::slot_num() const {
    constexpr std::int16_t kOutside = -999;
    return std::visit(
        [](const auto& a) -> std::int16_t {
            using A = std::decay_t<decltype(a)>;
            // A Pickup with a mode above 1 gives -999 even when it names a slot.
            if constexpr (std::is_same_v<A, click::Pickup>)
                return a.mode <= 1 && a.slot ? static_cast<std::int16_t>(*a.slot) : kOutside;
            else if constexpr (std::is_same_v<A, click::Swap>)
                return static_cast<std::int16_t>(a.source_slot);
            else if constexpr (std::is_same_v<A, click::QuickCraft>)
                return a.stage == QuickCraftStage::Add ? static_cast<std::int16_t>(a.slot)
                                                       : kOutside;
            else
                return static_cast<std::int16_t>(a.slot);
        },
        value);
}

// A QuickCraft packs two things into one number: the stage's own value plus 0, 4 or 8 for the
// kind. Stage values must stay below 4, or two combinations would give the same number.
std::uint8_t ClickAction::button_num() const {
    return std::visit(
        [](const auto& a) -> std::uint8_t {
            using A = std::decay_t<decltype(a)>;
            // Modes 2 and 3 give 0 and 1 again; for them slot_num gives -999 whatever the slot.
            if constexpr (std::is_same_v<A, click::Pickup>)
                return static_cast<std::uint8_t>(a.mode & 1);
            else if constexpr (std::is_same_v<A, click::QuickMove>)
                return a.button;
            else if constexpr (std::is_same_v<A, click::Swap>)
                return a.target;
            else if constexpr (std::is_same_v<A, click::Clone>)
                return 2;
            else if constexpr (std::is_same_v<A, click::Throw>)
                return a.whole_stack;
            else if constexpr (std::is_same_v<A, click::QuickCraft>)
                return static_cast<std::uint8_t>(static_cast<std::uint8_t>(a.stage) +
                                                 (a.kind == QuickCraftKind::OnePerSlot  ? 4
                                                  : a.kind == QuickCraftKind::FullStack ? 8
                                                                                        : 0));
            else
                return 0;
        },
        value);
}

namespace {

// A stack with a real item and at least one of it.
bool is_present(const ItemStack& s) {
    // Stricter than the member of the same name, which is also true for air and for a count of 0.
    // The handlers use both, so look at which one a condition calls before changing it.
    return s.is_present() && s.kind() != Item::Air && s.count() >= 1;
}

// Goes by the item alone; components of the stack are not looked at. The empty stack counts as air
// and gives 64.
std::int32_t max_of(const ItemStack& s) {
    return static_cast<std::int32_t>(default_max_stack_size(s.kind()));
}

// Counts play no part, and an empty stack matches nothing, not even another empty one.
bool matches(const ItemStack& a, const ItemStack& b) {
    return is_same_item_and_components(a, b);
}

// Copies the patch too. s must hold something, because data() on an empty stack is undefined. A
// count of 0 or below comes back as the empty stack, which lets callers take away the last item
// without a check of their own.
ItemStack with_count(const ItemStack& s, std::int32_t count) {
    ItemStack out = s;
    out.data().count = count;
    item_stack_normalize(out);
    return out;
}

}  // namespace

// Puts up to n items of the stack into the slot; gives what is left.
ItemStack insert_into_slot(Menu& menu, std::size_t s, ItemStack stack, std::int32_t n) {
    // The stack was passed by value, so the caller must store the result; otherwise the moved
    // items would be in the slot and still in the old stack.
    ItemStack* slot = menu.slot_mut(s);
    if (slot == nullptr || stack.is_empty()) return stack;
    const std::int32_t m = std::min(n, stack.count());
    const std::int32_t max = max_of(stack);
    std::int32_t moved = 0;
    if (slot->is_present()) {
        // The room left in the slot; a slot already above the limit gives a negative number and
        // nothing moves. With a limit of 64, 50 in the slot and 40 offered, 14 move and 26 are
        // left.
        moved = std::min(m, max - slot->count());
        if (moved > 0) {
            // A slot that holds air or a count below 1 counts as free and is overwritten, while a
            // real stack of another item stays as it is.
            if (is_present(*slot)) {
                if (matches(*slot, stack)) {
                    slot->data().count += moved;
                    stack.data().count -= moved;
                }
            } else {
                *slot = with_count(stack, moved);
                stack.data().count -= moved;
            }
        }
    } else {
        // A free slot takes one full stack at most, even when more is offered.
        moved = std::min(m, max);
        if (moved > 0) {
            *slot = with_count(stack, moved);
            stack.data().count -= moved;
        }
    }
    // When the last item has moved, the caller gets the empty stack and can test it with is_empty.
    item_stack_normalize(stack);
    return stack;
}

// Takes up to n items out of the slot.
std::optional<ItemStack> take_from_slot(Menu& menu, std::size_t s, std::int32_t n) {
    ItemStack* slot = menu.slot_mut(s);
    // No value means that there is no such slot or that nothing was asked for; an empty slot gives
    // an empty stack instead.
    if (slot == nullptr || n < 1) return std::nullopt;
    ItemStack taken = item_stack_split(*slot, n);
    item_stack_normalize(*slot);
    return taken;
}

// Works in two passes, first onto matching stacks and then into free slots, so started stacks fill
// up before new ones begin. The source must lie outside the range: its slot keeps the old content
// until the end, so the stack would merge with itself and then be overwritten. The result is true
// when nothing is left to move, which includes a source that was empty from the start.
bool move_into_range(Menu& menu, std::size_t source, SlotRange range) {
    ItemStack* src = menu.slot_mut(source);
    if (src == nullptr) return false;
    ItemStack moving = *src;
    // Each stack keeps to its item's own size.
    const std::int32_t max = moving.is_present() ? max_of(moving) : 64;
    // A stack of an item with a limit of 1 has no room to merge into, so such items go straight to
    // the second pass.
    if (max >= 2) {
        for (std::size_t i = range.first; i <= range.last && is_present(moving); ++i) {
            ItemStack* slot = menu.slot_mut(i);
            if (slot == nullptr || !slot->is_present() || !matches(*slot, moving)) continue;
            // With a limit of 64, 20 items meeting a slot of 60 leave 4 there, and 16 go on to the
            // next slot.
            const std::int32_t moved = std::min(moving.count(), max - slot->count());
            if (moved <= 0) continue;
            slot->data().count += moved;
            moving.data().count -= moved;
            item_stack_normalize(moving);
        }
    }
    for (std::size_t i = range.first; i <= range.last && is_present(moving); ++i) {
        ItemStack* slot = menu.slot_mut(i);
        if (slot == nullptr || is_present(*slot)) continue;
        // A source above the limit is split over several free slots: 100 with a limit of 64
        // becomes 64 and 36.
        const std::int32_t moved = std::min(moving.count(), max);
        *slot = with_count(moving, moved);
        moving.data().count -= moved;
        item_stack_normalize(moving);
    }
    // Puts back what did not fit, or the empty stack; without this the moved items would exist
    // twice.
    menu.slot_mut(source)[0] = moving;
    return moving.is_empty();
}

// Tries the given range first and sends what is left to the other part of the player's slots: from
// the last nine to the 27 before them, or the other way round. A first move that only partly fits
// returns false, so its rest moves on as well.
bool move_into_range_or_across(Menu& menu, std::size_t source, SlotRange range) {
    if (move_into_range(menu, source, range)) return true;
    const SlotRange player = menu.player_slots_range();
    // With player slots 27 to 62 this is 54, and the other part is 27 to 53. The range chosen
    // below is the one without the source, as move_into_range needs.
    const auto hotbar_first = static_cast<std::uint16_t>(player.last - 8);
    if (source >= hotbar_first && source <= player.last)
        return move_into_range(
            menu, source, SlotRange{player.first, static_cast<std::uint16_t>(player.last - 9)});
    return move_into_range(menu, source, SlotRange{hotbar_first, player.last});
}

void quick_move(Menu& menu, std::size_t slot) {
    if (menu.slot(slot) == nullptr) return;
    const SlotRange player = menu.player_slots_range();
    if (menu.is_player()) {
        // Slots 36 to 44 and 9 to 35 trade with each other, and the others, 0 to 8 and 45, send
        // their items to both parts. In the player's menu nothing is moved into slots 0 to 8 or 45
        // this way.
        if (slot >= 36 && slot <= 44)
            move_into_range(menu, slot, {9, 35});
        else if (slot >= 9 && slot <= 35)
            move_into_range(menu, slot, {36, 44});
        else
            move_into_range(menu, slot, {9, 44});
        return;
    }
    // The source is one of the container's own slots. Each pass starts at the lowest player slot,
    // so free slots before the last nine are used first.
    if (!player.contains(slot)) {
        move_into_range(menu, slot, player);
        return;
    }
    // From here on the source is a player slot, and each range names the container slots that may
    // receive the item. Crafting leaves out slot 0 and Merchant slot 2, which container_groups
    // also keeps apart. The player's menu has already returned, so the kind can be read.
    switch (*menu.kind()) {
        case MenuKind::Generic9x1:
        case MenuKind::Generic3x3:
        case MenuKind::Crafter3x3:
            move_into_range_or_across(menu, slot, {0, 8});
            return;
        case MenuKind::Generic9x2:
            move_into_range_or_across(menu, slot, {0, 17});
            return;
        case MenuKind::Generic9x3:
        case MenuKind::ShulkerBox:
            move_into_range_or_across(menu, slot, {0, 26});
            return;
        case MenuKind::Generic9x4:
            move_into_range_or_across(menu, slot, {0, 35});
            return;
        case MenuKind::Generic9x5:
            move_into_range_or_across(menu, slot, {0, 44});
            return;
        case MenuKind::Generic9x6:
            move_into_range_or_across(menu, slot, {0, 53});
            return;
        case MenuKind::Hopper:
            move_into_range_or_across(menu, slot, {0, 4});
            return;
        case MenuKind::Anvil:
        case MenuKind::Grindstone:
        case MenuKind::CartographyTable:
        case MenuKind::Enchantment:
        case MenuKind::Merchant:
            move_into_range_or_across(menu, slot, {0, 1});
            return;
        case MenuKind::Loom:
        case MenuKind::Smithing:
            move_into_range_or_across(menu, slot, {0, 2});
            return;
        case MenuKind::Lectern:
        case MenuKind::Stonecutter:
            move_into_range_or_across(menu, slot, {0, 0});
            return;
        case MenuKind::Crafting:
            move_into_range_or_across(menu, slot, {1, 9});
            return;
        // This case and the two after it use move_into_range alone, so what does not fit stays in
        // its slot instead of crossing to the other player slots.
        case MenuKind::Furnace:
        case MenuKind::BlastFurnace:
        case MenuKind::Smoker:
            move_into_range(menu, slot, {0, 1});
            return;
        case MenuKind::BrewingStand:
            move_into_range(menu, slot, {0, 3});
            return;
        case MenuKind::Beacon:
            move_into_range(menu, slot, {0, 0});
            return;
    }
}

// Gives the new count of one dragged slot, which the caller then caps at max: n is the number of
// slots, c the carried count and k what the slot already holds. Spread divides in whole numbers,
// so c = 10 and n = 3 add 3 to a slot, and n must not be 0.
std::int32_t quick_craft_amount(QuickCraftKind kind, std::int32_t n, std::int32_t c, std::int32_t k,
                                std::int32_t max) {
    switch (kind) {
        case QuickCraftKind::Spread:
            return k + c / n;
        case QuickCraftKind::OnePerSlot:
            return k + 1;
        case QuickCraftKind::FullStack:
            // For k from 0 up this is at least max, so after the caller's cap the slot is exactly
            // full.
            return k + max;
    }
    return k;
}

namespace {

// Leaves the kind as it is, since the next drag sets it again before it is read.
void reset_drag(ClickTarget& t) {
    t.quick_craft_stage = 0;
    t.quick_craft_slots.clear();
}

// The cases run in a fixed order: no slot named, empty slot, nothing carried, same item, different
// item. Each one relies on the earlier ones having returned, so both stacks hold something by the
// time they are compared.
void pickup(ClickTarget& t, const click::Pickup& a) {
    if (a.mode >= 2) return;
    if (!a.slot) {
        if (t.carried.is_empty()) return;
        // Outside the slots, mode 0 drops the whole carried stack and mode 1 a single item; what
        // is dropped is not kept anywhere here.
        if (a.mode == 0)
            t.carried = ItemStack();
        else
            t.carried = with_count(t.carried, t.carried.count() - 1);
        return;
    }
    const std::size_t s = *a.slot;
    ItemStack* slot = t.menu.slot_mut(s);
    if (slot == nullptr) return;
    const std::int32_t n = t.carried.count();
    const bool left = a.mode == 0;
    if (slot->is_empty()) {
        // What the slot cannot take stays carried: of 70 items with a limit of 64, 6 come back.
        if (is_present(t.carried)) t.carried = insert_into_slot(t.menu, s, t.carried, left ? n : 1);
        return;
    }
    if (t.carried.is_empty()) {
        const std::int32_t k = slot->count();
        // k - k / 2 rounds the half up: of 7 items, 4 are picked up and 3 stay.
        if (auto taken = take_from_slot(t.menu, s, left ? k : k - k / 2))
            t.carried = std::move(*taken);
        return;
    }
    if (matches(*slot, t.carried)) {
        t.carried = insert_into_slot(t.menu, s, t.carried, left ? n : 1);
        return;
    }
    // Different items change places only when the carried stack fits into one slot; otherwise both
    // stay where they are.
    if (n <= std::min(64, max_of(t.carried))) {
        ItemStack old_carried = std::move(t.carried);
        item_stack_normalize(old_carried);
        t.carried = std::move(*slot);
        *slot = std::move(old_carried);
    }
}

// The slot that a Swap's key or hand names: the hotbar key's slot of the
// current menu, or the offhand.
struct SwapTarget {
    // Not always the menu that was clicked, because the offhand belongs to the player's own menu.
    Menu* menu;
    std::size_t slot;
};

std::optional<SwapTarget> swap_target(ClickTarget& t, std::uint8_t button) {
    // The keys stand for the last nine player slots: in the player's menu, button 0 gives 44 - 8 =
    // 36 and button 8 gives 44.
    if (button <= 8)
        return SwapTarget{&t.menu,
                          static_cast<std::size_t>(t.menu.player_slots_range().last - 8 + button)};
    // Slot 45 of the player's menu is used whichever menu is open. Other numbers above 8 name no
    // slot, and the click then does nothing.
    if (button == 40) return SwapTarget{&t.player_menu, 45};
    return std::nullopt;
}

void swap(ClickTarget& t, const click::Swap& a) {
    ItemStack* source = t.menu.slot_mut(a.source_slot);
    const auto target_ref = swap_target(t, a.target);
    if (source == nullptr || !target_ref) return;
    ItemStack* target = target_ref->menu->slot_mut(target_ref->slot);
    // Both can be the same slot, as when a hotbar slot is clicked with its own key; nothing has to
    // change then.
    if (target == nullptr || source == target) return;
    // Air and counts below 1 count as empty here. When only the target holds items, at most 64 go
    // to the source: of 70, 6 stay behind.
    const bool a_present = is_present(*source), t_present = is_present(*target);
    // A moved-from ItemStack is not empty: its optional still has a value, with the old item and
    // count. The source is therefore set to the empty stack, or the items would be in both slots.
    if (a_present && !t_present) {
        *target = std::move(*source);
        *source = ItemStack();
    } else if (!a_present && t_present) {
        *source = item_stack_split(*target, std::min(target->count(), 64));
    } else if (a_present && t_present) {
        if (target->count() <= 64)
            std::swap(*source, *target);
        else
            *source = item_stack_split(*target, 64);
    }
}

// Gathers matching items from the whole menu onto the carried stack. It runs only when the clicked
// slot exists but holds no real stack and something real is carried.
void pickup_all(ClickTarget& t, const click::PickupAll& a) {
    const ItemStack* clicked = t.menu.slot(a.slot);
    if (clicked == nullptr || t.carried.is_empty() || is_present(*clicked) ||
        !is_present(t.carried))
        return;
    const std::int32_t max = max_of(t.carried);
    const std::size_t len = t.menu.len();
    // The first pass leaves full stacks alone and takes from started ones; only when the carried
    // stack still has room does the second pass take from full ones too.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t step = 0; step < len; ++step) {
            // In reverse, a menu of 46 slots is searched from slot 45 down to 0.
            const std::size_t i = a.reverse ? len - 1 - step : step;
            ItemStack* slot = t.menu.slot_mut(i);
            // Tested again before each slot, so the room computed below is at least 1.
            if (t.carried.count() >= max) return;
            if (!slot->is_present() || !matches(*slot, t.carried) || slot->count() > max) continue;
            if (pass == 0 && slot->count() == max_of(*slot)) continue;
            // Never past the carried item's own stack size.
            const std::int32_t taken = std::min(slot->count(), max - t.carried.count());
            t.carried.data().count += taken;
            slot->data().count -= taken;
            item_stack_normalize(*slot);
        }
    }
}

// Handles one click of a drag; between calls the progress is kept in the stage, kind and slots of
// the target. Stage 0 means that no drag is running.
void quick_craft(ClickTarget& t, const click::QuickCraft& a, bool instant_break) {
    if (!is_present(t.carried)) return reset_drag(t);
    if (t.quick_craft_stage == 0) {
        t.quick_craft_kind = static_cast<std::uint8_t>(a.kind);
        t.quick_craft_slots.clear();
        // FullStack needs instant_break; without it the stage stays 0 and no slots are collected.
        if (a.kind != QuickCraftKind::FullStack || instant_break) t.quick_craft_stage = 1;
        return;
    }
    // The kind stored at the start of the drag counts, not the one that this click names.
    const auto kind = static_cast<QuickCraftKind>(t.quick_craft_kind);
    switch (a.stage) {
        // A second start during a drag cancels it and does not begin a new one.
        case QuickCraftStage::Start:
            return reset_drag(t);
        case QuickCraftStage::Add: {
            const ItemStack* slot = t.menu.slot(a.slot);
            if (slot == nullptr || !slot->is_present() || !matches(*slot, t.carried) ||
                slot->count() > max_of(t.carried))
                return;
            if (kind == QuickCraftKind::OnePerSlot ||
                t.quick_craft_slots.size() < static_cast<std::size_t>(t.carried.count()))
                t.quick_craft_slots.insert(a.slot);
            return;
        }
        case QuickCraftStage::End:
            break;
    }
    const std::size_t n = t.quick_craft_slots.size();
    // Set before the returns below, so the drag is over whichever of them is taken.
    t.quick_craft_stage = 0;
    if (n == 0) return;
    if (n == 1) {
        // Copied by value before the slots are cleared, because a reference to the element would
        // then dangle.
        const std::uint16_t only = *t.quick_craft_slots.begin();
        t.quick_craft_slots.clear();
        if (kind != QuickCraftKind::FullStack) pickup(t, click::Pickup{0, only});
        return;
    }
    // Read once before the loop, so each slot's share comes from the same count while remaining
    // goes down.
    const std::int32_t c = t.carried.count();
    const std::int32_t max = max_of(t.carried);
    std::int32_t remaining = c;
    for (std::uint16_t s : t.quick_craft_slots) {
        ItemStack* slot = t.menu.slot_mut(s);
        if (slot == nullptr || !slot->is_present() || !matches(*slot, t.carried)) continue;
        const std::int32_t k = slot->count();
        // A slot above the limit is passed over, as the cap below would shrink it. With fewer
        // items than slots, Spread would add 0 and OnePerSlot would hand out more than there is.
        if (k > max || (kind != QuickCraftKind::FullStack && c < static_cast<std::int32_t>(n)))
            continue;
        // Spreading 10 items over 3 slots takes a slot of 5 to 5 + 3 = 8, and a slot of 62 to 65,
        // capped at 64.
        const std::int32_t count =
            std::min(quick_craft_amount(kind, static_cast<std::int32_t>(n), c, k, max), max);
        *slot = with_count(t.carried, count);
        // Subtracts what really went in after the cap: 2 for the slot that went from 62 to 64, not
        // 3.
        remaining -= count - k;
    }
    // FullStack can hand out more than was carried and push remaining to 0 or below; with_count
    // then gives the empty stack.
    t.carried = with_count(t.carried, remaining);
    t.quick_craft_slots.clear();
}

}  // namespace

void menu_click(ClickTarget t, const ClickAction& action, bool instant_break) {
    // During a drag, a click of another type only cancels the drag; its own action is not carried
    // out.
    if (action.click_type() != ClickType::QuickCraft && t.quick_craft_stage != 0)
        return reset_drag(t);
    std::visit(
        [&](const auto& a) {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, click::Pickup>) {
                pickup(t, a);
            } else if constexpr (std::is_same_v<A, click::QuickMove>) {
                quick_move(t.menu, a.slot);
            } else if constexpr (std::is_same_v<A, click::Swap>) {
                swap(t, a);
            } else if constexpr (std::is_same_v<A, click::Clone>) {
                // Gives a full stack whatever the slot's count, so 3 items with a limit of 64 give
                // 64, and the slot itself keeps its content.
                const ItemStack* slot = t.menu.slot(a.slot);
                if (instant_break && !is_present(t.carried) && slot != nullptr &&
                    slot->is_present())
                    t.carried = with_count(*slot, max_of(*slot));
            } else if constexpr (std::is_same_v<A, click::Throw>) {
                ItemStack* slot = t.menu.slot_mut(a.slot);
                // Throwing needs an empty hand. The return leaves only the lambda, which is the
                // last step of the function anyway.
                if (is_present(t.carried) || slot == nullptr || !slot->is_present()) return;
                // Whatever is thrown leaves the slot; an emptied slot holds nothing.
                *slot = a.whole_stack != 0 ? ItemStack() : with_count(*slot, slot->count() - 1);
            } else if constexpr (std::is_same_v<A, click::QuickCraft>) {
                quick_craft(t, a, instant_break);
            } else {
                // PickupAll is what remains here; a new action type needs a branch of its own
                // above this one.
                pickup_all(t, a);
            }
        },
        action.value);
}

}  // namespace calyra_inventory
