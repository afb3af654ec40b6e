/*
 * Writes an entity's data list in the layout EntityDataList::read expects: index byte, varint kind
 * and value for each item, then a closing 0xFF. std::visit hands the value to the WriteValue
 * overload for the type the variant holds, so the stored kind plays no part in choosing the
 * layout. Kind and held type must therefore agree, or a reader that goes by the kind can lose its
 * place.
 */
#include "calyra-protocol/packets/game/entity.hpp"

namespace calyra_protocol::packets::game {

namespace {

struct WriteValue {
    WriteBuf& b;
    // The comma drops whatever the number writer returns and reports success with an empty
    // WriteResult; the overloads for strings, texts and stacks pass on their writer's own result.
    WriteResult operator()(std::int8_t v) { return calyra_buf::write_i8(v, b), WriteResult{}; }
    WriteResult operator()(std::int32_t v) { return calyra_buf::write_varint(v, b), WriteResult{}; }
    WriteResult operator()(std::int64_t v) {
        return calyra_buf::write_varlong(v, b), WriteResult{};
    }
    WriteResult operator()(float v) { return calyra_buf::write_f32_be(v, b), WriteResult{}; }
    WriteResult operator()(const std::string& v) { return calyra_buf::write_string(v, b); }
    WriteResult operator()(const FormattedText& v) { return Text::write(v, b); }
    WriteResult operator()(const std::optional<FormattedText>& v) {
        return Optional<Text>::write(v, b);
    }
    WriteResult operator()(const ItemStack& v) { return calyra_inventory::write_item_stack(v, b); }
    WriteResult operator()(bool v) { return calyra_buf::write_bool(v, b), WriteResult{}; }
    template <std::size_t N>
    WriteResult operator()(const std::array<float, N>& v) {
        // No length goes out first, because the kind fixes it: 3 floats for kinds 9 and 39, 4 for
        // kind 40.
        for (float f : v) calyra_buf::write_f32_be(f, b);
        return {};
    }
    WriteResult operator()(const BlockPos& v) { return Pos::write(v, b); }
    WriteResult operator()(const std::optional<BlockPos>& v) { return Optional<Pos>::write(v, b); }
    WriteResult operator()(const std::optional<calyra_buf::Uuid>& v) {
        return Optional<Uuid>::write(v, b);
    }
    WriteResult operator()(blocks::BlockState v) { return State::write(v, b); }
    WriteResult operator()(const calyra_entity::particle::Particle& v) {
        return Particle::write(v, b);
    }
    WriteResult operator()(const std::vector<calyra_entity::particle::Particle>& v) {
        return List<Particle>::write(v, b);
    }
    WriteResult operator()(const VillagerData& v) {
        // Same order as case 18 of the reader: kind, profession, level.
        registries::write_registry_id(v.kind, b);
        registries::write_registry_id(v.profession, b);
        calyra_buf::write_varint(v.level, b);
        return {};
    }
    WriteResult operator()(const std::optional<std::uint32_t>& v) {
        return OptionalId::write(v, b);
    }
    WriteResult operator()(const std::optional<calyra_core::GlobalPos>& v) {
        return Optional<GlobalPos>::write(v, b);
    }
    WriteResult operator()(const calyra_core::Profile& v) {
        return calyra_core::write_profile_component(v, b);
    }
};

}  // namespace

WriteResult EntityDataList::write(const value_type& v, WriteBuf& b) {
    for (const auto& item : v) {
        // An index of 255 would be read back as the end of the list, so items have to stay at 254
        // or below.
        calyra_buf::write_u8(item.index, b);
        calyra_buf::write_varint_u32(item.value.kind, b);
        TRY(std::visit(WriteValue{b}, item.value.value));
    }
    calyra_buf::write_u8(0xFF, b);
    return {};
}

}  // namespace calyra_protocol::packets::game
