#include "calyra-protocol/packets/game/inventory.hpp"

namespace calyra_protocol::packets::game {

bool SlotDisplay::Composite::operator==(const Composite& o) const {
    return contents == o.contents;
}
bool SlotDisplay::operator==(const SlotDisplay& o) const {
    return value == o.value;
}

BufResult<SlotDisplay> SlotDisplayForm::read(Cursor& c) {
    calyra_inventory::NestingGuard guard;
    if (guard.too_deep()) [[unlikely]]
        return tl::unexpected(calyra_inventory::NestingGuard::error());
    const std::int32_t kind = TRY(calyra_buf::read_varint(c));
    SlotDisplay out;
    switch (kind) {
        case 1:
            out.value = SlotDisplay::AnyFuel{};
            break;
        case 2:
            out.value = Box<WithAnyPotionSlotDisplay>(WithAnyPotionSlotDisplay{TRY(read(c))});
            break;
        case 3: {
            OnlyWithComponentSlotDisplay d;
            d.contents = TRY(read(c));
            d.component = TRY(registries::read_registry_id<registries::DataComponentKind>(c));
            out.value = Box<OnlyWithComponentSlotDisplay>(std::move(d));
            break;
        }
        case 4:
            out.value = SlotDisplay::Item{TRY(registries::read_registry_id<registries::Item>(c))};
            break;
        case 5:
            out.value = SlotDisplay::ItemStackSlot{TRY(calyra_inventory::read_item_stack(c))};
            break;
        case 6:
            out.value = SlotDisplay::Tag{TRY(registries::read_identifier(c))};
            break;
        case 7: {
            DyedSlotDemo d;
            d.dye = TRY(read(c));
            d.target = TRY(read(c));
            out.value = Box<DyedSlotDemo>(std::move(d));
            break;
        }
        case 8: {
            SmithingTrimDemoSlotDisplay d;
            d.base = TRY(read(c));
            d.material = TRY(read(c));
            d.pattern = TRY(calyra_buf::read_varint(c));
            out.value = Box<SmithingTrimDemoSlotDisplay>(std::move(d));
            break;
        }
        case 9: {
            WithRemainderSlotDisplay d;
            d.input = TRY(read(c));
            d.remainder = TRY(read(c));
            out.value = Box<WithRemainderSlotDisplay>(std::move(d));
            break;
        }
        case 10:
            out.value = SlotDisplay::Composite{TRY(List<SlotDisplayForm>::read(c))};
            break;
        default:
            out.value = SlotDisplay::Empty{};
            break;
    }
    return out;
}

calyra_buf::BufStatus SlotDisplayForm::read_into(Cursor& c, value_type& out) {
    out = TRY(read(c));
    return {};
}

WriteResult SlotDisplayForm::write(const value_type& v, WriteBuf& b) {
    calyra_buf::write_varint(static_cast<std::int32_t>(v.value.index()), b);
    struct W {
        WriteBuf& b;
        WriteResult operator()(const SlotDisplay::Empty&) { return {}; }
        WriteResult operator()(const SlotDisplay::AnyFuel&) { return {}; }
        WriteResult operator()(const Box<WithAnyPotionSlotDisplay>& d) {
            return SlotDisplayForm::write(d->contents, b);
        }
        WriteResult operator()(const Box<OnlyWithComponentSlotDisplay>& d) {
            TRY(SlotDisplayForm::write(d->contents, b));
            registries::write_registry_id(d->component, b);
            return {};
        }
        WriteResult operator()(const SlotDisplay::Item& d) {
            return registries::write_registry_id(d.item, b), WriteResult{};
        }
        WriteResult operator()(const SlotDisplay::ItemStackSlot& d) {
            return calyra_inventory::write_item_stack(d.stack, b);
        }
        WriteResult operator()(const SlotDisplay::Tag& d) {
            return registries::write_identifier(d.tag, b);
        }
        WriteResult operator()(const Box<DyedSlotDemo>& d) {
            TRY(SlotDisplayForm::write(d->dye, b));
            return SlotDisplayForm::write(d->target, b);
        }
        WriteResult operator()(const Box<SmithingTrimDemoSlotDisplay>& d) {
            TRY(SlotDisplayForm::write(d->base, b));
            TRY(SlotDisplayForm::write(d->material, b));
            calyra_buf::write_varint(d->pattern, b);
            return {};
        }
        WriteResult operator()(const Box<WithRemainderSlotDisplay>& d) {
            TRY(SlotDisplayForm::write(d->input, b));
            return SlotDisplayForm::write(d->remainder, b);
        }
        WriteResult operator()(const SlotDisplay::Composite& d) {
            return List<SlotDisplayForm>::write(d.contents, b);
        }
    };
    return std::visit(W{b}, v.value);
}

BufResult<RecipeDisplay> RecipeDisplayForm::read(Cursor& c) {
    calyra_inventory::NestingGuard guard;
    if (guard.too_deep()) [[unlikely]]
        return tl::unexpected(calyra_inventory::NestingGuard::error());
    switch (TRY(calyra_buf::read_varint(c))) {
        case 1:
            return RecipeDisplay{TRY(calyra_buf::read_fields<ShapedCraftingRecipeDisplay>(c))};
        case 2:
            return RecipeDisplay{TRY(calyra_buf::read_fields<FurnaceRecipeDisplay>(c))};
        case 3:
            return RecipeDisplay{TRY(calyra_buf::read_fields<StonecutterRecipeDisplay>(c))};
        case 4:
            return RecipeDisplay{TRY(calyra_buf::read_fields<SmithingRecipeDisplay>(c))};
        default:
            return RecipeDisplay{TRY(calyra_buf::read_fields<ShapelessCraftingRecipeDisplay>(c))};
    }
}

calyra_buf::BufStatus RecipeDisplayForm::read_into(Cursor& c, value_type& out) {
    out = TRY(read(c));
    return {};
}

WriteResult RecipeDisplayForm::write(const value_type& v, WriteBuf& b) {
    calyra_buf::write_varint(static_cast<std::int32_t>(v.index()), b);
    return std::visit([&b](const auto& d) { return calyra_buf::write_fields(d, b); }, v);
}

BufResult<ItemHolderSet> ItemHolderSetForm::read(Cursor& c) {
    const std::uint32_t n = TRY(calyra_buf::read_varint_u32(c));
    if (n == 0) return ItemHolderSet{TRY(registries::read_identifier(c))};
    auto items = TRY(calyra_buf::read_list_counted(c, n - 1, 1, [](Cursor& cur) {
        return registries::read_registry_id<registries::Item>(cur);
    }));
    return ItemHolderSet{std::move(items)};
}

calyra_buf::BufStatus ItemHolderSetForm::read_into(Cursor& c, value_type& out) {
    out = TRY(read(c));
    return {};
}

WriteResult ItemHolderSetForm::write(const value_type& v, WriteBuf& b) {
    if (const auto* tag = std::get_if<Identifier>(&v.value)) {
        calyra_buf::write_varint(0, b);
        return registries::write_identifier(*tag, b);
    }
    const auto& items = std::get<std::vector<registries::Item>>(v.value);
    calyra_buf::write_varint_u32(static_cast<std::uint32_t>(items.size() + 1), b);
    for (auto item : items) registries::write_registry_id(item, b);
    return {};
}

BufResult<Stat> StatForm::read(Cursor& c) {
    const std::int32_t kind = TRY(calyra_buf::read_varint(c));
    switch (kind) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
            return Stat{
                static_cast<StatKind>(kind),
                registries::registry_id(TRY(registries::read_registry_id<registries::Item>(c)))};
        case 6:
        case 7:
            return Stat{static_cast<StatKind>(kind),
                        registries::registry_id(
                            TRY(registries::read_registry_id<registries::EntityKind>(c)))};
        case 8:
            return Stat{StatKind::Custom,
                        registries::registry_id(
                            TRY(registries::read_registry_id<registries::CustomStat>(c)))};
        default:
            return Stat{StatKind::Mined,
                        registries::registry_id(
                            TRY(registries::read_registry_id<registries::BlockKind>(c)))};
    }
}

