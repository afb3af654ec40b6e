// Slot displays: read, written and compared here, apart from the recipe
// records that hold them.

#include "calyra-protocol/packets/game/inventory.hpp"

namespace calyra_protocol::packets::game {

// Comparing the contents comes back to SlotDisplay::operator== for each pair of elements, so the
// recursion goes as deep as the displays are nested.
bool SlotDisplay::Composite::operator==(const Composite& o) const {
    return contents == o.contents;
}
bool SlotDisplay::operator==(const SlotDisplay& o) const {
    return value == o.value;
}

// Each kind is read where the variant holds it, nested displays included,
// so no display is assigned or moved while reading.
calyra_buf::BufStatus SlotDisplayForm::read_into(Cursor& c, value_type& out) {
    // Taken on each entry, because this function calls itself. Without a bound, a run of bytes of
    // value 2 would open one more nested display, and one more stack frame, per byte.
    calyra_inventory::NestingGuard guard;
    if (guard.too_deep()) [[unlikely]]
        return tl::unexpected(calyra_inventory::NestingGuard::error());
    const std::int32_t kind = TRY(calyra_buf::read_varint(c));
    auto& v = out.value;
    // The case numbers are the variant's indexes, which write sends as the kind; moving an
    // alternative changes the format.
    switch (kind) {
        case 1:
            v.emplace<SlotDisplay::AnyFuel>();
            return {};
        case 2:
            return read_into(c, v.emplace<2>(WithAnyPotionSlotDisplay{})->contents);
        case 3: {
            // The reference stays valid during the nested read, which changes d.contents but never
            // the variant v that holds the box.
            auto& d = *v.emplace<3>(OnlyWithComponentSlotDisplay{});
            TRY(read_into(c, d.contents));
            d.component = TRY(registries::read_registry_id<registries::DataComponentKind>(c));
            return {};
        }
        case 4:
            // The right side of an assignment is evaluated first, so a failed read returns before
            // the variant changes its alternative.
            v.emplace<SlotDisplay::Item>().item =
                TRY(registries::read_registry_id<registries::Item>(c));
            return {};
        case 5:
            v.emplace<SlotDisplay::ItemStackSlot>().stack =
                TRY(calyra_inventory::read_item_stack(c));
            return {};
        case 6:
            v.emplace<SlotDisplay::Tag>().tag = TRY(registries::read_identifier(c));
            return {};
        case 7: {
            auto& d = *v.emplace<7>(DyedSlotDemo{});
            // Both parts are displays, so reading them in the wrong order would raise no error and
            // just swap dye and target.
            TRY(read_into(c, d.dye));
            return read_into(c, d.target);
        }
        case 8: {
            auto& d = *v.emplace<8>(SmithingTrimDemoSlotDisplay{});
            TRY(read_into(c, d.base));
            TRY(read_into(c, d.material));
            // Stored as the plain number, with no registry check here, unlike the component of
            // kind 3.
            d.pattern = TRY(calyra_buf::read_varint(c));
            return {};
        }
        case 9: {
            auto& d = *v.emplace<9>(WithRemainderSlotDisplay{});
            TRY(read_into(c, d.input));
            return read_into(c, d.remainder);
        }
        case 10:
            // The elements are displays too, so each one comes back through this form and its
            // depth check.
            return List<SlotDisplayForm>::read_into(c,
                                                    v.emplace<SlotDisplay::Composite>().contents);
        default:
            // Kind 0 and unknown kinds end up here and consume nothing after the kind.
            v.emplace<SlotDisplay::Empty>();
            return {};
    }
}

BufResult<SlotDisplay> SlotDisplayForm::read(Cursor& c) {
    SlotDisplay out;
    TRY(read_into(c, out));
    return out;
}

WriteResult SlotDisplayForm::write(const value_type& v, WriteBuf& b) {
    calyra_buf::write_varint(static_cast<std::int32_t>(v.value.index()), b);
    // One overload per alternative: std::visit must be callable for each, so a new kind without an
    // overload fails to compile instead of being written without its payload.
    struct W {
        WriteBuf& b;
        WriteResult operator()(const SlotDisplay::Empty&) { return {}; }
        WriteResult operator()(const SlotDisplay::AnyFuel&) { return {}; }
        WriteResult operator()(const Box<WithAnyPotionSlotDisplay>& d) {
            // Nested displays go through write and not straight to a visitor, because their own
            // kind must precede their payload.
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

}  // namespace calyra_protocol::packets::game
