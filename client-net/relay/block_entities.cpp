/*
 * Turns the raw NBT of a block entity into a record the game thread can draw. The record starts
 * with a plain look, and the kind string selects a helper that replaces it. The helpers read the
 * NBT in place and copy out what they need, filling gaps with defaults or skipping entries they
 * cannot use. A second, separate function works out the world position from a column and its
 * packed local coordinates.
 */
#include "client-net/relay/block_entities.hpp"

#include "client-net/relay/shared_ops.hpp"
#include "client-net/text/block_entity.hpp"
#include "client-net/text/helpers.hpp"

#include <array>
#include <string_view>
#include <utility>
#include <vector>

namespace client_net::relay {

namespace {

namespace look = block_entity_look;

// No data, a missing key and an entry that is not a list all give nullopt, so callers need just
// one check.
std::optional<NbtListRef> list_entry(std::optional<NbtRef> data, std::string_view key) {
    if (!data) return std::nullopt;
    auto entry = data->get(key);
    return entry ? entry->list() : std::nullopt;
}

look::Sign sign_look(NbtRef data) {
    auto side = [&](std::string_view key) {
        return std::make_shared<const SignSide>(read_sign_side(data.get(key)));
    };
    return look::Sign{side("front_text"), side("back_text")};
}

look::Banner banner_look(NbtRef data) {
    look::Banner banner;
    const auto patterns = list_entry(data, "patterns");
    if (!patterns) return banner;
    for (NbtRef element : *patterns) {
        NbtRef layer = element.unwrapped();
        auto pattern = layer.get("pattern");
        auto id = pattern ? pattern->string() : std::nullopt;
        // A layer without a string pattern is skipped and leaves no gap; the others keep their
        // order.
        if (!id) continue;
        auto color = layer.get("color");
        auto colour = color ? color->string() : std::nullopt;
        banner.layers.push_back({text::with_default_namespace(*id), colour.value_or("white")});
    }
    return banner;
}

look::DecoratedPot pot_look(NbtRef data) {
    look::DecoratedPot pot;
    const auto sherds = list_entry(data, "sherds");
    for (std::size_t i = 0; i < pot.sherds.size(); ++i) {
        // The position in the list matters: with one valid sherd listed, index 0 gets it and the
        // remaining sides become brick.
        auto sherd =
            sherds && i < sherds->size() ? (*sherds)[i].unwrapped().string() : std::nullopt;
        pot.sherds[i] = sherd ? text::with_default_namespace(*sherd) : "minecraft:brick";
    }
    return pot;
}

look::ItemHolder item_holder_look(NbtRef data, std::size_t slots) {
    look::ItemHolder holder{std::vector<std::optional<ItemView>>(slots)};
    // Only the first "Items" entry counts, whatever its kind.
    const auto items = list_entry(data, "Items");
    if (!items) return holder;
    for (NbtRef element : *items) {
        NbtRef item = element.unwrapped();
        if (item.compound() == nullptr) continue;
        const std::optional<std::int32_t> slot = text::compound_get_int(item, "Slot");
        // With 3 slots, Slot 2 is kept while 3 and -1 are dropped. If two items name the same
        // slot, the later one wins.
        if (!slot || *slot < 0 || static_cast<std::size_t>(*slot) >= slots) continue;
        holder.slots[static_cast<std::size_t>(*slot)] = read_item_view_nbt(item);
    }
    return holder;
}

}  // namespace

BlockEntityRecord make_block_entity_record(std::int32_t x, std::int32_t y, std::int32_t z,
                                           std::string kind, std::optional<NbtRef> data,
                                           const std::optional<SkinFetcher>& skins) {
    BlockEntityRecord record{look::Plain{}, std::move(kind), x, y, z};
    if (!data) return record;
    // Views the string inside the record, because the parameter was moved from above.
    const std::string_view k = record.kind;
    if (k == "minecraft:sign" || k == "minecraft:hanging_sign") {
        record.look = sign_look(*data);
    } else if (k == "minecraft:skull") {
        std::optional<NbtRef> profile = data->get("profile");
        record.look =
            look::Skull{profile ? skin_record_from_text_profile(*profile, skins) : std::nullopt};
    } else if (k == "minecraft:banner") {
        record.look = banner_look(*data);
    } else if (k == "minecraft:decorated_pot") {
        record.look = pot_look(*data);
    } else if (k == "minecraft:shelf") {
        record.look = item_holder_look(*data, 3);
    } else if (k == "minecraft:campfire") {
        record.look = item_holder_look(*data, 4);
    }
    return record;
}

BlockEntityPos chunk_block_entity_pos(std::int32_t column_x, std::int32_t column_z,
                                      std::uint8_t packed_xz, std::int16_t y) {
    // Wrapping: a column this far out is never in view, but must not overflow.
    auto block = [](std::int32_t column, std::uint32_t local) {
        // Column -1 with local 5 wraps to 4294967285, which converts to block -11.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(column) * 16u + local);
    };
    // For example, packed 0x5A gives local x 5 and local z 10.
    return {block(column_x, packed_xz >> 4u), y, block(column_z, packed_xz & 15u)};
}

}  // namespace client_net::relay