WriteResult StatForm::write(const value_type& v, WriteBuf& b) {
    calyra_buf::write_varint(static_cast<std::int32_t>(v.kind), b);
    calyra_buf::write_varint_u32(v.id, b);
    return {};
}

BufResult<Box<DisplayInfo>> DisplayInfoForm::read(Cursor& c) {
    DisplayInfo d;
    d.title = TRY(Text::read(c));
    d.description = TRY(Text::read(c));
    d.icon = TRY(calyra_inventory::read_item_stack(c));
    d.frame = TRY((EnumOr<FrameType, 3>::read(c)));
    const std::int32_t flags = TRY(calyra_buf::read_i32_be(c));
    if (flags & 1) d.background = TRY(registries::read_identifier(c));
    d.x = TRY(calyra_buf::read_f32_be(c));
    d.y = TRY(calyra_buf::read_f32_be(c));
    d.show_toast = (flags & 2) != 0;
    d.hidden = (flags & 4) != 0;
    return Box<DisplayInfo>(std::move(d));
}

WriteResult DisplayInfoForm::write(const value_type& v, WriteBuf& b) {
    const DisplayInfo& d = *v;
    TRY(Text::write(d.title, b));
    TRY(Text::write(d.description, b));
    TRY(calyra_inventory::write_item_stack(d.icon, b));
    calyra_buf::write_varint(static_cast<std::int32_t>(d.frame), b);
    calyra_buf::write_i32_be((d.background ? 1 : 0) | (d.show_toast ? 2 : 0) | (d.hidden ? 4 : 0),
                             b);
    if (d.background) TRY(registries::write_identifier(*d.background, b));
    calyra_buf::write_f32_be(d.x, b);
    calyra_buf::write_f32_be(d.y, b);
    return {};
}

}  // namespace calyra_protocol::packets::game
