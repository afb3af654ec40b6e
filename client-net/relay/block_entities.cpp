#include "client-net/relay/block_entities.hpp"

#include "calyra-buf/cursor.hpp"
#include "client-net/relay/shared_ops.hpp"
#include "client-net/text/block_entity.hpp"
#include "client-net/text/helpers.hpp"
#include "nbt/write.hpp"

#include <array>
#include <string_view>
#include <utility>
#include <vector>

namespace client_net::relay {

namespace {

namespace look = block_entity_look;

constexpr std::uint8_t kCompoundTag = 10;

const NbtList* list_entry(const NbtTree* data, std::string_view key) {
    if (data == nullptr) return nullptr;
    const NbtTree* entry = data->get(key);
    return entry != nullptr ? entry->list() : nullptr;
}

look::Sign sign_look(const NbtTree& data) {
    auto side = [&](std::string_view key) {
        return std::make_shared<const SignSide>(read_sign_side(data.get(key)));
    };
    return look::Sign{side("front_text"), side("back_text")};
}

look::Banner banner_look(const NbtTree& data) {
    look::Banner banner;
    const NbtList* patterns = list_entry(&data, "patterns");
    if (patterns == nullptr) return banner;
    for (const NbtTree& element : *patterns) {
        const NbtTree& layer = element.unwrapped();
        const NbtTree* pattern = layer.get("pattern");
        const std::string* id = pattern != nullptr ? pattern->string() : nullptr;
        if (id == nullptr) continue;
        const NbtTree* color = layer.get("color");
        const std::string* colour = color != nullptr ? color->string() : nullptr;
        banner.layers.push_back(
            {text::with_default_namespace(*id), colour != nullptr ? *colour : "white"});
    }
    return banner;
}

look::DecoratedPot pot_look(const NbtTree& data) {
    look::DecoratedPot pot;
    const NbtList* sherds = list_entry(&data, "sherds");
    for (std::size_t i = 0; i < pot.sherds.size(); ++i) {
        const std::string* sherd =
            sherds != nullptr && i < sherds->size() ? (*sherds)[i].unwrapped().string() : nullptr;
        pot.sherds[i] = sherd != nullptr ? text::with_default_namespace(*sherd) : "minecraft:brick";
    }
    return pot;
}

look::ItemHolder item_holder_look(const NbtTree& data, std::size_t slots) {
    look::ItemHolder holder{std::vector<std::optional<ItemView>>(slots)};
    // Only the first "Items" entry counts, whatever its kind.
    const NbtList* items = list_entry(&data, "Items");
    if (items == nullptr) return holder;
    for (const NbtTree& element : *items) {
        const NbtTree& item = element.unwrapped();
        if (item.compound() == nullptr) continue;
        const std::optional<std::int32_t> slot = text::compound_get_int(item, "Slot");
        if (!slot || *slot < 0 || static_cast<std::size_t>(*slot) >= slots) continue;
        holder.slots[static_cast<std::size_t>(*slot)] = read_item_view_nbt(item);
    }
    return holder;
}

}  // namespace

std::optional<NbtTree> encode_optional_nbt_compound(const std::optional<nbt::BaseNbt>& data) {
    if (!data) return std::nullopt;
    calyra_buf::WriteBuf bytes;
    if (!nbt::write_network_nbt(data, bytes) || bytes.empty() || bytes[0] != kCompoundTag)
        return std::nullopt;
    calyra_buf::Cursor cursor(std::span<const std::uint8_t>(bytes).subspan(1));
    auto value = proxy::proxy_read_nbt(cursor, kCompoundTag, 0);
    if (!value) return std::nullopt;
    return std::move(*value);
}

BlockEntityRecord make_block_entity_record(std::int32_t x, std::int32_t y, std::int32_t z,
                                           std::string kind, const NbtTree* data,
                                           const std::optional<SkinFetcher>& skins) {
    BlockEntityRecord record{look::Plain{}, std::move(kind), x, y, z};
    if (data == nullptr) return record;
    const std::string_view k = record.kind;
    if (k == "minecraft:sign" || k == "minecraft:hanging_sign") {
        record.look = sign_look(*data);
    } else if (k == "minecraft:skull") {
        const NbtTree* profile = data->get("profile");
        record.look = look::Skull{
            profile != nullptr ? skin_record_from_text_profile(*profile, skins) : std::nullopt};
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
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(column) * 16u + local);
    };
    return {block(column_x, packed_xz >> 4u), y, block(column_z, packed_xz & 15u)};
}

}  // namespace client_net::relay
